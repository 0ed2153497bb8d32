#include "platform/data/Connection.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Statement.h"
#include "platform/data/WriteTransaction.h"
#include "tests/support/CommitCutter.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <memory>

Q_DECLARE_METATYPE(CommitCutter::Cut)

// A unit of work that the server aborts is run again from its first
// statement; one whose commit got no answer is looked for in the database
// and run again only when it is not there; anything else reaches the caller
// with nothing written.
class WriteTransactionTest : public QObject
{
    Q_OBJECT

    // Units whose commits are answered are never looked for.
    static bool notAsked()
    {
        QTest::qFail("a unit whose commit was answered was looked for", __FILE__, __LINE__);
        return false;
    }

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<Connection> connection;
    // The units' statements, prepared once per session as a store's are.
    std::unique_ptr<Statement> addNote;
    std::unique_ptr<Statement> addToCount;
    std::unique_ptr<Statement> session;

    void note(const QString &text)
    {
        addNote->bind(0, text);
        addNote->execute();
    }

    void add(int amount, int row)
    {
        addToCount->bindAll({ amount, row });
        addToCount->execute();
    }

    QString sessionId()
    {
        session->open();
        return session->text(0, QStringLiteral("id"));
    }

    void setSession(const QString &setting) { connection->executeText(setting); }

    // A unit that writes a note and adds 1 to the count of `row`, its session
    // killed between the two on its first run, or on every run; `attempts`
    // counts the runs.
    void runKilledHalfWay(const QString &text, int row, bool everyRun, int &attempts)
    {
        attempts = 0;
        runTransaction(*connection, notAsked, [&] {
            ++attempts;
            const QString current = sessionId();
            note(text);
            if (everyRun || attempts == 1)
                db->exec(QStringLiteral("kill connection ") + current);
            add(1, row);
        });
    }

    QList<QStringList> counts()
    {
        return db->rows(QStringLiteral("select id, n from conta where id <= 2 order by id"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Tables of the test's own: the program as an administrator.
        db = std::make_unique<TestDatabase>(QStringLiteral("unidade"), TestDatabase::Account::Administrator);
        db->exec(QStringLiteral("create table conta (id int primary key, n int not null default 0) engine=InnoDB"));
        db->exec(QStringLiteral("create table nota (id int auto_increment primary key, texto varchar(20))"));
        ConnectionSettings settings = ConnectionSettings::fromEnvironment();
        settings.host = QStringLiteral("127.0.0.1");
        connection = std::make_unique<Connection>(settings);
        addNote = std::make_unique<Statement>(
            *connection, QStringLiteral("qryNota"), QStringLiteral("insert into nota (texto) values (?)"));
        addToCount = std::make_unique<Statement>(
            *connection, QStringLiteral("qryConta"), QStringLiteral("update conta set n=n+? where id=?"));
        session = std::make_unique<Statement>(
            *connection, QStringLiteral("qrySessao"), QStringLiteral("select connection_id() as id"));
    }

    void init()
    {
        db->exec(QStringLiteral("delete from conta"));
        db->exec(QStringLiteral("delete from nota"));
        db->exec(QStringLiteral("insert into conta (id) select seq from seq_1_to_100"));
    }

    // Two units cross on rows 1 and 2; the server rolls back the lighter one,
    // ours, with a deadlock, and ours then runs again once the other is done.
    void deadlockRunsTheUnitAgain()
    {
        std::atomic<bool> otherHoldsItsRows { false };
        std::atomic<bool> firstRowTaken { false };
        std::atomic<bool> otherDone { false };
        QString otherError;
        const QString dbName = db->name();
        QThread *other = QThread::create([&] {
            {
                QSqlDatabase session = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("outro"));
                session.setHostName(QStringLiteral("127.0.0.1"));
                session.setPort(TestDatabase::serverPort());
                session.setUserName(QStringLiteral("root"));
                session.setPassword(TestDatabase::serverPassword());
                session.setDatabaseName(dbName);
                QSqlQuery statement(session);
                if (!session.open() || !session.transaction()
                    || !statement.exec(QStringLiteral("update conta set n=n+1 where id>=2"))) {
                    otherError = session.lastError().text() + statement.lastError().text();
                } else {
                    otherHoldsItsRows = true;
                    while (!firstRowTaken)
                        QThread::msleep(5);
                    QThread::msleep(300); // ours now waits for row 2
                    if (!statement.exec(QStringLiteral("update conta set n=n+1 where id=1")) || !session.commit())
                        otherError = statement.lastError().text();
                }
                session.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("outro"));
            otherDone = true;
        });
        other->start();
        while (!otherHoldsItsRows && !otherDone)
            QThread::msleep(5);
        if (!otherHoldsItsRows) {
            other->wait();
            delete other;
            QFAIL(qPrintable(otherError));
        }

        int attempts = 0;
        runTransaction(*connection, notAsked, [&] {
            ++attempts;
            add(10, 1);
            firstRowTaken = true;
            add(10, 2);
        });
        other->wait();
        delete other;

        QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
        QVERIFY(otherDone);
        QCOMPARE(attempts, 2);
        QCOMPARE(counts(), (QList<QStringList> { { "1", "11" }, { "2", "11" } }));
    }

    // A lock held elsewhere past the session's wait: the statement times out,
    // the unit is undone and runs again once the lock is gone.
    void lockWaitTimeoutRunsTheUnitAgain()
    {
        setSession(QStringLiteral("set session innodb_lock_wait_timeout=1"));
        QSqlQuery holder(db->admin());
        QVERIFY(db->admin().transaction());
        QVERIFY(holder.exec(QStringLiteral("update conta set n=n+1 where id=2")));

        int attempts = 0;
        runTransaction(*connection, notAsked, [&] {
            if (++attempts == 2)
                QVERIFY(db->admin().commit());
            note(QStringLiteral("tentativa"));
            add(10, 2);
        });
        setSession(QStringLiteral("set session innodb_lock_wait_timeout=50"));

        QCOMPARE(attempts, 2);
        QCOMPARE(counts(), (QList<QStringList> { { "1", "0" }, { "2", "11" } }));
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from nota")).toInt(), 1);
    }

    // The session is killed half-way: the server undid the unit, which runs
    // again once on a fresh connection.
    void lostConnectionBeforeTheCommitRunsTheUnitAgainOnce()
    {
        int attempts = 0;
        runKilledHalfWay(QStringLiteral("uma"), 1, false, attempts);
        QCOMPARE(attempts, 2);
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from nota")).toInt(), 1);
        QCOMPARE(counts().first(), (QStringList { "1", "1" }));

        // Lost on every attempt: reported after the second, nothing written.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, runKilledHalfWay(QStringLiteral("nunca"), 1, true, attempts));
        QCOMPARE(attempts, 2);
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from nota where texto='nunca'")).toInt(), 0);

        // A session ended while idle (as a proxy cuts them when a cluster's
        // writer is back) is found gone by the unit's BEGIN, which takes
        // nothing of the unit with it: a loss half-way still runs it again.
        db->exec(QStringLiteral("kill connection ") + sessionId());
        runKilledHalfWay(QStringLiteral("duas"), 2, false, attempts);
        QCOMPARE(attempts, 2);
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from nota where texto='duas'")).toInt(), 1);
        QCOMPARE(counts().last(), (QStringList { "2", "1" }));
    }

    // The link is cut at the unit's commit, as a proxy cuts its sessions when
    // the node behind it fails: the unit is looked for once, on a new
    // connection, and stands written once, run again only when the server
    // never got the commit. When the link closes just after the commit went
    // through, the server may still be committing while the unit is looked
    // for: the look waits for it.
    void commitWithoutAnswer_data()
    {
        QTest::addColumn<CommitCutter::Cut>("cut");
        QTest::addColumn<int>("runs");
        QTest::newRow("answer lost") << CommitCutter::Cut::Answer << 1;
        QTest::newRow("link closed after the commit") << CommitCutter::Cut::AfterCommit << 1;
        QTest::newRow("commit lost") << CommitCutter::Cut::Commit << 2;
    }
    void commitWithoutAnswer()
    {
        QFETCH(CommitCutter::Cut, cut);
        QFETCH(int, runs);
        CommitCutter cutter(QStringLiteral("127.0.0.1"), quint16(TestDatabase::serverPort()));
        ConnectionSettings settings = connection->settings();
        settings.port = cutter.port();
        Connection relayed(settings);
        Statement relayedNote(
            relayed, QStringLiteral("qryNota"), QStringLiteral("insert into nota (texto) values (?)"));
        Statement relayedAdd(relayed, QStringLiteral("qryConta"), QStringLiteral("update conta set n=n+? where id=?"));
        Statement written(relayed, QStringLiteral("qryGravada"), QStringLiteral("select id from nota where texto=?"));

        int attempts = 0;
        int looks = 0;
        cutter.cutNextCommit(cut);
        runTransaction(
            relayed,
            [&] {
                ++looks;
                written.bind(0, QStringLiteral("cortada"));
                written.open();
                return written.rowCount() > 0;
            },
            [&] {
                ++attempts;
                relayedNote.bind(0, QStringLiteral("cortada"));
                relayedNote.execute();
                relayedAdd.bindAll({ 1, 1 });
                relayedAdd.execute();
            });

        QCOMPARE(cutter.cuts(), 1);
        QCOMPARE(looks, 1);
        QCOMPARE(attempts, runs);
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from nota where texto='cortada'")).toInt(), 1);
        QCOMPARE(counts().first(), (QStringList { "1", "1" }));
        QVERIFY(!relayed.inTransaction());
    }

    // Any other error is reported at once, and the unit leaves nothing.
    void otherErrorsAreReportedAtOnce()
    {
        int attempts = 0;
        QVERIFY_THROWS_EXCEPTION(DatabaseError, runTransaction(*connection, notAsked, [&] {
            ++attempts;
            note(QStringLiteral("meio"));
            Statement missing(
                *connection, QStringLiteral("qry"), QStringLiteral("update tabela_que_nao_existe set n=?"));
            missing.bind(0, 1);
            missing.execute();
        }));
        QCOMPARE(attempts, 1);
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from nota")).toInt(), 0);
        QVERIFY(!connection->inTransaction());
    }
};

MECAVANT_TEST_MAIN(WriteTransactionTest)
#include "tst_WriteTransaction.moc"
