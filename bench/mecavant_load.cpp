// Many terminals on one server. Run through scripts/load, which makes the
// server and the workshop; see the README's "Many terminals on one server".
//
//   mecavant_load --server-pid P --period-ms T --run K:N [--run K:N ...] [--seed S]
//
// Each --run starts K terminals (mecavant_loadbay, beside this program) that
// refresh the board N times each, every T ms at a random phase; the first
// run is the yardstick of the ratios. The database comes from
// MECAVANT_DB_PORT, MECAVANT_DB_NAME, MECAVANT_DB_USER and
// MECAVANT_DB_PASSWORD on 127.0.0.1; P is the server's process on this
// machine. Prints the table; ends with status 1 when a terminal failed or
// showed a message.
#include "LoadRun.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <exception>

namespace
{

struct Run {
    int terminals = 0;
    int refreshes = 0;
};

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
    parser.addOption(
        { QStringLiteral("run"), QStringLiteral("K terminals refreshing N times each"), QStringLiteral("K:N") });
    parser.addOption(
        { QStringLiteral("seed"), QStringLiteral("random seed (phases)"), QStringLiteral("s"), QStringLiteral("1") });
    parser.process(app);

    bool valid = false;
    const qint64 serverPid = parser.value(QStringLiteral("server-pid")).toLongLong(&valid);
    if (!valid || serverPid <= 0)
        usage("--server-pid wants the server's process id");
    const int periodMs = parser.value(QStringLiteral("period-ms")).toInt(&valid);
    if (!valid || periodMs <= 0)
        usage("--period-ms wants a positive number");
    const quint32 seed = parser.value(QStringLiteral("seed")).toUInt(&valid);
    if (!valid)
        usage("--seed wants a number");
    QList<Run> runs;
    for (const QString &value : parser.values(QStringLiteral("run"))) {
        const QStringList parts = value.split(QLatin1Char(':'));
        bool terminals = false;
        bool refreshes = false;
        const Run run { parts.value(0).toInt(&terminals), parts.value(1).toInt(&refreshes) };
        if (parts.size() != 2 || !terminals || !refreshes || run.terminals <= 0 || run.refreshes <= 0)
            usage("--run wants K:N, two positive numbers");
        runs << run;
    }
    if (runs.isEmpty())
        usage("no --run given");

    QList<Load::Result> results;
    try {
        const TerminalTarget target = TerminalTarget::fromEnvironment(QStringLiteral("mecavant_loadbay"));
        Load::Runner runner(target.openAdmin(QStringLiteral("load-admin")), target, serverPid, seed);
        std::printf("period %d ms, seed %u\n", periodMs, seed);
        std::fflush(stdout);
        for (const Run &run : runs) {
            std::fprintf(stderr, "mecavant_load: %d bay(s), %d refreshes each\n", run.terminals, run.refreshes);
            results << runner.run(run.terminals, periodMs, run.refreshes);
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "mecavant_load: %s\n", error.what());
        return 2;
    }
    std::printf("%s", Load::Runner::report(results).toUtf8().constData());
    const bool clean
        = std::all_of(results.cbegin(), results.cend(), [](const Load::Result &r) { return r.failures.isEmpty(); });
    return clean ? 0 : 1;
}
