#include "lab/bench/StressRun.h"
#include "lab/tests/stress/TestTerminals.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <memory>

Q_DECLARE_METATYPE(Stress::Scenario)
Q_DECLARE_METATYPE(Stress::Drop)

// Many bays at once: real terminal processes, each with its own connection,
// released at the same instant on one order, three trials per scenario
// without a drop, with one terminal's session killed and with one terminal's
// commit cut. A trial fails when what the terminals left breaks an invariant
// (an order concluded exactly when its last problem is finished, and
// announced once; no problem or request lost, duplicated or half-written;
// one print queue row per unprinted item) or when a deadlock or lock-wait
// dialog appears, or a failure message where no connection was lost.
// lab/scripts/stress runs the same at length.
class ManyBaysTest : public QObject
{
    Q_OBJECT

    static constexpr int trials = 3;

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<Stress::Runner> runner;

private Q_SLOTS:
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>(QStringLiteral("many_bays"));
        const Stress::Target target = testTerminalTarget(QStringLiteral(MECAVANT_BAY_PROGRAM), *db);
        // A fixed choice of dropped terminals and statements, unless a run
        // asks for another (the timing between the terminals varies anyway).
        bool given = false;
        const quint32 seed = quint32(qEnvironmentVariableIntValue("MECAVANT_STRESS_SEED", &given));
        runner = std::make_unique<Stress::Runner>(db->admin(), target, given ? seed : 20240611u);
        runner->loadWorkshop();
    }

    void scenario_data()
    {
        QTest::addColumn<Stress::Scenario>("scenario");
        QTest::addColumn<Stress::Drop>("drop");
        // Each scenario without drops first: it gives the range a dropped
        // session's statement is chosen from.
        for (const Stress::Scenario scenario : Stress::Runner::scenarios()) {
            for (const Stress::Drop drop : { Stress::Drop::None, Stress::Drop::Session, Stress::Drop::Commit })
                QTest::newRow(qPrintable(Stress::Runner::title(scenario, drop))) << scenario << drop;
        }
    }

    void scenario()
    {
        QFETCH(Stress::Scenario, scenario);
        QFETCH(Stress::Drop, drop);

        const Stress::Result result = runner->run(scenario, drop, trials);

        QCOMPARE(result.trials, trials);
        QVERIFY2(result.failed() == 0, qPrintable(Stress::Runner::report({ result })));
    }
};

MECAVANT_TEST_MAIN(ManyBaysTest)
#include "tst_ManyBays.moc"
