#include "tests/support/LinkRelay.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <memory>

// The relay the tests of slow and silent links put between a terminal and
// the test server, tried with the client library through it.
class LinkRelayTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<LinkRelay> relay;

    // A client connection through the relay, named `name`; in the thread
    // that calls it.
    QSqlDatabase openThroughRelay(const QString &name) const
    {
        QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        connection.setHostName(QStringLiteral("127.0.0.1"));
        connection.setPort(relay->port());
        connection.setUserName(QStringLiteral("root"));
        connection.setPassword(TestDatabase::serverPassword());
        connection.setDatabaseName(db->name());
        connection.open();
        return connection;
    }

    // A terminal on a thread of its own, where its connection belongs: it
    // inserts a mark through the relay once the link is silent, on a
    // connection opened before (ready when constructed) or meanwhile.
    struct Terminal {
        Terminal(LinkRelayTest &test, int id, bool newConnection)
            : relay(*test.relay)
        {
            thread.reset(QThread::create([this, &test, id, newConnection] {
                const QString name = QStringLiteral("terminal");
                {
                    if (newConnection)
                        linkSilent.acquire();
                    QSqlDatabase connection = test.openThroughRelay(name);
                    if (!newConnection) {
                        opened.release();
                        linkSilent.acquire();
                    }
                    QSqlQuery insert(connection);
                    if (!connection.isOpen())
                        error = connection.lastError().text();
                    else if (!insert.exec(QStringLiteral("insert into marcas values (%1)").arg(id)))
                        error = insert.lastError().text();
                }
                QSqlDatabase::removeDatabase(name);
            }));
            thread->start();
            if (!newConnection)
                opened.acquire();
        }
        // A case that failed half-way still lets the terminal end.
        ~Terminal()
        {
            relay.setSilent(false);
            linkSilent.release();
            thread->wait();
        }

        LinkRelay &relay;
        QSemaphore opened;
        QSemaphore linkSilent;
        QString error;
        std::unique_ptr<QThread> thread;
    };

    int marks(int id)
    {
        return db->scalar(QStringLiteral("select count(*) from marcas where id = %1").arg(id)).toInt();
    }

    int serverSessions()
    {
        return db->scalar(QStringLiteral("select count(*) from information_schema.processlist")).toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>(QStringLiteral("linkrelay"));
        db->exec(QStringLiteral("create table marcas (id int primary key)"));
        relay = std::make_unique<LinkRelay>(QStringLiteral("127.0.0.1"), quint16(TestDatabase::serverPort()));
        QVERIFY(openThroughRelay(QStringLiteral("relayed")).isOpen());
    }

    void cleanupTestCase()
    {
        QSqlDatabase::database(QStringLiteral("relayed"), false).close();
        QSqlDatabase::removeDatabase(QStringLiteral("relayed"));
        relay.reset();
    }

    void init()
    {
        relay->setLatency(0);
        relay->setSilent(false);
    }

    // Each text statement waits for its answer once, the first one too,
    // which follows the driver's close of its probe at the open (a command
    // that waits for no answer); a large answer comes in many chunks, delayed
    // and in order.
    void statementsPassAndRoundTripsAreCounted_data()
    {
        QTest::addColumn<int>("statements");
        QTest::addColumn<int>("latencyMs");
        QTest::newRow("one") << 1 << 0;
        QTest::newRow("five") << 5 << 0;
        QTest::newRow("three, slow link") << 3 << 40;
    }
    void statementsPassAndRoundTripsAreCounted()
    {
        QFETCH(int, statements);
        QFETCH(int, latencyMs);
        relay->setLatency(latencyMs);
        relay->resetCounts();
        QSqlQuery query(QSqlDatabase::database(QStringLiteral("relayed"), false));
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < statements; ++i) {
            QVERIFY2(
                query.exec(QStringLiteral("select seq from seq_1_to_30000")), qPrintable(query.lastError().text()));
            int expected = 0;
            while (query.next())
                QCOMPARE(query.value(0).toInt(), ++expected);
            QCOMPARE(expected, 30000);
        }
        QVERIFY(clock.elapsed() >= qint64(statements) * latencyMs);
        QCOMPARE(relay->roundTrips(), statements);
        QCOMPARE(relay->connectionsAccepted(), 0);
    }

    // A silent link holds what either side sends, on an open connection and
    // on one opened meanwhile, and delivers it when it heals.
    void silentLinkHoldsAndHealingDelivers_data()
    {
        QTest::addColumn<bool>("newConnection");
        QTest::newRow("open connection") << false;
        QTest::newRow("new connection") << true;
    }
    void silentLinkHoldsAndHealingDelivers()
    {
        QFETCH(bool, newConnection);
        const int id = newConnection ? 2 : 1;
        Terminal terminal(*this, id, newConnection);
        const int sessions = serverSessions();
        relay->resetCounts();
        relay->setSilent(true);
        terminal.linkSilent.release();

        if (newConnection)
            QTRY_COMPARE(relay->connectionsAccepted(), 1);
        else
            QTRY_COMPARE(relay->roundTrips(), 1);
        QTest::qWait(300);
        QCOMPARE(serverSessions(), sessions);
        QCOMPARE(marks(id), 0);
        QVERIFY(terminal.thread->isRunning());

        relay->setSilent(false);
        QVERIFY(terminal.thread->wait(10000));
        QVERIFY2(terminal.error.isEmpty(), qPrintable(terminal.error));
        QCOMPARE(marks(id), 1);
    }
};

MECAVANT_TEST_MAIN(LinkRelayTest)
#include "tst_LinkRelay.moc"
