#pragma once

#include <QString>
#include <stdexcept>

// A setting of the program with a value it cannot use: a port that is not a
// number, a certificate file that does not exist, a settings file that cannot
// be read. The message names the setting (and the environment variable or the
// file it came from), so that whoever set it can put it right; the program
// shows it at start-up and ends.
class SettingsError : public std::runtime_error
{
public:
    explicit SettingsError(const QString &message)
        : std::runtime_error(message.toStdString())
        , message_(message)
    {
    }

    QString message() const { return message_; }

private:
    QString message_;
};
