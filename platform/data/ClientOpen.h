#pragma once

#include "platform/data/ConnectionSettings.h"

#include <QString>

struct st_mysql;

// A client-library session as the program opens it, on the thread that will
// use it: the character set and the database in the handshake, the
// connect/read/write limits, and with a certificate authority in the settings
// TLS only, to a server whose certificate that authority signed for the host.
struct OpenedSession {
    st_mysql *mysql = nullptr;
    // The TLS cipher in use; empty without TLS.
    QString cipher;
    // Why no session was opened: the client's text with the server named, and
    // its error number (empty where the client gave none).
    QString error;
    QString errorCode;
};

OpenedSession openSession(const ConnectionSettings &settings);
