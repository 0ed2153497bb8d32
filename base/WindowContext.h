#pragma once

class Connection;
class DataSource;
class Query;

// What a secondary window works with, handed to it by its opener: the
// connection its queries run on, the current order and problem (the current
// rows of the service board's order and problem lists, with their data
// sources) and the company data set. A window reads them through the context
// and keeps no copies; an opener passes its own context on to the windows it
// opens. Everything referred to outlives the windows built on it.
struct WindowContext {
    Connection &connection;
    Query &order;
    DataSource &orderSource;
    Query &problem;
    DataSource &problemSource;
    Query &company;
};
