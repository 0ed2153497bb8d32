#include "platform/data/ConnectionSetup.h"

#include "platform/data/Connection.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/SettingsError.h"
#include "platform/data/SupportLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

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

QString findSysTxt(const QString &programFolder, const QString &fallbackPath)
{
    const QString beside = QDir(programFolder).filePath(QStringLiteral("sys.txt"));
    if (QFileInfo::exists(beside))
        return beside;
    return QFileInfo::exists(fallbackPath) ? fallbackPath : QString();
}

bool readServerFromSysTxt(Connection &connection, const QString &programFolder, const QString &fallbackPath)
{
    const QString path = findSysTxt(programFolder, fallbackPath);
    if (path.isEmpty())
        return false;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    // Blanks around the name are nobody's meaning (a host name holds none);
    // an empty line would name the local socket without a word.
    const QString server = QString::fromLocal8Bit(file.readLine()).trimmed();
    if (server.isEmpty())
        throw DatabaseError(
            QStringLiteral("%1: the first line names no database server").arg(QDir::toNativeSeparators(path)));
    connection.setServer(server);
    return true;
}

void installUpkeep(Connection &connection)
{
    // A column or table that is there already (1060, 1050), or an account
    // without the right to alter or create tables (1142, 1143, 1044): nothing
    // to do, and nothing to tell the user; the support log notes it without
    // calling it a failure. Any other refusal but a lost session is dropped
    // as well (the log records it as a failure).
    connection.setUpkeep(
        {
            QStringLiteral("alter table cadfunc add CodBox int default 0;"),
            QStringLiteral("alter table problemaitens add CodBox int default 0;"),
            QStringLiteral("alter table pedido add Sequencia int default 0;"),
            // The finish's claim on an order (job/JobStore.cpp): a row per
            // order that only the terminal writes, so that two finishes of one
            // order always change a common row, also through two nodes of a
            // cluster.
            QStringLiteral("create table if not exists mecavant_finishclaim (numped bigint not null,"
                           " claims int not null default 0, primary key (numped)) engine=InnoDB"),
            // The time log (job/TimeLogStore.cpp): one row per stretch of work
            // on a problem, from the server's clock; `fim` is empty while the
            // stretch runs. The two generated columns hold the problem and the
            // user of a running stretch only, so that their unique keys allow
            // one running stretch per problem and one per mechanic.
            QStringLiteral("create table if not exists mecavant_timelog (id bigint not null auto_increment,"
                           " numped bigint not null, codproblema int not null, codusur int not null,"
                           " usuario varchar(30) not null default '', codbox int not null default 0,"
                           " inicio datetime not null, fim datetime null, motivo varchar(16) null,"
                           " observacao varchar(60) null, acao bigint null,"
                           " aberto_problema int generated always as (if(fim is null, codproblema, null)) stored,"
                           " aberto_usuario int generated always as (if(fim is null, codusur, null)) stored,"
                           " primary key (id), unique key mecavant_timelog_aberto_problema (aberto_problema),"
                           " unique key mecavant_timelog_aberto_usuario (aberto_usuario),"
                           " key mecavant_timelog_problema (codproblema), key mecavant_timelog_inicio (inicio),"
                           " key mecavant_timelog_acao (acao)) engine=InnoDB"),
        },
        { QStringLiteral("1060"), QStringLiteral("1050"), QStringLiteral("1142"), QStringLiteral("1143"),
            QStringLiteral("1044") });
}
