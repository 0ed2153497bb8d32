#pragma once

#include <QLoggingCategory>
#include <QStringList>

// The support log: the logging category "mecavant.sql" at debug level, off
// unless the settings ([log] statements) or Qt's logging rules
// (QT_LOGGING_RULES="mecavant.sql.debug=true") switch it on. It records every
// statement the program sends, with its time and its rows or its error, and
// every connect, reconnect and lost connection.
//
// Secrets never reach it: statements carry their values bound, never in their
// text, and the log records the text alone (Connection masks the bound texts
// in a server error that quotes one); the passwords registered here are
// masked wherever else they might appear (a connect's error).
Q_DECLARE_LOGGING_CATEGORY(supportLog)

struct LogSettings {
    bool statements = false;
    // Where the log goes, appended, instead of standard error; empty for
    // standard error.
    QString file;
};

namespace SupportLog
{

// Switches the log on where the settings ask for it and sends it to their
// file. Raises SettingsError when the file cannot be opened for appending.
void start(const LogSettings &settings);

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

// A duration as the log writes it.
QString duration(qint64 nanoseconds);

} // namespace SupportLog
