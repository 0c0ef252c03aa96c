#pragma once

#include <QString>

#include <functional>

class QWidget;

// The application-wide operations the windows rely on.
namespace Application {

// Ends the event loop with exit code 0. Safe to call with no loop running;
// TerminateRequested() then tells that it was asked for.
void Terminate();
bool TerminateRequested();
void ResetTerminateRequest();

// Lets the event loop handle what is pending, e.g. a repaint before a long step.
void ProcessMessages();

// Shows an error the way an unhandled error is shown: a message box with the
// error's text. Tests replace the reporter so no box ever waits for a click.
using ErrorReporter = std::function<void(const QString& message)>;
void ShowError(const QString& message);
ErrorReporter SetErrorReporter(ErrorReporter reporter); // returns the previous one

// Shows an information message box with a single OK button, the platform's
// title and button text; returns when it is closed. Tests replace it too.
using MessageReporter = std::function<void(QWidget* parent, const QString& message)>;
void ShowMessage(QWidget* parent, const QString& message);
MessageReporter SetMessageReporter(MessageReporter reporter); // returns the previous one

// Runs an event handler's body; an error that escapes it is shown with
// ShowError instead of crossing the event loop.
void Guarded(const std::function<void()>& handler);

// Milliseconds since an arbitrary start, wrapping at 2^32.
quint32 SystemTickCount();

} // namespace Application
