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

// How a finish ended: one outcome from the unit of work through the job's
// model to its window.
enum class FinishOutcome {
    // The person answered No: nothing was written.
    Declined,
    // Another terminal had finished the problem first: nothing was written.
    AlreadyFinished,
    // The repair is paused: it is resumed before it is finished. Nothing was
    // written.
    Paused,
    // The repair was finished; the order has other open problems.
    Finished,
    // The repair was finished and was the order's last open problem: the
    // order is closed for pickup and its customer is to be called.
    VehicleReady,
};
