#pragma once

#include "platform/data/ConnectionSettings.h"

#include <QString>
#include <atomic>
#include <memory>

class ServerThread;

// Stops a read that another session of the program is running on the server,
// from a session of its own on a thread of its own, so that asking never
// waits. The server numbers every execution; the canceller finds the number
// of the read's execution among the other session's and stops that one alone
// (MariaDB's KILL QUERY ID), and only while the other session's thread still
// runs that read: a statement that session sends after it is never touched.
// Its session is opened at the first cancel and the server lets it go after a
// minute without one.
class QueryCanceller
{
public:
    // Which execution of which session: `running` holds the number of the
    // read the other session's thread runs now, 0 between reads.
    struct Target {
        ConnectionSettings settings;
        quint64 sessionId = 0;
        QString text;
        std::shared_ptr<const std::atomic<quint64>> running;
        quint64 read = 0;
    };

    QueryCanceller();
    ~QueryCanceller();
    QueryCanceller(const QueryCanceller &) = delete;
    QueryCanceller &operator=(const QueryCanceller &) = delete;

    // Returns at once; nothing comes back. The stopped read answers with the
    // server's "Query execution was interrupted" (1317).
    void cancel(const Target &target);

private:
    struct Client;
    std::unique_ptr<Client> client_;
    std::unique_ptr<ServerThread> thread_;
};
