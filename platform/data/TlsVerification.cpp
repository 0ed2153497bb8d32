/*
 * Builds the driver's TLS connect options and makes the client library verify the server's
 * certificate for one session. ServerVerification sets a file-wide flag and hooks
 * verifyServerCertificate into the client's I/O callback. The first callback after that sets the
 * verify option on its session and clears the flag. After the connect, requireVerifiedServer
 * checks that the session is encrypted and that the option is on.
 */
#include "data/TlsVerification.h"

#include "data/ClientLibrary.h"
#include "data/ConnectionSettings.h"
#include "data/DatabaseError.h"

#include <QDir>
#include <QStringList>

namespace
{

// This flag is shared by the constructor, the callback and the destructor, so only the first
// session that reaches the callback after construction gets the option.
bool verifyNextSession = false;

void verifyServerCertificate(int, MYSQL *session, const unsigned char *, size_t)
{
    if (!verifyNextSession)
        return;
    // Cleared before the option is set, so later packets of this session, or later sessions, leave
    // their options alone.
    verifyNextSession = false;
    const my_bool on = 1;
    clientLibrary().setOption(session, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
}

} // namespace

QString tlsConnectOptions(const TlsSettings &tls)
{
    if (!tls.enabled())
        return {};
    QStringList options { QStringLiteral("SSL_CA=") + QDir::toNativeSeparators(tls.ca) };
    // A client key goes only with a client certificate. With both set the text reads, for example,
    // SSL_CA=ca.pem;SSL_CERT=c.pem;SSL_KEY=k.pem.
    if (!tls.cert.isEmpty()) {
        options << QStringLiteral("SSL_CERT=") + QDir::toNativeSeparators(tls.cert)
                << QStringLiteral("SSL_KEY=") + QDir::toNativeSeparators(tls.key);
    }
    return options.join(QLatin1Char(';'));
}

ServerVerification::ServerVerification(const TlsSettings &tls)
{
    if (!tls.enabled())
        return;
    const ClientLibrary &client = clientLibrary();
    // Every routine that the callback and requireVerifiedServer call is checked here, so a library
    // lacking one raises before the flag is set.
    if (!client.registerIoCallback || !client.setOption || !client.getOption || !client.sslCipher)
        throw DatabaseError(
            QStringLiteral("The database client library cannot verify the server's certificate: no TLS with it"));
    verifyNextSession = true;
    client.registerIoCallback(1, verifyServerCertificate);
    active_ = true;
}

ServerVerification::~ServerVerification()
{
    if (!active_)
        return;
    // Cleared in case no session reached the callback, so the flag cannot reach a later connect.
    // The call with 0 pairs with the constructor's call with 1.
    verifyNextSession = false;
    clientLibrary().registerIoCallback(0, verifyServerCertificate);
}

QString requireVerifiedServer(st_mysql *session, const QString &host)
{
    const ClientLibrary &client = clientLibrary();
    const char *cipher = session ? client.sslCipher(session) : nullptr;
    // A null session, a null cipher and an empty cipher all count as a session without TLS.
    if (!cipher || !*cipher)
        throw DatabaseError(QStringLiteral("The connection to %1 is not encrypted: with a certificate authority set"
                                           " (tls/ca) the program connects over TLS only")
                                .arg(host));
    my_bool verified = 0;
    // The option is read back from the session itself. A failed read counts as unverified, as does
    // a session the callback never reached.
    if (client.getOption(session, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &verified) != 0 || !verified)
        throw DatabaseError(
            QStringLiteral("The database client did not verify the certificate of %1: the connection is refused")
                .arg(host));
    return QString::fromLatin1(cipher);
}
