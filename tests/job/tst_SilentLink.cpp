#include "board/BoardModel.h"
#include "platform/data/ServerWait.h"
#include "platform/data/Statement.h"
#include "platform/data/WriteTransaction.h"
#include "requests/RequestModel.h"
#include "requests/RequestStore.h"
#include "tests/job/JobFixture.h"
#include "tests/support/CommitCutter.h"
#include "tests/support/LinkRelay.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestContext.h"
#include "tests/support/TestMain.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTimer>
#include <memory>

using namespace JobFixture;

namespace
{

// What the window's thread did while the program waited on a silent link: the
// longest gap between two ticks of a 100-ms timer (the window kept painting
// and its clock kept going), and whether the busy cursor came on.
struct WindowWatch {
    WindowWatch()
    {
        ServerWait::setDisplay({ [this](bool busy) { busyShown = busyShown || busy; },
            [this](const QString &text) {
                if (!text.isEmpty())
                    notices << text;
            },
            [this](const QString &text) {
                offers << text;
                return closeWhenOffered;
            } });
        ticks.setInterval(100);
        QObject::connect(&ticks, &QTimer::timeout, [this] { longestGapMs = qMax(longestGapMs, sinceTick.restart()); });
        sinceTick.start();
        ticks.start();
    }
    ~WindowWatch() { ServerWait::setDisplay({}); }

    QTimer ticks;
    QElapsedTimer sinceTick;
    qint64 longestGapMs = 0;
    bool busyShown = false;
    QStringList notices;
    QStringList offers;
    bool closeWhenOffered = false;
};

const QString confirmFinish = QStringLiteral("Deseja FINALIZAR o serviço agora?");
const QString notWritten = QStringLiteral("A conexão com o servidor caiu e o trabalho não foi gravado.\n"
                                          "Tente novamente quando a conexão voltar.");

// Problem 71 of order 7001 started by the test's mechanic.
void startedByMechanic(TestDatabase &db)
{
    db.exec(QStringLiteral("update problemaitens set status='M', codusur=7, CodBox=1, dtinicio=curdate(),"
                           " hrinicio=curtime() where codproblema=71"));
}

QString problemState(TestDatabase &db, int problem)
{
    return db
        .scalar(QStringLiteral("select concat(status, ':', dtfim is not null) from problemaitens"
                               " where codproblema=%1")
                    .arg(problem))
        .toString();
}

} // namespace

Q_DECLARE_METATYPE(CommitCutter::Cut)

// The terminal on a link that goes silent: nothing comes back and nothing is
// closed. Every wait ends, the window keeps answering meanwhile, and the work
// that the silence interrupted is written once or not at all.
class SilentLinkTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<LinkRelay> relay;
    std::unique_ptr<TestContext> context;

private Q_SLOTS:
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>(QStringLiteral("link_mudo"));
        loadWorkshop(*db);
        relay = std::make_unique<LinkRelay>(QStringLiteral("127.0.0.1"), quint16(TestDatabase::serverPort()));
        qputenv("MECAVANT_DB_PORT", QByteArray::number(relay->port()));
        context = std::make_unique<TestContext>();
    }

    void init()
    {
        relay->setSilent(false);
        clearOrders(*db);
        addOrder(*db, 7001);
        addProblem(*db, 71, 7001);
        addProblem(*db, 72, 7001);
    }

    // An unattended board whose link goes silent: each tick's wait ends as a
    // lost connection, told once for the whole outage, and holds nobody's
    // input meanwhile; once the link is back, the next tick lists the orders
    // on a new connection and the message goes.
    void boardTickOnSilentLink()
    {
        BoardStore store(context->connection);
        BoardModel board(store, scriptedPrompter());
        board.setSession(mechanic());
        board.refresh();
        QCOMPARE(board.orders().rowCount(), 1);
        QSignalSpy told(&board, &BoardModel::outageChanged);

        relay->setSilent(true);
        WindowWatch watch;
        board.tick();
        QVERIFY(!ServerWait::holdingInput());
        QTRY_VERIFY_WITH_TIMEOUT(!board.outageText().isEmpty(), 30000);
        QVERIFY(!watch.busyShown);
        QVERIFY2(watch.longestGapMs < 1000, qPrintable(QString::number(watch.longestGapMs)));
        board.tick();
        QTRY_VERIFY_WITH_TIMEOUT(board.refreshTimer().isActive(), 30000);
        QCOMPARE(told.size(), 1);

        relay->setSilent(false);
        board.tick();
        QTRY_COMPARE_WITH_TIMEOUT(board.outageText(), QString(), 30000);
        QCOMPARE(told.size(), 2);
        QCOMPARE(board.orders().rowCount(), 1);
    }

    // A finish whose link goes silent while it waits for another session's
    // lock: the server answers into the silence, and the terminal's wait ends
    // as a lost connection. When the link is back soon, the finish runs again
    // on a new connection (waiting for the server to end the silent session,
    // which holds the rows it changed) and is written once; when not, nothing
    // is written and the person is told so.
    void unitInterruptedHalfWay_data()
    {
        QTest::addColumn<bool>("heals");
        QTest::newRow("link back during the reconnect") << true;
        QTest::newRow("link still silent") << false;
    }
    void unitInterruptedHalfWay()
    {
        QFETCH(bool, heals);
        startedByMechanic(*db);
        QSqlDatabase blocker = QSqlDatabase::cloneDatabase(db->admin(), QStringLiteral("blocker"));
        const auto dropBlocker = qScopeGuard([&blocker] {
            blocker.close();
            blocker = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("blocker"));
        });
        QVERIFY(blocker.open());
        QSqlQuery hold(blocker);
        QVERIFY(hold.exec(QStringLiteral("begin")));
        QVERIFY(hold.exec(QStringLiteral("select codproblema from problemaitens where numped=7001 for update")));

        OpenJob open(context->connection, job(7001, 71), mechanic());
        ScriptedPrompter &shown = scriptedPrompter().reset();
        WindowWatch watch;
        // While the finish waits for the lock: the link goes silent, then the
        // lock goes and the server's answer goes into the silence.
        QTimer::singleShot(500, [this] { relay->setSilent(true); });
        QTimer::singleShot(1000, [&hold] { hold.exec(QStringLiteral("rollback")); });
        if (heals)
            QTimer::singleShot(12000, [this] { relay->setSilent(false); });
        const QString error = errorOf([&] { QCOMPARE(open.model.finish(), FinishOutcome::Finished); });

        QVERIFY2(watch.longestGapMs < 1000, qPrintable(QString::number(watch.longestGapMs)));
        QCOMPARE(shown.texts(), QStringList { confirmFinish });
        if (heals) {
            QCOMPARE(error, QString());
            QCOMPARE(problemState(*db, 71), QStringLiteral("F:1"));
        } else {
            QCOMPARE(error, notWritten);
            relay->setSilent(false);
            QCOMPARE(problemState(*db, 71), QStringLiteral("M:0"));
        }
    }

    // Bay 1's link goes silent inside a unit that holds the order's problems;
    // bay 2 finishes another problem of the order: its finish waits, with no
    // dialog, until the server ends bay 1's idle session, and is written well
    // within half a minute of its "Sim".
    void lockOfASilentSessionIsFreed()
    {
        startedByMechanic(*db);
        LinkRelay bay1Link(QStringLiteral("127.0.0.1"), quint16(TestDatabase::serverPort()));
        TestContext bay1Context(bay1Link.port());
        Connection &bay1 = bay1Context.connection;
        Statement holdProblems(bay1, QStringLiteral("holdProblems"),
            QStringLiteral("select codproblema from problemaitens where numped=? for update"));
        std::unique_ptr<WriteTransaction> unit;
        QCOMPARE(errorOf([&] {
            unit = std::make_unique<WriteTransaction>(bay1);
            holdProblems.bind(0, 7001);
            holdProblems.open();
        }),
            QString());
        bay1Link.setSilent(true);

        OpenJob open(context->connection, job(7001, 71), mechanic());
        ScriptedPrompter &shown = scriptedPrompter().reset();
        QElapsedTimer sinceYes;
        sinceYes.start();
        const QString error = errorOf([&] { QCOMPARE(open.model.finish(), FinishOutcome::Finished); });
        const qint64 waited = sinceYes.elapsed();
        QCOMPARE(error, QString());

        QVERIFY2(waited < 30000, qPrintable(QString::number(waited)));
        QCOMPARE(shown.texts(), QStringList { confirmFinish });
        QCOMPARE(problemState(*db, 71), QStringLiteral("F:1"));
        // Bay 1's session is gone on the server; its end of the unit finds that out.
        bay1Link.setSilent(false);
        QVERIFY(!errorOf([&] { unit->commit(); }).isEmpty());
        unit.reset();
    }

    // A commit whose answer is lost in a link that then stays silent for
    // longer than the reconnect waits: the terminal says that it is finding
    // out whether the work was saved, finds out by itself once the link is
    // back, and tells the person what he sees when nothing goes wrong. The
    // work is in the database once.
    void lostCommitThenOutage_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<CommitCutter::Cut>("cut");
        QTest::newRow("start, answer lost") << QStringLiteral("start") << CommitCutter::Cut::Answer;
        QTest::newRow("finish, answer lost") << QStringLiteral("finish") << CommitCutter::Cut::Answer;
        QTest::newRow("finish, commit lost") << QStringLiteral("finish") << CommitCutter::Cut::Commit;
        QTest::newRow("request, answer lost") << QStringLiteral("request") << CommitCutter::Cut::Answer;
        QTest::newRow("withdrawal, answer lost") << QStringLiteral("withdrawal") << CommitCutter::Cut::Answer;
    }
    void lostCommitThenOutage()
    {
        QFETCH(QString, action);
        QFETCH(CommitCutter::Cut, cut);
        // The terminal, the silent link, the cut, the server.
        CommitCutter cutter(QStringLiteral("127.0.0.1"), quint16(TestDatabase::serverPort()));
        LinkRelay link(QStringLiteral("127.0.0.1"), cutter.port());
        TestContext terminalContext(link.port());
        Connection &terminal = terminalContext.connection;
        if (action == QLatin1String("finish"))
            startedByMechanic(*db);
        if (action == QLatin1String("start"))
            addItem(*db, 11, 7001, 71, 1);
        db->exec(QStringLiteral("delete from solicitacaoitens"));
        if (action == QLatin1String("withdrawal"))
            addPendingRequest(*db, 7001, 71);
        OpenJob open(terminal, job(7001, 71), mechanic());
        RequestStore requestStore(terminal);
        RequestModel requests(requestStore, job(7001, 71), mechanic(), scriptedPrompter());
        requests.load();
        ScriptedPrompter &shown = scriptedPrompter().reset();
        WindowWatch watch;
        cutter.holdNextCommit(cut, [&link] { link.setSilent(true); });
        QTimer::singleShot(14000, [&link] { link.setSilent(false); });

        if (action == QLatin1String("start")) {
            QCOMPARE(open.model.start(), JobModel::StartOutcome::Started);
            QCOMPARE(problemState(*db, 71), QStringLiteral("M:0"));
            QCOMPARE(db->scalar(QStringLiteral("select count(*) from imprimir")).toInt(), 1);
        } else if (action == QLatin1String("finish")) {
            QCOMPARE(open.model.finish(), FinishOutcome::Finished);
            QCOMPARE(problemState(*db, 71), QStringLiteral("F:1"));
        } else if (action == QLatin1String("request")) {
            requests.setCodeText(QStringLiteral("1"));
            QCOMPARE(requests.insert(1), RequestOutcome::Written);
            QCOMPARE(db->scalar(QStringLiteral("select count(*) from solicitacaoitens")).toInt(), 1);
        } else {
            QCOMPARE(requests.withdraw(0), RequestOutcome::Written);
            QCOMPARE(db->scalar(QStringLiteral("select count(*) from solicitacaoitens")).toInt(), 0);
        }
        QCOMPARE(cutter.cuts(), 1);
        QVERIFY(watch.offers.isEmpty());
        QCOMPARE(watch.notices.size(), 1);
        QVERIFY(watch.notices.first().contains(QStringLiteral("Verificando se ele foi gravado")));
        QVERIFY2(watch.longestGapMs < 1000, qPrintable(QString::number(watch.longestGapMs)));
        for (const QString &text : shown.texts())
            QVERIFY2(text == confirmFinish || text.startsWith(QStringLiteral("Deseja INICIAR")), qPrintable(text));
    }

    // A lost commit whose outcome stays unknown for half a minute: the person
    // is offered to close the program, told which action's outcome is not
    // known and where he will see it after his next login; closing ends the
    // action without a word more (the application object ends the program).
    void unknownOutcomeOffersToClose()
    {
        CommitCutter cutter(QStringLiteral("127.0.0.1"), quint16(TestDatabase::serverPort()));
        LinkRelay link(QStringLiteral("127.0.0.1"), cutter.port());
        TestContext terminalContext(link.port());
        addItem(*db, 11, 7001, 71, 1);
        OpenJob open(terminalContext.connection, job(7001, 71), mechanic());
        scriptedPrompter().reset();
        WindowWatch watch;
        watch.closeWhenOffered = true;
        cutter.holdNextCommit(CommitCutter::Cut::Answer, [&link] { link.setSilent(true); });
        QElapsedTimer clock;
        clock.start();

        QVERIFY_THROWS_EXCEPTION(ProgramClosing, open.model.start());

        QVERIFY2(clock.elapsed() >= 30000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(watch.offers.size(), 1);
        QVERIFY(watch.offers.first().contains(QStringLiteral("início do conserto")));
        QVERIFY(watch.offers.first().contains(QStringLiteral("quadro de serviços")));
        QVERIFY2(watch.longestGapMs < 1000, qPrintable(QString::number(watch.longestGapMs)));
        link.setSilent(false);
    }
};

MECAVANT_TEST_MAIN(SilentLinkTest)
#include "tst_SilentLink.moc"
