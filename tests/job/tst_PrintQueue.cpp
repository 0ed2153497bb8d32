#include "platform/data/Connection.h"
#include "tests/job/JobFixture.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestContext.h"
#include "tests/support/TestMain.h"

#include <memory>

using namespace JobFixture;

// The print queue a start leaves for the printing program: one row per item
// that was not yet printed, released together with "N"; the items marked
// printed; the problem's earlier rows replaced.
class PrintQueueTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TestContext> context;

    void start(int numped, int codproblema, const Session &who = mechanic())
    {
        OpenJob open(context->connection, job(numped, codproblema), who);
        QCOMPARE(open.model.start(), JobModel::StartOutcome::Started);
    }

private Q_SLOTS:
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>(QStringLiteral("print_queue"));
        loadWorkshop(*db);
        context = std::make_unique<TestContext>();
    }

    void init() { clearOrders(*db); }

    void cleanup()
    {
        context->connection.setStatementTrace({});
        db->exec(QStringLiteral("set session transaction isolation level repeatable read"));
    }

    void itemStates_data()
    {
        QTest::addColumn<QString>("impresso");
        QTest::addColumn<bool>("queued");
        QTest::addColumn<QString>("after");
        QTest::newRow("not printed") << QStringLiteral("'N'") << true << QStringLiteral("S");
        QTest::newRow("printed") << QStringLiteral("'S'") << false << QStringLiteral("S");
        QTest::newRow("no flag") << QStringLiteral("null") << false << QStringLiteral("<null>");
        QTest::newRow("other flag") << QStringLiteral("'X'") << false << QStringLiteral("X");
    }

    // Each item state beside an item that is always queued: only "N" items
    // are queued and marked; the run's rows all end released with "N".
    void itemStates()
    {
        QFETCH(QString, impresso);
        QFETCH(bool, queued);
        QFETCH(QString, after);
        addOrder(*db, 7001);
        addProblem(*db, 71, 7001);
        addItem(*db, 1, 7001, 71, 20, QStringLiteral("0"), QStringLiteral("'N'"));
        addItem(*db, 2, 7001, 71, 2, QStringLiteral("1"), impresso);
        scriptedPrompter().reset();

        start(7001, 71);

        QList<QStringList> rows { { "7001", "20", "N", "71" } };
        if (queued)
            rows.append({ "7001", "2", "N", "71" });
        QCOMPARE(db->rows(QStringLiteral("select numped, codprod, impressao, CodProblema from imprimir"
                                         " order by codprod desc")),
            rows);
        QCOMPARE(db->rows(QStringLiteral("select impresso from pedidoitens order by coditem")),
            (QList<QStringList> { { "S" }, { after } }));
    }

    // Quantities keep their fraction whatever the locale writes, the bay's
    // name goes folded; the problem's earlier rows go, other problems' stay.
    void rowContents()
    {
        Session bay5 = mechanic();
        bay5.bayName = QStringLiteral("BOX 05 - ELÉTRICA D'ÁGUA");
        addOrder(*db, 7002);
        addProblem(*db, 72, 7002);
        addProblem(*db, 73, 7002);
        addItem(*db, 11, 7002, 72, 1, QStringLiteral("1"), QStringLiteral("'N'"), 1.5);
        addItem(*db, 12, 7002, 72, 2, QStringLiteral("null"), QStringLiteral("'N'"), 2);
        addItem(*db, 13, 7002, 72, 20, QStringLiteral("0"), QStringLiteral("'S'"), 1);
        db->exec(QStringLiteral("insert into imprimir (numped, codprod, impressao, qtde, Box, CodProblema) values"
                                " (7002, 1, 'N', 9, 'OLD', 72), (7002, 2, 'O', 9, 'OLD', 72),"
                                " (7002, 1, 'N', 3, 'OTHER', 73)"));
        ScriptedPrompter &messages = scriptedPrompter().reset();

        start(7002, 72, bay5);

        QCOMPARE(db->rows(QStringLiteral("select codprod, qtde, Box, impressao, CodProblema from imprimir"
                                         " order by CodProblema, codprod")),
            (QList<QStringList> { { "1", "1.5", "BOX 05 - ELETRICA D AGUA", "N", "72" },
                { "2", "2", "BOX 05 - ELETRICA D AGUA", "N", "72" }, { "1", "3", "OTHER", "N", "73" } }));
        QCOMPARE(messages.texts(), QStringList { QStringLiteral("Deseja INICIAR o serviço agora?") });
    }

    // Until the release, the run's rows carry "O" (the printing program
    // leaves them alone), read here as the start's own unit holds them.
    void rowsWaitForTheRelease()
    {
        addOrder(*db, 7004);
        addProblem(*db, 75, 7004);
        addItem(*db, 31, 7004, 75, 1);
        addItem(*db, 32, 7004, 75, 2);
        scriptedPrompter().reset();
        db->exec(QStringLiteral("set session transaction isolation level read uncommitted"));
        QList<QStringList> beforeRelease;
        context->connection.setStatementTrace([&](const QString &statement, const QList<QVariant> &) {
            if (statement.startsWith(QLatin1String("update imprimir set ")))
                beforeRelease = db->rows(QStringLiteral("select codprod, impressao from imprimir order by codprod"));
        });

        start(7004, 75);

        QCOMPARE(beforeRelease, (QList<QStringList> { { "1", "O" }, { "2", "O" } }));
        QCOMPARE(db->rows(QStringLiteral("select codprod, impressao from imprimir order by codprod")),
            (QList<QStringList> { { "1", "N" }, { "2", "N" } }));
    }

    // Everything printed already: the earlier rows go and none come.
    void allPrintedAlready()
    {
        addOrder(*db, 7003);
        addProblem(*db, 74, 7003);
        addItem(*db, 21, 7003, 74, 1, QStringLiteral("1"), QStringLiteral("'S'"));
        db->exec(QStringLiteral("insert into imprimir (numped, codprod, impressao, qtde, Box, CodProblema) values"
                                " (7003, 1, 'O', 1, 'OLD', 74)"));
        scriptedPrompter().reset();

        start(7003, 74);

        QCOMPARE(db->scalar(QStringLiteral("select count(*) from imprimir")).toInt(), 0);
        QCOMPARE(db->scalar(QStringLiteral("select status from problemaitens where codproblema=74")).toString(),
            QStringLiteral("M"));
    }
};

MECAVANT_TEST_MAIN(PrintQueueTest)
#include "tst_PrintQueue.moc"
