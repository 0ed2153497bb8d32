#pragma once

#include "platform/data/Connection.h"

#include <functional>
#include <map>
#include <memory>
#include <typeindex>

// The program's session with the workshop's database, made once at start-up
// and living for the whole run: it owns the one connection and its set-up (the
// server named by sys.txt, read before every connect attempt; the schema
// upkeep after it) and one store of each kind, which every window of that kind
// uses in turn. A statement is thus prepared once per session, whichever
// window runs it; after a reconnect the session prepares it anew.
class DatabaseSession
{
public:
    // `serverFileMissing` runs, on the window's thread, when a connect
    // attempt finds no sys.txt in the program's folder nor at the fallback
    // path; the attempt then goes on with the server the connection has.
    DatabaseSession(const ConnectionSettings &settings, std::function<void()> serverFileMissing);
    DatabaseSession(const DatabaseSession &) = delete;
    DatabaseSession &operator=(const DatabaseSession &) = delete;

    Connection &connection() { return connection_; }

    // The session's store of this kind, made at its first use. A store is
    // built from the connection alone.
    template <class Store> Store &store()
    {
        std::shared_ptr<void> &slot = stores_[std::type_index(typeid(Store))];
        if (!slot)
            slot = std::make_shared<Store>(connection_);
        return *static_cast<Store *>(slot.get());
    }

private:
    Connection connection_;
    // Declared after the connection, so that they go before it.
    std::map<std::type_index, std::shared_ptr<void>> stores_;
};
