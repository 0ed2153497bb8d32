/*
 * Exercises JobModel's start and finish, and JobStore's finish, against a real test database. Each
 * test seeds an order, its problems and items through the JobFixture helpers, and opens a job as
 * the mechanic named awkwardName. It queues answers on the scripted prompter, runs one action,
 * then reads back problemaitens, pedido, pedidoitens and imprimir to compare with the expected
 * rows. The outcome, the prompter's texts and the three flags from actions() are checked together,
 * so a change in wording, in message order or in what is written fails the test. init clears the
 * orders before each test, and cleanup drops any statement trace left on the shared connection.
 */
#include "platform/data/Connection.h"
#include "platform/data/ConnectionSetup.h"
#include "platform/data/Prompter.h"
#include "platform/data/Statement.h"
#include "tests/job/JobFixture.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestContext.h"
#include "tests/support/TestMain.h"

#include <QScopeGuard>
#include <memory>

using namespace JobFixture;

// Starting and finishing a repair: the confirmations, what each leaves in the
// database, the closing of the order for pickup, and that an error half-way
// leaves nothing of the action behind.
class StartFinishTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    // Owns the connection every job from open() uses; it is created after loadWorkshop, so it
    // connects to a loaded schema.
    std::unique_ptr<TestContext> context;

    // A login name with a quote, a backslash and an accent, stored as typed.
    const QString awkwardName = QStringLiteral("D'ÁVILA \\ 2");

    // Ten columns per row: status, codusur, usuario, a today-check on dtinicio, a set-check on
    // hrinicio, CodBox, codusurFim, usuarioFim, a today-check on dtfim and a set-check on hrfim.
    // As the expected lists show, nulls read as "<null>" and the comparisons as "0"/"1". A null
    // dtinicio therefore gives "<null>" for its check but "0" for hrinicio's. Example: a problem
    // just started by user 7 reads {"M","7",name,"1","1","1","<null>","<null>","<null>","0"}.
    QList<QStringList> problem(int codproblema)
    {
        return db->rows(QStringLiteral("select status, codusur, usuario, dtinicio = curdate(), hrinicio is not null,"
                                       " CodBox, codusurFim, usuarioFim, dtfim = curdate(), hrfim is not null"
                                       " from problemaitens where codproblema=%1")
                            .arg(codproblema));
    }

    // Tests index this row: 0 status, 1 dtconclusaoos, 2 usuarioaguardaretirada (the pickup note),
    // 3 and 4 the two user codes, 5 chamarcliente.
    QList<QStringList> order(int numped)
    {
        return db->rows(QStringLiteral("select status, dtconclusaoos, usuarioaguardaretirada,"
                                       " codusuarioaguadaretirarada, codfuncfechaos, chamarcliente"
                                       " from pedido where numped=%1")
                            .arg(numped));
    }

    // The pedido row of an order as addOrder leaves it; comparing against it proves an action
    // wrote nothing to the order.
    const QStringList untouchedOrder { "A", "<null>", "<null>", "<null>", "<null>", "0" };

    // Every job here runs as the mechanic with awkwardName, so usuario, usuarioFim and the pickup
    // note all show whether the name was stored verbatim.
    std::unique_ptr<OpenJob> open(int numped, int codproblema)
    {
        return std::make_unique<OpenJob>(context->connection, job(numped, codproblema), mechanic(awkwardName));
    }

private Q_SLOTS:
    // One database for the whole class, loaded once; the tests stay apart by using distinct order
    // and problem numbers and by init's clearOrders.
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>(QStringLiteral("start_finish"));
        loadWorkshop(*db);
        context = std::make_unique<TestContext>();
    }

    // Runs before each test, so rows from the previous test's orders do not reach the next one's
    // queries.
    void init() { clearOrders(*db); }

    // The trace lambda in finishCommittedThenTheDatesFail captures locals by reference; clearing
    // it here keeps it from running after that test has returned, even if the test stopped early.
    void cleanup() { context->connection.setStatementTrace({}); }

    // With no item on the problem, start warns before any confirmation and returns NoItems, and
    // nothing is written.
    void startWithoutItems()
    {
        addOrder(*db, 6001);
        addProblem(*db, 61, 6001);
        ScriptedPrompter &messages = scriptedPrompter().reset();
        const auto job = open(6001, 61);

        QCOMPARE(job->model.start(), JobModel::StartOutcome::NoItems);

        QCOMPARE(messages.texts(), QStringList { QStringLiteral("Não tem itens lançados na OS") });
        QCOMPARE(messages.messages().first().kind, Prompter::Kind::Warning);
        QCOMPARE(messages.messages().first().caption, QStringLiteral("Atenção"));
        // The first five columns only: status, codusur and usuario stay null, the dtinicio check
        // is null because the date is, and hrinicio is unset.
        QCOMPARE(problem(61).first().mid(0, 5), (QStringList { "<null>", "<null>", "<null>", "<null>", "0" }));
        QCOMPARE(actions(job->model), (QList<bool> { true, true, true }));
    }

    // Declining the start confirmation must write nothing: no imprimir row, and the item keeps
    // impresso 'N'.
    void startAnsweredNo()
    {
        addOrder(*db, 6002);
        addProblem(*db, 62, 6002);
        addItem(*db, 21, 6002, 62, 1);
        ScriptedPrompter &messages = scriptedPrompter().reset();
        messages.answer(false);
        const auto job = open(6002, 62);

        QCOMPARE(job->model.start(), JobModel::StartOutcome::Declined);

        QCOMPARE(messages.texts(), QStringList { QStringLiteral("Deseja INICIAR o serviço agora?") });
        QCOMPARE(messages.messages().first().kind, Prompter::Kind::Question);
        QCOMPARE(problem(62).first().first(), QStringLiteral("<null>"));
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from imprimir")).toInt(), 0);
        QCOMPARE(db->scalar(QStringLiteral("select impresso from pedidoitens where coditem=21")).toString(),
            QStringLiteral("N"));
        QCOMPARE(actions(job->model), (QList<bool> { true, true, true }));
    }

    // Item 32 carries product code 20 and the extra "0" argument; both items must be queued for
    // printing.
    void startConfirmed()
    {
        addOrder(*db, 6003);
        addProblem(*db, 63, 6003);
        addItem(*db, 31, 6003, 63, 1);
        addItem(*db, 32, 6003, 63, 20, QStringLiteral("0"));
        ScriptedPrompter &messages = scriptedPrompter().reset();
        const auto job = open(6003, 63);
        // Every item is moved to bay 9 after the job is open; the rows below show that start
        // writes the job's bay 1 back on both.
        db->exec(QStringLiteral("update pedidoitens set codbox=9")); // another bay took them meanwhile

        QCOMPARE(job->model.start(), JobModel::StartOutcome::Started);

        QCOMPARE(messages.texts(), QStringList { QStringLiteral("Deseja INICIAR o serviço agora?") });
        // Status "M", codusur 7 from mechanic(), the name as typed, today's date, a time and
        // CodBox 1; the finish columns stay empty.
        QCOMPARE(problem(63).first(),
            (QStringList { "M", "7", awkwardName, "1", "1", "1", "<null>", "<null>", "<null>", "0" }));
        // Start writes codbox 1 and impresso 'S' on every item of the problem.
        QCOMPARE(db->rows(QStringLiteral("select coditem, codbox, impresso from pedidoitens order by coditem")),
            (QList<QStringList> { { "31", "1", "S" }, { "32", "1", "S" } }));
        // One queue row per item, keyed by product code 1 and 20, with impressao 'N' and the
        // problem's code 63.
        QCOMPARE(db->rows(QStringLiteral("select numped, codprod, impressao, CodProblema from imprimir"
                                         " order by codprod")),
            (QList<QStringList> { { "6003", "1", "N", "63" }, { "6003", "20", "N", "63" } }));
        // Only start turns off after a successful start.
        QCOMPARE(actions(job->model), (QList<bool> { false, true, true }));
    }

    // Another problem of the order, of another bay, is still open: only the
    // problem is finished, without a message.
    void finishWithAnotherProblemOpen()
    {
        // The fourth argument puts problem 64 in bay 1 and 65 in bay 2; 65 stays open, so the
        // order must not close.
        addOrder(*db, 6004);
        addProblem(*db, 64, 6004, 1);
        addProblem(*db, 65, 6004, 2);
        addItem(*db, 41, 6004, 64, 1);
        ScriptedPrompter &messages = scriptedPrompter().reset();
        const auto job = open(6004, 64);

        QCOMPARE(job->model.finish(), FinishOutcome::Finished);

        QCOMPARE(messages.texts(), QStringList { QStringLiteral("Deseja FINALIZAR o serviço agora?") });
        const QStringList finished = problem(64).first();
        QCOMPARE(finished.at(0), QStringLiteral("F"));
        // From column 6: codusurFim 7, usuarioFim as typed, dtfim today and hrfim set.
        QCOMPARE(finished.mid(6), (QStringList { "7", awkwardName, "1", "1" }));
        QCOMPARE(problem(65).first().at(0), QStringLiteral("<null>"));
        QCOMPARE(order(6004).first(), untouchedOrder);
        // After a finish the second flag, finish, is off while the other two stay on.
        QCOMPARE(actions(job->model), (QList<bool> { true, false, true }));
    }

    // The last open problem: the order is closed for pickup and flagged for a
    // call, committed before the message waits for its OK.
    void finishOfTheLastProblem()
    {
        addOrder(*db, 6005);
        addProblem(*db, 66, 6005);
        addItem(*db, 51, 6005, 66, 1);
        // A second problem row that has dtfim set but no status; the order still closes, so the
        // rule for an open problem goes by its dates here, not by status.
        db->exec(QStringLiteral("insert into problemaitens (numped, descricao, dtinicio, dtfim)"
                                " values (6005, 'feito antes', curdate(), curdate())"));
        ScriptedPrompter &messages = scriptedPrompter().reset();
        const auto job = open(6005, 66);
        QList<QStringList> seenDuringMessage;
        // The hook reads pedido through the test's own db session while the Information message is
        // shown; it sees "R" and "1" only if the closing was already committed.
        messages.whileShown([&](const Prompter::Message &message) {
            if (message.kind == Prompter::Kind::Information)
                seenDuringMessage = db->rows(QStringLiteral("select status, chamarcliente from pedido"));
        });

        const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
        const FinishOutcome outcome = job->model.finish();
        const QDateTime after = QDateTime::currentDateTime().addMSecs(1000);

        QCOMPARE(outcome, FinishOutcome::VehicleReady);
        QCOMPARE(seenDuringMessage, (QList<QStringList> { { "R", "1" } }));
        QCOMPARE(problem(66).first().at(0), QStringLiteral("F"));
        const QStringList closed = order(6005).first();
        QCOMPARE(closed.at(0), QStringLiteral("R"));
        QCOMPARE(closed.at(1), QDate::currentDate().toString(Qt::ISODate));
        // From column 3: both user codes are 7 and chamarcliente is 1.
        QCOMPARE(closed.mid(3), (QStringList { "7", "7", "1" }));
        // The pickup note is built as name, " - ", the short date, " - ", then the time; for
        // example awkwardName followed by today's short date, with the time parsed after the
        // second separator.
        const QString head
            = awkwardName + QStringLiteral(" - ") + shortDateText(QDate::currentDate()) + QStringLiteral(" - ");
        QVERIFY2(closed.at(2).startsWith(head), qPrintable(closed.at(2)));
        const QTime noted = QTime::fromString(closed.at(2).mid(head.size()), longTimeFormat());
        QVERIFY2(noted.isValid(), qPrintable(closed.at(2)));
        QVERIFY(noted >= before.time().addSecs(-1) && noted <= after.time());
    }

    // The message and its caption; a problem never started is finished
    // without a start, and nothing is queued.
    void finishOfAProblemNeverStarted()
    {
        // No item and never started: finish still succeeds and closes the order, since this is its
        // only problem.
        addOrder(*db, 6006);
        addProblem(*db, 67, 6006);
        ScriptedPrompter &messages = scriptedPrompter().reset();
        const auto job = open(6006, 67);

        QCOMPARE(job->model.finish(), FinishOutcome::VehicleReady);

        QCOMPARE(messages.texts(),
            (QStringList { QStringLiteral("Deseja FINALIZAR o serviço agora?"),
                QStringLiteral("Veículo já pode ser entrege ao cliente") }));
        QCOMPARE(messages.messages().at(1).kind, Prompter::Kind::Information);
        QCOMPARE(messages.messages().at(1).caption, QStringLiteral("Atenção"));
        // Start columns stay null with their checks 0, CodBox keeps the value addProblem gave it,
        // and only the finish columns are written.
        QCOMPARE(problem(67).first(),
            (QStringList { "F", "<null>", "<null>", "<null>", "0", "0", "7", awkwardName, "1", "1" }));
        // A finish queues nothing for printing.
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from imprimir")).toInt(), 0);
    }

    // Declining the finish confirmation leaves the problem, the order and the actions as they
    // were.
    void finishAnsweredNo()
    {
        addOrder(*db, 6007);
        addProblem(*db, 68, 6007);
        ScriptedPrompter &messages = scriptedPrompter().reset();
        messages.answer(false);
        const auto job = open(6007, 68);

        QCOMPARE(job->model.finish(), FinishOutcome::Declined);

        QCOMPARE(messages.texts(), QStringList { QStringLiteral("Deseja FINALIZAR o serviço agora?") });
        QCOMPARE(problem(68).first().at(0), QStringLiteral("<null>"));
        QCOMPARE(order(6007).first(), untouchedOrder);
        QCOMPARE(actions(job->model), (QList<bool> { true, true, true }));
    }

    // Another bay started or finished the problem after this job was opened:
    // the action writes nothing, says so, and the actions follow the database.
    void problemChangedMeanwhile_data()
    {
        QTest::addColumn<bool>("finish");
        QTest::addColumn<QString>("otherBay");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QList<bool>>("actionsAfter");
        // These stand for another bay's start by user 99 in bay 2, and another bay's finish.
        // Neither has a where clause, so they touch every problemaitens row.
        const QString started = QStringLiteral("update problemaitens set status='M', dtinicio=curdate(),"
                                               " hrinicio=curtime(), codusur=99, usuario='OUTRO', CodBox=2");
        const QString finished = QStringLiteral("update problemaitens set status='F', dtfim=curdate(),"
                                                " hrfim=curtime(), codusurFim=99, usuarioFim='OUTRO'");
        QTest::newRow("start after a start")
            << false << started << QStringLiteral("Este serviço já está sendo executado")
            << QList<bool> { false, true, true };
        // A start that finds the problem finished gets the same "already running" message; the
        // flags then match those after any finish in this file.
        QTest::newRow("start after a finish")
            << false << finished << QStringLiteral("Este serviço já está sendo executado")
            << QList<bool> { true, false, true };
        // A finish that found the problem finished leaves the state as it was:
        // its window closes as after any finish.
        QTest::newRow("finish after a finish")
            << true << finished << QStringLiteral("Este serviço já foi finalizado") << QList<bool> { true, true, true };
    }

    void problemChangedMeanwhile()
    {
        QFETCH(bool, finish);
        QFETCH(QString, otherBay);
        QFETCH(QString, message);
        QFETCH(QList<bool>, actionsAfter);
        addOrder(*db, 6010);
        addProblem(*db, 70, 6010);
        addItem(*db, 71, 6010, 70, 1);
        ScriptedPrompter &messages = scriptedPrompter().reset();
        const auto job = open(6010, 70);
        db->exec(otherBay);
        // A queue row from the other bay, added after opening, lets the test check that the
        // refused action neither deletes nor rewrites imprimir.
        db->exec(QStringLiteral("insert into imprimir (numped, codprod, impressao, qtde, Box, CodProblema)"
                                " values (6010, 1, 'N', 1, 'BOX 02', 70)"));
        // Snapshot of the other bay's writes; the refused action must leave it exactly as it is.
        const QList<QStringList> before = problem(70);

        if (finish)
            QCOMPARE(job->model.finish(), FinishOutcome::AlreadyFinished);
        else
            QCOMPARE(job->model.start(), JobModel::StartOutcome::AlreadyRunning);

        // The refusal comes after the confirmation, as the second message, and is a Warning.
        QCOMPARE(messages.texts(),
            (QStringList { finish ? QStringLiteral("Deseja FINALIZAR o serviço agora?")
                                  : QStringLiteral("Deseja INICIAR o serviço agora?"),
                message }));
        QCOMPARE(messages.messages().at(1).kind, Prompter::Kind::Warning);
        QCOMPARE(problem(70), before);
        QCOMPARE(order(6010).first(), untouchedOrder);
        QCOMPARE(db->rows(QStringLiteral("select Box from imprimir")), (QList<QStringList> { { "BOX 02" } }));
        QCOMPARE(db->scalar(QStringLiteral("select impresso from pedidoitens where coditem=71")).toString(),
            QStringLiteral("N"));
        QCOMPARE(actions(job->model), actionsAfter);
    }

    // The finish is committed, then reading the dates again fails: the
    // person is told once that the list could not be refreshed, never that
    // the finish failed, and the state shows the finish all the same.
    void finishCommittedThenTheDatesFail()
    {
        // The problem has no item and is the order's only one, so the finish also closes the order
        // before its dates are read again.
        addOrder(*db, 6011);
        addProblem(*db, 72, 6011);
        ScriptedPrompter &messages = scriptedPrompter().reset();
        const auto job = open(6011, 72);
        bool broken = false;
        // The trace sees each statement with its parameters. Renaming the table at the first
        // re-read of the dates makes that read fail after the finish has been committed.
        context->connection.setStatementTrace([&](const QString &statement, const QList<QVariant> &) {
            if (!broken && statement.startsWith(QLatin1String("select dtinicio,dtfim from problemaitens"))) {
                // The flag limits the rename to one; a second rename would find the table already
                // gone.
                broken = true;
                db->exec(QStringLiteral("rename table problemaitens to problemas_fora"));
            }
        });

        const FinishOutcome outcome = job->model.finish();
        // The trace is removed and the table renamed back before any check, so a failing check
        // cannot leave the schema broken for later tests.
        context->connection.setStatementTrace({});
        db->exec(QStringLiteral("rename table problemas_fora to problemaitens"));

        QVERIFY(broken);
        QCOMPARE(outcome, FinishOutcome::VehicleReady);
        QCOMPARE(messages.texts(),
            (QStringList { QStringLiteral("Deseja FINALIZAR o serviço agora?"),
                QStringLiteral("Veículo já pode ser entrege ao cliente"),
                QStringLiteral(
                    "Não foi possível atualizar a lista agora; ela será atualizada assim que a conexão voltar.") }));
        // The third message, the refresh failure, is a Warning; the finish's own Information
        // message comes before it.
        QCOMPARE(messages.messages().at(2).kind, Prompter::Kind::Warning);
        QCOMPARE(problem(72).first().at(0), QStringLiteral("F"));
        QCOMPARE(order(6011).first().at(0), QStringLiteral("R"));
        QCOMPARE(order(6011).first().at(5), QStringLiteral("1"));
        // The flags follow the finish even though the re-read failed.
        QCOMPARE(actions(job->model), (QList<bool> { true, false, true }));
    }

    // The finish of an order's last problem as the server received it from
    // the terminal's session: the claim on the terminal's own table, and on
    // the workshop's tables exactly the finish's statements, which other
    // programs see through triggers and the binary log.
    void finishSendsOnlyItsDocumentedStatements()
    {
        addOrder(*db, 6012);
        addProblem(*db, 73, 6012);
        // The store is built on the shared connection, which is then closed so the next statement
        // opens a fresh session.
        JobStore store(context->connection);
        // A new session: the server logs the values of a statement's
        // executions only where it was prepared while the log was on, and the
        // session keeps what earlier tests prepared.
        context->connection.close();
        // connection_id() of the new session gives the thread id used to pick this session's rows
        // out of mysql.general_log.
        Statement session(
            context->connection, QStringLiteral("session"), QStringLiteral("select connection_id() as id"));
        session.open();
        const QString thread = session.text(0, QStringLiteral("id"));
        // The current log_output is saved so the guard can restore it.
        const QString logOutput = db->scalar(QStringLiteral("select @@global.log_output")).toString();
        db->exec(QStringLiteral("SET GLOBAL log_output='TABLE'"));
        db->exec(QStringLiteral("SET GLOBAL general_log=1"));
        // The guard turns the log off, restores log_output and empties the log table even when a
        // check returns early.
        const auto logOff = qScopeGuard([&] {
            db->exec(QStringLiteral("SET GLOBAL general_log=0"));
            db->exec(QStringLiteral("SET GLOBAL log_output='%1'").arg(logOutput));
            db->exec(QStringLiteral("TRUNCATE TABLE mysql.general_log"));
        });

        QCOMPARE(store.finish(job(6012, 73), mechanic()), FinishOutcome::VehicleReady);
        // Prepared statements are logged as they ran, with their values.
        QStringList sent;
        // Only Query and Execute rows count, so prepare commands drop out; only each statement's
        // first line is kept, so multi-line statements compare by their opening text.
        for (const QStringList &row :
            db->rows(QStringLiteral("select convert(argument using utf8mb4) from mysql.general_log"
                                    " where thread_id=%1 and command_type in ('Query', 'Execute')"
                                    " order by event_time")
                         .arg(thread)))
            sent << row.first().section(QLatin1Char('\n'), 0, 0);
        // In order: a serializable transaction, the read of the dates with a count of stretches,
        // the claim insert, the problem update, the query for the order's problems, the order
        // closing, the customer call and the commit.
        QCOMPARE(sent,
            (QStringList { "SET TRANSACTION ISOLATION LEVEL SERIALIZABLE", "BEGIN WORK",
                "select p.dtinicio, p.dtfim, count(t.id) as trechos,",
                "insert into mecavant_finishclaim (numped, claims) values (6012, 1)", "update problemaitens set ",
                "select codproblema from problemaitens where numped=6012", "update pedido set status='R'",
                "update pedido set chamarcliente=true ", "COMMIT" }));
        // The claim took effect: a failed one would be logged all the same.
        QCOMPARE(db->rows(QStringLiteral("select claims from mecavant_finishclaim where numped=6012")),
            (QList<QStringList> { { "1" } }));
    }

    void finishWithoutTheClaim_data()
    {
        QTest::addColumn<QString>("account"); // empty: the test's own
        QTest::addColumn<int>("droppedBefore"); // the finish before which the table goes; -1: it stays
        QTest::newRow("table missing") << QString() << 0;
        QTest::newRow("table dropped after a claim") << QString() << 1;
        // This account gets only select and update on pedido and problemaitens, so it cannot write
        // the claim table.
        QTest::newRow("an account that may not write it") << QStringLiteral("box_sem_claim") << -1;
    }

    // Where the claim table is missing, or the account may not write it, the
    // finish goes on without the claim: the order's last two problems,
    // finished one after the other, conclude the order.
    void finishWithoutTheClaim()
    {
        QFETCH(QString, account);
        QFETCH(int, droppedBefore);
        addOrder(*db, 6013);
        addProblem(*db, 74, 6013);
        addProblem(*db, 75, 6013);
        ConnectionSettings settings = ConnectionSettings::fromEnvironment();
        settings.host = QStringLiteral("127.0.0.1");
        if (!account.isEmpty()) {
            // create or replace lets a run reuse the account name if an earlier run stopped before
            // its guard dropped it.
            db->exec(QStringLiteral("create or replace user '%1'@'127.0.0.1' identified by 'senha-box'").arg(account));
            for (const QString &table : { QStringLiteral("pedido"), QStringLiteral("problemaitens") })
                db->exec(QStringLiteral("grant select, update on `%1`.%2 to '%3'@'127.0.0.1'")
                             .arg(db->name(), table, account));
            settings.user = account;
            settings.password = QStringLiteral("senha-box");
        }
        // The table's create statement is saved so the guard can recreate it after a drop.
        const QString claimTable = db->rows(QStringLiteral("show create table mecavant_finishclaim")).first().at(1);
        const auto restore = qScopeGuard([&] {
            if (droppedBefore >= 0)
                db->exec(claimTable);
            if (!account.isEmpty())
                db->exec(QStringLiteral("drop user '%1'@'127.0.0.1'").arg(account));
        });
        Connection connection(settings);
        installUpkeep(connection);
        connection.ensureConnected();
        JobStore store(connection);

        QList<FinishOutcome> outcomes;
        // Iteration 0 finishes problem 74 and iteration 1 finishes 75. droppedBefore 0 drops the
        // table before either finish, 1 drops it after the first claim, and -1 keeps it.
        for (int finish = 0; finish < 2; ++finish) {
            if (finish == droppedBefore)
                db->exec(QStringLiteral("drop table mecavant_finishclaim"));
            outcomes << store.finish(job(6013, 74 + finish), mechanic());
        }

        // The first finish leaves 75 open; the second finds no open problem left and concludes the
        // order.
        QCOMPARE(outcomes, (QList<FinishOutcome> { FinishOutcome::Finished, FinishOutcome::VehicleReady }));
        QCOMPARE(problem(74).first().at(0), QStringLiteral("F"));
        QCOMPARE(problem(75).first().at(0), QStringLiteral("F"));
        const QStringList concluded = order(6013).first();
        QCOMPARE(concluded.at(0), QStringLiteral("R"));
        QCOMPARE(concluded.at(5), QStringLiteral("1"));
    }

    void errorHalfWay_data()
    {
        QTest::addColumn<bool>("finish");
        QTest::addColumn<QString>("breakIt");
        QTest::addColumn<QString>("repairIt");
        // The queue insert fails after the problem, the items' bay, the dates
        // and the queue's delete were written.
        QTest::newRow("start, queue insert") << false << QStringLiteral("alter table imprimir drop column Box")
                                             << QStringLiteral("alter table imprimir add column Box varchar(40) null");
        // The customer call fails after the problem's finish and the order's
        // closing were written.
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
        // An existing queue row for the problem; a half-done start would have deleted it before
        // failing.
        db->exec(QStringLiteral("insert into imprimir (numped, codprod, impressao, qtde, Box, CodProblema)"
                                " values (6008, 1, 'N', 1, 'BOX 01', 69)"));
        ScriptedPrompter &messages = scriptedPrompter().reset();
        const auto job = open(6008, 69);
        // The schema is broken only after the job is opened, so the model loads normally and fails
        // inside the action.
        db->exec(breakIt);

        // errorOf runs the action and returns its error text; the check below requires it to be
        // non-empty.
        const QString error = errorOf([&] {
            if (finish)
                job->model.finish();
            else
                job->model.start();
        });
        // The schema is repaired before any check, so a failing check cannot leave it broken for
        // later tests.
        db->exec(repairIt);

        QVERIFY(!error.isEmpty());
        // Only the confirmation was shown; the failure came back as an error, not as a prompter
        // message.
        QCOMPARE(messages.messages().size(), 1);
        // Every column is as addProblem left it, so nothing written before the failing statement
        // survived.
        QCOMPARE(problem(69).first(),
            (QStringList { "<null>", "<null>", "<null>", "<null>", "0", "0", "<null>", "<null>", "<null>", "0" }));
        QCOMPARE(order(6008).first(), untouchedOrder);
        QCOMPARE(db->rows(QStringLiteral("select impresso from pedidoitens")), (QList<QStringList> { { "N" } }));
        // The original queue row is still there, so the queue's delete was undone along with the
        // rest.
        QCOMPARE(db->rows(QStringLiteral("select impressao, CodProblema from imprimir")),
            (QList<QStringList> { { "N", "69" } }));
        QCOMPARE(actions(job->model), (QList<bool> { true, true, true }));
    }
};

MECAVANT_TEST_MAIN(StartFinishTest)
#include "tst_StartFinish.moc"
