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
    , scratch(connection, QStringLiteral("qryEu"))
    , order(connection, QStringLiteral("qryOS"))
    , orderSource(order, QStringLiteral("dscOS"))
    , problem(connection, QStringLiteral("qryDefeito"))
    , problemSource(problem, QStringLiteral("dscDefeito"))
    , company(connection, QStringLiteral("qryEmpresa"))
{
    connection.setAfterConnect([this] { upkeepSchema(scratch); });
}

void TestContext::open(Query &dataSet, const QString &statement)
{
    dataSet.close();
    dataSet.clear();
    dataSet.add(statement);
    dataSet.open();
}
