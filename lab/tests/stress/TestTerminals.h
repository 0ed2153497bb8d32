#pragma once

#include "lab/bench/Terminals.h"
#include "tests/support/TestDatabase.h"

// A terminal program of the many-terminals runs pointed at a database of the
// test server, as root over TCP.
inline TerminalTarget testTerminalTarget(const QString &program, const TestDatabase &db)
{
    TerminalTarget target;
    target.bayProgram = program;
    target.host = QStringLiteral("127.0.0.1");
    target.port = TestDatabase::serverPort();
    target.user = QStringLiteral("root");
    target.password = TestDatabase::serverPassword();
    target.database = db.name();
    return target;
}
