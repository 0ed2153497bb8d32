#include "TestContext.h"

#include "board/ConnectionSetup.h"

namespace
{

ConnectionSettings testSettings()
{
    ConnectionSettings settings = ConnectionSettings::fromEnvironment();
    settings.host = QStringLiteral("127.0.0.1");
    return settings;
}

} // namespace

TestContext::TestContext()
    : connection(testSettings())
{
    connection.setAfterConnect([this] { upkeepSchema(connection); });
}
