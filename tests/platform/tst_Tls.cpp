/*
 * Checks that a Connection reaches the server over TLS, verifies the server's certificate against
 * the authority it is given, and presents a client certificate when one is set. initTestCase reads
 * the TLS server's port from a file in MECAVANT_TEST_TLS_DIR and opens the 'tls-admin'
 * QSqlDatabase connection. That connection creates an account that requires a certificate and
 * swaps the certificate the server presents. Each refused case changes that certificate, tries to
 * connect, and puts the 'server' certificate back before checking the error, so the tests after it
 * meet the usual server.
 */
#include "platform/data/Connection.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Statement.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

// The connection over TLS, against the TLS tests' own server
// (tests/scripts/tls_server.sh) and the plain test server.
class TlsTest : public QObject
{
    Q_OBJECT

    QString folder;
    // Read from the port file in initTestCase; zero until then.
    int tlsPort = 0;

    QString certificate(const QString &name) const { return folder + QStringLiteral("/certs/") + name; }

    // Every setting but the authority and the account is fixed: the loopback address, the mysql
    // database and the test server's password. ca names a file under certs/, so each case chooses
    // which authority the client trusts.
    ConnectionSettings settings(int port, const QString &ca, const QString &user = QStringLiteral("root")) const
    {
        ConnectionSettings settings;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = port;
        settings.database = QStringLiteral("mysql");
        settings.user = user;
        settings.password = TestDatabase::serverPassword();
        settings.tls.ca = certificate(ca);
        return settings;
    }

    // The connection opened in initTestCase under this name; exec fails the running test with the
    // driver's error text when a statement is refused.
    static QSqlDatabase admin() { return QSqlDatabase::database(QStringLiteral("tls-admin")); }

    static void exec(const QString &statement)
    {
        QSqlQuery query(admin());
        QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
    }

    // The server presents the named certificate from its next connection on.
    void serve(const QString &name)
    {
        for (const auto &[from, to] : { std::pair { name + QStringLiteral(".pem"), QStringLiteral("/server-cert.pem") },
                 std::pair { name + QStringLiteral(".key"), QStringLiteral("/server-key.pem") } }) {
            // The old file is removed first because QFile::copy does not overwrite an existing
            // target.
            QFile::remove(folder + to);
            QVERIFY(QFile::copy(certificate(from), folder + to));
        }
        exec(QStringLiteral("FLUSH SSL"));
    }

    // The cipher of the session as the server sees it.
    static QString serverCipher(Connection &connection)
    {
        Statement cipher(connection, QStringLiteral("qryTls"), QStringLiteral("show session status like 'Ssl_cipher'"));
        cipher.open();
        return cipher.text(0, QStringLiteral("Value"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        folder = qEnvironmentVariable("MECAVANT_TEST_TLS_DIR");
        QFile port(folder + QStringLiteral("/port"));
        // Without the port file there is no TLS server to test against, so the whole case stops
        // here.
        QVERIFY2(
            port.open(QIODevice::ReadOnly), "the TLS test server is not running: run the tests through scripts/test");
        tlsPort = port.readAll().trimmed().toInt();

        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("tls-admin"));
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(tlsPort);
        db.setUserName(QStringLiteral("root"));
        db.setPassword(TestDatabase::serverPassword());
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        // require x509 makes the server turn this account away unless the client presents a
        // certificate; create or replace lets a rerun start from the same account.
        exec(QStringLiteral("create or replace user 'certificado'@'127.0.0.1' identified by '%1' require x509")
                 .arg(TestDatabase::serverPassword()));
        exec(QStringLiteral("grant select on mysql.* to 'certificado'@'127.0.0.1'"));
    }

    void cleanupTestCase()
    {
        admin().close();
        QSqlDatabase::removeDatabase(QStringLiteral("tls-admin"));
    }

    void sessionIsEncrypted()
    {
        Connection connection(settings(tlsPort, QStringLiteral("ca.pem")));
        // A non-empty Ssl_cipher shows that the server itself sees an encrypted session.
        QVERIFY(!serverCipher(connection).isEmpty());
    }

    void clientCertificateOpensAnAccountThatRequiresOne()
    {
        // The account made in initTestCase; with cert and key set the client presents client.pem,
        // which the server requires for it.
        ConnectionSettings withCertificate = settings(tlsPort, QStringLiteral("ca.pem"), QStringLiteral("certificado"));
        withCertificate.tls.cert = certificate(QStringLiteral("client.pem"));
        withCertificate.tls.key = certificate(QStringLiteral("client.key"));
        Connection connection(withCertificate);
        QVERIFY(!serverCipher(connection).isEmpty());
    }

    // Each is refused before the session is used, with the reason.
    void refused_data()
    {
        QTest::addColumn<QString>("served");
        QTest::addColumn<bool>("plainServer");
        QTest::addColumn<QString>("ca");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("reason");
        // Every TLS failure starts with this prefix; the last row is refused by the account rather
        // than by TLS, so its reason has none.
        const QString notTls = QStringLiteral("No secure connection to 127.0.0.1: ");
        QTest::newRow("certificate of another authority")
            << "server" << false << "other-ca.pem"
            << "root" << notTls + "TLS/SSL error: self-signed certificate";
        QTest::newRow("certificate for another host")
            << "elsewhere" << false << "ca.pem"
            << "root" << notTls + "TLS/SSL error: Validation of SSL server certificate failed";
        QTest::newRow("server without TLS")
            << "server" << true << "ca.pem"
            << "root" << notTls + "TLS/SSL error: SSL is required, but the server does not support it";
        QTest::newRow("account that requires a client certificate") << "server" << false << "ca.pem"
                                                                    << "certificado"
                                                                    << "Access denied for user 'certificado'";
    }
    void refused()
    {
        QFETCH(QString, served);
        QFETCH(bool, plainServer);
        QFETCH(QString, ca);
        QFETCH(QString, user);
        QFETCH(QString, reason);
        // Served before the connection is made, since the server uses the new certificate only for
        // connections that start after the swap.
        serve(served);
        // The plain-server row connects to the test server without TLS, so the client's demand for
        // TLS meets a server that cannot give it.
        Connection connection(settings(plainServer ? TestDatabase::serverPort() : tlsPort, ca, user));
        try {
            connection.ensureConnected();
            // The 'server' certificate is restored in both branches, before QFAIL or a failed
            // check leaves the function, so the next row starts from the usual certificate.
            serve(QStringLiteral("server"));
            QFAIL("the connection was made");
        } catch (const DatabaseError &error) {
            serve(QStringLiteral("server"));
            // Only the start is compared, because the message may go on with details after the
            // reason.
            QVERIFY2(error.message().startsWith(reason), qPrintable(error.message()));
        }
        // A refusal must leave no session behind: connected() stays false.
        QVERIFY(!connection.connected());
    }
};

MECAVANT_TEST_MAIN(TlsTest)
#include "tst_Tls.moc"
