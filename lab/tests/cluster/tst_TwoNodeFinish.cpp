#include "lab/bench/StressRun.h"
#include "lab/tests/support/TestCluster.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <memory>

// Finishing an order's last two problems with two terminals connected to two
// nodes of a Galera cluster directly (real terminal processes released at the
// same instant, as in stress/ManyBays; the second trial set with one session
// killed during the finish): a node certifies a finish only by the rows it
// changes, not by the count it read, so two crossing finishes could both
// commit, each having counted the other's problem as open, and leave the
// order with no open problem and not concluded. Every trial must leave the
// order concluded, once, by one of them.
class TwoNodeFinishTest : public QObject
{
    Q_OBJECT

    // The two finishes cross in most trials: ten leave little chance that
    // none does.
    static constexpr int trials = 10;

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<Stress::Runner> runner;

private Q_SLOTS:
    void initTestCase()
    {
        const QList<int> nodes { TestCluster::port(QStringLiteral("node1")),
            TestCluster::port(QStringLiteral("node2")) };
        db = std::make_unique<TestDatabase>(QStringLiteral("two_node_finish"), nodes.first(), TestCluster::password());
        Stress::Target target;
        target.bayProgram = QStringLiteral(MECAVANT_BAY_PROGRAM);
        target.host = QStringLiteral("127.0.0.1");
        target.port = nodes.first();
        target.user = QStringLiteral("root");
        target.password = TestCluster::password();
        target.database = db->name();
        runner = std::make_unique<Stress::Runner>(db->admin(), target, 20240611u, nodes);
        runner->loadWorkshop();
    }

    void finish_data()
    {
        QTest::addColumn<bool>("drops");
        // Without drops first: it gives the range a drop is chosen from.
        QTest::newRow("2 bays, 2 nodes") << false;
        QTest::newRow("2 bays, 2 nodes, drop") << true;
    }

    void finish()
    {
        QFETCH(bool, drops);

        const Stress::Result result
            = runner->run(Stress::Scenario::FinishLastTwo, drops ? Stress::Drop::Session : Stress::Drop::None, trials);

        QCOMPARE(result.trials, trials);
        QVERIFY2(result.failed() == 0, qPrintable(Stress::Runner::report({ result })));
    }
};

MECAVANT_TEST_MAIN(TwoNodeFinishTest)
#include "tst_TwoNodeFinish.moc"
