#pragma once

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
    [[noreturn]] void fail();

    Connection &connection_;
    bool open_ = false;
};

// Runs `work` as one unit and commits it. When the server aborts the unit
// (a deadlock, a lock-wait timeout, or a cluster's certification conflict at
// commit), it is undone and run again from its first statement after a short
// random pause, a bounded number of times; so it is, once, when the connection
// was lost before the commit was sent (the server undid the unit with the
// session). Any other error, or the last attempt's, reaches the caller with
// nothing written. `work` must read what it decides on inside the unit, so
// that running it twice is the same as running it once, and must not wait for
// a person.
void runTransaction(Connection &connection, WriteTransaction::Isolation isolation, const std::function<void()> &work);

inline void runTransaction(Connection &connection, const std::function<void()> &work)
{
    runTransaction(connection, WriteTransaction::Isolation::ServerDefault, work);
}
