#include "lab/bench/RawClient.h"
#include "lab/bench/StepRecorder.h"
#include "platform/data/Statement.h"
#include "platform/data/WriteTransaction.h"
#include "tests/support/TestContext.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <memory>

// The benchmark's reference: what a step of the program sent, read from the
// server's general log and the connection's trace, sent again through the
// bare client on a session of its own. The server must receive the same
// statements from both, sent the same way (prepared or as text) and with the
// same values, so that a figure compares the program with the client library
// doing the very same work.
class BenchReferenceTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TestContext> context;
    std::unique_ptr<RawClient> raw;
    std::unique_ptr<StepRecorder> recorder;

    QList<SentStatement::Kind> kindsOf(const StepRecorder::Step &step)
    {
        QList<SentStatement::Kind> kinds;
        for (const SentStatement &statement : step.statements)
            kinds << statement.kind;
        return kinds;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Recording switches the server's general log on: the benchmark's
        // account is an administrator's.
        db = std::make_unique<TestDatabase>(QStringLiteral("bench_reference"), TestDatabase::Account::Administrator);
        db->exec(QStringLiteral("create table replayed (id int auto_increment primary key, label varchar(20))"));
        context = std::make_unique<TestContext>();
        raw = std::make_unique<RawClient>(context->connection.settings());
        recorder = std::make_unique<StepRecorder>(context->connection, *raw);
    }

    // Each value reaches the server from the bare client as it did from the
    // program: the server's log writes an execution with its values in place,
    // each in its type's own form.
    void boundValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("whole number") << QVariant(42);
        QTest::newRow("large whole number") << QVariant(qint64(5000000000));
        QTest::newRow("decimal") << QVariant(12.5);
        QTest::newRow("text with a quote, a backslash and wildcards") << QVariant(QStringLiteral("%O'BRIEN \\ 10_%"));
        QTest::newRow("accented text") << QVariant(QStringLiteral("SUSPENSÃO DIANTEIRA"));
        QTest::newRow("date") << QVariant(QDate(2026, 12, 13));
        QTest::newRow("time") << QVariant(QTime(8, 30, 15));
        QTest::newRow("date and time") << QVariant(QDateTime(QDate(2026, 12, 13), QTime(8, 30, 15)));
        QTest::newRow("truth") << QVariant(true);
        QTest::newRow("null") << QVariant();
    }

    void boundValues()
    {
        QFETCH(QVariant, value);
        Statement select(context->connection, QStringLiteral("countLabelled"),
            QStringLiteral("select count(*) as labelled from replayed where label = ?"));

        const StepRecorder::Step step = recorder->record([&] {
            select.bind(0, value);
            select.open();
        });

        QCOMPARE(kindsOf(step), QList<SentStatement::Kind> { SentStatement::Kind::Prepared });
        QCOMPARE(recorder->difference(step), QString());
    }

    // A statement the program prepares is replayed prepared, also when it has
    // no value; a fixed text the connection sends as it is, as text.
    void preparedOrText()
    {
        Statement count(
            context->connection, QStringLiteral("countRequests"), QStringLiteral("select count(*) from replayed"));

        const StepRecorder::Step step = recorder->record([&] {
            count.open();
            context->connection.executeText(QStringLiteral("set @replayed = 1"));
        });

        QCOMPARE(
            kindsOf(step), (QList<SentStatement::Kind> { SentStatement::Kind::Prepared, SentStatement::Kind::Text }));
        QCOMPARE(recorder->difference(step), QString());
    }

    // A unit of work is replayed whole, with the begin and the commit that
    // the connection sends for it: the bare client's run writes its row too.
    void unitOfWork()
    {
        Statement insert(context->connection, QStringLiteral("insertReplayed"),
            QStringLiteral("insert into replayed (label) values (?)"));
        const auto units = [this] {
            return db->scalar(QStringLiteral("select count(*) from replayed where label = 'UNIT'")).toInt();
        };
        const int before = units();

        const StepRecorder::Step step = recorder->record([&] {
            runTransaction(
                context->connection, [] { return false; },
                [&] {
                    insert.bind(0, QStringLiteral("UNIT"));
                    insert.execute();
                });
        });

        QCOMPARE(kindsOf(step),
            (QList<SentStatement::Kind> {
                SentStatement::Kind::Text, SentStatement::Kind::Prepared, SentStatement::Kind::Text }));
        QCOMPARE(step.statements.last().text, QStringLiteral("COMMIT"));
        QCOMPARE(recorder->difference(step), QString());
        QCOMPARE(units() - before, 2);
    }
};

MECAVANT_TEST_MAIN(BenchReferenceTest)
#include "tst_BenchReference.moc"
