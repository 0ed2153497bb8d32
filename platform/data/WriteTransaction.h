#pragma once

class Connection;

// The writes of one action as one unit on the program's connection: begun on
// construction, rolled back on destruction unless committed, so that an error
// anywhere in the action (which unwinds through here to the default error
// dialog) leaves nothing half-written. No message box may wait while one is
// open: other terminals' writes to the same rows would wait on it.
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
