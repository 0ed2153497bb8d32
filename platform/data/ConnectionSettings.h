#pragma once

#include <QString>

// The fixed settings of the program's one database connection. The password is
// a deployment setting: it comes from the environment, never from the code, and
// is never logged or shown.
struct ConnectionSettings {
    QString host = QStringLiteral("localhost");
    int port = 3306;
    QString database = QStringLiteral("beleza");
    QString user = QStringLiteral("root");
    QString password;

    // Defaults overridden by MECAVANT_DB_PORT, MECAVANT_DB_NAME, MECAVANT_DB_USER
    // and MECAVANT_DB_PASSWORD where they are set.
    static ConnectionSettings fromEnvironment();
};
