#pragma once

#include "platform/data/Statement.h"
#include "timelog/TimeLogStore.h"

class Connection;

// The service board's statements, each prepared once per session and run
// again with its values bound: the open-job filter, the order list it gives,
// the unfinished problems of one order and the re-check of one problem.
//
// The list is the same on every terminal: nothing here reads the bay or the
// specialty of whoever works at it.
class BoardStore
{
public:
    explicit BoardStore(Connection &connection);

    // The orders with work to do, one row each, sorted by their place in the
    // workshop's sequence and their number. The order numbers of the open
    // problems (or, when there are none, of the problems no bay has taken)
    // narrow the list; repeats and the server's order are kept, as the list
    // has always been written. Reopens orders().
    void readOrders();
    // The same without holding anybody's input (Statement::openLater):
    // `done` runs once orders() holds the new list, or with the error;
    // `superseded` instead when the list was read meanwhile.
    void readOrdersLater(
        const std::function<void(const DatabaseError *error)> &done, const std::function<void()> &superseded);
    Statement &orders() { return orders_; }

    // The unfinished problems of an order, every column of problemaitens, in
    // the server's order, and `quadro`, what the board shows of each: its
    // description, after "PAUSADO: " and the reason where its repair is
    // paused (where the time log can be used). Reopens problems().
    void readProblems(qint64 order);
    void readProblemsLater(qint64 order, const std::function<void(const DatabaseError *error)> &done,
        const std::function<void()> &superseded);
    // Lets go of the problem list: no order to show problems of.
    void closeProblems() { problems_.close(); }
    Statement &problems() { return problems_; }

    // Whether the problem is still unfinished; another terminal may have
    // finished it since the list was read.
    bool problemStillOpen(qint64 problem);

    // The mechanics' stretches of work: the board pauses one as its mechanic
    // leaves.
    TimeLogStore &timeLog() { return timeLog_; }

private:
    // The filter's order numbers, or none when no problem is open or
    // untaken; lets go of the filter's results.
    QString filterNumbers();
    // The problem list reads the time log again on a new session.
    void readPauses();
    // The list without the time log, where the table cannot be used: true
    // when it was not so yet.
    bool withoutPauses(const DatabaseError &error);

    Statement openProblems_;
    Statement untakenProblems_;
    Statement orders_;
    Statement problems_;
    Statement openProblem_;
    TimeLogStore timeLog_;
    int withoutPausesSession_ = -1;
};
