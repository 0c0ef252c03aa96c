#pragma once

#include "app/RunMode.h"

#include <QSize>
#include <QStringList>

#include <memory>

class QWidget;
class TForm_Main;
class TForm_About;
class TSettingsForm;

// The windows of one run, created in the order the run mode asks for; the
// first is the main window. Construction raises when a window fails to
// create, e.g. on a malformed colour in the settings file.
class TApplicationWindows
{
public:
    // sceneSize: see TForm_Main; empty means the whole screen.
    explicit TApplicationWindows(TRunMode mode, QSize sceneSize = QSize());
    ~TApplicationWindows();

    TApplicationWindows(const TApplicationWindows&) = delete;
    TApplicationWindows& operator=(const TApplicationWindows&) = delete;

    QWidget* MainWindow() const;
    void ShowMainWindow();

    // Class names of the windows in the order they were created.
    const QStringList& CreationOrder() const { return FCreationOrder; }

private:
    void createMain(QSize sceneSize);
    void createSettings();
    void createAbout();
    void connectSceneToDialogs();

    TRunMode FMode;
    QStringList FCreationOrder;
    std::unique_ptr<TForm_Main> FMain;
    std::unique_ptr<TSettingsForm> FSettings;
    std::unique_ptr<TForm_About> FAbout;
};

// Start-up after the application object exists: language, run mode, windows,
// event loop. Returns the process exit code: 0 after a normal end, 1 when
// start-up failed (after showing the error).
int RunApplication(const QStringList& arguments);
