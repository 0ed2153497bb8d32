// Many terminals on one server. Run through lab/scripts/load, which makes the
// server and the workshop and keeps the terminals off the server's processor.
//
//   mecavant_load --server-pid P --period-ms T --run K:N[:T] [--run ...] [--rounds R] [--seed S]
//
// Each --run starts K terminals (mecavant_loadbay, beside this program) that
// refresh the board N times each, every T ms (the run's own T, else
// --period-ms) at a random phase; the first run is the yardstick of the
// ratios. The runs are repeated R times (default 1), in rounds: the first
// table gives each run's 99th percentile, smallest and largest over the
// rounds, the tables after it every round's refreshes together. The database
// comes from MECAVANT_DB_PORT, MECAVANT_DB_NAME, MECAVANT_DB_USER and
// MECAVANT_DB_PASSWORD on 127.0.0.1; P is the server's process on this
// machine. Ends with status 1 when a terminal failed or showed a message.
#include "lab/bench/LoadRun.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <exception>

namespace
{

struct Run {
    int terminals = 0;
    int refreshes = 0;
    int periodMs = 0;
};

// A positive whole number, or 0.
int positive(const QString &text)
{
    bool valid = false;
    const int value = text.toInt(&valid);
    return valid && value > 0 ? value : 0;
}

[[noreturn]] void usage(const char *why)
{
    std::fprintf(stderr, "mecavant_load: %s\n", why);
    std::exit(2);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({ QStringLiteral("server-pid"), QStringLiteral("the server's process"), QStringLiteral("pid") });
    parser.addOption(
        { QStringLiteral("period-ms"), QStringLiteral("each terminal's refresh period"), QStringLiteral("ms") });
    parser.addOption({ QStringLiteral("run"), QStringLiteral("K terminals refreshing N times each (every T ms)"),
        QStringLiteral("K:N[:T]") });
    parser.addOption({ QStringLiteral("rounds"), QStringLiteral("how many times the runs are repeated"),
        QStringLiteral("R"), QStringLiteral("1") });
    parser.addOption(
        { QStringLiteral("seed"), QStringLiteral("random seed (phases)"), QStringLiteral("s"), QStringLiteral("1") });
    parser.process(app);

    bool valid = false;
    const qint64 serverPid = parser.value(QStringLiteral("server-pid")).toLongLong(&valid);
    if (!valid || serverPid <= 0)
        usage("--server-pid wants the server's process id");
    const int periodMs = positive(parser.value(QStringLiteral("period-ms")));
    if (periodMs == 0)
        usage("--period-ms wants a positive number");
    const int rounds = positive(parser.value(QStringLiteral("rounds")));
    if (rounds == 0)
        usage("--rounds wants a positive number");
    const quint32 seed = parser.value(QStringLiteral("seed")).toUInt(&valid);
    if (!valid)
        usage("--seed wants a number");
    QList<Run> runs;
    for (const QString &value : parser.values(QStringLiteral("run"))) {
        const QStringList parts = value.split(QLatin1Char(':'));
        const Run run { positive(parts.value(0)), positive(parts.value(1)),
            parts.size() == 3 ? positive(parts.value(2)) : periodMs };
        if (parts.size() < 2 || parts.size() > 3 || run.terminals == 0 || run.refreshes == 0 || run.periodMs == 0)
            usage("--run wants K:N or K:N:T, positive numbers");
        runs << run;
    }
    if (runs.isEmpty())
        usage("no --run given");

    QList<QList<Load::Result>> byRound;
    try {
        const TerminalTarget target = TerminalTarget::fromEnvironment(QStringLiteral("mecavant_loadbay"));
        Load::Runner runner(target.openAdmin(QStringLiteral("load-admin")), target, serverPid, seed);
        std::printf("period %d ms, seed %u, %d round(s)\n", periodMs, seed, rounds);
        std::fflush(stdout);
        for (int round = 1; round <= rounds; ++round) {
            QList<Load::Result> results;
            for (const Run &run : runs) {
                std::fprintf(stderr, "mecavant_load: round %d, %d bay(s), %d refreshes each every %d ms\n", round,
                    run.terminals, run.refreshes, run.periodMs);
                results << runner.run(run.terminals, run.periodMs, run.refreshes);
            }
            byRound << results;
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "mecavant_load: %s\n", error.what());
        return 2;
    }
    QList<Load::Result> pooled;
    for (qsizetype load = 0; load < runs.size(); ++load) {
        QList<Load::Result> rounds;
        for (const QList<Load::Result> &results : std::as_const(byRound))
            rounds << results.at(load);
        pooled << Load::Result::pooled(rounds);
    }
    std::printf("%s\nevery round together:\n%s", Load::Runner::spreadReport(byRound).toUtf8().constData(),
        Load::Runner::report(pooled).toUtf8().constData());
    const bool clean
        = std::all_of(pooled.cbegin(), pooled.cend(), [](const Load::Result &r) { return r.failures.isEmpty(); });
    return clean ? 0 : 1;
}
