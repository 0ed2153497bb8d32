#pragma once

#include "lab/bench/RawClient.h"

#include <QList>
#include <QMap>
#include <QString>
#include <functional>

class Connection;

// The server's number for the program's session, as its logs name it: asked
// through the program's connection, which connects first if it is closed. Ask
// it before a step, not during one: the statement goes through the
// connection's trace and to the server like any of the program's.
qint64 serverSessionId(Connection &connection);

// What a step of the program sent the server, for the bare client to send the
// same. The server's general log of the program's session gives the step's
// statements in order and how each was sent: as text (a unit's BEGIN WORK and
// COMMIT, a session setting) or as the execution of a prepared statement; the
// connection's statement trace gives the values bound to each execution, typed
// as the program bound them. The connection's own work around a prepared
// statement (its preparing at its first execution in the session, its
// closing, a reset should one be sent) is counted, not replayed: the bare
// client prepares each text once and keeps it.
//
// The bare client has a session of its own; it switches the server's general
// log on and off and reads it, so the benchmark's account needs the right to
// set global variables. It takes the program's SQL mode, so that both
// sessions run the statements under the same rules.
class StepRecorder
{
public:
    // A command of the session as the server's general log shows it: its
    // kind ("Query", "Prepare", "Execute", "Reset stmt", "Close stmt" …) and
    // its text; an execution's values are in place where its statement was
    // prepared while the log was on.
    struct Command {
        QString kind;
        QString argument;
        bool operator==(const Command &other) const { return kind == other.kind && argument == other.argument; }
    };

    struct Step {
        QList<SentStatement> statements;
        // The statements as the server received them from the program.
        QList<Command> received;
        // The program's commands besides its statements that wait for an
        // answer (its connection's "Prepare", a "Reset stmt"), by kind.
        QMap<QString, int> connectionRequests;
    };

    StepRecorder(Connection &connection, RawClient &raw);

    // Runs the step once and records what it sent. The step must not
    // reconnect: the statements of one session are recorded.
    Step record(const std::function<void()> &step);
    // Sends the step's statements once through the bare client and compares
    // what the server received from it with what it received from the
    // program: the same statements, sent the same way, with the same values.
    // Empty when they are the same; else the first difference.
    QString difference(const Step &step);

private:
    // The commands the server's session `session` sent while `run` ran, in
    // order.
    QList<Command> logged(qint64 session, const std::function<void()> &run);

    Connection &connection_;
    RawClient &raw_;
};
