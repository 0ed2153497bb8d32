#pragma once

#include "platform/data/DatabaseSession.h"

#include <memory>

// A database session of the test's own, without a service board, set up as
// the program sets its own up (the server from sys.txt, the schema upkeep and
// the session's settings after connecting), to the test database that
// TestDatabase points the program at, through the port the environment names
// or through another one (a relay's).
// The program's own session, as start-up makes it (a missing sys.txt is told
// and ends the program), for a test that drives the service board.
std::unique_ptr<DatabaseSession> programSession();

class TestContext
{
public:
    explicit TestContext(quint16 port = 0);

    DatabaseSession database;
    Connection &connection;
};
