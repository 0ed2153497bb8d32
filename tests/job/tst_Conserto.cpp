/*
 * Tests of starting and finishing a repair from the job window (TfrmMenu), against a database
 * named "conserto" that holds the workshop loaded once. One board, built in initTestCase, serves
 * every test. Each test seeds an order and its problems, points the board at one problem and runs
 * the job window with a callback that clicks a button. The test then reads back problemaitens,
 * pedido, pedidoitens and imprimir through the problem and order helpers. Messages are captured by
 * ScriptedMessages; a test scripts a "no" answer with answer(false), and finishOfTheLastProblem
 * installs its own responder.
 */
#include "JobFixture.h"
#include "ScriptedMessages.h"
#include "TestMain.h"
#include "ui/GlowButton.h"
#include "ui/Messages.h"

#include <memory>

using namespace JobFixture;

// Starting and finishing a repair: the confirmations, what each leaves in the
// database, the closing of the order for pickup, and that an error half-way
// leaves nothing of the action behind.
class ConsertoTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    // Shared by all tests and never rebuilt. Its refresh timer and order list are checked after a
    // job window closes.
    std::unique_ptr<TfrmPincipal> board;

    // A login name with a quote, a backslash and an accent, stored as typed.
    const QString awkwardName = QStringLiteral("D'ÁVILA \\ 2");

    // Ten columns: status, codusur, usuario, started today, start time set, CodBox, codusurFim,
    // usuarioFim, finished today, finish time set. The comparisons give "1" or "0", or "<null>"
    // when the date is null. A fresh problem from addProblem reads
    // <null>,<null>,<null>,<null>,0,0,<null>,<null>,<null>,0.
    QList<QStringList> problem(int codproblema)
    {
        return db->rows(QStringLiteral("select status, codusur, usuario, dtinicio = curdate(), hrinicio is not null,"
                                       " CodBox, codusurFim, usuarioFim, dtfim = curdate(), hrfim is not null"
                                       " from problemaitens where codproblema=%1")
                            .arg(codproblema));
    }

    // Six columns: status, dtconclusaoos, usuarioaguardaretirada, codusuarioaguadaretirarada,
    // codfuncfechaos and chamarcliente, at indexes 0 to 5.
    QList<QStringList> order(int numped)
    {
        return db->rows(QStringLiteral("select status, dtconclusaoos, usuarioaguardaretirada,"
                                       " codusuarioaguadaretirarada, codfuncfechaos, chamarcliente"
                                       " from pedido where numped=%1")
                            .arg(numped));
    }

    // The row addOrder leaves: status A, the four closing fields null and the call flag 0. An
    // equal row shows the order was not touched.
    const QStringList untouchedOrder { "A", "<null>", "<null>", "<null>", "<null>", "0" };

private Q_SLOTS:
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>(QStringLiteral("conserto"));
        // The bays, employees, customer and products are loaded once and never deleted; init
        // clears only the order tables.
        loadWorkshop(*db);
        board = std::make_unique<TfrmPincipal>();
    }

    void init()
    {
        clearOrders(*db);
        // Every action in these tests runs under this name. The rows written show it next to user
        // code 7.
        logIn(awkwardName);
    }

    void startWithoutItems()
    {
        addOrder(*db, 6001);
        addProblem(*db, 61, 6001);
        // Order 6001 has a problem but no items.
        QVERIFY(pointBoardAt(6001, 61));
        ScriptedMessages messages;

        bool iniciarAfter = false;
        bool openAfter = false;
        QVERIFY(runJob([&](TfrmMenu *w) {
            click(w->btnIniciar);
            iniciarAfter = w->btnIniciar->isEnabled();
            openAfter = w->isVisible();
        }));

        QCOMPARE(messages.texts(), QStringList { QStringLiteral("Não tem itens lançados na OS") });
        QCOMPARE(messages.messages().first().kind, Messages::Kind::Warning);
        QCOMPARE(messages.messages().first().caption, QStringLiteral("Atenção"));
        // The first five columns stay as created: no status, no user and no start.
        QCOMPARE(problem(61).first().mid(0, 5), (QStringList { "<null>", "<null>", "<null>", "<null>", "0" }));
        // After the warning the start button stays enabled and the window stays open.
        QVERIFY(iniciarAfter);
        QVERIFY(openAfter);
    }

    void startAnsweredNo()
    {
        addOrder(*db, 6002);
        addProblem(*db, 62, 6002);
        addItem(*db, 21, 6002, 62, 1);
        QVERIFY(pointBoardAt(6002, 62));
        ScriptedMessages messages;
        // The confirmation is answered no.
        messages.answer(false);

        bool openAfter = false;
        QVERIFY(runJob([&](TfrmMenu *w) {
            click(w->btnIniciar);
            openAfter = w->isVisible() && w->btnIniciar->isEnabled();
        }));

        QCOMPARE(messages.texts(), QStringList { QStringLiteral("Deseja INICIAR o serviço agora?") });
        QCOMPARE(messages.messages().first().kind, Messages::Kind::Question);
        QCOMPARE(problem(62).first().first(), QStringLiteral("<null>"));
        // Answering no queues nothing in imprimir and leaves the item unprinted.
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from imprimir")).toInt(), 0);
        QCOMPARE(db->scalar(QStringLiteral("select impresso from pedidoitens where coditem=21")).toString(),
            QStringLiteral("N"));
        QVERIFY(openAfter);
    }

    void startConfirmed()
    {
        addOrder(*db, 6003);
        addProblem(*db, 63, 6003);
        addItem(*db, 31, 6003, 63, 1);
        // The second item is a service product with codfunc 0, so the start covers it whatever its
        // employee.
        addItem(*db, 32, 6003, 63, 20, QStringLiteral("0"));
        QVERIFY(pointBoardAt(6003, 63));
        ScriptedMessages messages;

        QList<bool> buttons;
        bool openAfter = false;
        QVERIFY(runJob([&](TfrmMenu *w) {
            // Runs after the window has loaded, so the start must write the bay from its own data
            // and not keep this 9.
            db->exec(QStringLiteral("update pedidoitens set codbox=9")); // another bay took them meanwhile
            click(w->btnIniciar);
            buttons = { w->btnIniciar->isEnabled(), w->btnFinalizar->isEnabled(), w->btnSolicitacao->isEnabled() };
            openAfter = w->isVisible();
        }));

        QCOMPARE(messages.texts(), QStringList { QStringLiteral("Deseja INICIAR o serviço agora?") });
        // Status M, user 7, the name stored exactly with its quote and backslash, start date and
        // time set, bay 1, and the finish columns still empty.
        QCOMPARE(problem(63).first(),
            (QStringList { "M", "7", awkwardName, "1", "1", "1", "<null>", "<null>", "<null>", "0" }));
        // Both items are moved to bay 1 and marked impresso S.
        QCOMPARE(db->rows(QStringLiteral("select coditem, codbox, impresso from pedidoitens order by coditem")),
            (QList<QStringList> { { "31", "1", "S" }, { "32", "1", "S" } }));
        // One queue row per item, unprinted and tagged with problem 63.
        QCOMPARE(db->rows(QStringLiteral("select numped, codprod, impressao, CodProblema from imprimir"
                                         " order by codprod")),
            (QList<QStringList> { { "6003", "1", "N", "63" }, { "6003", "20", "N", "63" } }));
        // After a start: start off, finish and request on.
        QCOMPARE(buttons, (QList<bool> { false, true, true }));
        QVERIFY(openAfter);
    }

    // Another problem of the order, of another bay, is still open: only the
    // problem is finished, without a message, and the window closes.
    void finishWithAnotherProblemOpen()
    {
        addOrder(*db, 6004);
        // The two problems are on different bays, 1 and 2. Only 64 is finished.
        addProblem(*db, 64, 6004, 1);
        addProblem(*db, 65, 6004, 2);
        addItem(*db, 41, 6004, 64, 1);
        QVERIFY(pointBoardAt(6004, 64));
        ScriptedMessages messages;

        bool openAfter = true;
        QVERIFY(runJob([&](TfrmMenu *w) {
            click(w->btnFinalizar);
            openAfter = w->isVisible();
        }));

        QCOMPARE(messages.texts(), QStringList { QStringLiteral("Deseja FINALIZAR o serviço agora?") });
        const QStringList finished = problem(64).first();
        QCOMPARE(finished.at(0), QStringLiteral("F"));
        // Columns 6 to 9: the finishing user 7, the same name, and the finish date and time set.
        QCOMPARE(finished.mid(6), (QStringList { "7", awkwardName, "1", "1" }));
        QCOMPARE(problem(65).first().at(0), QStringLiteral("<null>"));
        QCOMPARE(order(6004).first(), untouchedOrder);
        QVERIFY(!openAfter);
        // The closed window leaves the board's refresh timer running.
        QVERIFY(board->tmBuscaServicos.isActive());
    }

    // The last open problem: the order is closed for pickup and flagged for a
    // call, committed before the message waits for its OK; the window closes
    // and the board's list no longer holds the order.
    void finishOfTheLastProblem()
    {
        addOrder(*db, 6005);
        addProblem(*db, 66, 6005);
        addItem(*db, 51, 6005, 66, 1);
        // An already finished problem on the same order, so problem 66 is the last one still open.
        db->exec(QStringLiteral("insert into problemaitens (numped, descricao, dtinicio, dtfim)"
                                " values (6005, 'feito antes', curdate(), curdate())"));
        QVERIFY(pointBoardAt(6005, 66));
        ScriptedMessages messages;
        QList<QStringList> seenDuringMessage;
        // Replaces the scripted answers. When the information message appears, it reads pedido,
        // proving the order was committed before the message waits for its OK.
        Messages::setResponder([&](const Messages::Message &message) {
            if (message.kind == Messages::Kind::Information)
                seenDuringMessage = db->rows(QStringLiteral("select status, chamarcliente from pedido"));
            return true;
        });

        // One-second margins around the action bound the time written into the pickup note.
        const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
        bool openAfter = true;
        QVERIFY(runJob([&](TfrmMenu *w) {
            click(w->btnFinalizar);
            openAfter = w->isVisible();
        }));
        const QDateTime after = QDateTime::currentDateTime().addMSecs(1000);
        // Removes the custom responder so later tests are not affected.
        Messages::setResponder({});

        QCOMPARE(seenDuringMessage, (QList<QStringList> { { "R", "1" } }));
        QCOMPARE(problem(66).first().at(0), QStringLiteral("F"));
        const QStringList closed = order(6005).first();
        QCOMPARE(closed.at(0), QStringLiteral("R"));
        QCOMPARE(closed.at(1), QDate::currentDate().toString(Qt::ISODate));
        // Columns 3 to 5: user code 7, closing employee 7 and call flag 1.
        QCOMPARE(closed.mid(3), (QStringList { "7", "7", "1" }));
        // The pickup note has the form "<name> - <short date> - <long time>". The time part is
        // parsed with longTimeFormat and must fall between the two bounds.
        const QString head
            = awkwardName + QStringLiteral(" - ") + shortDateText(QDate::currentDate()) + QStringLiteral(" - ");
        QVERIFY2(closed.at(2).startsWith(head), qPrintable(closed.at(2)));
        const QTime noted = QTime::fromString(closed.at(2).mid(head.size()), longTimeFormat());
        QVERIFY2(noted.isValid(), qPrintable(closed.at(2)));
        QVERIFY(noted >= before.time().addSecs(-1) && noted <= after.time());
        QVERIFY(!openAfter);
        // The board's list no longer holds the order: the query is either closed or empty.
        QVERIFY(!board->qryOS.active() || board->qryOS.recordCount() == 0);
    }

    // The message and its caption, through the scripted answers.
    void finishMessage()
    {
        addOrder(*db, 6006);
        addProblem(*db, 67, 6006);
        // No items, and the problem was never started.
        QVERIFY(pointBoardAt(6006, 67));
        ScriptedMessages messages;

        QVERIFY(runJob([&](TfrmMenu *w) { click(w->btnFinalizar); }));

        QCOMPARE(messages.texts(),
            (QStringList { QStringLiteral("Deseja FINALIZAR o serviço agora?"),
                QStringLiteral("Veículo já pode ser entrege ao cliente") }));
        QCOMPARE(messages.messages().at(1).kind, Messages::Kind::Information);
        QCOMPARE(messages.messages().at(1).caption, QStringLiteral("Atenção"));
        // Never started: finished without a start, and nothing was queued.
        QCOMPARE(problem(67).first(),
            (QStringList { "F", "<null>", "<null>", "<null>", "0", "0", "7", awkwardName, "1", "1" }));
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from imprimir")).toInt(), 0);
    }

    void finishAnsweredNo()
    {
        addOrder(*db, 6007);
        addProblem(*db, 68, 6007);
        QVERIFY(pointBoardAt(6007, 68));
        ScriptedMessages messages;
        // The confirmation is answered no.
        messages.answer(false);

        bool openAfter = false;
        QVERIFY(runJob([&](TfrmMenu *w) {
            click(w->btnFinalizar);
            openAfter = w->isVisible();
        }));

        QCOMPARE(messages.texts(), QStringList { QStringLiteral("Deseja FINALIZAR o serviço agora?") });
        QCOMPARE(problem(68).first().at(0), QStringLiteral("<null>"));
        QCOMPARE(order(6007).first(), untouchedOrder);
        // Declining the finish leaves the problem and order untouched and the window open.
        QVERIFY(openAfter);
    }

    // Another bay started or finished the problem after this window opened:
    // the action writes nothing, says so, and the buttons follow the database.
    void problemChangedMeanwhile_data()
    {
        QTest::addColumn<bool>("finish");
        QTest::addColumn<QString>("otherBay");
        QTest::addColumn<QString>("message");
        // buttonsAfter is empty for the finish row because that window closes and its buttons are
        // never read.
        QTest::addColumn<QList<bool>>("buttonsAfter");
        const QString started = QStringLiteral("update problemaitens set status='M', dtinicio=curdate(),"
                                               " hrinicio=curtime(), codusur=99, usuario='OUTRO', CodBox=2");
        const QString finished = QStringLiteral("update problemaitens set status='F', dtfim=curdate(),"
                                                " hrfim=curtime(), codusurFim=99, usuarioFim='OUTRO'");
        QTest::newRow("start after a start")
            << false << started << QStringLiteral("Este serviço já está sendo executado")
            << QList<bool> { false, true, true };
        QTest::newRow("start after a finish")
            << false << finished << QStringLiteral("Este serviço já está sendo executado")
            << QList<bool> { true, false, true };
        QTest::newRow("finish after a finish")
            << true << finished << QStringLiteral("Este serviço já foi finalizado") << QList<bool> {};
    }

    // Inside the callback another bay changes the problem and queues a BOX 02 row after the window
    // loaded. before holds the problem as that bay left it; the action must not change it.
    void problemChangedMeanwhile()
    {
        QFETCH(bool, finish);
        QFETCH(QString, otherBay);
        QFETCH(QString, message);
        QFETCH(QList<bool>, buttonsAfter);
        addOrder(*db, 6010);
        addProblem(*db, 70, 6010);
        addItem(*db, 71, 6010, 70, 1);
        QVERIFY(pointBoardAt(6010, 70));
        ScriptedMessages messages;

        QList<QStringList> before;
        QList<bool> buttons;
        bool openAfter = false;
        QVERIFY(runJob([&](TfrmMenu *w) {
            db->exec(otherBay);
            db->exec(QStringLiteral("insert into imprimir (numped, codprod, impressao, qtde, Box, CodProblema)"
                                    " values (6010, 1, 'N', 1, 'BOX 02', 70)"));
            before = problem(70);
            click(finish ? w->btnFinalizar : w->btnIniciar);
            openAfter = w->isVisible();
            if (openAfter)
                buttons = { w->btnIniciar->isEnabled(), w->btnFinalizar->isEnabled(), w->btnSolicitacao->isEnabled() };
        }));

        QCOMPARE(messages.texts(),
            (QStringList { finish ? QStringLiteral("Deseja FINALIZAR o serviço agora?")
                                  : QStringLiteral("Deseja INICIAR o serviço agora?"),
                message }));
        QCOMPARE(messages.messages().at(1).kind, Messages::Kind::Warning);
        QCOMPARE(problem(70), before);
        QCOMPARE(order(6010).first(), untouchedOrder);
        // The other bay's queue row is the only one: the start neither deleted nor added queue
        // rows.
        QCOMPARE(db->rows(QStringLiteral("select Box from imprimir")), (QList<QStringList> { { "BOX 02" } }));
        QCOMPARE(db->scalar(QStringLiteral("select impresso from pedidoitens where coditem=71")).toString(),
            QStringLiteral("N"));
        QCOMPARE(buttons, buttonsAfter);
        // A finish that found the problem finished closes the window as a finish does.
        QCOMPARE(openAfter, !finish);
    }

    // The finish is committed, then a read that only shows it again fails:
    // the person is told once that the list could not be refreshed, never
    // that the finish failed, and the window closes as after any finish.
    void finishCommittedThenAReadFails_data()
    {
        QTest::addColumn<QString>("failingRead");
        QTest::addColumn<QString>("breakIt");
        QTest::addColumn<QString>("repairIt");
        QTest::newRow("buttons' rule") << QStringLiteral("select dtinicio,dtfim from problemaitens")
                                       << QStringLiteral("rename table problemaitens to problemas_fora")
                                       << QStringLiteral("rename table problemas_fora to problemaitens");
        QTest::newRow("board's list") << QStringLiteral("from problemaitens,cadcliente,pedido")
                                      << QStringLiteral("rename table cadcliente to clientes_fora")
                                      << QStringLiteral("rename table clientes_fora to cadcliente");
    }

    // The broken flag makes the rename happen once. The trace is removed before repairIt restores
    // the table.
    void finishCommittedThenAReadFails()
    {
        QFETCH(QString, failingRead);
        QFETCH(QString, breakIt);
        QFETCH(QString, repairIt);
        addOrder(*db, 6011);
        addProblem(*db, 72, 6011);
        QVERIFY(pointBoardAt(6011, 72));
        ScriptedMessages messages;

        bool broken = false;
        bool openAfter = true;
        QVERIFY(runJob([&](TfrmMenu *w) {
            board->UniConnection1.setStatementTrace([&](const QString &statement) {
                if (!broken && statement.contains(failingRead)) {
                    broken = true;
                    db->exec(breakIt);
                }
            });
            click(w->btnFinalizar);
            openAfter = w->isVisible();
        }));
        board->UniConnection1.setStatementTrace({});
        db->exec(repairIt);

        QVERIFY(broken);
        // The refresh failure is reported once, as the third message, after the usual confirmation
        // and pickup notice.
        QCOMPARE(messages.texts(),
            (QStringList { QStringLiteral("Deseja FINALIZAR o serviço agora?"),
                QStringLiteral("Veículo já pode ser entrege ao cliente"),
                QStringLiteral(
                    "Não foi possível atualizar a lista agora; ela será atualizada assim que a conexão voltar.") }));
        QCOMPARE(messages.messages().at(2).kind, Messages::Kind::Warning);
        QCOMPARE(problem(72).first().at(0), QStringLiteral("F"));
        QCOMPARE(order(6011).first().at(0), QStringLiteral("R"));
        // Index 5 is chamarcliente: the call flag was committed before the read failed.
        QCOMPARE(order(6011).first().at(5), QStringLiteral("1"));
        QVERIFY(!openAfter);
        QVERIFY(board->tmBuscaServicos.isActive());
    }

    void errorHalfWay_data()
    {
        QTest::addColumn<bool>("finish");
        QTest::addColumn<QString>("breakIt");
        QTest::addColumn<QString>("repairIt");
        // The queue insert fails after the problem, the items' bay and the
        // queue's delete were written.
        QTest::newRow("start, queue insert") << false << QStringLiteral("alter table imprimir drop column Box")
                                             << QStringLiteral("alter table imprimir add column Box varchar(40) null");
        // The call flag fails after the problem's finish and the order's closing.
        QTest::newRow("finish, customer call")
            << true << QStringLiteral("alter table pedido drop column chamarcliente")
            << QStringLiteral("alter table pedido add column chamarcliente boolean not null default false");
    }

    // The schema is broken before the window opens, so the failure happens inside the clicked
    // action.
    void errorHalfWay()
    {
        QFETCH(bool, finish);
        QFETCH(QString, breakIt);
        QFETCH(QString, repairIt);
        addOrder(*db, 6008);
        addProblem(*db, 69, 6008);
        addItem(*db, 61, 6008, 69, 1);
        // A queue row already present. A start deletes the problem's queue rows before inserting,
        // so this row surviving shows the delete was rolled back.
        db->exec(QStringLiteral("insert into imprimir (numped, codprod, impressao, qtde, Box, CodProblema)"
                                " values (6008, 1, 'N', 1, 'BOX 01', 69)"));
        QVERIFY(pointBoardAt(6008, 69));
        ScriptedMessages messages;

        QList<bool> buttons;
        bool openAfter = false;
        db->exec(breakIt);
        QVERIFY(runJob([&](TfrmMenu *w) {
            click(finish ? w->btnFinalizar : w->btnIniciar);
            buttons = { w->btnIniciar->isEnabled(), w->btnFinalizar->isEnabled(), w->btnSolicitacao->isEnabled() };
            openAfter = w->isVisible();
        }));
        db->exec(repairIt);

        // Exactly two messages: the confirmation and one error.
        QCOMPARE(messages.messages().size(), 2);
        QCOMPARE(messages.messages().at(1).kind, Messages::Kind::Error);
        // Every column of the problem is back to its fresh values, so the partial writes were
        // undone.
        QCOMPARE(problem(69).first(),
            (QStringList { "<null>", "<null>", "<null>", "<null>", "0", "0", "<null>", "<null>", "<null>", "0" }));
        QCOMPARE(order(6008).first(), untouchedOrder);
        QCOMPARE(db->rows(QStringLiteral("select impresso from pedidoitens")), (QList<QStringList> { { "N" } }));
        QCOMPARE(db->rows(QStringLiteral("select impressao, CodProblema from imprimir")),
            (QList<QStringList> { { "N", "69" } }));
        // After the error the buttons stay as they were on opening, all enabled, and the window
        // stays open.
        QCOMPARE(buttons, (QList<bool> { true, true, true }));
        QVERIFY(openAfter);
    }
};

MECAVANT_TEST_MAIN(ConsertoTest)
#include "tst_Conserto.moc"
