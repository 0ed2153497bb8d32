#pragma once

#include <QString>

// What the board shows of an order, as the windows opened on it show it in
// their headers: texts, formatted as the board's grid formats them.
struct OrderHeader {
    QString number;
    QString plate;
    QString make;
    QString model;
    QString year;
    QString colour;
    QString customer;
    QString entered;
    QString due;
};

// What the job window, and the request window it opens, are about: one
// problem of one order, as the board listed them when the mechanic chose it.
struct JobRef {
    qint64 order = 0;
    int problem = 0;
    OrderHeader header;
    QString description;
};

// How the job window ended.
enum class JobOutcome {
    Left,
    // The repair was finished; the order has other open problems.
    Finished,
    // The repair was finished and was the order's last: the vehicle is ready.
    VehicleReady,
};
