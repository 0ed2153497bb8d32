#include "platform/data/Connection.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Statement.h"
#include "tests/support/LinkRelay.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <memory>

class ConnectionTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;

    static ConnectionSettings loopback()
    {
        ConnectionSettings settings = ConnectionSettings::fromEnvironment();
        settings.host = QStringLiteral("127.0.0.1");
        return settings;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A table of the test's own: the program as an administrator.
        db = std::make_unique<TestDatabase>(QStringLiteral("connection"), TestDatabase::Account::Administrator);
        db->exec(QStringLiteral("create table nomes (id int auto_increment primary key, nome varchar(100))"));
        db->exec(QStringLiteral("create table numeros (n int primary key)"));
        db->exec(QStringLiteral("insert into numeros values (41)"));
    }

    void settingsComeFromTheEnvironment()
    {
        const QByteArray port = qgetenv("MECAVANT_DB_PORT");
        const QByteArray name = qgetenv("MECAVANT_DB_NAME");
        qunsetenv("MECAVANT_DB_PORT");
        qunsetenv("MECAVANT_DB_NAME");
        qunsetenv("MECAVANT_DB_USER");
        ConnectionSettings defaults = ConnectionSettings::fromEnvironment();
        QCOMPARE(defaults.host, QStringLiteral("localhost"));
        QCOMPARE(defaults.port, 3306);
        QCOMPARE(defaults.database, QStringLiteral("beleza"));
        QCOMPARE(defaults.user, QStringLiteral("root"));
        qputenv("MECAVANT_DB_PORT", port);
        qputenv("MECAVANT_DB_NAME", name);
        qputenv("MECAVANT_DB_USER", "root");
        const ConnectionSettings set = ConnectionSettings::fromEnvironment();
        QCOMPARE(set.port, port.toInt());
        QCOMPARE(set.database, QString::fromUtf8(name));
        QCOMPARE(set.password, TestDatabase::serverPassword());
    }

    // The session starts with the first statement, not with the connection
    // object: nothing reaches the server before the first login.
    void sessionComesWithTheFirstStatement()
    {
        Connection connection(loopback());
        Statement statement(connection, QStringLiteral("qry"), QStringLiteral("select 1 as um"));
        QVERIFY(!connection.connected());
        QVERIFY(connection.serverVersion().isEmpty());
        statement.open();
        QVERIFY(connection.connected());
        QVERIFY(connection.serverVersion().contains(QStringLiteral("MariaDB")));
        QCOMPARE(statement.text(0, QStringLiteral("um")), QStringLiteral("1"));
    }

    // Each statement at its round-trip floor: a statement's first execution
    // prepares and executes it in one round trip on MariaDB, and in two as a
    // MySQL server is sent it; every later execution with new values takes
    // one, whichever statement object of the session runs the same text.
    void statementsAtTheirRoundTripFloor_data()
    {
        QTest::addColumn<bool>("prepareApart");
        QTest::addColumn<int>("firstRun");
        QTest::newRow("MariaDB: prepared and executed at once") << false << 1;
        QTest::newRow("as for MySQL: prepared, then executed") << true << 2;
    }
    void statementsAtTheirRoundTripFloor()
    {
        QFETCH(bool, prepareApart);
        QFETCH(int, firstRun);
        LinkRelay relay(QStringLiteral("127.0.0.1"), quint16(TestDatabase::serverPort()));
        ConnectionSettings settings = loopback();
        settings.port = relay.port();
        Connection connection(settings);
        connection.setPrepareApart(prepareApart);
        connection.setUpkeep({ QStringLiteral("set @um = 1"), QStringLiteral("set @dois = 2") }, {});
        connection.ensureConnected();
        QCOMPARE(connection.executesDirectly(), !prepareApart);

        relay.resetCounts();
        Statement sum(connection, QStringLiteral("qry"), QStringLiteral("select n + ? as n from numeros where n = ?"));
        sum.bindAll({ 1, 41 });
        sum.open();
        QCOMPARE(relay.roundTrips(), firstRun);
        QCOMPARE(sum.text(0, QStringLiteral("n")), QStringLiteral("42"));

        relay.resetCounts();
        sum.bindAll({ 2, 41 });
        sum.open();
        Statement same(connection, QStringLiteral("outra"), sum.text());
        same.bindAll({ 3, 41 });
        same.open();
        QCOMPARE(relay.roundTrips(), 2);
        QCOMPARE(sum.text(0, QStringLiteral("n")), QStringLiteral("43"));
        QCOMPARE(same.text(0, QStringLiteral("n")), QStringLiteral("44"));
    }

    void implicitConnectRunsTheStepsAroundIt()
    {
        Connection fresh(ConnectionSettings::fromEnvironment());
        QStringList steps;
        fresh.setBeforeConnect([&] {
            steps << QStringLiteral("before:") + (fresh.connected() ? "open" : "closed");
            fresh.setServer(QStringLiteral("127.0.0.1"));
        });
        fresh.setUpkeep({ QStringLiteral("set @passos = 'upkeep'") }, {});
        Statement statement(fresh, QStringLiteral("qry"), QStringLiteral("select 1 as um, @passos as passos"));
        QVERIFY(!fresh.connected());
        statement.open();
        QCOMPARE(steps, (QStringList { "before:closed" }));
        QCOMPARE(statement.text(0, QStringLiteral("um")), QStringLiteral("1"));
        QCOMPARE(statement.text(0, QStringLiteral("passos")), QStringLiteral("upkeep"));
        statement.execute();
        QCOMPARE(steps.size(), 1);
    }

    // The upkeep's statements run after the connect, a refusal among them
    // dropped, while the statement that connects waits: that one still runs
    // as its caller bound it.
    void upkeepRunsBeforeTheStatementThatConnects()
    {
        Connection fresh(loopback());
        fresh.setUpkeep(
            { QStringLiteral("update nomes set nome = 'MANUTENCAO' where id = -1"),
                QStringLiteral("alter table naoexiste add x int"), QStringLiteral("set @origem = 'upkeep'") },
            {});
        Statement caller(
            fresh, QStringLiteral("qry"), QStringLiteral("select @origem as origem, id from nomes where id = ?"));
        db->exec(QStringLiteral("insert into nomes (id, nome) values (7, 'SETE')"));
        caller.bind(0, 7);
        caller.open();
        QCOMPARE(caller.rowCount(), 1);
        QCOMPARE(caller.text(0, QStringLiteral("origem")), QStringLiteral("upkeep"));
        QCOMPARE(caller.text(0, QStringLiteral("id")), QStringLiteral("7"));
        db->exec(QStringLiteral("delete from nomes where id = 7"));
    }

    void failedAttemptStaysClosedAndTheNextOneTriesAgain()
    {
        Connection fresh(ConnectionSettings::fromEnvironment());
        int attempts = 0;
        fresh.setBeforeConnect([&] {
            ++attempts;
            // Nothing listens on the first address; the second is the test server.
            fresh.setServer(attempts == 1 ? QStringLiteral("127.0.0.1:1") : QStringLiteral("127.0.0.1"));
        });
        Statement statement(fresh, QStringLiteral("qry"), QStringLiteral("select 1"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, statement.open());
        QVERIFY(!fresh.connected());
        statement.open();
        QCOMPARE(attempts, 2);
        QVERIFY(fresh.connected());
    }

    // A connect that fails names the server and the port it tried: the
    // client's own text names the host at most.
    void aFailedConnectNamesServerAndPort()
    {
        ConnectionSettings settings = loopback();
        settings.port = 1; // nothing listens there
        Connection connection(settings);
        try {
            connection.ensureConnected();
            QFAIL("the connection was made");
        } catch (const DatabaseError &error) {
            QVERIFY2(
                error.message().endsWith(QStringLiteral(" (server 127.0.0.1, port 1)")), qPrintable(error.message()));
        }
    }

    // Every connect is a session of its own, which a statement prepared on
    // an earlier one tells apart.
    void eachConnectIsANewSession()
    {
        Connection connection(loopback());
        connection.ensureConnected();
        const int first = connection.session();
        connection.ensureConnected();
        QCOMPARE(connection.session(), first);
        Statement who(connection, QStringLiteral("qry"), QStringLiteral("select connection_id() as id"));
        who.open();
        db->exec(QStringLiteral("kill connection ") + who.text(0, QStringLiteral("id")));
        who.open();
        QVERIFY(connection.session() != first);
    }

    // One text, one statement: a second one in the same text is refused,
    // whether prepared or sent as it is written, and nothing is sent at all
    // for an empty text.
    void oneStatementPerText_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("asWritten");
        QTest::newRow("two statements") << QStringLiteral("select 1; create table injetada (id int)") << false;
        QTest::newRow("two statements as written")
            << QStringLiteral("select 1; create table injetada (id int)") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("blanks") << QStringLiteral("  \n ") << false;
    }
    void oneStatementPerText()
    {
        QFETCH(QString, statement);
        QFETCH(bool, asWritten);
        Connection connection(loopback());
        if (asWritten) {
            QVERIFY_THROWS_EXCEPTION(DatabaseError, connection.executeText(statement));
        } else {
            Statement query(connection, QStringLiteral("qryTeste"), statement);
            try {
                query.open();
                QFAIL("the statement ran");
            } catch (const DatabaseError &error) {
                QVERIFY2(statement.contains(QLatin1Char(';')) || error.message().startsWith(QLatin1String("qryTeste:")),
                    qPrintable(error.message()));
            }
        }
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from information_schema.tables where table_schema='%1'"
                                           " and table_name='injetada'")
                                .arg(db->name()))
                     .toInt(),
            0);
    }
};

MECAVANT_TEST_MAIN(ConnectionTest)
#include "tst_Connection.moc"
