/*
 * Drives the job's and the request window's writes through a CommitCutter placed between the
 * program's connection and the test server, and cuts exactly one commit per data row: either
 * before the server gets it or after its answer is lost. initTestCase routes the program through
 * the cutter, and init rebuilds order 6001 before every row. Each data function passes its rows
 * through addCuts, so every scenario runs once per cut kind. Each test reads cutter->cuts() just
 * before its action to prove the cut landed, then checks the prompts shown and the rows the server
 * really holds.
 */
#include "requests/RequestModel.h"
#include "requests/RequestStore.h"
#include "tests/job/JobFixture.h"
#include "tests/support/CommitCutter.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestContext.h"
#include "tests/support/TestMain.h"

#include <QScopeGuard>
#include <memory>

using namespace JobFixture;

// Registers Cut with Qt's metatype system, so QTest::addColumn<CommitCutter::Cut> and QFETCH can
// carry it as a data column.
Q_DECLARE_METATYPE(CommitCutter::Cut)

namespace
{

// These are compared verbatim with the texts ScriptedPrompter records, so any change to a prompt's
// wording in the program must be made here too.
const QString confirmStart = QStringLiteral("Deseja INICIAR o serviço agora?");
const QString confirmFinish = QStringLiteral("Deseja FINALIZAR o serviço agora?");
const QString pickup = QStringLiteral("Veículo já pode ser entrege ao cliente");

// Calls row once per cut kind, which doubles every data set; for example, jobAction_data's four
// actions become eight rows.
void addCuts(const std::function<void(const QString &, CommitCutter::Cut)> &row)
{
    row(QStringLiteral("answer lost"), CommitCutter::Cut::Answer);
    row(QStringLiteral("commit lost"), CommitCutter::Cut::Commit);
}

} // namespace

// The job's writes when the link to the server is cut at their commit, as a
// cluster's proxy cuts its sessions when the node behind it fails: after the
// server committed (its answer lost) or before it got the commit. Each action
// is in the database exactly once afterwards, and the mechanic sees what he
// sees when nothing is cut: no error, and never "already running" or "already
// finished" for his own work.
class LostCommitTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    // Lives for the whole test case, and its cuts() count only grows, so each test compares it
    // with the value read just before its own action.
    std::unique_ptr<CommitCutter> cutter;
    std::unique_ptr<TestContext> context;

private Q_SLOTS:
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>(QStringLiteral("commit_perdido"));
        loadWorkshop(*db);
        // The program's connection goes through the cutter.
        cutter = std::make_unique<CommitCutter>(QStringLiteral("127.0.0.1"), quint16(TestDatabase::serverPort()));
        // Only the program's connection uses the cutter's port; db above talks to the server's own
        // port, so its checks see what was actually committed.
        qputenv("MECAVANT_DB_PORT", QByteArray::number(cutter->port()));
        context = std::make_unique<TestContext>();
    }

    // One order with problem 61 (an unprinted and a printed item, both of
    // another bay) and, for the finish, problem 62 finished or still open.
    void init()
    {
        clearOrders(*db);
        // Emptied here so requestAction starts with no requests, and the withdrawal's request 500
        // is the only row.
        db->exec(QStringLiteral("delete from solicitacaoitens"));
        addOrder(*db, 6001);
        addProblem(*db, 61, 6001, 9);
        addItem(*db, 11, 6001, 61, 1);
        // Item 12 gets the printed flag 'S'; item 11 keeps the fixture's defaults, which the
        // expected rows show as unprinted (N).
        addItem(*db, 12, 6001, 61, 2, QStringLiteral("0"), QStringLiteral("'S'"));
        // Moves every item to bay 9, so a stamp to the mechanic's bay shows up as codbox 1 in the
        // items column.
        db->exec(QStringLiteral("update pedidoitens set codbox=9"));
    }

    // The job's writes: the bay stamp as it opens, the start, the finish of
    // the order's last open problem and of another one.
    void jobAction_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<CommitCutter::Cut>("cut");
        QTest::addColumn<QStringList>("messages");
        // status, codusur, CodBox, started, finished
        QTest::addColumn<QStringList>("problem");
        QTest::addColumn<QString>("orderStatus");
        // coditem:codbox:impresso
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("queue");

        // Both items are restamped to bay 1 with their printed flags unchanged; only a start turns
        // item 11 to S and queues product 1.
        const QStringList stamped { "11:1:N", "12:1:S" };
        addCuts([&](const QString &cutName, CommitCutter::Cut cut) {
            // For the stamp, problem 61 stays unowned: status and codusur are null, CodBox is
            // still 9, and no dates are set; only the items change.
            QTest::addRow("bay stamp, %s", qPrintable(cutName))
                << QStringLiteral("stamp") << cut << QStringList() << QStringList { "<null>", "<null>", "9", "0", "0" }
                << QStringLiteral("A") << stamped << QStringList();
            QTest::addRow("start, %s", qPrintable(cutName))
                << QStringLiteral("start") << cut << QStringList { confirmStart }
                << QStringList { "M", "7", "1", "1", "0" } << QStringLiteral("A") << QStringList { "11:1:S", "12:1:S" }
                << QStringList { "1" };
            // Here problem 62 is inserted already finished, so finishing 61 closes the order:
            // status R, and the pickup notice follows the confirmation.
            QTest::addRow("finish of the last problem, %s", qPrintable(cutName))
                << QStringLiteral("finish last") << cut << QStringList { confirmFinish, pickup }
                << QStringList { "F", "7", "1", "1", "1" } << QStringLiteral("R") << stamped << QStringList();
            QTest::addRow("finish with another problem open, %s", qPrintable(cutName))
                << QStringLiteral("finish other") << cut << QStringList { confirmFinish }
                << QStringList { "F", "7", "1", "1", "1" } << QStringLiteral("A") << stamped << QStringList();
        });
    }
    void jobAction()
    {
        QFETCH(QString, action);
        QFETCH(CommitCutter::Cut, cut);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, problem);
        QFETCH(QString, orderStatus);
        QFETCH(QStringList, items);
        QFETCH(QStringList, queue);
        // For both finishes, problem 61 is first started by mechanic 7 in bay 1, and problem 62 is
        // added with dtfim set or null depending on the row.
        if (action.startsWith(QLatin1String("finish"))) {
            db->exec(QStringLiteral("update problemaitens set status='M', codusur=7, CodBox=1, dtinicio=curdate(),"
                                    " hrinicio=curtime() where codproblema=61"));
            db->exec(QStringLiteral("insert into problemaitens (codproblema, numped, descricao, dtinicio, dtfim)"
                                    " values (62, 6001, 'outro', curdate(), %1)")
                         .arg(action == QLatin1String("finish last") ? QStringLiteral("curdate()")
                                                                     : QStringLiteral("null")));
        }
        // The reset clears earlier texts, so only this action's prompts are compared.
        ScriptedPrompter &shown = scriptedPrompter().reset();

        const int cutsBefore = cutter->cuts();
        OpenJob open(context->connection, job(6001, 61), mechanic(), false);
        // The stamp is written during load, so the cut is armed before loading. For the other
        // actions, load's writes must pass uncut, so the cut is armed after load.
        if (action == QLatin1String("stamp")) {
            cutter->cutNextCommit(cut);
            open.model.load();
        } else {
            open.model.load();
            cutter->cutNextCommit(cut);
            if (action == QLatin1String("start"))
                QCOMPARE(open.model.start(), JobModel::StartOutcome::Started);
            else
                QCOMPARE(open.model.finish(),
                    action == QLatin1String("finish last") ? FinishOutcome::VehicleReady : FinishOutcome::Finished);
        }

        // Exactly one cut proves that the armed cut hit this action's commit and that whatever the
        // program did next went through uncut.
        QCOMPARE(cutter->cuts(), cutsBefore + 1);
        QCOMPARE(shown.texts(), messages);
        // coalesce turns nulls into "<null>" so an unowned problem compares as text; the two
        // is-not-null tests come back as "0" or "1".
        QCOMPARE(db->rows(QStringLiteral("select coalesce(status, '<null>'), coalesce(codusur, '<null>'), CodBox,"
                                         " dtinicio is not null, dtfim is not null from problemaitens"
                                         " where codproblema=61")),
            QList<QStringList> { problem });
        QCOMPARE(db->scalar(QStringLiteral("select status from pedido where numped=6001")).toString(), orderStatus);
        QStringList itemRows;
        for (const QStringList &row :
            db->rows(QStringLiteral("select coditem, codbox, impresso from pedidoitens order by coditem")))
            itemRows << row.join(QLatin1Char(':'));
        QCOMPARE(itemRows, items);
        QStringList queued;
        for (const QStringList &row : db->rows(QStringLiteral("select codprod from imprimir order by codprod")))
            queued << row.first();
        QCOMPARE(queued, queue);
    }

    void timeLogAction_data()
    {
        QTest::addColumn<bool>("resume");
        QTest::addColumn<CommitCutter::Cut>("cut");
        addCuts([](const QString &cutName, CommitCutter::Cut cut) {
            QTest::addRow("pause, %s", qPrintable(cutName)) << false << cut;
            QTest::addRow("resume, %s", qPrintable(cutName)) << true << cut;
        });
    }

    // A pause and a resume are in the time log exactly once: one stretch
    // closed, or one opened, and the mechanic told nothing.
    void timeLogAction()
    {
        QFETCH(bool, resume);
        QFETCH(CommitCutter::Cut, cut);
        // Puts problem 61 into the started state; the time log rows below then fit a running job.
        db->exec(QStringLiteral("update problemaitens set status='M', codusur=7, CodBox=1, dtinicio=curdate(),"
                                " hrinicio=curtime() where codproblema=61"));
        db->exec(QStringLiteral("delete from mecavant_timelog"));
        // Seeds one stretch that began an hour ago. For a pause it is still open (fim and motivo
        // null); for a resume it is already closed with reason PECAS.
        db->exec(QStringLiteral("insert into mecavant_timelog (numped, codproblema, codusur, usuario, codbox, inicio,"
                                " fim, motivo) values (6001, 61, 7, 'MECANICO', 1, now() - interval 1 hour, %1)")
                     .arg(resume ? QStringLiteral("now(), 'PECAS'") : QStringLiteral("null, null")));
        ScriptedPrompter &shown = scriptedPrompter().reset();
        OpenJob open(context->connection, job(6001, 61), mechanic());
        // Read after OpenJob, so any commit made while opening the job is not counted against the
        // one cut.
        const int cutsBefore = cutter->cuts();

        cutter->cutNextCommit(cut);
        if (resume)
            QCOMPARE(open.model.resume(), ResumeOutcome::Resumed);
        else
            QCOMPARE(open.model.pause(StopReason::Break), PauseOutcome::Paused);

        QCOMPARE(cutter->cuts(), cutsBefore + 1);
        QCOMPARE(shown.texts(), QStringList());
        // After a pause there is one stretch, closed with reason INTERVALO. After a resume there
        // are two, ordered by id: the closed PECAS stretch and a new open one ("-", fim null).
        QCOMPARE(
            db->rows(QStringLiteral("select coalesce(motivo, '-'), fim is null from mecavant_timelog order by id")),
            resume ? (QList<QStringList> { { "PECAS", "0" }, { "-", "1" } })
                   : (QList<QStringList> { { "INTERVALO", "0" } }));
    }

    // The request window's writes: a request inserted and one withdrawn.
    void requestAction_data()
    {
        QTest::addColumn<bool>("insert");
        QTest::addColumn<CommitCutter::Cut>("cut");
        addCuts([](const QString &cutName, CommitCutter::Cut cut) {
            QTest::addRow("insert, %s", qPrintable(cutName)) << true << cut;
            QTest::addRow("withdrawal, %s", qPrintable(cutName)) << false << cut;
        });
    }
    void requestAction()
    {
        QFETCH(bool, insert);
        QFETCH(CommitCutter::Cut, cut);
        // The withdrawal needs a pending request; the checks below expect it at row 0 with code
        // 500.
        if (!insert)
            addPendingRequest(*db, 6001, 61);
        RequestStore store(context->connection);
        RequestModel requests(store, job(6001, 61), mechanic(), scriptedPrompter());
        requests.load();
        // The reset comes after load, so prompts raised while loading are not compared.
        ScriptedPrompter &shown = scriptedPrompter().reset();

        const int cutsBefore = cutter->cuts();
        cutter->cutNextCommit(cut);
        if (insert) {
            requests.setCodeText(QStringLiteral("1"));
            QCOMPARE(requests.insert(1), RequestOutcome::Written);
        } else {
            QCOMPARE(requests.list().fieldText(0, QStringLiteral("codsolicitacao")), QStringLiteral("500"));
            QCOMPARE(requests.withdraw(0), RequestOutcome::Written);
        }

        QCOMPARE(cutter->cuts(), cutsBefore + 1);
        QCOMPARE(shown.texts(), QStringList());
        // An insert must leave exactly one row for user 7, product 1, quantity 1, status P,
        // problem 61 and bay 1; a withdrawal must leave none.
        const QList<QStringList> expected
            = insert ? QList<QStringList> { { "7", "1", "1", "P", "61", "1" } } : QList<QStringList>();
        QCOMPARE(db->rows(QStringLiteral("select codusur, codprod, qt, status, codproblema, codbox"
                                         " from solicitacaoitens")),
            expected);
        // The model's list must match the table: one row after the insert, none after the
        // withdrawal.
        QCOMPARE(requests.list().rowCount(), expected.size());
    }

    // The withdrawal's commit never reached the server, and the stock counter
    // approved the request before the terminal looked for it: the row still
    // there means the withdrawal was not written, whatever its status now,
    // and the withdrawal run again finds the request no longer pending.
    void withdrawalApprovedWhileItsCommitWasLost()
    {
        addPendingRequest(*db, 6001, 61);
        RequestStore store(context->connection);
        RequestModel requests(store, job(6001, 61), mechanic(), scriptedPrompter());
        requests.load();
        ScriptedPrompter &shown = scriptedPrompter().reset();
        bool approved = false;
        // The trace hook sees each statement the program's connection sends. On the first lookup
        // of the request by its code, it sets status A through the test's direct connection,
        // before the program reads the answer.
        context->connection.setStatementTrace([&](const QString &statement, const QList<QVariant> &) {
            if (!approved
                && statement == QLatin1String("select codsolicitacao from solicitacaoitens where codsolicitacao=?")) {
                approved = true;
                db->exec(QStringLiteral("update solicitacaoitens set status='A' where codsolicitacao=500"));
            }
        });
        // The guard clears the hook even when a QCOMPARE returns early, so later tests never run
        // it.
        const auto untrace = qScopeGuard([this] { context->connection.setStatementTrace({}); });

        const int cutsBefore = cutter->cuts();
        cutter->cutNextCommit(CommitCutter::Cut::Commit);
        // Refused: because the withdrawal's commit was cut, the program looks the request up again
        // and finds it no longer pending.
        QCOMPARE(requests.withdraw(0), RequestOutcome::Refused);

        QCOMPARE(cutter->cuts(), cutsBefore + 1);
        QVERIFY(approved);
        QCOMPARE(shown.texts(), QStringList { QStringLiteral("Este item não está mais pendente de aprovação") });
        // Request 500 survives with status A, and the model's list shows the same status.
        QCOMPARE(db->rows(QStringLiteral("select codsolicitacao, status from solicitacaoitens")),
            (QList<QStringList> { { "500", "A" } }));
        QCOMPARE(requests.list().fieldText(0, QStringLiteral("status")), QStringLiteral("A"));
    }
};

// Supplies the test's entry point; the moc include below provides the Q_OBJECT code for a class
// defined in a .cpp file.
MECAVANT_TEST_MAIN(LostCommitTest)
#include "tst_LostCommit.moc"
