/*
 * Builds where the terminal processes find the server and how the orchestrator reads what they
 * print. The target comes from the MECAVANT_DB_* variables and reaches each terminal in two ways:
 * through the environment given to its process and through sys.txt beside the terminal program.
 * The same target also opens the administrator connection. The free functions turn a terminal's
 * standard output into tab-separated records and gather the end of its standard error for a
 * failure's text.
 */
#include "lab/bench/Terminals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <stdexcept>

TerminalTarget TerminalTarget::fromEnvironment(const QString &bayProgramName)
{
    TerminalTarget target;
    // The terminal program is looked for in the calling program's own directory, not in the
    // working directory.
    target.bayProgram = QCoreApplication::applicationDirPath() + QLatin1Char('/') + bayProgramName;
    target.host = QStringLiteral("127.0.0.1");
    target.port = qEnvironmentVariableIntValue("MECAVANT_DB_PORT");
    target.database = qEnvironmentVariable("MECAVANT_DB_NAME", QStringLiteral("beleza"));
    target.user = qEnvironmentVariable("MECAVANT_DB_USER", QStringLiteral("root"));
    target.password = qEnvironmentVariable("MECAVANT_DB_PASSWORD");
    return target;
}

QProcessEnvironment TerminalTarget::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MECAVANT_DB_PORT"), QString::number(port));
    environment.insert(QStringLiteral("MECAVANT_DB_NAME"), database);
    environment.insert(QStringLiteral("MECAVANT_DB_USER"), user);
    environment.insert(QStringLiteral("MECAVANT_DB_PASSWORD"), password);
    // A platform already set in the caller's environment is kept, so a run can be watched on
    // screen; otherwise the terminals' windows stay offscreen.
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

void TerminalTarget::writeSysTxt() const
{
    // The file goes in the terminal program's directory and is truncated, so only the host written
    // below remains in it.
    QFile sysTxt(QFileInfo(bayProgram).dir().filePath(QStringLiteral("sys.txt")));
    if (!sysTxt.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + sysTxt.fileName().toStdString());
    sysTxt.write(host.toUtf8() + '\n');
}

QSqlDatabase TerminalTarget::openAdmin(const QString &connectionName) const
{
    QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connectionName);
    admin.setHostName(host);
    admin.setPort(port);
    admin.setUserName(user);
    admin.setPassword(password);
    admin.setDatabaseName(database);
    if (!admin.open())
        throw std::runtime_error("cannot reach the database: " + admin.lastError().text().toStdString());
    return admin;
}

QString unescapeField(const QString &field)
{
    QString result;
    for (int i = 0; i < field.size(); ++i) {
        // A backslash escapes the next character: "\n" becomes a line break and any other escaped
        // character stands for itself, so "\\" gives one backslash. A backslash at the very end
        // has nothing after it and is kept as it is.
        if (field.at(i) == QLatin1Char('\\') && i + 1 < field.size()) {
            ++i;
            result += field.at(i) == QLatin1Char('n') ? QLatin1Char('\n') : field.at(i);
        } else {
            result += field.at(i);
        }
    }
    return result;
}

QList<QStringList> takeRecords(QProcess &process, QByteArray &pending)
{
    pending += process.readAllStandardOutput();
    QList<QStringList> records;
    int end = 0;
    // Only ended lines are taken; a partial line stays in `pending` for the next call. For
    // example, "READY\t5\t3306\nPRE" gives one record, READY, 5 and 3306, and leaves "PRE"
    // pending.
    while ((end = pending.indexOf('\n')) >= 0) {
        records << QString::fromUtf8(pending.left(end)).split(QLatin1Char('\t'));
        pending.remove(0, end + 1);
    }
    return records;
}

QString errorTail(QProcess &process)
{
    const QStringList lines
        = QString::fromUtf8(process.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Keeps at most the last four non-empty lines; with fewer lines, qMax keeps the start at 0 and
    // takes them all.
    return lines.mid(qMax(0, int(lines.size()) - 4)).join(QLatin1String(" | "));
}
