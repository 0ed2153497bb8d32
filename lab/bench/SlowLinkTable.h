#pragma once

#include "lab/bench/SessionLog.h"

#include <QList>
#include <QString>

class RawClient;

// The round trips the slow link adds, one table each: none (the loopback),
// a Wi-Fi link, a long cable or a distant branch.
inline const QList<int> slowLinkRoundTripsMs { 0, 20, 50 };

// One step of the terminal on the slow link, medians over the timed runs.
struct SlowLinkStep {
    QString name;
    double wallMs = 0;
    // Requests that waited for an answer, as the relay counted them.
    int roundTrips = 0;
    // The statements the step is specified to send.
    int ownStatements = 0;
    // The time the server gave the step's statements (its slow log).
    double serverMs = 0;
    // The session's commands during the step: the first time in the session,
    // and afterwards.
    QList<SessionLog::Command> first;
    QList<SessionLog::Command> later;
};

// Drives the program's own windows, on a terminal whose connection goes
// through a relay that adds `roundTripMs` to every round trip: the
// login (which connects), the board's refresh, opening a job, starting a
// repair of five items, finishing one, inserting a part request and a
// keystroke in the product search. `admin` is a session of its own on the
// server (not through the relay): it switches and reads the server's logs
// and sets each step's rows up between runs. Each step runs once untimed,
// `repetitions` times timed, and once more untimed.
QList<SlowLinkStep> measureSlowLink(RawClient &admin, int repetitions, int roundTripMs);
// The table; with `commands`, what each step sent besides.
void printSlowLink(const QList<SlowLinkStep> &steps, int roundTripMs, bool commands);
