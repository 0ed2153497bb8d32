#pragma once

#include "timelog/TimeLogStore.h"
#include "platform/data/Statement.h"
#include "vocabulary/JobRef.h"

class Connection;
struct Session;

// What the buttons' rule reads of a problem: whether its repair was started
// (dtinicio set) and whether it was finished (dtfim set). A problem that is
// gone reads as neither.
struct ProblemDates {
    bool started = false;
    bool finished = false;
};

struct StartResult {
    // False when another terminal had started or finished the problem first,
    // or the mechanic has a stretch running on another problem that he was
    // not asked about (busyElsewhere): nothing was written.
    bool started = false;
    bool busyElsewhere = false;
    // The problem's dates as the start left them.
    ProblemDates dates;
};

// The job's statements, each prepared once per session and run again with its
// values bound: the bay stamp on the problem's items, the item list, the
// problem's dates, the start with its print queue, and the finish with the
// order's closing. Each write is one unit of work (runTransaction) with the
// check that finds, after a lost commit, whether the unit was written.
class JobStore
{
public:
    explicit JobStore(Connection &connection);

    // Writes the session's bay on every item of the problem.
    void stampBay(const JobRef &job, const Session &session);

    // The problem's items, those with an employee and those without one, in
    // the server's order. Reopens itemList().
    void readItems(const JobRef &job);
    Statement &itemList() { return items_; }

    ProblemDates readDates(const JobRef &job);

    // Starts the repair of a problem nobody has started or finished: the
    // problem takes the session's user and bay and the server's date and
    // time, its items the bay, and its unprinted items go to the print queue.
    // The time log's first stretch opens with it; the mechanic's stretch on
    // another problem, `pauseFirst` (0 for none), is paused. Reopens
    // itemList().
    StartResult start(const JobRef &job, const Session &session, qint64 pauseFirst = 0);

    // Finishes the repair of a problem that is still open with the session's
    // user and the server's date and time. When no other problem of the order
    // is open any more, the order is closed for pickup with a note of who did
    // it and when (the terminal's clock), and its customer is to be called.
    // The time log's running stretch closes with it; a paused problem is not
    // finished. Paused, AlreadyFinished, Finished or VehicleReady.
    FinishOutcome finish(const JobRef &job, const Session &session);

    TimeLogStore &timeLog() { return timeLog_; }

private:
    // The started problem's unprinted items into the print queue, inside the
    // start's unit.
    void queueForPrinting(const JobRef &job, const Session &session);
    // Inside the finish's unit: changes the order's row of the terminal's
    // claim table, where the table can be used.
    void claimOrder(qint64 order);

    Connection &connection_;
    TimeLogStore timeLog_;
    Statement bayStamp_;
    Statement bayStampWritten_;
    Statement items_;
    Statement dates_;
    Statement start_;
    Statement startWritten_;
    Statement queueDelete_;
    Statement unprinted_;
    Statement queueInsert_;
    Statement markPrinted_;
    Statement queueRelease_;
    Statement claimOrder_;
    Statement finish_;
    Statement finishWritten_;
    Statement openProblems_;
    Statement closeOrder_;
    Statement callCustomer_;
    // The session on which the claim table was found missing or closed to
    // the account; -1 for none.
    int unclaimableSession_ = -1;
};
