/*
 * Builds the session's connection and hooks in its set-up: sys.txt is read before every connect,
 * and the schema upkeep runs after it.
 */
#include "platform/data/DatabaseSession.h"

#include "platform/data/ConnectionSetup.h"

#include <QCoreApplication>

DatabaseSession::DatabaseSession(const ConnectionSettings &settings, std::function<void()> serverFileMissing)
    : connection_(settings)
{
    // The callback is moved into the step. It runs only when neither sys.txt exists and a callback
    // was given.
    connection_.setBeforeConnect([this, missing = std::move(serverFileMissing)] {
        if (!readServerFromSysTxt(connection_, QCoreApplication::applicationDirPath(), fallbackSysTxtPath()) && missing)
            missing();
    });
    installUpkeep(connection_);
}
