/*
 * Implements the application-wide operations: a termination flag set alongside
 * QCoreApplication::exit, error and message reporters held in function-local statics that default
 * to Qt message boxes, an exception-catching handler wrapper, and a millisecond tick count.
 */
#include "base/Application.h"

#include "base/AppError.h"

#include <QApplication>
#include <QMessageBox>

#include <chrono>

namespace Application {
namespace {

// Stays set after Terminate until ResetTerminateRequest, so a caller learns of a request made
// while no event loop was running.
bool terminateRequested = false;

void messageBoxReporter(const QString& message)
{
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                          message);
}

ErrorReporter& reporter()
{
    static ErrorReporter current = messageBoxReporter;
    return current;
}

void informationBox(QWidget* parent, const QString& message)
{
    QMessageBox::information(parent, QApplication::applicationDisplayName(), message);
}

MessageReporter& messageReporter()
{
    static MessageReporter current = informationBox;
    return current;
}

} // namespace

void Terminate()
{
    terminateRequested = true;
    QCoreApplication::exit(0);
}

bool TerminateRequested()
{
    return terminateRequested;
}

void ResetTerminateRequest()
{
    terminateRequested = false;
}

void ProcessMessages()
{
    QCoreApplication::processEvents();
}

void ShowError(const QString& message)
{
    reporter()(message);
}

ErrorReporter SetErrorReporter(ErrorReporter newReporter)
{
    ErrorReporter previous = std::move(reporter());
    // An empty function restores the message-box reporter, so ShowError always has something to
    // call.
    reporter() = newReporter ? std::move(newReporter) : ErrorReporter(messageBoxReporter);
    return previous;
}

void ShowMessage(QWidget* parent, const QString& message)
{
    messageReporter()(parent, message);
}

MessageReporter SetMessageReporter(MessageReporter newReporter)
{
    MessageReporter previous = std::move(messageReporter());
    messageReporter() = newReporter ? std::move(newReporter) : MessageReporter(informationBox);
    return previous;
}

void Guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const AppError& e) {
        ShowError(e.message());
    } catch (const std::exception& e) {
        ShowError(QString::fromLocal8Bit(e.what()));
    }
}

quint32 SystemTickCount()
{
    // The steady clock counts from boot on Linux and Windows, like the
    // system tick count, and is never set back.
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    // Truncating to 32 bits makes the count wrap: after 4294967295 ms, about 49.7 days, it
    // restarts at 0.
    return quint32(std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

} // namespace Application
