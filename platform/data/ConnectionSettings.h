#pragma once

#include <QString>

// The certificates of a connection over TLS. With a certificate authority the
// connection is made over TLS only, to a server whose certificate that
// authority signed for the connection's host; the client certificate and its
// key are optional, for servers that ask for one.
struct TlsSettings {
    QString ca;
    QString cert;
    QString key;

    bool enabled() const { return !ca.isEmpty(); }
};

// The settings of the program's one database connection. The password is a
// deployment setting: it comes from the settings file or the environment,
// never from the code, and is never logged or shown.
struct ConnectionSettings {
    QString host = QStringLiteral("localhost");
    int port = 3306;
    QString database = QStringLiteral("beleza");
    QString user = QStringLiteral("root");
    QString password;
    TlsSettings tls;

    // The defaults overridden by the environment alone (MECAVANT_DB_PORT,
    // MECAVANT_DB_NAME, MECAVANT_DB_USER, MECAVANT_DB_PASSWORD and the
    // MECAVANT_DB_TLS_* variables), with no settings file: for the tools and
    // the tests. A value that cannot be used raises SettingsError.
    static ConnectionSettings fromEnvironment();
};
