/*
 * Each test seeds order, problem, item and customer rows through the SQL builders below, calls
 * BoardModel::refresh(), and then checks the rows of the orders model, the statements the
 * connection traced into `sent`, the count and last-search texts and the refresh timer. The test
 * database is made once per run. init() wipes the tables, seeds customer 1 and builds a fresh
 * context and model with the trace already installed, so `sent` holds only the current test's
 * statements. cleanup() destroys the model before the context whose database store it was built
 * on.
 */
#include "board/BoardModel.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/FieldText.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestContext.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <memory>

// The board's refresh: which orders it lists and in which order, the number
// list it forms for the order list's statement, its two status texts and
// the refresh timer after each kind of refresh.
class OpenJobListTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    // Owns the connection whose trace fills `sent` and the database the model's store comes from;
    // it must outlive `model`.
    std::unique_ptr<TestContext> context;
    std::unique_ptr<BoardModel> model;
    // Every statement the server received, as sent.
    QStringList sent;

    // A session with a positive user; the nobodyLoggedIn rows show that a user of 0 or below makes
    // refresh send nothing at all.
    static Session mechanic()
    {
        Session session;
        session.user = 1;
        session.login = QStringLiteral("MECANICO");
        return session;
    }

    // An order of customer 1, listable unless the arguments say otherwise.
    static QString order(int numped, const QString &status = QStringLiteral("'A'"), int sequencia = 0,
        const QString &tipoos = QStringLiteral("'S'"), const QString &tipopedido = QStringLiteral("'N'"),
        const QString &dtfatura = QStringLiteral("null"), int codcli = 1)
    {
        // The arguments after numped are SQL fragments pasted in as they stand, so text carries
        // its own quotes and null or curdate() go in bare. For example, order(10) gives values
        // (10, 1, 'A', 'S', 'N', null, 0). The multi-string arg() fills %3 to %6 in one pass.
        return QStringLiteral("insert into pedido (numped, codcli, status, tipoos, tipopedido, dtfatura, Sequencia) "
                              "values (%1, %2, %3, %4, %5, %6, %7);\n")
            .arg(numped)
            .arg(codcli)
            .arg(status, tipoos, tipopedido, dtfatura)
            .arg(sequencia);
    }

    // An untaken problem, with no start or end date; the "problem of another bay" row shows that a
    // CodBox other than 0 still lists the order.
    static QString openProblem(int numped, int codbox = 0)
    {
        return QStringLiteral("insert into problemaitens (numped, descricao, CodBox) values (%1, 'aberto', %2);\n")
            .arg(numped)
            .arg(codbox);
    }

    // Both dates are today, so the problem counts as done; the "only finished problems" row shows
    // that such problems alone never list an order.
    static QString finishedProblem(int numped)
    {
        return QStringLiteral("insert into problemaitens (numped, descricao, dtinicio, dtfim) "
                              "values (%1, 'feito', curdate(), curdate());\n")
            .arg(numped);
    }

    // Reads numped as text row by row, so the expected lists compare in the model's own order.
    QStringList listed() const
    {
        QStringList numbers;
        for (int row = 0; row < model->orders().rowCount(); ++row)
            numbers << model->orders().fieldText(row, QStringLiteral("numped"));
        return numbers;
    }

    // The line of the last order-list statement that narrows it to a list of
    // numbers; empty when it has none.
    QString numberLine() const
    {
        // Walks back from the newest statement, so only the last order-list statement counts; the
        // problem queries, which begin differently, are skipped.
        for (auto statement = sent.crbegin(); statement != sent.crend(); ++statement) {
            if (!statement->startsWith(QLatin1String("select cadcliente.codcli")))
                continue;
            for (const QString &line : statement->split(QLatin1Char('\n'))) {
                if (line.startsWith(QLatin1String("and pedido.numped in")))
                    return line;
            }
            // An order list was sent but was not narrowed by numbers; the "no open problem at all"
            // row expects exactly this.
            return {};
        }
        // Differs from the empty string, so a refresh that sent no order list fails the comparison
        // instead of passing as an unnarrowed one.
        return QStringLiteral("<no order list sent>");
    }

private Q_SLOTS:
    // The database itself lives for the whole run; only its rows are reset per test.
    void initTestCase() { db = std::make_unique<TestDatabase>(QStringLiteral("openjoblist")); }

    void init()
    {
        // Keeps customer 1 as the default codcli of order(); the "no customer row" case uses 99 to
        // miss it.
        db->execScript(QStringLiteral("delete from pedido; delete from problemaitens; delete from pedidoitens;\n"
                                      "delete from cadcliente;\n"
                                      "insert into cadcliente (codcli, cliente) values (1, 'CLIENTE UM');"));
        sent.clear();
        context = std::make_unique<TestContext>();
        // Installed before the model is built, so statements from its first refresh are caught
        // too; bound values are ignored and only the text is compared.
        context->connection.setStatementTrace([this](const QString &text, const QList<QVariant> &) { sent << text; });
        model = std::make_unique<BoardModel>(context->database.store<BoardStore>(), scriptedPrompter());
        // Without a logged-in user, refresh sends nothing and these tests would see no rows.
        model->setSession(mechanic());
    }

    void cleanup()
    {
        // The model goes first because its store was taken from context->database.
        model.reset();
        context.reset();
    }

    void listedOrders_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QStringList>("expected");
        const QStringList none;
        QTest::newRow("open problem") << order(10) + openProblem(10) << QStringList { "10" };
        QTest::newRow("problem of another bay") << order(10) + openProblem(10, 7) << QStringList { "10" };
        QTest::newRow("only finished problems") << order(10) + finishedProblem(10) << none;
        // A dtfatura of today marks the order as invoiced, and it drops out despite its open
        // problem.
        QTest::newRow("invoiced") << order(10, "'A'", 0, "'S'", "'N'", "curdate()") + openProblem(10) << none;
        // Of the statuses tried, only 'A' lists; null, O, P and R do not.
        QTest::newRow("status NULL") << order(10, "null") + openProblem(10) << none;
        QTest::newRow("status O") << order(10, "'O'") + openProblem(10) << none;
        QTest::newRow("status P") << order(10, "'P'") + openProblem(10) << none;
        QTest::newRow("status R") << order(10, "'R'") + openProblem(10) << none;
        // tipoos 'N' instead of 'S'.
        QTest::newRow("not a service order") << order(10, "'A'", 0, "'N'") + openProblem(10) << none;
        QTest::newRow("quotation") << order(10, "'A'", 0, "'S'", "'O'") + openProblem(10) << none;
        // Customer 99 has no cadcliente row, so the order is not listed even with an open problem.
        QTest::newRow("no customer row") << order(10, "'A'", 0, "'S'", "'N'", "null", 99) + openProblem(10) << none;
        // Two open problems, a finished one and five items must not multiply the row; order 10
        // appears once.
        QTest::newRow("two problems and five items listed once")
            << order(10) + openProblem(10) + openProblem(10) + finishedProblem(10)
                + "insert into pedidoitens (numped, codprod) values (10, 1), (10, 2), (10, 3), (10, 4), (10, 5);"
            << QStringList { "10" };
        // Sequencia is 1 for orders 20 and 25, 2 for 30 and 3 for 5, so the list is 20, 25 (the
        // tie broken by number), 30, then 5.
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
        model->refresh();
        QCOMPARE(listed(), expected);
        // Every refresh puts the cursor back on row 0, even when the list is empty.
        QCOMPARE(model->currentOrder(), 0);
    }

    void numberList_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("line");
        // The numbers come from the problems, not the orders: 12 has two open problems and so
        // appears twice. The double space after "in" belongs to the expected text.
        QTest::newRow("repeats kept, no trailing comma") << order(12) + order(15) + openProblem(12) + openProblem(12)
                + openProblem(15) << "and pedido.numped in  (12,12,15)";
        QTest::newRow("one number") << order(1234) + openProblem(1234) << "and pedido.numped in  (1234)";
        // The first query finds nothing; the second one's untaken problem of an
        // order without status gives the list, and the main statement still
        // finds nothing.
        QTest::newRow("list of the second query")
            << order(40, "null") + openProblem(40) << "and pedido.numped in  (40)";
        // The empty expected line means the order list was sent without a number line.
        QTest::newRow("no open problem at all") << order(50) + finishedProblem(50) << "";
    }

    void numberList()
    {
        QFETCH(QString, rows);
        QFETCH(QString, line);
        db->execScript(rows);
        model->refresh();
        QCOMPARE(numberLine(), line);
    }

    // The list follows the numbers from one refresh to the next: the text
    // formed for one refresh never stays behind for the next.
    void numberListFollowsTheOpenProblems()
    {
        db->execScript(order(12) + order(15) + openProblem(12));
        model->refresh();
        QCOMPARE(listed(), QStringList { "12" });
        // Order 15 gains its problem only between the two refreshes, so a list that was not
        // rebuilt could not read exactly (12,15).
        db->execScript(openProblem(15));
        model->refresh();
        QCOMPARE(numberLine(), QStringLiteral("and pedido.numped in  (12,15)"));
        QCOMPARE(listed(), (QStringList { "12", "15" }));
    }

    void countText_data()
    {
        // The count has at least two digits and is never cut: 0 gives 00, 7 gives 07 and 123 gives
        // 123.
        QTest::addColumn<int>("orders");
        QTest::addColumn<QString>("caption");
        QTest::newRow("none") << 0 << "QUANTIDADE 00";
        QTest::newRow("below ten") << 7 << "QUANTIDADE 07";
        QTest::newRow("never cut") << 123 << "QUANTIDADE 123";
    }

    void countText()
    {
        QFETCH(int, orders);
        QFETCH(QString, caption);
        // seq_1_to_N, the MariaDB sequence table, yields 1 to N, so two statements make N listable
        // orders with one untaken problem each.
        if (orders > 0)
            db->execScript(QStringLiteral(
                "insert into pedido (numped, codcli, status, tipoos, tipopedido) select seq, 1, 'A', 'S', 'N' "
                "from seq_1_to_%1;\ninsert into problemaitens (numped) select seq from seq_1_to_%1;")
                               .arg(orders));
        // The spy is attached before refresh, so last() is the signal of this refresh and must
        // carry the same text.
        QSignalSpy counts(model.get(), &BoardModel::orderCountChanged);
        model->refresh();
        QCOMPARE(model->orderCountText(), caption);
        QCOMPARE(counts.last().first().toString(), caption);
        const QString search = model->lastSearchText();
        // The time part is matched by pattern below because the exact second cannot be known in
        // advance.
        const QString prefix
            = QStringLiteral("ÚLTIMA PESQUISA EM ") + shortDateText(QDate::currentDate()) + QLatin1Char(' ');
        QVERIFY2(search.startsWith(prefix), qPrintable(search));
        QVERIFY2(
            QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(search.mid(prefix.size())).hasMatch(),
            qPrintable(search));
    }

    void nobodyLoggedInSendsNothing_data()
    {
        QTest::addColumn<int>("user");
        QTest::newRow("no login yet") << 0;
        QTest::newRow("negative") << -3;
    }

    // A user of 0 or below counts as nobody logged in.
    void nobodyLoggedInSendsNothing()
    {
        QFETCH(int, user);
        db->execScript(order(10) + openProblem(10));
        Session nobody;
        nobody.user = user;
        model->setSession(nobody);
        QSignalSpy counts(model.get(), &BoardModel::orderCountChanged);
        QSignalSpy searches(model.get(), &BoardModel::lastSearchChanged);
        // The timer is started first so that its check below shows refresh switching it off.
        model->keyPressed(); // the timer runs
        model->refresh();
        QVERIFY(!model->refreshTimer().isActive());
        // The refresh did not even open the connection.
        QVERIFY(!context->connection.connected());
        QVERIFY(sent.isEmpty());
        QCOMPARE(model->orders().rowCount(), 0);
        QVERIFY(counts.isEmpty());
        QVERIFY(searches.isEmpty());
    }

    void loggedInRefreshSwitchesTheTimerOn()
    {
        // The first logged-in refresh starts the timer with 30000 ms.
        QVERIFY(!model->refreshTimer().isActive()); // off until somebody refreshes
        model->refresh();
        QVERIFY(model->refreshTimer().isActive());
        QCOMPARE(model->refreshTimer().interval(), 30000);
    }

    // A failing statement ends the refresh there with its error: the timer
    // keeps running so that the next tick tries again, "ÚLTIMA PESQUISA EM"
    // keeps the last successful search, and the count tells what the list
    // holds.
    void failedRefresh_data()
    {
        QTest::addColumn<QString>("breaking");
        QTest::addColumn<QString>("mending");
        QTest::addColumn<bool>("orderListKept");
        // Renaming problemaitens makes the first query fail, and the orders from the earlier
        // refresh stay; dropping Sequencia makes the main statement fail, and the list empties to
        // QUANTIDADE 00.
        QTest::newRow("first query") << "rename table problemaitens to problemas_fora"
                                     << "rename table problemas_fora to problemaitens" << true;
        QTest::newRow("main statement") << "alter table pedido drop column Sequencia"
                                        << "alter table pedido add Sequencia int default 0" << false;
    }

    void failedRefresh()
    {
        QFETCH(QString, breaking);
        QFETCH(QString, mending);
        QFETCH(bool, orderListKept);
        db->execScript(order(10) + openProblem(10));
        model->refresh();
        const QString lastSearch = model->lastSearchText();
        // With the timer off here, the check at the end proves that the failed refresh switched it
        // back on.
        model->jobWindowOpening(); // the timer is off

        db->exec(breaking);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, model->refresh());
        // The schema is restored right away, so later rows and tests see the usual tables.
        db->exec(mending);

        QVERIFY(model->refreshTimer().isActive());
        QCOMPARE(model->lastSearchText(), lastSearch);
        QCOMPARE(listed(), orderListKept ? QStringList { "10" } : QStringList {});
        QCOMPARE(
            model->orderCountText(), orderListKept ? QStringLiteral("QUANTIDADE 01") : QStringLiteral("QUANTIDADE 00"));
    }

    void refreshPutsTheCursorOnTheFirstOrder()
    {
        db->execScript(order(20) + order(30) + openProblem(20) + openProblem(30));
        model->refresh();
        // Moves to order 30; the second refresh must bring the cursor back to 20, and the problems
        // model must follow it.
        model->selectOrder(1);
        QCOMPARE(model->currentOrder(), 1);
        model->refresh();
        QCOMPARE(model->currentOrder(), 0);
        QCOMPARE(model->orders().fieldText(0, QStringLiteral("numped")), QStringLiteral("20"));
        QCOMPARE(model->problems().fieldText(0, QStringLiteral("numped")), QStringLiteral("20"));
    }
};

MECAVANT_TEST_MAIN(OpenJobListTest)
#include "tst_OpenJobList.moc"
