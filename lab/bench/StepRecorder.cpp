#include "lab/bench/StepRecorder.h"

#include "platform/data/Connection.h"

namespace
{

const QString logOff = QStringLiteral("SET GLOBAL general_log = OFF");
const QString query = QStringLiteral("Query");
const QString execute = QStringLiteral("Execute");

struct Traced {
    QString text;
    QVariantList values;
};

// The commands that carry a statement: a text sent as it is, or a prepared
// statement's execution.
QList<StepRecorder::Command> statementsOf(const QList<StepRecorder::Command> &commands)
{
    QList<StepRecorder::Command> statements;
    for (const StepRecorder::Command &command : commands) {
        if (command.kind == query || command.kind == execute)
            statements << command;
    }
    return statements;
}

} // namespace

qint64 serverSessionId(Connection &connection)
{
    const Rows rows = connection.executeText(QStringLiteral("SELECT CONNECTION_ID()")).rows;
    if (rows.rowCount() != 1 || rows.isNull(0, 0))
        qFatal("the server did not give the program's session its number");
    return rows.value(0, 0).toLongLong();
}

StepRecorder::StepRecorder(Connection &connection, RawClient &raw)
    : connection_(connection)
    , raw_(raw)
{
    raw_.send(QStringLiteral("SET GLOBAL log_output = 'TABLE'"));
    const Rows mode = connection_.executeText(QStringLiteral("SELECT @@SESSION.sql_mode")).rows;
    raw_.send(QStringLiteral("SET SESSION sql_mode = '%1'").arg(mode.value(0, 0).toString()));
}

QList<StepRecorder::Command> StepRecorder::logged(qint64 session, const std::function<void()> &run)
{
    // Off first: a run that ended half-way may have left it on.
    raw_.send(logOff);
    raw_.send(QStringLiteral("TRUNCATE TABLE mysql.general_log"));
    raw_.send(QStringLiteral("SET GLOBAL general_log = ON"));
    run();
    raw_.send(logOff);
    QList<Command> commands;
    const QList<QStringList> rows = raw_.rows(
        QStringLiteral("SELECT command_type, argument FROM mysql.general_log WHERE thread_id = %1").arg(session));
    for (const QStringList &row : rows)
        commands << Command { row.value(0), row.value(1) };
    if (!commands.isEmpty() && commands.constLast() == Command { query, logOff })
        commands.removeLast();
    return commands;
}

StepRecorder::Step StepRecorder::record(const std::function<void()> &step)
{
    const qint64 session = serverSessionId(connection_);
    const int connectNumber = connection_.session();
    QList<Traced> traced;
    connection_.setStatementTrace([&traced](const QString &text, const QList<QVariant> &values) {
        traced << Traced { text, values };
    });
    const QList<Command> commands = logged(session, step);
    connection_.setStatementTrace({});
    if (connection_.session() != connectNumber)
        qFatal("the program's connection connected again during the step: its statements are not all in the log of"
               " the session %lld",
            session);

    // Each execution is the next traced statement; a text is one when the
    // program sent it through the connection, else the connection's own (a
    // unit's BEGIN WORK, COMMIT or ROLLBACK).
    Step recorded;
    qsizetype next = 0;
    for (const Command &command : commands) {
        if (command.kind == execute) {
            if (next == traced.size())
                qFatal(
                    "the server executed a statement the connection did not trace: %s", qPrintable(command.argument));
            recorded.statements << SentStatement { SentStatement::Kind::Prepared, traced.at(next).text,
                traced.at(next).values };
            ++next;
        } else if (command.kind == query) {
            if (next < traced.size() && traced.at(next).values.isEmpty() && traced.at(next).text == command.argument)
                ++next;
            recorded.statements << SentStatement { SentStatement::Kind::Text, command.argument, {} };
        } else if (command.kind != QLatin1String("Close stmt")) {
            ++recorded.connectionRequests[command.kind];
        }
    }
    if (next != traced.size())
        qFatal("the connection traced a statement the server did not receive: %s", qPrintable(traced.at(next).text));
    recorded.received = statementsOf(commands);
    return recorded;
}

QString StepRecorder::difference(const Step &step)
{
    // The server writes an execution's values into its log only for a
    // statement prepared while the log was on: the reference's are prepared
    // afresh here; the program's, which its session keeps from their first
    // use, show their placeholders, in the text the server keeps (without the
    // spaces around it).
    const QList<Command> replayed
        = statementsOf(logged(raw_.sessionId(), [&] { raw_.run(raw_.prepareAfresh(step.statements)); }));
    for (qsizetype i = 0; i < qMax(replayed.size(), step.received.size()); ++i) {
        const Command program = step.received.value(i);
        const Command reference = replayed.value(i);
        const bool placeholders = program.kind == execute && reference.kind == execute
            && program.argument.trimmed() == step.statements.at(i).text.trimmed();
        if (!(program == reference) && !placeholders)
            return QStringLiteral("statement %1: the program sent %2 \"%3\", the reference %4 \"%5\"")
                .arg(i + 1)
                .arg(program.kind, program.argument, reference.kind, reference.argument);
    }
    return {};
}
