#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QString>

// Where the terminal processes of the many-bays runs (the stress run and the
// load run) find the server: the MECAVANT_DB_* environment given to each and
// the sys.txt written beside the terminal program, which they read like the
// program itself.
struct TerminalTarget {
    QString bayProgram;
    QString host;
    int port = 3306;
    QString user;
    QString password;
    QString database;

    // The server the orchestrators are given: MECAVANT_DB_PORT, MECAVANT_DB_NAME,
    // MECAVANT_DB_USER and MECAVANT_DB_PASSWORD on 127.0.0.1; the terminal
    // program `bayProgramName` sits beside the calling program.
    static TerminalTarget fromEnvironment(const QString &bayProgramName);

    // The caller's environment with the server and the offscreen platform
    // (unless the caller chose another).
    QProcessEnvironment environment() const;
    // Writes sys.txt beside the terminal program; throws std::runtime_error.
    void writeSysTxt() const;
    // An administrator connection to the database under the given connection
    // name; throws std::runtime_error when it does not open.
    QSqlDatabase openAdmin(const QString &connectionName) const;
};

// A field of a terminal's line as the terminal had it before writing it on
// one line (oneLine in BayRecord.h).
QString unescapeField(const QString &field);

// The whole lines the terminal process wrote since the last call, each split
// into its tab-separated fields; `pending` keeps a line not yet ended.
QList<QStringList> takeRecords(QProcess &process, QByteArray &pending);

// The last lines of the terminal process's standard error, on one line, for
// a failure's text.
QString errorTail(QProcess &process);
