#include "app/Startup.h"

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

TApplicationWindows::TApplicationWindows(TRunMode mode, QSize sceneSize) : FMode(mode)
{
    switch (mode) {
    case TRunMode::Show:
        createMain(sceneSize);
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
        createMain(sceneSize);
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

// Windows go in the reverse order of their creation.
TApplicationWindows::~TApplicationWindows()
{
    if (FMain)
        FMain->SetColorPicker(nullptr);
    if (FMode == TRunMode::Show) {
        FSettings.reset();
        FAbout.reset();
    } else {
        FAbout.reset();
        FSettings.reset();
    }
    FMain.reset();
}

void TApplicationWindows::createMain(QSize sceneSize)
{
    FMain = std::make_unique<TForm_Main>(nullptr, sceneSize);
    FCreationOrder << QStringLiteral("TForm_Main");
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

void TApplicationWindows::ShowMainWindow()
{
    if (FMain) {
        FMain->showFullScreen();
        FMain->raise();
        FMain->activateWindow();
    } else {
        FSettings->show();
    }
}

int RunApplication(const QStringList& arguments)
{
    EndOnQuitSignals();
    SwitchLanguage(ReadLanguageIndex());
    const TRunMode mode = SelectRunMode(CommandArgFrom(arguments));
    std::unique_ptr<TApplicationWindows> windows;
    try {
        windows = std::make_unique<TApplicationWindows>(mode);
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
