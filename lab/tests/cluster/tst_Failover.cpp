#include "lab/bench/StressRun.h"
#include "lab/tests/support/TestCluster.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <memory>

Q_DECLARE_METATYPE(Stress::Scenario)

// The terminal through a failover: real terminal processes act through the
// fixture's proxy while the node their sessions are on is killed (SIGKILL),
// at a random instant or while one terminal's COMMIT or its answer is on its
// way, and brought back; one trial per scenario. A trial fails when what the
// terminals left breaks an invariant (an action written completely or not at
// all, nothing written twice, the order concluded once, one queue row per
// unprinted item, the same rows on every node), when a terminal showed a
// message for work that was written or more than one, or when a board did not
// read its list again after the failover. lab/scripts/failover runs the same at
// length.
class FailoverTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<Stress::ClusterControl> cluster;
    std::unique_ptr<Stress::Runner> runner;

private Q_SLOTS:
    void initTestCase()
    {
        cluster = std::make_unique<Stress::ClusterControl>(
            QStringLiteral(MECAVANT_CLUSTER_COMMAND), qEnvironmentVariable("MECAVANT_CLUSTER_DIR"));
        db = std::make_unique<TestDatabase>(QStringLiteral("failover"), cluster->proxyPort(), cluster->password());
        Stress::Target target;
        target.bayProgram = QStringLiteral(MECAVANT_BAY_PROGRAM);
        target.host = QStringLiteral("127.0.0.1");
        target.port = cluster->proxyPort();
        target.user = QStringLiteral("root");
        target.password = cluster->password();
        target.database = db->name();
        // A fixed choice of kills, unless a run asks for another: this seed's
        // four trials kill the writer in each of the three ways (with a
        // COMMIT held, with its answer held twice, at a random instant).
        bool given = false;
        const quint32 seed = quint32(qEnvironmentVariableIntValue("MECAVANT_STRESS_SEED", &given));
        runner = std::make_unique<Stress::Runner>(db->admin(), target, given ? seed : 20240614u);
        runner->setCluster(cluster.get());
        runner->loadWorkshop();
    }

    void scenario_data()
    {
        QTest::addColumn<Stress::Scenario>("scenario");
        for (const Stress::Scenario scenario : Stress::Runner::scenarios())
            QTest::newRow(qPrintable(Stress::Runner::title(scenario, Stress::Drop::Failover))) << scenario;
    }

    void scenario()
    {
        QFETCH(Stress::Scenario, scenario);

        const Stress::Result result = runner->run(scenario, Stress::Drop::Failover, 1);

        QCOMPARE(result.drops, 1);
        QVERIFY2(result.failed() == 0, qPrintable(Stress::Runner::report({ result })));
    }
};

MECAVANT_TEST_MAIN(FailoverTest)
#include "tst_Failover.moc"
