#pragma once

#include "app/RunMode.h"

#include <QSize>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QTimer;
class QWidget;
class QWindow;
class TForm_Main;
class TForm_About;
class TSettingsForm;

// Where the scene goes.
struct TScenePlacement
{
    enum class TKind
    {
        FullScreen, // one window on every screen
        Embedded,   // inside another program's window
        Ordinary,   // an ordinary window of its own
    };
    TKind Kind = TKind::FullScreen;
    // Embedded: the native window the scene goes into.
    quint64 HostWindow = 0;
    // The size the scene is laid out for. Full screen: one window of that
    // size on the primary screen; empty means one on every screen, each at
    // its screen's size. Embedded: the host's size, which it then follows.
    QSize SceneSize;
};

// The placement of a run request, checked against the window system: the
// preview's window when it exists, else the full screen; the window of
// --window-id and --root when it exists, else nothing and an error message.
struct TPlacementCheck
{
    std::optional<TScenePlacement> Placement;
    QString Error;
};
TPlacementCheck PlacementFor(const TRunRequest& request, const QStringList& arguments,
                             const QString& screensaverWindow);

// The windows of one run, created in the order the run mode asks for; the
// first is the main window. Construction raises when a window fails to
// create, e.g. on a malformed colour in the settings file.
class TApplicationWindows
{
public:
    // sceneSize: see TScenePlacement; empty means every screen at its size.
    explicit TApplicationWindows(TRunMode mode, QSize sceneSize = QSize());
    TApplicationWindows(TRunMode mode, const TScenePlacement& placement);
    ~TApplicationWindows();

    TApplicationWindows(const TApplicationWindows&) = delete;
    TApplicationWindows& operator=(const TApplicationWindows&) = delete;

    QWidget* MainWindow() const;
    void ShowMainWindow();

    // Class names of the windows in the order they were created.
    const QStringList& CreationOrder() const { return FCreationOrder; }

    // The scene windows: the main one first, then one for each other screen.
    std::vector<TForm_Main*> SceneWindows() const;

private:
    void createMain(const TScenePlacement& placement);
    void createSettings();
    void createAbout();
    void connectSceneToDialogs();
    void followHost();

    TRunMode FMode;
    TScenePlacement FPlacement;
    QStringList FCreationOrder;
    std::unique_ptr<QWindow> FHost; // the other program's window, when embedded
    std::unique_ptr<TForm_Main> FMain;
    // The scenes of the other screens, which share the main one's timers,
    // input and music.
    std::vector<std::unique_ptr<TForm_Main>> FOtherScreens;
    std::unique_ptr<TSettingsForm> FSettings;
    std::unique_ptr<TForm_About> FAbout;
    QTimer* FHostWatch = nullptr;
};

// Start-up after the application object exists: language, run mode, windows,
// event loop. Returns the process exit code: 0 after a normal end, 1 when
// start-up failed (after showing the error, or, for a window that cannot be
// drawn in, after printing it on stderr).
int RunApplication(const QStringList& arguments);
