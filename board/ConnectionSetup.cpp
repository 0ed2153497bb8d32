#include "board/ConnectionSetup.h"

#include "data/Connection.h"
#include "data/DatabaseError.h"
#include "data/SettingsError.h"
#include "data/SupportLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSqlError>
#include <QSqlQuery>

QString fallbackSysTxtPath()
{
#ifdef Q_OS_WIN
    return QStringLiteral("c:\\bkp\\sys.txt");
#else
    return QStringLiteral("/etc/mecavant/sys.txt");
#endif
}

QString settingsFilePath(
    const QProcessEnvironment &environment, const QString &programFolder, const QString &fallbackPath)
{
    const QString chosen = environment.value(QStringLiteral("MECAVANT_CONFIG"));
    if (!chosen.isEmpty())
        return chosen;
    const QString name = QStringLiteral("mecavant.conf");
#ifdef Q_OS_WIN
    const QDir program(programFolder);
    if (QFileInfo::exists(program.filePath(QStringLiteral("sys.txt"))))
        return program.filePath(name);
#else
    Q_UNUSED(programFolder)
#endif
    return QFileInfo(fallbackPath).dir().filePath(name);
}

ProgramSettings readProgramSettings()
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString file = settingsFilePath(environment, QCoreApplication::applicationDirPath(), fallbackSysTxtPath());
    // Without the system's file the defaults hold; a file named on purpose
    // that is not there is a mistake, which the defaults would hide.
    const QString chosen = environment.value(QStringLiteral("MECAVANT_CONFIG"));
    if (!chosen.isEmpty() && !QFileInfo::exists(chosen))
        throw SettingsError(
            QStringLiteral("MECAVANT_CONFIG names %1, which does not exist").arg(QDir::toNativeSeparators(chosen)));
    return readSettings(file, environment);
}

bool readServerFromSysTxt(Connection &connection, const QString &programFolder, const QString &fallbackPath)
{
    QString diretorio = QDir(programFolder).filePath(QStringLiteral("sys.txt"));
    if (!QFileInfo::exists(diretorio))
        diretorio = fallbackPath;
    if (!QFileInfo::exists(diretorio))
        return false;

    QFile file(diretorio);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(diretorio), file.errorString()));
    QByteArray line = file.readLine();
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    const QString linha = QString::fromLocal8Bit(line);
    connection.setServer(linha);
    return true;
}

namespace
{

void executeDroppingErrors(Connection &connection, const QString &statement)
{
    // A column or table that is there already (1060, 1050), or an account
    // without the right to alter or create tables (1142, 1143, 1044): nothing
    // to do, and nothing to tell the user; the support log notes it without
    // calling it a failure.
    const SupportLog::ExpectedRefusal expected(statement,
        { QStringLiteral("1060"), QStringLiteral("1050"), QStringLiteral("1142"), QStringLiteral("1143"),
            QStringLiteral("1044") });
    QSqlQuery query(connection.database());
    if (connection.executeText(query, statement))
        return;
    // Any other refusal is dropped as well (the log records it as a failure).
    // A session lost on the way is the connect's own failure: the connection
    // is closed again, and whoever connects hears of it and connects anew.
    const QSqlError error = query.lastError();
    if (!Connection::isConnectionLost(error.nativeErrorCode()))
        return;
    connection.statementFailed(error);
    throw DatabaseError(Connection::errorText(error), error.nativeErrorCode());
}

} // namespace

void upkeepSchema(Connection &connection)
{
    executeDroppingErrors(connection, QStringLiteral("alter table cadfunc add CodBox int default 0;"));
    executeDroppingErrors(connection, QStringLiteral("alter table problemaitens add CodBox int default 0;"));
    executeDroppingErrors(connection, QStringLiteral("alter table pedido add Sequencia int default 0;"));
    // The finish's claim on an order (job/JobStore.cpp): a row per order that
    // only the terminal writes, so that two finishes of one order always
    // change a common row, also through two nodes of a cluster.
    executeDroppingErrors(connection,
        QStringLiteral("create table if not exists mecavant_finishclaim (numped bigint not null,"
                       " claims int not null default 0, primary key (numped)) engine=InnoDB"));
    executeDroppingErrors(connection,
        QStringLiteral("set session sql_mode = replace(replace(replace(@@session.sql_mode,"
                       " 'ONLY_FULL_GROUP_BY,', ''), ',ONLY_FULL_GROUP_BY', ''),"
                       " 'ONLY_FULL_GROUP_BY', '')"));
}
