/*
 * Tests the time log behind pause and resume. Each test seeds a problem and its stretches in
 * mecavant_timelog with direct SQL, opens a job through JobModel or calls JobStore's timeLog() on
 * a connection, then compares the outcome, the scripted prompter's texts, the stored stretches and
 * the five flags from buttons(). init clears the orders and resets the prompter before each test,
 * so a test can queue answers without a reset of its own. twoBaysAtOnce runs a second connection
 * on its own thread to race two bays on one problem and checks that the result matches one action
 * after the other.
 */
#include "job/JobModel.h"
#include "job/JobStore.h"
#include "platform/data/Connection.h"
#include "platform/data/ConnectionSetup.h"
#include "tests/job/JobFixture.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestContext.h"
#include "tests/support/TestMain.h"

#include <QScopeGuard>
#include <QThread>
#include <atomic>
#include <memory>

using namespace JobFixture;

namespace
{

// Prompter texts compared in several tests; refusals also checks message against alreadyFinished
// to choose the expected resume outcome.
const QString confirmStart = QStringLiteral("Deseja INICIAR o serviço agora?");
const QString alreadyPaused = QStringLiteral("Este serviço já está pausado");
const QString alreadyRunning = QStringLiteral("Este serviço já está sendo executado");
const QString alreadyFinished = QStringLiteral("Este serviço já foi finalizado");
const QString pausedRefusal = QStringLiteral("Este serviço está pausado. Retome o conserto antes de finalizá-lo.");

// %1 is the order number and %2 the phrase for the action; a \r splits the question into two
// lines. Example: leaveOtherJob(7005, "iniciar este") names OS 7005 and ends with "iniciar este?".
QString leaveOtherJob(int order, const QString &toDo)
{
    return QStringLiteral("O conserto de outro problema da OS %1 está em andamento com você.\rDeseja pausá-lo"
                          " (chamado para outro serviço) e %2?")
        .arg(order)
        .arg(toDo);
}

// Another mechanic, of bay 2.
Session electrician()
{
    // User 8 in bay 2, so the stretches this session writes read "8" and "2".
    Session session = mechanic(QStringLiteral("ELETRICISTA"));
    session.user = 8;
    session.bay = 2;
    return session;
}

// canStart, canFinish, canRequest, canPause, canResume.
QList<bool> buttons(const JobModel &model)
{
    return { model.canStart(), model.canFinish(), model.canRequest(), model.canPause(), model.canResume() };
}

} // namespace

Q_DECLARE_METATYPE(StopReason)

// Pausing and resuming a repair, and its time log: the buttons' rule, the
// stretches each action writes, the time worked across pauses, one job at a
// time per mechanic, the refusals, two bays at once, and a database whose
// table cannot be used.
class TimeLogTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    // Owns the connection the jobs and the main-thread store use; initTestCase connects it before
    // any test runs.
    std::unique_ptr<TestContext> context;

    // user, bay, reason, note, still running: every stretch of a problem,
    // oldest first.
    QList<QStringList> stretches(int codproblema)
    {
        // coalesce turns a null reason or note into "-", and the last column is "1" only for the
        // stretch still running.
        return db->rows(QStringLiteral("select codusur, codbox, coalesce(motivo, '-'), coalesce(observacao, '-'),"
                                       " fim is null from mecavant_timelog where codproblema=%1 order by id")
                            .arg(codproblema));
    }

    // A started problem whose stretches are given as SQL rows of (inicio,
    // fim, motivo); none: started before the log existed.
    void startedProblem(int numped, int codproblema, const QStringList &rows, const QString &started)
    {
        // The problem goes to bay 1 with item codproblema*10 (720 for 72), and is marked started
        // by user 7. started is an SQL expression used for both date() and time(). Each row fills
        // inicio, fim and motivo; for example "now() - interval 1 hour, null, null" is a running
        // stretch. An empty list leaves the problem with no stretch.
        addOrder(*db, numped);
        addProblem(*db, codproblema, numped, 1);
        addItem(*db, codproblema * 10, numped, codproblema, 1);
        db->exec(QStringLiteral("update problemaitens set status='M', codusur=7, usuario='MECANICO',"
                                " dtinicio=date(%1), hrinicio=time(%1) where codproblema=%2")
                     .arg(started)
                     .arg(codproblema));
        for (const QString &row : rows)
            db->exec(QStringLiteral("insert into mecavant_timelog (numped, codproblema, codusur, usuario, codbox,"
                                    " inicio, fim, motivo) values (%1, %2, 7, 'MECANICO', 1, %3)")
                         .arg(numped)
                         .arg(codproblema)
                         .arg(row));
    }

    std::unique_ptr<OpenJob> open(int numped, int codproblema, const Session &session = mechanic())
    {
        return std::make_unique<OpenJob>(context->connection, job(numped, codproblema), session);
    }

private Q_SLOTS:
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>(QStringLiteral("registro_tempo"));
        loadWorkshop(*db);
        context = std::make_unique<TestContext>();
        context->connection.ensureConnected();
    }

    void init()
    {
        clearOrders(*db);
        // The reset gives each test an empty prompter, so tests that take it without resetting see
        // only their own messages.
        scriptedPrompter().reset();
    }

    void buttonsFollowTheRepair_data()
    {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<QList<bool>>("expected");
        // An open stretch begun an hour ago: the problem is running.
        const QString running = QStringLiteral("now() - interval 1 hour, null, null");
        QTest::newRow("not started") << QString() << QList<bool> { true, true, true, false, false };
        QTest::newRow("running") << running << QList<bool> { false, true, true, true, false };
        QTest::newRow("paused") << QStringLiteral("now() - interval 1 hour, now(), 'PECAS'")
                                << QList<bool> { false, false, true, false, true };
        // "finished", "implied" and "missing" are keys read by the test below, not SQL; every
        // other non-empty value is used as one stretch row.
        QTest::newRow("finished") << QStringLiteral("finished") << QList<bool> { false, false, false, false, false };
        // Its first stretch runs from the start's date and time.
        QTest::newRow("started before the log existed")
            << QStringLiteral("implied") << QList<bool> { false, true, true, true, false };
        // No pause or resume; start and finish as the dates allow.
        QTest::newRow("table missing") << QStringLiteral("missing") << QList<bool> { false, true, true, false, false };
    }

    void buttonsFollowTheRepair()
    {
        QFETCH(QString, setUp);
        QFETCH(QList<bool>, expected);
        // Empty: an order with an unstarted problem. "implied" and "missing": started with no
        // stretch. "finished": a closed stretch and the problem's dates set. Otherwise setUp is
        // the only stretch.
        if (setUp.isEmpty()) {
            addOrder(*db, 7001);
            addProblem(*db, 71, 7001);
        } else if (setUp == QLatin1String("implied") || setUp == QLatin1String("missing")) {
            startedProblem(7001, 71, {}, QStringLiteral("now() - interval 1 hour"));
        } else if (setUp == QLatin1String("finished")) {
            startedProblem(7001, 71, { QStringLiteral("now() - interval 1 hour, now(), 'FINALIZADO'") },
                QStringLiteral("now() - interval 1 hour"));
            db->exec(QStringLiteral("update problemaitens set status='F', dtfim=curdate(), hrfim=curtime()"));
        } else {
            startedProblem(7001, 71, { setUp }, QStringLiteral("now() - interval 1 hour"));
        }
        // The create statement is saved before any drop, so the guard can recreate the table.
        const QString table = db->rows(QStringLiteral("show create table mecavant_timelog")).first().at(1);
        if (setUp == QLatin1String("missing"))
            db->exec(QStringLiteral("drop table mecavant_timelog"));
        const auto restore = qScopeGuard([&] {
            if (setUp == QLatin1String("missing"))
                db->exec(table);
        });

        const auto job = open(7001, 71);

        QCOMPARE(buttons(job->model), expected);
        // Only the "missing" row reports the time log as unusable.
        QCOMPARE(job->model.timeLogged(), setUp != QLatin1String("missing"));
        // Opening a job asks nothing in any of these states.
        QVERIFY(scriptedPrompter().messages().isEmpty());
    }

    // The stretches added up, the running one to now: a pause keeps what was
    // worked, and a resume counts on from there.
    void timeWorkedAddsUpAcrossPauses()
    {
        // Stretches of 5h→3h ago (2 h), 2h→90 min ago (30 min) and an open one from 10 min ago: 2
        // h 40 min in all.
        startedProblem(7002, 72,
            { QStringLiteral("now() - interval 5 hour, now() - interval 3 hour, 'PECAS'"),
                QStringLiteral("now() - interval 2 hour, now() - interval 90 minute, 'INTERVALO'"),
                QStringLiteral("now() - interval 10 minute, null, null") },
            QStringLiteral("now() - interval 5 hour"));
        const auto job = open(7002, 72);
        // (2·60 + 30 + 10)·60 = 9600 seconds.
        const qint64 expected = (2 * 60 + 30 + 10) * 60;
        // Two seconds of slack cover the time between the inserts and the read.
        QVERIFY2(qAbs(job->model.secondsWorked() - expected) <= 2, qPrintable(job->model.workedText()));
        QCOMPARE(job->model.workedText(), QStringLiteral("2 h 40 min"));
        QCOMPARE(job->model.stretches().rowCount(), 3);
        // Row 0 is the oldest stretch; its PECAS reason is shown as its text.
        QCOMPARE(job->model.stretches().fieldText(0, QStringLiteral("motivo_texto")),
            QStringLiteral("Aguardando peças ou serviços"));

        QCOMPARE(job->model.pause(StopReason::Break), PauseOutcome::Paused);
        const qint64 atPause = job->model.secondsWorked();
        QVERIFY(qAbs(atPause - expected) <= 3);
        // A wait of more than a second would show if the paused count still moved.
        QTest::qWait(1100);
        QCOMPARE(job->model.secondsWorked(), atPause);

        QCOMPARE(job->model.resume(), ResumeOutcome::Resumed);
        QVERIFY(job->model.secondsWorked() >= atPause);
        // QTRY waits until the count moves past atPause, so the resumed clock counts on from the
        // paused total.
        QTRY_VERIFY(job->model.secondsWorked() > atPause);
        // The resume adds a fourth stretch to the three seeded ones.
        QCOMPARE(job->model.stretches().rowCount(), 4);
    }

    // A problem started before the log existed worked from its start.
    void timeWorkedOfAProblemStartedBeforeTheLog()
    {
        // No stretch: the time worked comes from the start's date and time, 90 minutes ago.
        startedProblem(7003, 73, {}, QStringLiteral("now() - interval 90 minute"));
        const auto job = open(7003, 73);
        QCOMPARE(job->model.workedText(), QStringLiteral("1 h 30 min"));

        QCOMPARE(job->model.pause(StopReason::EndOfShift), PauseOutcome::Paused);
        // The pause writes the implied stretch, closed with TURNO for EndOfShift.
        QCOMPARE(stretches(73), (QList<QStringList> { { "7", "1", "TURNO", "-", "0" } }));
        // That stretch runs from the start to the pause: 90 minutes.
        QCOMPARE(
            db->scalar(QStringLiteral("select timestampdiff(minute, inicio, fim) from mecavant_timelog")).toInt(), 90);

        // Its start written by a clock ahead of the server's: nothing worked
        // yet, never less.
        startedProblem(7009, 79, {}, QStringLiteral("now() + interval 10 minute"));
        // A start ten minutes in the server's future gives "0 min".
        QCOMPARE(open(7009, 79)->model.workedText(), QStringLiteral("0 min"));
    }

    // The start opens the first stretch, a pause closes it with its reason,
    // a resume from another bay by another mechanic opens the next, the
    // finish closes the last; a paused repair is not finished.
    void aRepairFromStartToFinish()
    {
        addOrder(*db, 7004);
        addProblem(*db, 74, 7004);
        addItem(*db, 741, 7004, 74, 1);
        ScriptedPrompter &messages = scriptedPrompter();
        const auto first = open(7004, 74);
        QCOMPARE(first->model.start(), JobModel::StartOutcome::Started);
        // The start opens a running stretch for user 7 in bay 1.
        QCOMPARE(stretches(74), (QList<QStringList> { { "7", "1", "-", "-", "1" } }));
        QCOMPARE(buttons(first->model), (QList<bool> { false, true, true, true, false }));

        // A note with a comma and quotes must be stored as typed.
        QCOMPARE(first->model.pause(StopReason::Other, QStringLiteral("buscar a ferramenta, \"grande\"")),
            PauseOutcome::Paused);
        QCOMPARE(buttons(first->model), (QList<bool> { false, false, true, false, true }));
        messages.reset();
        // Finishing while paused is refused after the confirmation: dtfim stays null and no claim
        // row is written.
        QCOMPARE(first->model.finish(), FinishOutcome::Paused);
        QCOMPARE(
            messages.texts(), (QStringList { QStringLiteral("Deseja FINALIZAR o serviço agora?"), pausedRefusal }));
        QCOMPARE(db->scalar(QStringLiteral("select dtfim is null from problemaitens where codproblema=74")).toInt(), 1);
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from mecavant_finishclaim where numped=7004")).toInt(), 0);

        // A second window as the electrician resumes in bay 2.
        const auto second = open(7004, 74, electrician());
        QCOMPARE(second->model.resume(), ResumeOutcome::Resumed);
        QCOMPARE(second->model.finish(), FinishOutcome::VehicleReady);
        // The pause closed the first stretch with OUTRO and its note; the finish closed the
        // electrician's stretch with FINALIZADO.
        QCOMPARE(stretches(74),
            (QList<QStringList> {
                { "7", "1", "OUTRO", "buscar a ferramenta, \"grande\"", "0" }, { "8", "2", "FINALIZADO", "-", "0" } }));
        QCOMPARE(second->model.stretches().fieldText(0, QStringLiteral("motivo_texto")),
            QStringLiteral("Outro motivo: buscar a ferramenta, \"grande\""));
    }

    void oneJobAtATime_data()
    {
        QTest::addColumn<bool>("resume");
        QTest::addColumn<bool>("yes");
        QTest::newRow("start, pause the other") << false << true;
        QTest::newRow("start, keep the other") << false << false;
        QTest::newRow("resume, pause the other") << true << true;
        QTest::newRow("resume, keep the other") << true << false;
    }

    // Starting or resuming a problem while the mechanic works on another asks
    // whether to pause that one, and does both or neither.
    void oneJobAtATime()
    {
        QFETCH(bool, resume);
        QFETCH(bool, yes);
        // Problem 75 is running for user 7, the same user mechanic() gives the job opened below.
        startedProblem(7005, 75, { QStringLiteral("now() - interval 1 hour, null, null") },
            QStringLiteral("now() - interval 1 hour"));
        // For a resume, 76 is paused on PECAS; for a start, 76 is a new problem with one item.
        if (resume) {
            startedProblem(7006, 76, { QStringLiteral("now() - interval 3 hour, now() - interval 2 hour, 'PECAS'") },
                QStringLiteral("now() - interval 3 hour"));
        } else {
            addOrder(*db, 7006);
            addProblem(*db, 76, 7006);
            addItem(*db, 761, 7006, 76, 1);
        }
        ScriptedPrompter &messages = scriptedPrompter();
        const auto job = open(7006, 76);
        // A start asks its confirmation first and then the question about the other job; a resume
        // asks only the question. Answers are queued in that order.
        if (!resume)
            messages.answer(true);
        messages.answer(yes);

        if (resume)
            QCOMPARE(job->model.resume(), yes ? ResumeOutcome::Resumed : ResumeOutcome::BusyElsewhere);
        else
            QCOMPARE(job->model.start(), yes ? JobModel::StartOutcome::Started : JobModel::StartOutcome::BusyElsewhere);

        QStringList asked;
        if (!resume)
            asked << confirmStart;
        asked << leaveOtherJob(7005, resume ? QStringLiteral("retomar este") : QStringLiteral("iniciar este"));
        QCOMPARE(messages.texts(), asked);
        // Yes closes 75's stretch with OUTRO_SERVICO; no leaves it running.
        QCOMPARE(stretches(75),
            (QList<QStringList> {
                yes ? QStringList { "7", "1", "OUTRO_SERVICO", "-", "0" } : QStringList { "7", "1", "-", "-", "1" } }));
        // A resume keeps 76's paused stretch, and yes adds a running one after it.
        QList<QStringList> other;
        if (resume)
            other << QStringList { "7", "1", "PECAS", "-", "0" };
        if (yes)
            other << QStringList { "7", "1", "-", "-", "1" };
        QCOMPARE(stretches(76), other);
        // dtinicio is set when 76 was already started (resume) or was started just now (yes).
        QCOMPARE(
            db->scalar(QStringLiteral("select dtinicio is not null from problemaitens where codproblema=76")).toInt(),
            resume || yes ? 1 : 0);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("otherBay");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QList<bool>>("buttonsAfter");
        // Each statement is run after the job is opened: a pause elsewhere closes every stretch
        // with TURNO, a resume elsewhere opens one for user 8 in bay 2, and a finish elsewhere
        // sets the problem's dates.
        const QString pausedThere = QStringLiteral("update mecavant_timelog set fim=now(), motivo='TURNO'");
        const QString resumedThere = QStringLiteral(
            "insert into mecavant_timelog (numped, codproblema, codusur, usuario, codbox, inicio) values"
            " (7007, 77, 8, 'ELETRICISTA', 2, now())");
        const QString finishedThere
            = QStringLiteral("update problemaitens set status='F', dtfim=curdate(), hrfim=curtime(), codusurFim=8");
        QTest::newRow("pause after a pause")
            << "pause" << pausedThere << alreadyPaused << QList<bool> { false, false, true, false, true };
        QTest::newRow("pause after a finish")
            << "pause" << finishedThere << alreadyFinished << QList<bool> { false, false, false, false, false };
        QTest::newRow("resume after a resume")
            << "resume" << resumedThere << alreadyRunning << QList<bool> { false, true, true, true, false };
        QTest::newRow("resume after a finish")
            << "resume" << finishedThere << alreadyFinished << QList<bool> { false, false, false, false, false };
    }

    // What another bay did since the window read the problem: nothing more
    // is written, the person is told, and the buttons show the problem as it
    // now is.
    void refusals()
    {
        QFETCH(QString, action);
        QFETCH(QString, otherBay);
        QFETCH(QString, message);
        QFETCH(QList<bool>, buttonsAfter);
        const bool pause = action == QLatin1String("pause");
        // The pause case starts from a running stretch and the resume case from a paused one.
        startedProblem(7007, 77,
            { pause ? QStringLiteral("now() - interval 1 hour, null, null")
                    : QStringLiteral("now() - interval 1 hour, now(), 'PECAS'") },
            QStringLiteral("now() - interval 1 hour"));
        const auto job = open(7007, 77);
        db->exec(otherBay);
        const QList<QStringList> before = stretches(77);

        if (pause)
            QCOMPARE(job->model.pause(StopReason::Break), PauseOutcome::NotRunning);
        else
            QCOMPARE(job->model.resume(),
                message == alreadyFinished ? ResumeOutcome::Finished : ResumeOutcome::AlreadyRunning);

        // A refusal is the only message; pause and resume ask no confirmation.
        QCOMPARE(scriptedPrompter().texts(), QStringList { message });
        // The stretches are exactly as the other bay left them.
        QCOMPARE(stretches(77), before);
        QCOMPARE(buttons(job->model), buttonsAfter);
    }

    void twoBaysAtOnce_data()
    {
        QTest::addColumn<QString>("here");
        QTest::addColumn<QString>("there");
        QTest::newRow("pause and pause") << "pause"
                                         << "pause";
        QTest::newRow("pause and finish") << "pause"
                                          << "finish";
        QTest::newRow("resume and resume") << "resume"
                                           << "resume";
        QTest::newRow("resume and finish") << "resume"
                                           << "finish";
    }

    // Two bays act on one problem at the same moment, each on its own
    // session. The end is always that of one after the other: of two pauses
    // or two resumes one takes effect and the other is refused, a pause and a
    // finish are one or the other, a finish after a resume finishes and one
    // before it is refused (paused). Never two running stretches, never
    // overlapping ones.
    void twoBaysAtOnce()
    {
        QFETCH(QString, here);
        QFETCH(QString, there);
        // Pause races need a running stretch. Resume races start from one that closed a minute
        // ago, so a stretch opened now cannot overlap it.
        const bool running = here == QLatin1String("pause");
        ConnectionSettings settings = ConnectionSettings::fromEnvironment();
        settings.host = QStringLiteral("127.0.0.1");
        // Six trials, each from a fresh problem, because the interleaving of the two sessions
        // changes from run to run.
        for (int trial = 0; trial < 6; ++trial) {
            clearOrders(*db);
            startedProblem(7008, 78,
                { running ? QStringLiteral("now() - interval 1 hour, null, null")
                          : QStringLiteral("now() - interval 1 hour, now() - interval 1 minute, 'PECAS'") },
                QStringLiteral("now() - interval 1 hour"));
            // A handshake: the thread connects first, sets ready, then spins until go, so both
            // actions begin at nearly the same moment.
            std::atomic<bool> ready { false };
            std::atomic<bool> go { false };
            QString otherOutcome;
            QString otherError;
            // The other bay gets its own Connection, and so its own session, built on its thread.
            QThread *other = QThread::create([&] {
                try {
                    Connection connection(settings);
                    installUpkeep(connection);
                    connection.ensureConnected();
                    JobStore store(connection);
                    ready = true;
                    while (!go)
                        QThread::yieldCurrentThread();
                    if (there == QLatin1String("pause"))
                        otherOutcome
                            = store.timeLog().pause(job(7008, 78), StopReason::Break, {}) == PauseOutcome::Paused
                            ? QStringLiteral("done")
                            : QStringLiteral("refused");
                    else if (there == QLatin1String("resume"))
                        otherOutcome = store.timeLog().resume(job(7008, 78), electrician(), 0) == ResumeOutcome::Resumed
                            ? QStringLiteral("done")
                            : QStringLiteral("refused");
                    else
                        otherOutcome = store.finish(job(7008, 78), electrician()) == FinishOutcome::VehicleReady
                            ? QStringLiteral("done")
                            : QStringLiteral("refused");
                } catch (const std::exception &error) {
                    // ready is set on failure too, so the main thread's wait loop cannot spin
                    // forever.
                    otherError = QString::fromLocal8Bit(error.what());
                    ready = true;
                }
            });
            other->start();
            while (!ready)
                QThread::yieldCurrentThread();
            // The main thread acts as the mechanic of bay 1 through the test's shared connection.
            JobStore store(context->connection);
            go = true;
            const bool done = here == QLatin1String("pause")
                ? store.timeLog().pause(job(7008, 78), StopReason::Break, {}) == PauseOutcome::Paused
                : store.timeLog().resume(job(7008, 78), mechanic(), 0) == ResumeOutcome::Resumed;
            // QThread::create leaves ownership with the caller, so the thread is waited for and
            // then deleted.
            other->wait();
            delete other;
            QVERIFY2(otherError.isEmpty(), qPrintable(otherError));

            const bool finished
                = db->scalar(QStringLiteral("select dtfim is not null from problemaitens where codproblema=78")).toInt()
                == 1;
            const int runningAfter
                = db->scalar(QStringLiteral("select count(*) from mecavant_timelog where fim is null")).toInt();
            // Counts pairs of stretches whose spans intersect, treating an open stretch as ending
            // now.
            const int overlaps = db->scalar(QStringLiteral("select count(*) from mecavant_timelog a, mecavant_timelog b"
                                                           " where a.id < b.id and b.inicio < coalesce(a.fim, now())"
                                                           " and a.inicio < coalesce(b.fim, now())"))
                                     .toInt();
            const bool otherDone = otherOutcome == QLatin1String("done");
            const QString trialName
                = QStringLiteral("trial %1: here %2, there %3").arg(trial).arg(done).arg(otherOutcome);
            QCOMPARE(overlaps, 0);
            // A resume against a finish must take effect. The finish succeeds only if it ran after
            // the resume, since before it the problem was paused; once finished, no stretch is
            // left running.
            if (here == QLatin1String("resume") && there == QLatin1String("finish")) {
                QVERIFY2(done, qPrintable(trialName));
                QCOMPARE(finished, otherDone);
                QCOMPARE(runningAfter, finished ? 0 : 1);
            } else {
                // Otherwise exactly one of the two actions takes effect.
                QVERIFY2(done != otherDone, qPrintable(trialName));
                QCOMPARE(finished, there == QLatin1String("finish") && otherDone);
                // A resume that took effect leaves one running stretch; a pause leaves none.
                QCOMPARE(runningAfter, here == QLatin1String("resume") ? 1 : 0);
            }
        }
    }
};

MECAVANT_TEST_MAIN(TimeLogTest)
#include "tst_TimeLog.moc"
