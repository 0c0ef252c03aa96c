#include "app/Startup.h"

#include "app/HostWindow.h"
#include "app/QuitSignals.h"
#include "base/AppError.h"
#include "base/Application.h"
#include "dialogs/ColorComboBox.h"
#include "dialogs/Unit_About.h"
#include "dialogs/Unit_Settings.h"
#include "i18n/Zovududerudavo.h"
#include "scene/Unit_Main.h"
#include "store/SettingsStore.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <cstdio>

namespace {

// How often the window the scene is drawn in is looked at, for its size and
// whether it is still there.
constexpr int HostWatchIntervalMs = 250;
// The ordinary window's first size.
constexpr QSize OrdinaryWindowSize(960, 540);

// A host's native size in the scene's logical pixels.
QSize logicalSize(QSize native, qreal ratio)
{
    if (ratio <= 0)
        return native;
    return QSize(int(std::lround(native.width() / ratio)),
                 int(std::lround(native.height() / ratio)));
}

qreal primaryScreenRatio()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

} // namespace

TPlacementCheck PlacementFor(const TRunRequest& request, const QStringList& arguments,
                             const QString& screensaverWindow)
{
    TPlacementCheck check;
    TScenePlacement placement;
    const auto embedIn = [&](quint64 id) -> bool {
        const std::optional<QSize> size = HostWindow::NativeClientSize(id);
        if (!size)
            return false;
        placement.Kind = TScenePlacement::TKind::Embedded;
        placement.HostWindow = id;
        placement.SceneSize = logicalSize(*size, primaryScreenRatio());
        return true;
    };
    switch (request.Mode) {
    case TRunMode::Preview:
        // A handle that names no window leaves the preview full screen.
        if (request.HostWindow)
            embedIn(*request.HostWindow);
        break;
    case TRunMode::WindowId:
        if (!embedIn(*request.HostWindow)) {
            check.Error =
                QStringLiteral("%1 %2: no such window").arg(arguments.at(1), arguments.at(2));
            return check;
        }
        break;
    case TRunMode::Root:
        if (request.HostWindow) {
            if (!embedIn(*request.HostWindow)) {
                check.Error =
                    QStringLiteral("XSCREENSAVER_WINDOW=%1: no such window").arg(screensaverWindow);
                return check;
            }
        } else if (HostWindow::HasRootWindow()) {
            // The root window: found once the scene window exists.
            placement.Kind = TScenePlacement::TKind::Embedded;
        }
        // Without a root window, the whole screen instead.
        break;
    case TRunMode::Window:
        placement.Kind = TScenePlacement::TKind::Ordinary;
        placement.SceneSize = OrdinaryWindowSize;
        break;
    case TRunMode::Show:
    case TRunMode::Configure:
    case TRunMode::Default:
        break;
    }
    check.Placement = placement;
    return check;
}

TApplicationWindows::TApplicationWindows(TRunMode mode, QSize sceneSize)
    : TApplicationWindows(mode, TScenePlacement{TScenePlacement::TKind::FullScreen, 0, sceneSize})
{
}

TApplicationWindows::TApplicationWindows(TRunMode mode, const TScenePlacement& placement)
    : FMode(mode), FPlacement(placement)
{
    switch (mode) {
    case TRunMode::Show:
        createMain(placement);
        createAbout();
        createSettings();
        break;
    case TRunMode::Configure:
        createSettings();
        createAbout();
        break;
    case TRunMode::Preview:
    case TRunMode::Default:
    case TRunMode::Root:
    case TRunMode::WindowId:
    case TRunMode::Window:
        createMain(placement);
        createSettings();
        createAbout();
        break;
    }
    connectSceneToDialogs();
}

// The scene window opens a new settings dialog of its own on its settings
// key, and its colour cycling draws from the start-up dialog's picker.
void TApplicationWindows::connectSceneToDialogs()
{
    if (!FMain)
        return;
    FMain->SetSettingsDialogOpener([](TForm_Main& owner) {
        TSettingsForm dialog(&owner);
        dialog.exec();
    });
    if (FSettings)
        FMain->SetColorPicker(FSettings->ColorComboBox_FillColor);
}

// Windows go in the reverse order of their creation; the other program's
// window last, since the scene's window is its child until it goes.
TApplicationWindows::~TApplicationWindows()
{
    if (FHostWatch)
        FHostWatch->stop();
    if (FMain)
        FMain->SetColorPicker(nullptr);
    if (FMode == TRunMode::Show) {
        FSettings.reset();
        FAbout.reset();
    } else {
        FAbout.reset();
        FSettings.reset();
    }
    FOtherScreens.clear();
    FMain.reset();
    FHost.reset();
    delete FHostWatch;
}

void TApplicationWindows::createMain(const TScenePlacement& placement)
{
    TSceneWindowOptions options;
    options.ClientSize = placement.SceneSize;
    switch (placement.Kind) {
    case TScenePlacement::TKind::FullScreen: {
        // A given size is for tests and tools: one window, on the primary screen.
        const QList<QScreen*> screens = placement.SceneSize.isEmpty()
                                            ? QGuiApplication::screens()
                                            : QList<QScreen*>{QGuiApplication::primaryScreen()};
        QScreen* primary = QGuiApplication::primaryScreen();
        options.Screen = primary;
        FMain = std::make_unique<TForm_Main>(options);
        for (QScreen* screen : screens) {
            if (screen == primary || !screen)
                continue;
            TSceneWindowOptions other;
            other.Screen = screen;
            other.Leader = FMain.get();
            FOtherScreens.push_back(std::make_unique<TForm_Main>(other));
        }
        break;
    }
    case TScenePlacement::TKind::Embedded:
        options.Kind = TSceneWindowKind::Embedded;
        if (placement.SceneSize.isEmpty()) {
            // The root window: laid out once its size is known.
            options.ClientSize = QGuiApplication::primaryScreen()
                                     ? QGuiApplication::primaryScreen()->geometry().size()
                                     : QSize();
        }
        FMain = std::make_unique<TForm_Main>(options);
        if (placement.HostWindow == 0) {
            if (const std::optional<quint64> root = HostWindow::RootWindowOf(*FMain))
                FPlacement.HostWindow = *root;
        }
        if (FPlacement.HostWindow != 0) {
            FHost.reset(HostWindow::Embed(*FMain, FPlacement.HostWindow));
            followHost();
        }
        break;
    case TScenePlacement::TKind::Ordinary:
        options.Kind = TSceneWindowKind::Ordinary;
        FMain = std::make_unique<TForm_Main>(options);
        break;
    }
    FCreationOrder << QStringLiteral("TForm_Main");
}

// The scene takes the size of the window it is drawn in, and the program
// ends when that window goes away.
void TApplicationWindows::followHost()
{
    const auto look = [this] {
        const std::optional<QSize> native = HostWindow::NativeClientSize(FPlacement.HostWindow);
        if (!native) {
            Application::Terminate();
            return;
        }
        const QSize size = logicalSize(*native, FMain->devicePixelRatioF());
        if (size != FMain->size())
            FMain->resize(size);
    };
    look();
    FHostWatch = new QTimer();
    QObject::connect(FHostWatch, &QTimer::timeout, FHostWatch, look);
    FHostWatch->start(HostWatchIntervalMs);
}

void TApplicationWindows::createSettings()
{
    FSettings = std::make_unique<TSettingsForm>();
    SettingsForm = FSettings.get();
    FCreationOrder << QStringLiteral("TSettingsForm");
}

void TApplicationWindows::createAbout()
{
    FAbout = std::make_unique<TForm_About>();
    Form_About = FAbout.get();
    FCreationOrder << QStringLiteral("TForm_About");
}

QWidget* TApplicationWindows::MainWindow() const
{
    if (FMain)
        return FMain.get();
    return FSettings.get();
}

std::vector<TForm_Main*> TApplicationWindows::SceneWindows() const
{
    std::vector<TForm_Main*> windows;
    if (FMain)
        windows.push_back(FMain.get());
    for (const auto& window : FOtherScreens)
        windows.push_back(window.get());
    return windows;
}

void TApplicationWindows::ShowMainWindow()
{
    if (!FMain) {
        FSettings->show();
        return;
    }
    if (FPlacement.Kind != TScenePlacement::TKind::FullScreen) {
        FMain->show();
        return;
    }
    for (const auto& window : FOtherScreens)
        window->showFullScreen();
    // The main window last, so that it has the keyboard.
    FMain->showFullScreen();
    FMain->raise();
    FMain->activateWindow();
}

int RunApplication(const QStringList& arguments)
{
    EndOnQuitSignals();
    SwitchLanguage(ReadLanguageIndex());
    const QString screensaverWindow = qEnvironmentVariable("XSCREENSAVER_WINDOW");
    const TRunRequest request = RunRequestFrom(arguments, screensaverWindow);
    TPlacementCheck check;
    if (request.Error.isEmpty())
        check = PlacementFor(request, arguments, screensaverWindow);
    const QString error = request.Error.isEmpty() ? check.Error : request.Error;
    if (!error.isEmpty()) {
        std::fprintf(stderr, "Swirlmond: %s\n", qPrintable(error));
        return 1;
    }
    std::unique_ptr<TApplicationWindows> windows;
    try {
        windows = std::make_unique<TApplicationWindows>(request.Mode, *check.Placement);
        windows->ShowMainWindow();
    } catch (const AppError& e) {
        Application::ShowError(e.message());
        return 1;
    } catch (const std::exception& e) {
        Application::ShowError(QString::fromLocal8Bit(e.what()));
        return 1;
    }
    // An end asked for while the windows were being created has no loop to
    // stop yet.
    if (Application::TerminateRequested())
        return 0;
    return QApplication::exec();
}
