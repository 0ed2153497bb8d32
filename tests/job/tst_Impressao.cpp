#include "JobFixture.h"
#include "ScriptedMessages.h"
#include "TestMain.h"
#include "ui/GlowButton.h"

#include <memory>

using namespace JobFixture;

// The print queue a start leaves for the printing program: one row per item
// that was not yet printed, released together with "N"; the items marked
// printed; the problem's earlier rows replaced.
class ImpressaoTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TfrmPincipal> board;

    // Starts the board's current problem through the job window; returns the
    // item list's record number and count when the start was done.
    QPair<int, int> start()
    {
        QPair<int, int> cursor;
        runJob([&](TfrmMenu *w) {
            click(w->btnIniciar);
            cursor = { w->qryItensPedido.recNo(), w->qryItensPedido.recordCount() };
        });
        return cursor;
    }

private Q_SLOTS:
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>(QStringLiteral("impressao"));
        loadWorkshop(*db);
        board = std::make_unique<TfrmPincipal>();
    }

    void init()
    {
        clearOrders(*db);
        logIn();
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
        QVERIFY(pointBoardAt(7001, 71));
        ScriptedMessages messages;

        start();

        QList<QStringList> rows { { "7001", "20", "N", "71" } };
        if (queued)
            rows.append({ "7001", "2", "N", "71" });
        QCOMPARE(db->rows(QStringLiteral("select numped, codprod, impressao, CodProblema from imprimir"
                                         " order by codprod desc")),
            rows);
        QCOMPARE(db->rows(QStringLiteral("select impresso from pedidoitens order by coditem")),
            (QList<QStringList> { { "S" }, { after } }));
    }

    // Quantities go with a point, the bay's name folded; the problem's earlier
    // rows go, other problems' stay; the item list ends on its last row.
    void rowContents()
    {
        loginState.NOME_BOX = QStringLiteral("BOX 05 - ELÉTRICA D'ÁGUA");
        addOrder(*db, 7002);
        addProblem(*db, 72, 7002);
        addProblem(*db, 73, 7002);
        addItem(*db, 11, 7002, 72, 1, QStringLiteral("1"), QStringLiteral("'N'"), 1.5);
        addItem(*db, 12, 7002, 72, 2, QStringLiteral("null"), QStringLiteral("'N'"), 2);
        addItem(*db, 13, 7002, 72, 20, QStringLiteral("0"), QStringLiteral("'S'"), 1);
        db->exec(QStringLiteral("insert into imprimir (numped, codprod, impressao, qtde, Box, CodProblema) values"
                                " (7002, 1, 'N', 9, 'OLD', 72), (7002, 2, 'O', 9, 'OLD', 72),"
                                " (7002, 1, 'N', 3, 'OTHER', 73)"));
        QVERIFY(pointBoardAt(7002, 72));
        ScriptedMessages messages;

        const QPair<int, int> cursor = start();

        QCOMPARE(db->rows(QStringLiteral("select codprod, qtde, Box, impressao, CodProblema from imprimir"
                                         " order by CodProblema, codprod")),
            (QList<QStringList> { { "1", "1.5", "BOX 05 - ELETRICA D AGUA", "N", "72" },
                { "2", "2", "BOX 05 - ELETRICA D AGUA", "N", "72" }, { "1", "3", "OTHER", "N", "73" } }));
        QCOMPARE(cursor.first, 3);
        QCOMPARE(cursor.second, 3);
        QCOMPARE(messages.texts(), QStringList { QStringLiteral("Deseja INICIAR o serviço agora?") });
    }

    // Everything printed already: the earlier rows go and none come.
    void allPrintedAlready()
    {
        addOrder(*db, 7003);
        addProblem(*db, 74, 7003);
        addItem(*db, 21, 7003, 74, 1, QStringLiteral("1"), QStringLiteral("'S'"));
        db->exec(QStringLiteral("insert into imprimir (numped, codprod, impressao, qtde, Box, CodProblema) values"
                                " (7003, 1, 'O', 1, 'OLD', 74)"));
        QVERIFY(pointBoardAt(7003, 74));
        ScriptedMessages messages;

        start();

        QCOMPARE(db->scalar(QStringLiteral("select count(*) from imprimir")).toInt(), 0);
        QCOMPARE(db->scalar(QStringLiteral("select status from problemaitens where codproblema=74")).toString(),
            QStringLiteral("M"));
    }
};

MECAVANT_TEST_MAIN(ImpressaoTest)
#include "tst_Impressao.moc"
