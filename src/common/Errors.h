#pragma once

#include <QString>

#include <stdexcept>

// Base of the project's exceptions: what escapes an event handler is shown to the user by App::notify.
class KelboError : public std::runtime_error
{
public:
    explicit KelboError(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }

    QString message() const { return QString::fromStdString(what()); }
};

// A file or folder could not be read or written.
class IOException : public KelboError
{
public:
    using KelboError::KelboError;
};

// A regular expression failed to compile or to run.
class RegExException : public KelboError
{
public:
    using KelboError::KelboError;
};
