#pragma once

#include "data/Connection.h"

// A connection of the test's own, without a service board, set up as the
// program sets its own up (the schema upkeep and the session's SQL mode after
// connecting), to the test database that TestDatabase points the program at.
class TestContext
{
public:
    TestContext();

    Connection connection;
};
