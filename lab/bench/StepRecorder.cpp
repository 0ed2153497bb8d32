#include "StepRecorder.h"

#include "data/Connection.h"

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

StepRecorder::StepRecorder(Connection &connection, RawClient &raw)
    : connection_(connection)
    , raw_(raw)
{
    raw_.send(QStringLiteral("SET GLOBAL log_output = 'TABLE'"));
}

QList<StepRecorder::Command> StepRecorder::logged(const std::function<void()> &run)
{
    // Off first: a run that ended half-way may have left it on.
    raw_.send(logOff);
    raw_.send(QStringLiteral("TRUNCATE TABLE mysql.general_log"));
    raw_.send(QStringLiteral("SET GLOBAL general_log = ON"));
    run();
    raw_.send(logOff);
    QList<Command> commands;
    const QList<QStringList> rows
        = raw_.rows(QStringLiteral("SELECT command_type, argument FROM mysql.general_log WHERE thread_id = %1")
                        .arg(raw_.sessionId()));
    for (const QStringList &row : rows)
        commands << Command { row.value(0), row.value(1) };
    if (!commands.isEmpty() && commands.constLast() == Command { query, logOff })
        commands.removeLast();
    return commands;
}

StepRecorder::Step StepRecorder::record(const std::function<void()> &step)
{
    QList<Traced> traced;
    connection_.setStatementTrace([&traced](const QString &text, const QList<QVariant> &values) {
        traced << Traced { text, values };
    });
    const QList<Command> commands = logged(step);
    connection_.setStatementTrace({});

    // Each execution is the next traced statement; a text is one when the
    // program sent it through the connection, else the driver's own (a
    // unit's START TRANSACTION, COMMIT or ROLLBACK).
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
            ++recorded.driverRequests[command.kind];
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
    // afresh here; the program's, where it prepared them before the step,
    // show their placeholders.
    const QList<Command> replayed = statementsOf(logged([&] {
        RawClient fresh(raw_.session());
        fresh.run(fresh.prepare(step.statements));
    }));
    for (qsizetype i = 0; i < qMax(replayed.size(), step.received.size()); ++i) {
        const Command program = step.received.value(i);
        const Command reference = replayed.value(i);
        const bool placeholders
            = program.kind == execute && reference.kind == execute && program.argument == step.statements.at(i).text;
        if (!(program == reference) && !placeholders)
            return QStringLiteral("statement %1: the program sent %2 \"%3\", the reference %4 \"%5\"")
                .arg(i + 1)
                .arg(program.kind, program.argument, reference.kind, reference.argument);
    }
    return {};
}
