/*
 * Turns the server's slow and general logs into figures for one session, through an
 * administrator's RawClient. The constructor saves long_query_time and log_output, then switches
 * to table output with every statement timed; the destructor restores both. begin empties both
 * tables and turns logging on, end turns it off, and serverMs and commands read one thread id's
 * rows.
 */
#include "lab/bench/SessionLog.h"

#include "lab/bench/RawClient.h"

SessionLog::SessionLog(RawClient &admin)
    : admin_(admin)
{
    // value(0).value(0) yields an empty string when no row comes back.
    longQueryTime_ = admin_.rows(QStringLiteral("SELECT @@GLOBAL.long_query_time")).value(0).value(0);
    logOutput_ = admin_.rows(QStringLiteral("SELECT @@GLOBAL.log_output")).value(0).value(0);
    admin_.send(QStringLiteral("SET GLOBAL log_output = 'TABLE'"));
    admin_.send(QStringLiteral("SET GLOBAL long_query_time = 0"));
}

SessionLog::~SessionLog()
{
    end();
    admin_.send(QStringLiteral("SET GLOBAL long_query_time = %1").arg(longQueryTime_));
    admin_.send(QStringLiteral("SET GLOBAL log_output = '%1'").arg(logOutput_));
}

void SessionLog::begin(bool withCommands)
{
    // Off first: the tables cannot be emptied while the server writes them.
    end();
    admin_.send(QStringLiteral("TRUNCATE TABLE mysql.slow_log"));
    admin_.send(QStringLiteral("TRUNCATE TABLE mysql.general_log"));
    admin_.send(QStringLiteral("SET GLOBAL slow_query_log = ON"));
    if (withCommands)
        admin_.send(QStringLiteral("SET GLOBAL general_log = ON"));
}

void SessionLog::end()
{
    // The general log is switched off too, even when begin did not switch it on.
    admin_.send(QStringLiteral("SET GLOBAL general_log = OFF"));
    admin_.send(QStringLiteral("SET GLOBAL slow_query_log = OFF"));
}

double SessionLog::serverMs(qint64 session)
{
    const QString seconds = admin_
                                .rows(QStringLiteral("SELECT COALESCE(SUM(TIME_TO_SEC(query_time)), 0)"
                                                     " FROM mysql.slow_log WHERE thread_id = %1")
                                          .arg(session))
                                .value(0)
                                .value(0);
    // The summed seconds become milliseconds; COALESCE makes a session with no rows count as 0.
    return seconds.toDouble() * 1000;
}

QList<SessionLog::Command> SessionLog::commands(qint64 session)
{
    QList<Command> commands;
    const QList<QStringList> rows = admin_.rows(
        QStringLiteral("SELECT command_type, argument FROM mysql.general_log WHERE thread_id = %1").arg(session));
    for (const QStringList &row : rows)
        commands << Command { row.value(0), row.value(1) };
    return commands;
}
