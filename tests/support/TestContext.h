#pragma once

#include "data/Connection.h"

// A connection of the test's own, without a service board, set up as the
// program sets its own up (the schema upkeep and the session's SQL mode after
// connecting), to the test database that TestDatabase points the program at,
// through the port the environment names or through another one (a relay's).
class TestContext
{
public:
    explicit TestContext(quint16 port = 0);

    Connection connection;
};
