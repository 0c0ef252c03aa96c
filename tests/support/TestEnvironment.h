#pragma once

#include "base/Application.h"
#include "base/AppSettings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

// A private settings folder for one test: LOCALAPPDATA points into a fresh
// temporary folder, AppSettings starts at its initial values, and errors are
// collected instead of shown in a message box.
class TTestEnvironment
{
public:
    TTestEnvironment()
    {
        FPreviousLocalAppData = qgetenv("LOCALAPPDATA");
        FHadLocalAppData = qEnvironmentVariableIsSet("LOCALAPPDATA");
        qputenv("LOCALAPPDATA", FDir.path().toLocal8Bit());
        AppSettings = TAppSettings();
        Application::ResetTerminateRequest();
        FPreviousReporter =
            Application::SetErrorReporter([this](const QString& message) { Errors << message; });
        FPreviousMessageReporter = Application::SetMessageReporter(
            [this](QWidget*, const QString& message) { Messages << message; });
    }

    ~TTestEnvironment()
    {
        Application::SetErrorReporter(FPreviousReporter);
        Application::SetMessageReporter(FPreviousMessageReporter);
        if (FHadLocalAppData)
            qputenv("LOCALAPPDATA", FPreviousLocalAppData);
        else
            qunsetenv("LOCALAPPDATA");
        AppSettings = TAppSettings();
        Application::ResetTerminateRequest();
    }

    QString settingsDir() const { return FDir.path() + QStringLiteral("/Swirlmond"); }
    QString iniPath() const { return settingsDir() + QStringLiteral("/Swirlmond.ini"); }

    // Writes the settings file with the given bytes.
    void writeIni(const QByteArray& content) const
    {
        QDir().mkpath(settingsDir());
        QFile file(iniPath());
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
    }

    QStringList Errors;   // error messages shown
    QStringList Messages; // information messages shown

private:
    QTemporaryDir FDir;
    QByteArray FPreviousLocalAppData;
    bool FHadLocalAppData = false;
    Application::ErrorReporter FPreviousReporter;
    Application::MessageReporter FPreviousMessageReporter;
};
