#include "board/BoardModel.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestContext.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/support/TestSession.h"

#include <QAbstractItemModelTester>
#include <QScopeGuard>
#include <QSignalSpy>
#include <memory>

// The board's model headless, against the test server: the problem list
// that follows the current order, the choice of a problem to work on and
// the value handed to the job window, the refresh timer's rules and the
// question before the program closes.
class BoardModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TestContext> context;
    std::unique_ptr<BoardModel> model;
    // Every statement the server received, with its bound values.
    QList<QPair<QString, QVariantList>> sent;

    QStringList descriptions() const
    {
        QStringList texts;
        for (int row = 0; row < model->problems().rowCount(); ++row)
            texts << model->problems().index(row, BoardModel::descriptionColumn).data().toString();
        return texts;
    }

    int problemRow(int codproblema) const
    {
        for (int row = 0; row < model->problems().rowCount(); ++row) {
            if (model->problems().fieldValue(row, QStringLiteral("codproblema")).toInt() == codproblema)
                return row;
        }
        return -1;
    }

private Q_SLOTS:
    void initTestCase() { db = std::make_unique<TestDatabase>(QStringLiteral("boardmodel")); }

    // Two listed orders: 100 (first by Sequencia) with two open problems and
    // a finished one, 200 with one open problem.
    void init()
    {
        db->execScript(QStringLiteral(R"sql(
delete from pedido; delete from problemaitens; delete from cadcliente;
insert into cadcliente (codcli, cliente) values (1, 'MARIA'), (2, 'JOAO');
insert into pedido (numped, codcli, status, tipoos, tipopedido, placa, marca, modelo, cor, ano, dtpedido,
  dtprevisao, Sequencia) values
  (100, 1, 'A', 'S', 'N', 'ABC-1234', 'VW', 'GOL 1.0', 'PRATA', 2012, '2026-03-02', '2026-03-09', 1),
  (200, 2, 'A', 'S', 'N', 'XYZ-9876', 'FIAT', 'UNO', 'AZUL', 2009, '2026-03-03', null, 2);
insert into problemaitens (codproblema, numped, descricao, dtinicio, dtfim) values
  (1, 100, 'Freio chiando', null, null), (2, 100, 'Troca de óleo', null, null),
  (3, 100, 'Pneu furado', curdate(), curdate()), (4, 200, 'Farol queimado', null, null);
)sql"));
        sent.clear();
        context = std::make_unique<TestContext>();
        context->connection.setStatementTrace([this](const QString &text, const QList<QVariant> &values) {
            sent.append({ text, values });
        });
        model = std::make_unique<BoardModel>(context->database.store<BoardStore>(), scriptedPrompter());
        model->setSession(mechanic());
    }

    void cleanup()
    {
        model.reset();
        context.reset();
    }

    // Both lists keep to the item model rules through refreshes, moves and
    // an order list that empties.
    void listsAreWellBehavedItemModels()
    {
        QAbstractItemModelTester orders(&model->orders(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester problems(&model->problems(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        model->refresh();
        QCOMPARE(model->orders().rowCount(), 2);
        QCOMPARE(model->orders().headerData(1, Qt::Horizontal).toString(), QStringLiteral("\"OS\""));
        QCOMPARE(model->orders().index(0, 2).data().toString(), QStringLiteral("ABC-1234"));
        model->selectOrder(1);
        db->exec(QStringLiteral("update problemaitens set dtfim = curdate()"));
        model->refresh();
        QCOMPARE(model->orders().rowCount(), 0);
        QCOMPARE(model->problems().rowCount(), 0);
    }

    void problemListFollowsTheCurrentOrder()
    {
        model->refresh();
        QStringList first = descriptions();
        first.sort();
        QCOMPARE(first, (QStringList { "Freio chiando", "Troca de óleo" }));
        QVERIFY(sent.last().first.contains(
            QStringLiteral(" from problemaitens\n where numped=?\n and problemaitens.dtfim is null")));
        QCOMPARE(sent.last().second, QVariantList { 100LL });

        model->selectOrder(1);
        QCOMPARE(model->currentOrder(), 1);
        QCOMPARE(descriptions(), QStringList { "Farol queimado" });
        QCOMPARE(sent.last().second, QVariantList { 200LL });

        model->selectOrder(0);
        QCOMPARE(descriptions().size(), 2);
    }

    void pausedProblemsShowTheirReason_data()
    {
        QTest::addColumn<bool>("tableThere");
        QTest::newRow("time log") << true;
        QTest::newRow("no time log") << false;
    }

    // A paused repair shows its reason above its description (the last
    // stretch's, none running); without the time log the list is as ever.
    void pausedProblemsShowTheirReason()
    {
        QFETCH(bool, tableThere);
        db->exec(QStringLiteral("delete from mecavant_timelog"));
        db->exec(QStringLiteral("update problemaitens set dtinicio=curdate() where codproblema in (1, 2)"));
        db->exec(QStringLiteral(
            "insert into mecavant_timelog (numped, codproblema, codusur, inicio, fim, motivo, observacao) values"
            " (100, 1, 7, now() - interval 3 hour, now() - interval 2 hour, 'TURNO', null),"
            " (100, 1, 7, now() - interval 1 hour, now(), 'OUTRO', 'sem energia'),"
            " (100, 2, 8, now() - interval 1 hour, now() - interval 30 minute, 'PECAS', null),"
            " (100, 2, 8, now() - interval 20 minute, null, null, null)"));
        const QString table = db->rows(QStringLiteral("show create table mecavant_timelog")).first().at(1);
        if (!tableThere)
            db->exec(QStringLiteral("drop table mecavant_timelog"));
        const auto restore = qScopeGuard([&] {
            if (!tableThere)
                db->exec(table);
        });

        model->refresh();
        QStringList shown = descriptions();
        shown.sort();
        QCOMPARE(shown,
            tableThere ? (QStringList { "PAUSADO: Outro motivo: sem energia\nFreio chiando", "Troca de óleo" })
                       : (QStringList { "Freio chiando", "Troca de óleo" }));
        QCOMPARE(
            model->problems().fieldText(problemRow(1), QStringLiteral("descricao")), QStringLiteral("Freio chiando"));
        model->refresh();
        QCOMPARE(descriptions().size(), 2);
    }

    void jobForAnOpenProblem()
    {
        model->refresh();
        const int row = problemRow(2);
        QVERIFY(row >= 0);
        ScriptedPrompter &messages = scriptedPrompter().reset();
        const std::optional<JobRef> job = model->jobFor(row);
        QVERIFY(messages.texts().isEmpty());
        QVERIFY(job);
        QCOMPARE(job->order, 100);
        QCOMPARE(job->problem, 2);
        QCOMPARE(job->description, QStringLiteral("Troca de óleo"));
        // The header as the board's grid shows the order.
        const ResultModel &orders = model->orders();
        QCOMPARE(job->header.number, orders.cellText(0, 1));
        QCOMPARE(job->header.number, QStringLiteral("100"));
        QCOMPARE(job->header.plate, QStringLiteral("ABC-1234"));
        QCOMPARE(job->header.make, QStringLiteral("VW"));
        QCOMPARE(job->header.model, QStringLiteral("GOL 1.0"));
        QCOMPARE(job->header.year, QStringLiteral("2012"));
        QCOMPARE(job->header.colour, QStringLiteral("PRATA"));
        QCOMPARE(job->header.customer, QStringLiteral("MARIA"));
        QCOMPARE(job->header.entered, orders.cellText(0, 0));
        QCOMPARE(job->header.due, orders.cellText(0, 8));
        QVERIFY(!job->header.due.isEmpty());
        // The re-check asked the server about that problem, its code bound.
        QCOMPARE(
            sent.last().first, QStringLiteral("select * from problemaitens\nwhere dtfim is null\nand codproblema=?"));
        QCOMPARE(sent.last().second, QVariantList { 2LL });
    }

    void jobForAProblemOfTheSecondOrder()
    {
        model->refresh();
        model->selectOrder(1);
        const std::optional<JobRef> job = model->jobFor(0);
        QVERIFY(job);
        QCOMPARE(job->order, 200);
        QCOMPARE(job->problem, 4);
        QCOMPARE(job->header.plate, QStringLiteral("XYZ-9876"));
        QCOMPARE(job->header.due, QString());
        QCOMPARE(job->description, QStringLiteral("Farol queimado"));
    }

    void jobWithoutProblemsIsRefused()
    {
        ScriptedPrompter &messages = scriptedPrompter().reset();
        model->setSession({}); // nobody logged in: nothing listed
        model->refresh();
        QVERIFY(!model->jobFor(0));
        QCOMPARE(messages.texts(), QStringList { QStringLiteral("Não registros de defeitos") });
        QCOMPARE(messages.messages().first().caption, QStringLiteral("Atenção"));
        QCOMPARE(messages.messages().first().kind, Prompter::Kind::Warning);
        QVERIFY(sent.isEmpty());
    }

    // Another terminal finished the problem after the last refresh: the
    // choice is refused and the list read again, where the order is gone.
    void jobOfAProblemFinishedMeanwhileIsRefused()
    {
        model->refresh();
        model->jobWindowOpening(); // the timer is off
        db->exec(QStringLiteral("update problemaitens set dtfim = curdate() where numped = 100"));
        ScriptedPrompter &messages = scriptedPrompter().reset();
        QVERIFY(!model->jobFor(0));
        QCOMPARE(messages.texts(), QStringList { QStringLiteral("Este serviço já está sendo executado") });
        QCOMPARE(messages.messages().first().kind, Prompter::Kind::Warning);
        QCOMPARE(model->orderCountText(), QStringLiteral("QUANTIDADE 01"));
        QCOMPARE(model->orders().fieldText(0, QStringLiteral("numped")), QStringLiteral("200"));
        QVERIFY(model->refreshTimer().isActive());
    }

    // The refresh timer through a job: off while the job window is open, on
    // again with the list read anew once it reports how it closed.
    void timerRestsWhileTheJobWindowIsOpen()
    {
        model->refresh();
        model->selectOrder(1);
        QVERIFY(model->refreshTimer().isActive());
        model->jobWindowOpening();
        QVERIFY(!model->refreshTimer().isActive());
        db->exec(QStringLiteral("update problemaitens set dtfim = curdate() where numped = 200"));
        model->jobWindowClosed();
        QVERIFY(model->refreshTimer().isActive());
        QCOMPARE(model->orders().rowCount(), 1);
        QCOMPARE(model->currentOrder(), 0);
        QCOMPARE(descriptions().size(), 2);
    }

    // Any key switches the timer on, also with nobody logged in (whose next
    // tick switches it off again).
    void anyKeySwitchesTheTimerOn()
    {
        model->setSession({});
        model->keyPressed();
        QVERIFY(model->refreshTimer().isActive());
        model->refresh();
        QVERIFY(!model->refreshTimer().isActive());
    }

    void exitAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Sim") << true;
        QTest::newRow("Não") << false;
    }

    void exitAsksFirst()
    {
        QFETCH(bool, yes);
        ScriptedPrompter &messages = scriptedPrompter().reset();
        messages.answer(yes);
        QCOMPARE(model->confirmExit(), yes);
        QCOMPARE(messages.texts(), QStringList { QStringLiteral("Deseja fechar o aplicativo?") });
        QCOMPARE(messages.messages().first().kind, Prompter::Kind::Question);
        QCOMPARE(messages.messages().first().caption, QStringLiteral("Atenção"));
    }

    void leavingPausesTheRunningRepair_data()
    {
        QTest::addColumn<QString>("running"); // whose stretch runs: "mine", "another's"
        QTest::addColumn<bool>("yes");
        QTest::newRow("mine, Sim") << "mine" << true;
        QTest::newRow("mine, Não") << "mine" << false;
        QTest::newRow("another mechanic's") << "another's" << true;
    }

    // Logging off or leaving with a stretch running asks whether to pause it
    // for the end of the shift; another mechanic's is none of his business.
    void leavingPausesTheRunningRepair()
    {
        QFETCH(QString, running);
        QFETCH(bool, yes);
        db->exec(QStringLiteral("delete from mecavant_timelog"));
        db->exec(QStringLiteral("update problemaitens set dtinicio=curdate() where codproblema=2"));
        db->exec(QStringLiteral("insert into mecavant_timelog (numped, codproblema, codusur, inicio) values"
                                " (100, 2, %1, now() - interval 1 hour)")
                     .arg(running == QLatin1String("mine") ? 7 : 8));
        ScriptedPrompter &messages = scriptedPrompter().reset();
        messages.answer(yes);

        model->leaveWork();

        const bool asked = running == QLatin1String("mine");
        QCOMPARE(messages.texts(),
            asked ? QStringList { QStringLiteral("O conserto de um problema da OS 100 está em andamento com você.\r"
                                                 "Deseja pausá-lo (fim do turno)?") }
                  : QStringList());
        QCOMPARE(db->rows(QStringLiteral("select coalesce(motivo, '-'), fim is null from mecavant_timelog")),
            (QList<QStringList> { asked && yes ? QStringList { "TURNO", "0" } : QStringList { "-", "1" } }));
    }
};

MECAVANT_TEST_MAIN(BoardModelTest)
#include "tst_BoardModel.moc"
