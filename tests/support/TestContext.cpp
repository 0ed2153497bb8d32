/*
 * Builds database sessions for tests: the program's own straight from the environment, and a
 * test's own aimed at the loopback address.
 */
#include "tests/support/TestContext.h"

#include "platform/ui/Application.h"

namespace
{

ConnectionSettings testSettings(quint16 port)
{
    ConnectionSettings settings = ConnectionSettings::fromEnvironment();
    settings.host = QStringLiteral("127.0.0.1");
    // Port 0 keeps the environment's port; any other, such as a relay's, replaces it.
    if (port != 0)
        settings.port = port;
    return settings;
}

} // namespace

std::unique_ptr<DatabaseSession> programSession()
{
    return std::make_unique<DatabaseSession>(ConnectionSettings::fromEnvironment(), &Application::serverFileMissing);
}

// Without sys.txt the connection keeps the loopback address.
TestContext::TestContext(quint16 port)
    : database(testSettings(port), {})
    , connection(database.connection())
{
}
