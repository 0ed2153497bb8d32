/*
 * Each test clears the orders, seeds one order with its problems and items through the fixture
 * helpers, and may change dates, a table or a trigger to stand in for another terminal or a
 * failure. It then opens the job with OpenJob and checks the model's actions, its item list, the
 * codbox stamp on pedidoitens and the prompts the scripted prompter recorded. The database and
 * context are built once per run, and init only clears orders, so every test starts from the same
 * loaded workshop.
 */
#include "tests/job/JobFixture.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestContext.h"
#include "tests/support/TestMain.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <memory>

using namespace JobFixture;

// The job as its window opens it: the bay stamp, the item list, and the rule
// that gives the actions from the problem's start and finish dates.
class JobModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    // Supplies the connection that every OpenJob in this file is built on; it is created after the
    // workshop data is loaded.
    std::unique_ptr<TestContext> context;

private Q_SLOTS:
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>(QStringLiteral("job_model"));
        loadWorkshop(*db);
        context = std::make_unique<TestContext>();
    }

    // Runs before each test so that each test sees only the orders, problems and items it seeds
    // itself.
    void init() { clearOrders(*db); }

    // Each expected list reads start, finish, request, the same order that JobWindowTest compares
    // against its enabled buttons.
    void actionRule_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QList<bool>>("expected");
        QTest::newRow("not started") << QString() << QList<bool> { true, true, true };
        QTest::newRow("started") << QStringLiteral("update problemaitens set dtinicio=curdate()")
                                 << QList<bool> { false, true, true };
        QTest::newRow("started and finished")
            << QStringLiteral("update problemaitens set dtinicio=curdate(), dtfim=curdate()")
            << QList<bool> { false, false, false };
        // With only dtfim set, start stays open while finish closes, and request stays open. In
        // the started-and-finished row, by contrast, all three close.
        QTest::newRow("finished, never started")
            << QStringLiteral("update problemaitens set dtfim=curdate()") << QList<bool> { true, false, true };
        // With the problem row gone, no dates are read, so the actions match the not-started case.
        QTest::newRow("removed meanwhile")
            << QStringLiteral("delete from problemaitens") << QList<bool> { true, true, true };
    }

    // The problem's dates as another terminal left them after the board read
    // its list decide what may be done.
    void actionRule()
    {
        QFETCH(QString, change);
        QFETCH(QList<bool>, expected);
        addOrder(*db, 5002);
        addProblem(*db, 52, 5002);
        addItem(*db, 2, 5002, 52, 1);
        // The change runs after seeding and before the open, standing in for another terminal that
        // edits the dates after the board read its list.
        if (!change.isEmpty())
            db->exec(change);
        ScriptedPrompter &messages = scriptedPrompter().reset();

        // The fourth argument is false and load() is called explicitly, so the spy is already
        // attached when the load runs.
        OpenJob open(context->connection, job(5002, 52), mechanic(), false);
        QSignalSpy changed(&open.model, &JobModel::changed);
        open.model.load();

        QCOMPARE(actions(open.model), expected);
        // changed is expected to fire only when some action ends closed. With all three actions
        // open, the spy must stay empty.
        QCOMPARE(changed.isEmpty(), expected == (QList<bool> { true, true, true }));
        // Opening and loading alone must not ask or report anything.
        QVERIFY(messages.messages().isEmpty());
    }

    // Opened and left without any action: the session's bay is written on
    // the problem's items only.
    void bayStamp()
    {
        addOrder(*db, 5003);
        addProblem(*db, 53, 5003);
        addProblem(*db, 54, 5003);
        addItem(*db, 3, 5003, 53, 1);
        addItem(*db, 4, 5003, 53, 20, QStringLiteral("0"));
        addItem(*db, 5, 5003, 54, 2);
        // Every item starts on codbox 2, so the stamp to 1 shows on the opened problem's items
        // only. Item 5, on problem 54, must keep 2.
        db->exec(QStringLiteral("update pedidoitens set codbox=2"));
        ScriptedPrompter &messages = scriptedPrompter().reset();

        // The default fourth argument is used and load() is never called, yet the stamp is checked
        // straight after construction.
        OpenJob open(context->connection, job(5003, 53), mechanic());

        QCOMPARE(db->rows(QStringLiteral("select coditem, codbox from pedidoitens order by coditem")),
            (QList<QStringList> { { "3", "1" }, { "4", "1" }, { "5", "2" } }));
        // Both problems keep a null status and null dates, so opening writes the bay only and
        // starts nothing.
        QCOMPARE(db->rows(QStringLiteral("select status, dtinicio, dtfim from problemaitens order by codproblema")),
            (QList<QStringList> { { "<null>", "<null>", "<null>" }, { "<null>", "<null>", "<null>" } }));
        QVERIFY(messages.messages().isEmpty());
    }

    // Items with and without an employee are listed, an unknown employee's
    // and another problem's are not; services are told from products.
    void itemList()
    {
        addOrder(*db, 5004);
        addProblem(*db, 55, 5004);
        addProblem(*db, 56, 5004);
        // Item 11 has employee 1, item 12 has 0, item 13 has null and item 14 has the unknown 99.
        // Item 15 belongs to problem 56. Only items 11 to 13 are expected back.
        addItem(*db, 11, 5004, 55, 1, QStringLiteral("1"));
        addItem(*db, 12, 5004, 55, 20, QStringLiteral("0"));
        addItem(*db, 13, 5004, 55, 2, QStringLiteral("null"));
        addItem(*db, 14, 5004, 55, 2, QStringLiteral("99"));
        addItem(*db, 15, 5004, 56, 1, QStringLiteral("1"));
        ScriptedPrompter &messages = scriptedPrompter().reset();

        OpenJob open(context->connection, job(5004, 55), mechanic(), false);
        ResultModel &items = open.model.items();
        // Attached before load(), the tester checks every model change the load makes and reports
        // failures through QtTest.
        QAbstractItemModelTester tester(&items, QAbstractItemModelTester::FailureReportingMode::QtTest);
        open.model.load();

        QStringList titles;
        for (int column = 0; column < items.columnCount(); ++column)
            titles << items.headerData(column, Qt::Horizontal).toString();
        QCOMPARE(titles,
            (QStringList { QStringLiteral("CÓDIGO"), QStringLiteral("REFERENCIA"), QStringLiteral("DESCRIÇÃO"),
                QStringLiteral("QTDE") }));
        QMap<QString, QStringList> rows; // coditem → codprod, codfunc, nome, perdesc, service
        for (int row = 0; row < items.rowCount(); ++row) {
            rows.insert(items.fieldText(row, QStringLiteral("coditem")),
                { items.data(items.index(row, 0)).toString(), items.fieldText(row, QStringLiteral("codfunc")),
                    items.fieldText(row, QStringLiteral("nome")), items.fieldText(row, QStringLiteral("perdesc")),
                    open.model.isService(row) ? QStringLiteral("service") : QStringLiteral("product") });
        }
        // Item 13's null codfunc comes back as 0, and like item 12 its nome is a single space.
        // Product 20 is the only row read as a service.
        QCOMPARE(rows.keys(), (QStringList { "11", "12", "13" }));
        QCOMPARE(rows.value("11"), (QStringList { "1", "1", "JOSÉ CARLOS DA SILVA", fieldText(10.0), "product" }));
        QCOMPARE(rows.value("12"), (QStringList { "20", "0", " ", fieldText(10.0), "service" }));
        QCOMPARE(rows.value("13"), (QStringList { "2", "0", " ", fieldText(10.0), "product" }));
        QVERIFY(messages.messages().isEmpty());
    }

    // The item list fails: the bay stamp before it stays written, and the
    // actions the dates would have closed stay open.
    void loadFailsHalfWay()
    {
        addOrder(*db, 5007);
        addProblem(*db, 59, 5007);
        addItem(*db, 23, 5007, 59, 1);
        // Both dates are set, so a completed load would close every action. The all-open check
        // below therefore shows that the load stopped before the actions were worked out.
        db->exec(QStringLiteral("update problemaitens set dtinicio=curdate(), dtfim=curdate()"));
        // Renaming cadfunc makes the item list's query fail. The table is renamed back right after
        // the load so later tests find it.
        db->exec(QStringLiteral("alter table cadfunc rename to cadfunc_fora"));
        ScriptedPrompter &messages = scriptedPrompter().reset();

        OpenJob open(context->connection, job(5007, 59), mechanic(), false);
        // errorOf runs the load and returns its error text, which must name the missing table.
        const QString error = errorOf([&] { open.model.load(); });
        db->exec(QStringLiteral("alter table cadfunc_fora rename to cadfunc"));

        QVERIFY2(error.contains(QLatin1String("cadfunc")), qPrintable(error));
        QCOMPARE(actions(open.model), (QList<bool> { true, true, true }));
        // codbox 1 shows that the bay stamp was written before the failing step.
        QCOMPARE(db->scalar(QStringLiteral("select codbox from pedidoitens where coditem=23")).toInt(), 1);
        QVERIFY(messages.messages().isEmpty());
    }

    // The bay stamp is refused (here by a trigger, as for a user who may only
    // read): a start still reads its item list and asks, and is refused for
    // what it is.
    void refusedBayStamp()
    {
        addOrder(*db, 5008);
        addProblem(*db, 60, 5008);
        addItem(*db, 24, 5008, 60, 1);
        // The trigger makes every update on pedidoitens fail with the text 'somente leitura'. It
        // is dropped before the assertions run.
        db->exec(QStringLiteral("create trigger somente_leitura before update on pedidoitens for each row"
                                " signal sqlstate '45000' set message_text='somente leitura'"));
        ScriptedPrompter &messages = scriptedPrompter().reset();

        OpenJob open(context->connection, job(5008, 60), mechanic(), false);
        // The load and the start each fail with the trigger's text. The prompter's record below
        // shows that the start question was still asked.
        const QStringList errors { errorOf([&] { open.model.load(); }), errorOf([&] { open.model.start(); }) };
        // Counted while the trigger is still in place, to show that the item list was read despite
        // the refused stamp.
        const int rowsWhenStarting = open.model.items().rowCount();
        db->exec(QStringLiteral("drop trigger somente_leitura"));

        QCOMPARE(errors, (QStringList { QStringLiteral("somente leitura"), QStringLiteral("somente leitura") }));
        QCOMPARE(messages.texts(), QStringList { QStringLiteral("Deseja INICIAR o serviço agora?") });
        QCOMPARE(rowsWhenStarting, 1);
        // dtinicio stays null, so the refused start left the problem unstarted.
        QCOMPARE(
            db->scalar(QStringLiteral("select dtinicio is null from problemaitens where codproblema=60")).toInt(), 1);
        QCOMPARE(actions(open.model), (QList<bool> { true, true, true }));
    }
};

MECAVANT_TEST_MAIN(JobModelTest)
#include "tst_JobModel.moc"
