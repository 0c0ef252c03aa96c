#pragma once

#include <QString>

#include <stdexcept>

// An error whose message is meant for the user. It travels as an exception
// until an event handler or main() shows it in a message box.
class AppError : public std::runtime_error
{
public:
    explicit AppError(const QString& message)
        : std::runtime_error(message.toStdString()), FMessage(message)
    {
    }
    const QString& message() const { return FMessage; }

private:
    QString FMessage;
};

// A text that does not convert to the number the reader expects.
class EConvertError : public AppError
{
public:
    using AppError::AppError;
};

// A value that cannot be written to the settings file.
class EIniFileException : public AppError
{
public:
    using AppError::AppError;
};
