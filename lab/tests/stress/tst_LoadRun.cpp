#include "lab/bench/LoadRun.h"
#include "lab/tests/stress/TestTerminals.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <memory>

// Many terminals on one server, briefly: two real terminal processes refresh
// the board a few times on a workshop of two open orders, and the orchestrator
// gathers what each reported and what the system tells about the server and
// the terminals. lab/scripts/load runs the same at length on a large workshop.
class LoadRunTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    TerminalTarget target;
    qint64 serverPid = 0;

private Q_SLOTS:
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>(QStringLiteral("load_run"));
        db->execScript(
            QStringLiteral("insert into cadcliente (codcli, cliente) values (1, 'MARIA APARECIDA DOS SANTOS');\n"
                           "insert into pedido (numped, codcli, dtpedido, status, tipopedido, tipoos) values"
                           " (501, 1, curdate(), 'A', 'N', 'S'), (502, 1, curdate(), 'A', 'N', 'S'),"
                           " (503, 1, curdate(), 'R', 'N', 'S');\n"
                           "insert into problemaitens (codproblema, numped, descricao) values"
                           " (1, 501, 'FREIO'), (2, 502, 'SUSPENSÃO'), (3, 502, 'REVISÃO'), (4, 503, 'ÓLEO');\n"));
        target = testTerminalTarget(QStringLiteral(MECAVANT_LOADBAY_PROGRAM), *db);
        // The test server runs on this machine.
        QFile pidFile(db->scalar(QStringLiteral("select @@pid_file")).toString());
        QVERIFY(pidFile.open(QIODevice::ReadOnly));
        serverPid = pidFile.readAll().trimmed().toLongLong();
        QVERIFY(serverPid > 0);
    }

    // Each terminal refreshed on schedule, listed the two open orders each
    // time and reported how long it took; the processor time, reads and
    // memory of the server and the terminals are known.
    void terminalsRefreshAndReport()
    {
        Load::Runner runner(db->admin(), target, serverPid, 7);
        const Load::Result result = runner.run(2, 200, 3);

        QVERIFY2(result.failures.isEmpty(), qPrintable(result.failures.join(QLatin1Char('\n'))));
        QCOMPARE(result.refreshes(), 6);
        QCOMPARE(result.fewestOrders, 2);
        QCOMPARE(result.mostOrders, 2);
        for (const double ms : result.refreshMs)
            QVERIFY(ms > 0);
        QVERIFY(result.p99Ms() >= result.medianMs());
        // Each refresh falls in one group of the overlap table.
        qsizetype grouped = 0;
        for (const QList<double> &group : result.byOverlap(2))
            grouped += group.size();
        QCOMPARE(grouped, qsizetype(6));
        QVERIFY(result.serverCpuMs >= 0);
        QVERIFY(result.terminalsCpuMs >= 0);
        // Known, not compared with the server's: the machine's figure is
        // sampled at the clock's ticks, a process's is measured, and over a
        // window this short the server's few bursts may fall between ticks.
        QVERIFY(result.machineCpuMs >= 0);
        QVERIFY(result.rowsRead > 0);
        QVERIFY(result.pagesRead > 0);
        QCOMPARE(result.residentKiB.size(), 2);
        for (const long kib : result.residentKiB)
            QVERIFY(kib > 0);
        QVERIFY(result.proportionalKiB > 0);
        QVERIFY(result.serverKiB > 0);
        // The window spans the three periods, the last phase and the refresh.
        QVERIFY(result.windowMs >= 400);
    }

    // Rounds of the same loads: a load's rounds together hold every refresh
    // of each and their counters summed; the spread gives each load's 99th
    // percentile, smallest and largest over the rounds, the first load's
    // against itself being 1.
    void roundsTogetherAndTheirSpread()
    {
        Load::Runner runner(db->admin(), target, serverPid, 7);
        QList<QList<Load::Result>> rounds;
        for (int round = 0; round < 2; ++round)
            rounds << QList<Load::Result> { runner.run(1, 200, 3), runner.run(2, 200, 3) };
        const Load::Result &first = rounds.at(0).at(1);
        const Load::Result &second = rounds.at(1).at(1);

        const Load::Result both = Load::Result::pooled({ first, second });
        QVERIFY2(both.failures.isEmpty(), qPrintable(both.failures.join(QLatin1Char('\n'))));
        QCOMPARE(both.refreshes(), first.refreshes() + second.refreshes());
        QCOMPARE(both.windowMs, first.windowMs + second.windowMs);
        QCOMPARE(both.serverCpuMs, first.serverCpuMs + second.serverCpuMs);
        QCOMPARE(both.rowsRead, first.rowsRead + second.rowsRead);
        QCOMPARE(both.residentKiB, second.residentKiB);

        const QStringList lines = Load::Runner::spreadReport(rounds).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        const QStringList one = lines.at(2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QStringList two = lines.at(3).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QCOMPARE(one.value(0), QStringLiteral("1"));
        QCOMPARE(one.value(4), QStringLiteral("1.00-1.00"));
        QCOMPARE(two.value(0), QStringLiteral("2"));
        QCOMPARE(two.value(2),
            QStringLiteral("%1-%2")
                .arg(qMin(first.p99Ms(), second.p99Ms()), 0, 'f', 2)
                .arg(qMax(first.p99Ms(), second.p99Ms()), 0, 'f', 2));
    }

    // A terminal that cannot refresh is reported, and the run ends.
    void failingTerminalsAreReported()
    {
        TerminalTarget elsewhere = target;
        elsewhere.database = QStringLiteral("no_such_workshop");
        Load::Runner runner(db->admin(), elsewhere, serverPid, 7);
        const Load::Result result = runner.run(2, 200, 3);

        QCOMPARE(result.refreshes(), 0);
        QVERIFY2(result.failures.size() >= 2, qPrintable(result.failures.join(QLatin1Char('\n'))));
        for (const QString &terminal : { QStringLiteral("terminal 1"), QStringLiteral("terminal 2") }) {
            QVERIFY2(
                std::any_of(result.failures.cbegin(), result.failures.cend(),
                    [&terminal](const QString &failure) { return failure.startsWith(terminal + QLatin1Char(':')); }),
                qPrintable(result.failures.join(QLatin1Char('\n'))));
        }
    }
};

MECAVANT_TEST_MAIN(LoadRunTest)
#include "tst_LoadRun.moc"
