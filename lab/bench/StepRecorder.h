#pragma once

#include "RawClient.h"

#include <QList>
#include <QMap>
#include <QString>
#include <functional>

class Connection;

// What a step of the program sent the server, for the bare client to send the
// same. The server's general log of the program's session gives the step's
// statements in order and how each was sent: as text (a unit's START
// TRANSACTION and COMMIT, a session setting) or as the execution of a prepared
// statement; the connection's statement trace gives the values bound to each
// execution, typed as the program bound them. The driver's own work around a
// prepared statement (its preparing, its reset before every execution, its
// closing) is counted, not replayed: the bare client prepares each text once
// and keeps it.
//
// It switches the server's general log on while it records, so the
// benchmark's account needs the right to set global variables.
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
        // answer (its driver's "Prepare" and "Reset stmt"), by kind.
        QMap<QString, int> driverRequests;
    };

    StepRecorder(Connection &connection, RawClient &raw);

    // Runs the step once and records what it sent.
    Step record(const std::function<void()> &step);
    // Sends the step's statements once through the bare client and compares
    // what the server received from it with what it received from the
    // program: the same statements, sent the same way, with the same values.
    // Empty when they are the same; else the first difference.
    QString difference(const Step &step);

private:
    // The commands the session sent while `run` ran, in order.
    QList<Command> logged(const std::function<void()> &run);

    Connection &connection_;
    RawClient &raw_;
};
