#pragma once

#include <QString>
#include <stdexcept>

// Raised by the data layer for every failing statement or connection attempt.
// Nobody catches it except where a behaviour says so: the application object
// shows it in the default error dialog at the top of the running handler.
class DatabaseError : public std::runtime_error
{
public:
    explicit DatabaseError(const QString &message, const QString &nativeCode = {})
        : std::runtime_error(message.toStdString())
        , message_(message)
        , nativeCode_(nativeCode)
    {
    }

    QString message() const { return message_; }
    // The client library's error number as text ("2006", "1054" …), empty when
    // the error did not come from the server or the client.
    QString nativeCode() const { return nativeCode_; }
    // The table is missing ("Table doesn't exist"), or the account may not
    // use it ("command denied" for the table or one of its columns): what the
    // terminal's own tables answer on a database that lacks them.
    bool tableUnusable() const
    {
        return nativeCode_ == QLatin1String("1146") || nativeCode_ == QLatin1String("1142")
            || nativeCode_ == QLatin1String("1143");
    }

private:
    QString message_;
    QString nativeCode_;
};
