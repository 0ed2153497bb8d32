#pragma once

#include <QString>
#include <exception>
#include <functional>

class Connection;

// The writes of one action as one unit on the program's connection: begun on
// construction, rolled back on destruction unless committed, so that an error
// anywhere in the action leaves nothing half-written. No message box may wait
// while one is open: other terminals' writes to the same rows would wait on it.
class WriteTransaction
{
public:
    enum class Isolation {
        ServerDefault,
        // Plain reads inside the unit wait for other units' uncommitted writes
        // to the rows they read (and the loser of a crossing is rolled back
        // with the server's deadlock error), so a count taken inside it sees
        // every other terminal's finished work.
        Serializable,
    };

    explicit WriteTransaction(Connection &connection, Isolation isolation = Isolation::ServerDefault);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;

    void commit();

private:
    Connection &connection_;
    bool open_ = false;
};

// Runs `work` as one unit and commits it. When the server aborts the unit
// (a deadlock, a lock wait that ran out, or a cluster's certification conflict
// at commit), it is undone and run again from its first statement after a
// short random pause, a bounded number of times and for about half a minute
// at most; so it is, once, on a new connection, when the connection was lost
// before the commit was sent (the server undid the unit with the session). A
// connection found gone as the unit begins is opened again without using up
// that once. When the connection stays lost, the error says in the person's
// words that nothing was written.
//
// A commit whose answer never came (the connection, or the cluster node behind
// the proxy, went down with it) may have taken effect: it is never sent again.
// Instead `written` is asked, on a new connection, whether the unit's effect is
// in the database, as soon as a server answers and however long that takes (a
// notice on screen says meanwhile that the program is finding out). It runs in
// a unit of its own whose plain reads lock what they read, so that they wait
// for the lost session's commit while the server still runs it, and, on a
// cluster node, wait until the node has applied every write the cluster
// ordered before them. When it answers yes, the unit stands as its last run
// left it (what `work` decided in that run holds); when no, nothing of it is in
// the database and it runs again once, as after a loss before the commit.
// `written` reads what only this run's effect carries (a start's user and bay,
// an inserted row's key) and answers yes when that run wrote nothing.
//
// On a node of a Galera cluster `written` is also asked right after every
// commit answered as done: such a node may have rolled the unit back without
// saying so (see WriteTransaction.cpp), and a unit found missing is run again
// as after a deadlock.
//
// While the server stays away, the person is offered, after about half a
// minute and again every half minute, to close the program: `whereToLook`
// says which action's outcome is not known yet and where he will see it after
// his next login. Closing raises ProgramClosing, which ends the program
// without a word more.
//
// Any other error reaches the caller with nothing written; so does an error
// of `written` itself, other than a lost connection or a lock wait, and the
// unit may then stand or not. `work` must read what it decides on inside the
// unit, so that running it twice is the same as running it once, and neither
// it nor `written` may wait for a person.
void runTransaction(Connection &connection, WriteTransaction::Isolation isolation, const std::function<bool()> &written,
    const std::function<void()> &work, const QString &whereToLook = {});

inline void runTransaction(Connection &connection, const std::function<bool()> &written,
    const std::function<void()> &work, const QString &whereToLook = {})
{
    runTransaction(connection, WriteTransaction::Isolation::ServerDefault, written, work, whereToLook);
}

// The person chose to close the program while a unit's outcome was unknown.
class ProgramClosing : public std::exception
{
public:
    const char *what() const noexcept override { return "the program is closing"; }
};
