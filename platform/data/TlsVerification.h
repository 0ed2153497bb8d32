#pragma once

#include <QString>

struct TlsSettings;
struct st_mysql;

// The driver's connect options that hand the certificates to the client
// library; empty without TLS.
QString tlsConnectOptions(const TlsSettings &tls);

// While it lives, the next session the client library opens verifies the
// server's certificate: signed by the certificate authority, for the host it
// connects to, and refused outright when the server offers no TLS.
//
// Qt 6.4's driver cannot ask the client for that (its connect option for it
// came with Qt 6.5), and the client on its own checks the signature only:
// any certificate of the same authority would do, and a server without TLS
// would get a session in plain text. So the option is set on the session from
// the client's I/O callback, at the first packet, the server's greeting: the
// client reads it before it chooses TLS or sends anything.
class ServerVerification
{
public:
    // Does nothing without TLS. Raises DatabaseError when the client library
    // lacks the routines it needs: no TLS without the verification.
    explicit ServerVerification(const TlsSettings &tls);
    ~ServerVerification();
    ServerVerification(const ServerVerification &) = delete;
    ServerVerification &operator=(const ServerVerification &) = delete;

private:
    bool active_ = false;
};

// After a connect over TLS, the session's cipher. Raises DatabaseError unless
// the session is encrypted and the client verified the server's certificate.
QString requireVerifiedServer(st_mysql *session, const QString &host);
