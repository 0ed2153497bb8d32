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
    std::unique_ptr<TfrmPincipal> board;

    // A login name with a quote, a backslash and an accent, stored as typed.
    const QString awkwardName = QStringLiteral("D'ÁVILA \\ 2");

    QList<QStringList> problem(int codproblema)
    {
        return db->rows(QStringLiteral("select status, codusur, usuario, dtinicio = curdate(), hrinicio is not null,"
                                       " CodBox, codusurFim, usuarioFim, dtfim = curdate(), hrfim is not null"
                                       " from problemaitens where codproblema=%1")
                            .arg(codproblema));
    }

    QList<QStringList> order(int numped)
    {
        return db->rows(QStringLiteral("select status, dtconclusaoos, usuarioaguardaretirada,"
                                       " codusuarioaguadaretirarada, codfuncfechaos, chamarcliente"
                                       " from pedido where numped=%1")
                            .arg(numped));
    }

    const QStringList untouchedOrder { "A", "<null>", "<null>", "<null>", "<null>", "0" };

private Q_SLOTS:
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>(QStringLiteral("conserto"));
        loadWorkshop(*db);
        board = std::make_unique<TfrmPincipal>();
    }

    void init()
    {
        clearOrders(*db);
        logIn(awkwardName);
    }

    void startWithoutItems()
    {
        addOrder(*db, 6001);
        addProblem(*db, 61, 6001);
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
        QCOMPARE(problem(61).first().mid(0, 5), (QStringList { "<null>", "<null>", "<null>", "<null>", "0" }));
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
        messages.answer(false);

        bool openAfter = false;
        QVERIFY(runJob([&](TfrmMenu *w) {
            click(w->btnIniciar);
            openAfter = w->isVisible() && w->btnIniciar->isEnabled();
        }));

        QCOMPARE(messages.texts(), QStringList { QStringLiteral("Deseja INICIAR o serviço agora?") });
        QCOMPARE(messages.messages().first().kind, Messages::Kind::Question);
        QCOMPARE(problem(62).first().first(), QStringLiteral("<null>"));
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
        addItem(*db, 32, 6003, 63, 20, QStringLiteral("0"));
        QVERIFY(pointBoardAt(6003, 63));
        ScriptedMessages messages;

        QList<bool> buttons;
        bool openAfter = false;
        QVERIFY(runJob([&](TfrmMenu *w) {
            db->exec(QStringLiteral("update pedidoitens set codbox=9")); // another bay took them meanwhile
            click(w->btnIniciar);
            buttons = { w->btnIniciar->isEnabled(), w->btnFinalizar->isEnabled(), w->btnSolicitacao->isEnabled() };
            openAfter = w->isVisible();
        }));

        QCOMPARE(messages.texts(), QStringList { QStringLiteral("Deseja INICIAR o serviço agora?") });
        QCOMPARE(problem(63).first(),
            (QStringList { "M", "7", awkwardName, "1", "1", "1", "<null>", "<null>", "<null>", "0" }));
        QCOMPARE(db->rows(QStringLiteral("select coditem, codbox, impresso from pedidoitens order by coditem")),
            (QList<QStringList> { { "31", "1", "S" }, { "32", "1", "S" } }));
        QCOMPARE(db->rows(QStringLiteral("select numped, codprod, impressao, CodProblema from imprimir"
                                         " order by codprod")),
            (QList<QStringList> { { "6003", "1", "N", "63" }, { "6003", "20", "N", "63" } }));
        QCOMPARE(buttons, (QList<bool> { false, true, true }));
        QVERIFY(openAfter);
    }

    // Another problem of the order, of another bay, is still open: only the
    // problem is finished, without a message, and the window closes.
    void finishWithAnotherProblemOpen()
    {
        addOrder(*db, 6004);
        addProblem(*db, 64, 6004, 1);
        addProblem(*db, 65, 6004, 2);
        addItem(*db, 41, 6004, 64, 1);
        QVERIFY(pointBoardAt(6004, 64));
        ScriptedMessages messages;

        QPointer<TfrmMenu> window;
        QVERIFY(runJob([&](TfrmMenu *w) {
            window = w;
            click(w->btnFinalizar);
        }));

        QCOMPARE(messages.texts(), QStringList { QStringLiteral("Deseja FINALIZAR o serviço agora?") });
        const QStringList finished = problem(64).first();
        QCOMPARE(finished.at(0), QStringLiteral("F"));
        QCOMPARE(finished.mid(6), (QStringList { "7", awkwardName, "1", "1" }));
        QCOMPARE(problem(65).first().at(0), QStringLiteral("<null>"));
        QCOMPARE(order(6004).first(), untouchedOrder);
        QVERIFY(window.isNull());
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
        db->exec(QStringLiteral("insert into problemaitens (numped, descricao, dtinicio, dtfim)"
                                " values (6005, 'feito antes', curdate(), curdate())"));
        QVERIFY(pointBoardAt(6005, 66));
        ScriptedMessages messages;
        QList<QStringList> seenDuringMessage;
        Messages::setResponder([&](const Messages::Message &message) {
            if (message.kind == Messages::Kind::Information)
                seenDuringMessage = db->rows(QStringLiteral("select status, chamarcliente from pedido"));
            return true;
        });

        const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
        QPointer<TfrmMenu> window;
        QVERIFY(runJob([&](TfrmMenu *w) {
            window = w;
            click(w->btnFinalizar);
        }));
        const QDateTime after = QDateTime::currentDateTime().addMSecs(1000);
        Messages::setResponder({});

        QCOMPARE(seenDuringMessage, (QList<QStringList> { { "R", "1" } }));
        QCOMPARE(problem(66).first().at(0), QStringLiteral("F"));
        const QStringList closed = order(6005).first();
        QCOMPARE(closed.at(0), QStringLiteral("R"));
        QCOMPARE(closed.at(1), QDate::currentDate().toString(Qt::ISODate));
        QCOMPARE(closed.mid(3), (QStringList { "7", "7", "1" }));
        const QString head
            = awkwardName + QStringLiteral(" - ") + shortDateText(QDate::currentDate()) + QStringLiteral(" - ");
        QVERIFY2(closed.at(2).startsWith(head), qPrintable(closed.at(2)));
        const QTime noted = QTime::fromString(closed.at(2).mid(head.size()), longTimeFormat());
        QVERIFY2(noted.isValid(), qPrintable(closed.at(2)));
        QVERIFY(noted >= before.time().addSecs(-1) && noted <= after.time());
        QVERIFY(window.isNull());
        QVERIFY(!board->qryOS.active() || board->qryOS.recordCount() == 0);
    }

    // The message and its caption, through the scripted answers.
    void finishMessage()
    {
        addOrder(*db, 6006);
        addProblem(*db, 67, 6006);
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
        messages.answer(false);

        bool openAfter = false;
        QVERIFY(runJob([&](TfrmMenu *w) {
            click(w->btnFinalizar);
            openAfter = w->isVisible();
        }));

        QCOMPARE(messages.texts(), QStringList { QStringLiteral("Deseja FINALIZAR o serviço agora?") });
        QCOMPARE(problem(68).first().at(0), QStringLiteral("<null>"));
        QCOMPARE(order(6007).first(), untouchedOrder);
        QVERIFY(openAfter);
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

    void errorHalfWay()
    {
        QFETCH(bool, finish);
        QFETCH(QString, breakIt);
        QFETCH(QString, repairIt);
        addOrder(*db, 6008);
        addProblem(*db, 69, 6008);
        addItem(*db, 61, 6008, 69, 1);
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

        QCOMPARE(messages.messages().size(), 2);
        QCOMPARE(messages.messages().at(1).kind, Messages::Kind::Error);
        QCOMPARE(problem(69).first(),
            (QStringList { "<null>", "<null>", "<null>", "<null>", "0", "0", "<null>", "<null>", "<null>", "0" }));
        QCOMPARE(order(6008).first(), untouchedOrder);
        QCOMPARE(db->rows(QStringLiteral("select impresso from pedidoitens")), (QList<QStringList> { { "N" } }));
        QCOMPARE(db->rows(QStringLiteral("select impressao, CodProblema from imprimir")),
            (QList<QStringList> { { "N", "69" } }));
        QCOMPARE(buttons, (QList<bool> { true, true, true }));
        QVERIFY(openAfter);
    }
};

MECAVANT_TEST_MAIN(ConsertoTest)
#include "tst_Conserto.moc"
