#pragma once

#include "board/BoardStore.h"
#include "platform/data/Prompter.h"
#include "platform/data/ResultModel.h"
#include "vocabulary/JobRef.h"
#include "vocabulary/Session.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

class Connection;
class DatabaseError;

// The service board's state and rules: who is logged in, the list of open
// orders and the unfinished problems of the order under the cursor, the
// status texts above them, the refresh and its timer, and the choice of a
// problem to work on.
//
// The refresh timer: off until a refresh runs with somebody logged in; on
// (its count started anew) after every such refresh, also one that failed,
// so that an unattended bay tries again at the next tick; restarted by any
// key on the board; off while the job window is open. Its tick refreshes the
// list unattended (tick): an error there is not a dialog of its own each time
// but the board's outage text, set by the first failure, kept while the
// failures go on, and cleared by the first refresh that goes through.
class BoardModel : public QObject
{
    Q_OBJECT

public:
    // The column of problems() that the problem panels show.
    static constexpr int descriptionColumn = 0;

    BoardModel(BoardStore &store, Prompter &prompter, QObject *parent = nullptr);

    // The session of the last login; nobody logged in before the first one.
    const Session &session() const { return session_; }
    void setSession(const Session &session) { session_ = session; }

    // Reads the open orders again, the cursor on the first of them with its
    // problems, and tells the time of the search. With nobody logged in it
    // sends nothing and only switches the refresh timer off. A database error
    // ends it where it happens: an error in the order list leaves the list
    // empty, any earlier one leaves it as it was.
    void refresh();

    // One row per order, in the columns the board's grid shows; every field
    // of the order list stays readable by name.
    ResultModel &orders() { return orders_; }
    // The unfinished problems of the current order.
    ResultModel &problems() { return problems_; }

    // The order under the cursor; -1 when none.
    int currentOrder() const { return currentOrder_; }
    // Moves the cursor to another order and reads its problems.
    void selectOrder(int row);

    // What the job window is to work on for a problem of the current order,
    // after checking that nobody finished it meanwhile. Refuses with a
    // warning when no problem is listed, and when the problem is no longer
    // open (the list is then refreshed).
    std::optional<JobRef> jobFor(int problemRow);

    // "QUANTIDADE nn": the number of orders the list holds; empty before
    // the first refresh.
    const QString &orderCountText() const { return orderCount_; }
    // "ÚLTIMA PESQUISA EM " and the date and time of the last refresh that
    // went through; empty before it.
    const QString &lastSearchText() const { return lastSearch_; }

    const QTimer &refreshTimer() const { return refreshTimer_; }
    // Any key pressed on the board.
    void keyPressed() { refreshTimer_.start(); }
    void jobWindowOpening() { refreshTimer_.stop(); }
    // The job window reported its outcome: the list is read again.
    void jobWindowClosed() { refresh(); }

    // Asks whether to close the program; true for Yes.
    bool confirmExit() const;
    // As the mechanic logs off or leaves the program: the stretch of work he
    // has running, if any, is paused for the end of his shift if he says so.
    void leaveWork();

    // The refresh timer's tick: the refresh's reads, holding nobody's input.
    // A failure sets the outage text (see above).
    void tick();
    // What went wrong with the unattended refreshes since the last one that
    // went through; empty when nothing did.
    const QString &outageText() const { return outage_; }

Q_SIGNALS:
    void orderCountChanged(const QString &text);
    void lastSearchChanged(const QString &text);
    void outageChanged(const QString &text);

private:
    // Reads the problems of the current order, or lets go of them when the
    // list has none.
    void readProblems();
    qint64 orderNumber(int row) const;
    // The last search's time, and the outage over.
    void searched();
    // The steps of the timer's tick, as the reads answer.
    void ordersRead(const DatabaseError *error);
    void problemsRead(const DatabaseError *error);
    void tickFailed(const DatabaseError &error);
    std::function<void(const DatabaseError *)> whenRead(void (BoardModel::*step)(const DatabaseError *));
    std::function<void()> whenReplaced();
    void showOrderCount();
    void setOutage(const QString &text);

    BoardStore &store_;
    Prompter &prompter_;
    ResultModel orders_;
    ResultModel problems_;
    Session session_;
    int currentOrder_ = -1;
    // While the order list is being read: the grid's move to the first row
    // of the new result is the refresh's own.
    bool readingOrders_ = false;
    QString orderCount_;
    QString lastSearch_;
    QString outage_;
    QTimer refreshTimer_;
};
