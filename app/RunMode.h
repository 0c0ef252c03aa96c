#pragma once

#include <QString>
#include <QStringList>

// How the program was started: the screen-saver switches of the operating
// system, or as an ordinary program.
enum class TRunMode
{
    Show,      // "/s": the screen saver itself
    Configure, // "/c": only the settings dialog
    Preview,   // "/p": the scene, like an ordinary start
    Default,
};

// The first argument after the program name, or "" when there is none.
QString CommandArgFrom(const QStringList& arguments);

// Exact, case-sensitive tests of the first argument only.
TRunMode SelectRunMode(const QString& commandArg);
