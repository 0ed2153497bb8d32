#pragma once

#include "base/WindowContext.h"
#include "data/Connection.h"
#include "data/DataSource.h"
#include "data/Query.h"

// A window context of the test's own, without a service board: a connection
// to the test database, set up as the program sets its own up (the schema
// upkeep and the session's SQL mode after connecting), and order, problem and
// company data sets that the test opens with statements of its own.
class TestContext
{
public:
    TestContext();

    WindowContext context() { return { connection, order, orderSource, problem, problemSource, company }; }

    // Opens a data set on a statement of one line.
    static void open(Query &dataSet, const QString &statement);

    Connection connection;
    Query scratch;
    Query order;
    DataSource orderSource;
    Query problem;
    DataSource problemSource;
    Query company;
};
