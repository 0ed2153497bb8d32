#include "data/ConnectionSettings.h"

#include <QtGlobal>

ConnectionSettings ConnectionSettings::fromEnvironment()
{
    ConnectionSettings settings;
    bool ok = false;
    const int port = qEnvironmentVariableIntValue("MECAVANT_DB_PORT", &ok);
    if (ok && port > 0)
        settings.port = port;
    if (qEnvironmentVariableIsSet("MECAVANT_DB_NAME"))
        settings.database = qEnvironmentVariable("MECAVANT_DB_NAME");
    if (qEnvironmentVariableIsSet("MECAVANT_DB_USER"))
        settings.user = qEnvironmentVariable("MECAVANT_DB_USER");
    settings.password = qEnvironmentVariable("MECAVANT_DB_PASSWORD");
    return settings;
}
