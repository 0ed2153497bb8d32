#pragma once

#include "data/DatabaseSession.h"

// A database session of the test's own, without a service board, set up as
// the program sets its own up (the server from sys.txt, the schema upkeep and
// the session's settings after connecting), to the test database that
// TestDatabase points the program at, through the port the environment names
// or through another one (a relay's).
class TestContext
{
public:
    explicit TestContext(quint16 port = 0);

    DatabaseSession database;
    Connection &connection;
};
