#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects the warnings logged while it lives instead of printing them, so a
// test can tell how many there were and what they said. Other messages pass
// on as before.
class TWarningCapture
{
public:
    TWarningCapture() : FPrevious(qInstallMessageHandler(Handle)) { Current() = this; }
    ~TWarningCapture()
    {
        qInstallMessageHandler(FPrevious);
        Current() = nullptr;
    }
    TWarningCapture(const TWarningCapture&) = delete;
    TWarningCapture& operator=(const TWarningCapture&) = delete;

    QStringList Warnings;

private:
    static TWarningCapture*& Current()
    {
        static TWarningCapture* current = nullptr;
        return current;
    }

    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        TWarningCapture* capture = Current();
        if (capture == nullptr)
            return;
        if (type == QtWarningMsg)
            capture->Warnings.append(message);
        else if (capture->FPrevious != nullptr)
            capture->FPrevious(type, context, message);
    }

    QtMessageHandler FPrevious;
};
