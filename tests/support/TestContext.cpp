#include "TestContext.h"

#include "data/ConnectionSetup.h"

namespace
{

ConnectionSettings testSettings(quint16 port)
{
    ConnectionSettings settings = ConnectionSettings::fromEnvironment();
    settings.host = QStringLiteral("127.0.0.1");
    if (port != 0)
        settings.port = port;
    return settings;
}

} // namespace

TestContext::TestContext(quint16 port)
    : connection(testSettings(port))
{
    installUpkeep(connection);
}
