#include "platform/data/ClientOpen.h"

#include <QDir>
#include <mysql.h>

namespace
{

// How long the terminal waits on the server (seconds). A bay's link may go
// silent (an access point dies, a cable is pulled on the far side): nothing
// comes back and nothing is closed, so every wait has an end and a wait that
// reaches it counts as a lost connection.
//
// A reachable server takes a connection in milliseconds, over TLS too; five
// seconds leave room for a roaming Wi-Fi client and still allow two attempts
// on a silent link within the reconnect's patience.
constexpr unsigned connectTimeout = 5;
// The longest statement the terminal sends waits for another unit's row lock
// and then runs in milliseconds; eight seconds are twice that and end a silent
// link's wait soon.
constexpr unsigned readWriteTimeout = 8;

QString connectErrorText(const ConnectionSettings &settings, const QString &message, const QString &number)
{
    // The client's own text names the host alone, or not even that.
    const QString server = QStringLiteral(" (server %1, port %2)").arg(settings.host).arg(settings.port);
    // The client's "SSL connection error": no TLS on the server, or a
    // certificate that is not the one expected.
    if (!settings.tls.enabled() || number != QLatin1String("2026"))
        return message + server;
    return QStringLiteral("No secure connection to %1: %2. With a certificate authority set (tls/ca) the program"
                          " connects over TLS only, to a server whose certificate that authority signed for %1")
               .arg(settings.host, message)
        + server;
}

} // namespace

OpenedSession openSession(const ConnectionSettings &settings)
{
    OpenedSession opened;
    MYSQL *mysql = mysql_init(nullptr);
    if (!mysql) {
        opened.error = QStringLiteral("The database client could not start a session");
        return opened;
    }
    mysql_optionsv(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    mysql_optionsv(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
    mysql_optionsv(mysql, MYSQL_OPT_READ_TIMEOUT, &readWriteTimeout);
    mysql_optionsv(mysql, MYSQL_OPT_WRITE_TIMEOUT, &readWriteTimeout);
    QByteArray ca, cert, key;
    if (settings.tls.enabled()) {
        ca = QDir::toNativeSeparators(settings.tls.ca).toLocal8Bit();
        cert = QDir::toNativeSeparators(settings.tls.cert).toLocal8Bit();
        key = QDir::toNativeSeparators(settings.tls.key).toLocal8Bit();
        const my_bool on = 1;
        mysql_optionsv(mysql, MYSQL_OPT_SSL_CA, ca.constData());
        if (!cert.isEmpty()) {
            mysql_optionsv(mysql, MYSQL_OPT_SSL_CERT, cert.constData());
            mysql_optionsv(mysql, MYSQL_OPT_SSL_KEY, key.constData());
        }
        mysql_optionsv(mysql, MYSQL_OPT_SSL_ENFORCE, &on);
        mysql_optionsv(mysql, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
    }
    const QByteArray host = settings.host.toUtf8();
    const QByteArray user = settings.user.toUtf8();
    const QByteArray password = settings.password.toUtf8();
    const QByteArray database = settings.database.toUtf8();
    if (!mysql_real_connect(mysql, host.isEmpty() ? nullptr : host.constData(), user.constData(), password.constData(),
            database.isEmpty() ? nullptr : database.constData(), unsigned(settings.port), nullptr, 0)) {
        opened.errorCode = QString::number(mysql_errno(mysql));
        opened.error = connectErrorText(settings, QString::fromUtf8(mysql_error(mysql)), opened.errorCode);
        mysql_close(mysql);
        return opened;
    }
    if (settings.tls.enabled()) {
        const char *used = mysql_get_ssl_cipher(mysql);
        if (!used || !*used) {
            mysql_close(mysql);
            opened.error = QStringLiteral("The connection to %1 is not encrypted: with a certificate authority set"
                                          " (tls/ca) the program connects over TLS only")
                               .arg(settings.host);
            return opened;
        }
        opened.cipher = QString::fromLatin1(used);
    }
    opened.mysql = mysql;
    return opened;
}
