#include "ScriptedMessages.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "board/UPrincipal.h"
#include "data/FieldText.h"
#include "login/LoginState.h"

#include <QLabel>
#include <QRegularExpression>
#include <memory>

// The board's refresh (Edit1Change): which orders it lists and in which
// order, the number list it writes into the statement, its two labels and
// the refresh timer after each kind of refresh.
class OpenJobListTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TfrmPincipal> board;

    // An order of customer 1, listable unless the arguments say otherwise.
    static QString order(int numped, const QString &status = QStringLiteral("'A'"), int sequencia = 0,
        const QString &tipoos = QStringLiteral("'S'"), const QString &tipopedido = QStringLiteral("'N'"),
        const QString &dtfatura = QStringLiteral("null"), int codcli = 1)
    {
        return QStringLiteral("insert into pedido (numped, codcli, status, tipoos, tipopedido, dtfatura, Sequencia) "
                              "values (%1, %2, %3, %4, %5, %6, %7);\n")
            .arg(numped)
            .arg(codcli)
            .arg(status, tipoos, tipopedido, dtfatura)
            .arg(sequencia);
    }

    static QString openProblem(int numped, int codbox = 0)
    {
        return QStringLiteral("insert into problemaitens (numped, descricao, CodBox) values (%1, 'aberto', %2);\n")
            .arg(numped)
            .arg(codbox);
    }

    static QString finishedProblem(int numped)
    {
        return QStringLiteral("insert into problemaitens (numped, descricao, dtinicio, dtfim) "
                              "values (%1, 'feito', curdate(), curdate());\n")
            .arg(numped);
    }

    QStringList listed() const
    {
        QStringList numbers;
        const int column = board->qryOS.fieldIndex(QStringLiteral("numped"));
        for (int row = 0; row < board->qryOS.recordCount(); ++row)
            numbers << fieldText(board->qryOS.value(row, column));
        return numbers;
    }

    QString numberLine() const
    {
        const QStringList lines = board->qryOS.text().split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            if (line.startsWith(QLatin1String("and pedido.numped in")))
                return line;
        }
        return {};
    }

private Q_SLOTS:
    void initTestCase() { db = std::make_unique<TestDatabase>(QStringLiteral("openjoblist")); }

    void init()
    {
        db->execScript(QStringLiteral("delete from pedido; delete from problemaitens; delete from pedidoitens;\n"
                                      "delete from cadcliente;\n"
                                      "insert into cadcliente (codcli, cliente) values (1, 'CLIENTE UM');"));
        loginState = LoginState {};
        Application::resetTerminated();
        board = std::make_unique<TfrmPincipal>();
        loginState.CODUSUARIO = QStringLiteral("1");
    }

    void cleanup() { board.reset(); }

    void listedOrders_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QStringList>("expected");
        const QStringList none;
        QTest::newRow("open problem") << order(10) + openProblem(10) << QStringList { "10" };
        QTest::newRow("problem of another bay") << order(10) + openProblem(10, 7) << QStringList { "10" };
        QTest::newRow("only finished problems") << order(10) + finishedProblem(10) << none;
        QTest::newRow("invoiced") << order(10, "'A'", 0, "'S'", "'N'", "curdate()") + openProblem(10) << none;
        QTest::newRow("status NULL") << order(10, "null") + openProblem(10) << none;
        QTest::newRow("status O") << order(10, "'O'") + openProblem(10) << none;
        QTest::newRow("status P") << order(10, "'P'") + openProblem(10) << none;
        QTest::newRow("status R") << order(10, "'R'") + openProblem(10) << none;
        QTest::newRow("not a service order") << order(10, "'A'", 0, "'N'") + openProblem(10) << none;
        QTest::newRow("quotation") << order(10, "'A'", 0, "'S'", "'O'") + openProblem(10) << none;
        QTest::newRow("no customer row") << order(10, "'A'", 0, "'S'", "'N'", "null", 99) + openProblem(10) << none;
        QTest::newRow("two problems and five items listed once")
            << order(10) + openProblem(10) + openProblem(10) + finishedProblem(10)
                + "insert into pedidoitens (numped, codprod) values (10, 1), (10, 2), (10, 3), (10, 4), (10, 5);"
            << QStringList { "10" };
        QTest::newRow("sorted by Sequencia, then number") << order(30, "'A'", 2) + order(25, "'A'", 1)
                + order(20, "'A'", 1) + order(5, "'A'", 3) + openProblem(5) + openProblem(30) + openProblem(25)
                + openProblem(20) << QStringList { "20", "25", "30", "5" };
        QTest::newRow("listed beside unlisted")
            << order(10) + openProblem(10) + order(11, "'R'") + openProblem(11) + order(12) + finishedProblem(12)
            << QStringList { "10" };
    }

    void listedOrders()
    {
        QFETCH(QString, rows);
        QFETCH(QStringList, expected);
        db->execScript(rows);
        board->Edit1Change();
        QCOMPARE(listed(), expected);
        QCOMPARE(board->qryOS.currentRow(), 0);
    }

    void numberList_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("line");
        QTest::newRow("repeats kept, no trailing comma") << order(12) + order(15) + openProblem(12) + openProblem(12)
                + openProblem(15) << "and pedido.numped in  (12,12,15)";
        QTest::newRow("one number") << order(1234) + openProblem(1234) << "and pedido.numped in  (1234)";
        // The first query finds nothing; the second one's untaken problem of an
        // order without status gives the list, and the main statement still
        // finds nothing.
        QTest::newRow("list of the second query")
            << order(40, "null") + openProblem(40) << "and pedido.numped in  (40)";
        QTest::newRow("no open problem at all") << order(50) + finishedProblem(50) << "";
    }

    void numberList()
    {
        QFETCH(QString, rows);
        QFETCH(QString, line);
        db->execScript(rows);
        board->Edit1Change();
        QCOMPARE(numberLine(), line);
    }

    void countLabel_data()
    {
        QTest::addColumn<int>("orders");
        QTest::addColumn<QString>("caption");
        QTest::newRow("none") << 0 << "QUANTIDADE 00";
        QTest::newRow("below ten") << 7 << "QUANTIDADE 07";
        QTest::newRow("never cut") << 123 << "QUANTIDADE 123";
    }

    void countLabel()
    {
        QFETCH(int, orders);
        QFETCH(QString, caption);
        if (orders > 0)
            db->execScript(QStringLiteral(
                "insert into pedido (numped, codcli, status, tipoos, tipopedido) select seq, 1, 'A', 'S', 'N' "
                "from seq_1_to_%1;\ninsert into problemaitens (numped) select seq from seq_1_to_%1;")
                               .arg(orders));
        board->Edit1Change();
        QCOMPARE(board->Label17->text(), caption);
        const QDate today = QDate::currentDate();
        const QString prefix = QStringLiteral("ÚLTIMA PESQUISA EM ") + shortDateText(today) + QLatin1Char(' ');
        QVERIFY2(board->Label16->text().startsWith(prefix), qPrintable(board->Label16->text()));
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"))
                     .match(board->Label16->text().mid(prefix.size()))
                     .hasMatch(),
            qPrintable(board->Label16->text()));
    }

    void nobodyLoggedInSendsNothing_data()
    {
        QTest::addColumn<QString>("CODUSUARIO");
        QTest::newRow("empty") << "";
        QTest::newRow("zero") << "0";
        QTest::newRow("negative") << "-3";
        QTest::newRow("not a number") << "abc";
    }

    void nobodyLoggedInSendsNothing()
    {
        QFETCH(QString, CODUSUARIO);
        db->execScript(order(10) + openProblem(10));
        loginState.CODUSUARIO = CODUSUARIO;
        board->tmBuscaServicos.start();
        board->Edit1Change();
        QVERIFY(!board->tmBuscaServicos.isActive());
        QVERIFY(!board->UniConnection1.connected());
        QVERIFY(!board->qryOS.active());
        QCOMPARE(board->Label16->text(), QStringLiteral("Label16"));
        QCOMPARE(board->Label17->text(), QStringLiteral("Label16"));
    }

    void loggedInRefreshSwitchesTheTimerOn()
    {
        QVERIFY(!board->tmBuscaServicos.isActive()); // the creation step switched it off
        board->Edit1Change();
        QVERIFY(board->tmBuscaServicos.isActive());
        QCOMPARE(board->tmBuscaServicos.interval(), 30000);
    }

    // A failing statement ends the refresh there: the error is shown, the
    // timer keeps running so that the next tick tries again, "ÚLTIMA PESQUISA
    // EM" keeps the last successful search, and the count tells what the grid
    // holds.
    void failedRefresh_data()
    {
        QTest::addColumn<QString>("breaking");
        QTest::addColumn<QString>("mending");
        QTest::addColumn<bool>("orderListOpen");
        QTest::newRow("first query") << "rename table problemaitens to problemas_fora"
                                     << "rename table problemas_fora to problemaitens" << true;
        QTest::newRow("main statement") << "alter table pedido drop column Sequencia"
                                        << "alter table pedido add Sequencia int default 0" << false;
    }

    void failedRefresh()
    {
        QFETCH(QString, breaking);
        QFETCH(QString, mending);
        QFETCH(bool, orderListOpen);
        db->execScript(order(10) + openProblem(10));
        board->Edit1Change();
        const QString lastSearch = board->Label16->text();
        board->tmBuscaServicos.stop();

        ScriptedMessages messages;
        db->exec(breaking);
        Application::runHandled([this] { board->Edit1Change(); });
        db->exec(mending);

        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.messages().first().kind, Messages::Kind::Error);
        QVERIFY(board->tmBuscaServicos.isActive());
        QCOMPARE(board->Label16->text(), lastSearch);
        QCOMPARE(board->qryOS.active(), orderListOpen);
        QCOMPARE(
            board->Label17->text(), orderListOpen ? QStringLiteral("QUANTIDADE 01") : QStringLiteral("QUANTIDADE 00"));
    }

    void refreshPutsTheCursorOnTheFirstOrder()
    {
        db->execScript(order(20) + order(30) + openProblem(20) + openProblem(30));
        board->Edit1Change();
        board->qryOS.moveTo(1);
        QCOMPARE(board->qryOS.fieldByName(QStringLiteral("numped")), QStringLiteral("30"));
        board->Edit1Change();
        QCOMPARE(board->qryOS.currentRow(), 0);
        QCOMPARE(board->qryOS.fieldByName(QStringLiteral("numped")), QStringLiteral("20"));
    }
};

MECAVANT_TEST_MAIN(OpenJobListTest)
#include "tst_OpenJobList.moc"
