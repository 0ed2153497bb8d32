#pragma once

#include <QLoggingCategory>
#include <QStringList>

class QProcessEnvironment;

// The support log: the logging category "mecavant.sql" at debug level, off
// unless the settings ([log] statements) or Qt's logging rules
// (QT_LOGGING_RULES="mecavant.sql.debug=true") switch it on. It records every
// statement the program sends, with its time and its rows or its error, and
// every connect, reconnect and lost connection. Each line starts with the
// time (ISO 8601, with the time zone's offset) and a level: INFO, WARN, ERROR.
//
// Secrets never reach it: statements carry their values bound, never in their
// text, and the log records the text alone (Connection masks the bound texts
// in a server error that quotes one); the passwords registered here are
// masked wherever else they might appear (a connect's error).
Q_DECLARE_LOGGING_CATEGORY(supportLog)

struct LogSettings {
    bool statements = false;
    // The file the log goes to, appended; empty for the account's own file
    // (SupportLog::defaultFile).
    QString file;
    // Once the file reaches this size (MB) it becomes "<file>.1" (the older
    // ones ".2" and on) and a new file starts; this many earlier files are
    // kept, the oldest let go.
    int sizeMb = 5;
    int keptFiles = 3;
};

namespace SupportLog
{

// Switches the log on where the settings ask for it. When it is on, it goes
// to the settings' file, else to the account's own file. A log never stops
// the program: a file that cannot be opened, or that another account owns
// (it could read the log), is a warning on standard error, and the log goes
// to the next place (the account's own file, then standard error). The file
// is made readable and writable by its owner alone. Standard error is told
// where the log goes; its first line names the program (`program`, with its
// version).
void start(const LogSettings &settings, const QString &program);

// The account's own support log: on Linux in its state folder
// ($XDG_STATE_HOME, else ~/.local/state), elsewhere in its local application
// data folder; there in a folder "mecavant", as "support.log".
QString defaultFile(const QProcessEnvironment &environment);

// A password to mask in everything the log writes from now on.
void addSecret(const QString &secret);

bool enabled();

// The text with every registered secret masked.
QString masked(const QString &text);

// A connect, reconnect or lost connection.
void event(const QString &text);
// A statement that went through: the rows it returned (a result) or changed.
void statement(const QString &text, qint64 nanoseconds, qint64 rows, bool result);
void failure(const QString &text, qint64 nanoseconds, const QString &error, const QString &code);

// While it lives, a failure of `statement` with one of the error numbers
// `codes` is a refusal its sender expected (a column that is there already, a
// right the account does not have): the log records it as a notice, not as a
// failure.
class ExpectedRefusal
{
public:
    ExpectedRefusal(const QString &statement, const QStringList &codes);
    ~ExpectedRefusal();
    ExpectedRefusal(const ExpectedRefusal &) = delete;
    ExpectedRefusal &operator=(const ExpectedRefusal &) = delete;

    bool covers(const QString &statement, const QString &code) const;

private:
    QString statement_;
    QStringList codes_;
    const ExpectedRefusal *outer_;
};

// A duration as the log writes it.
QString duration(qint64 nanoseconds);

} // namespace SupportLog
