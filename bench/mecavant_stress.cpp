// Many bays at once, at length. Run through scripts/stress, which makes the
// server and the database; see the README's "Many bays at once".
//
//   mecavant_stress [--trials N] [--seed S] [--no-drops] [--node-ports P1,P2,...]
//
// The database comes from MECAVANT_DB_PORT, MECAVANT_DB_NAME, MECAVANT_DB_USER
// and MECAVANT_DB_PASSWORD on 127.0.0.1; it must hold db/schema.sql and no
// rows. With --node-ports the terminals connect to the nodes of a Galera
// cluster directly, terminal i to the (i mod n)-th port (scripts/stress
// --cluster). The terminal program, mecavant_bay, sits beside this one. Prints
// the table of every scenario and ends with status 1 when a trial failed.
#include "StressRun.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <exception>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption(
        { QStringLiteral("trials"), QStringLiteral("trials per scenario"), QStringLiteral("n"), QStringLiteral("20") });
    parser.addOption({ QStringLiteral("seed"), QStringLiteral("random seed (drops)"), QStringLiteral("s") });
    parser.addOption({ QStringLiteral("no-drops"), QStringLiteral("only the scenarios without connection drops") });
    parser.addOption({ QStringLiteral("node-ports"), QStringLiteral("cluster nodes the terminals connect to in turn"),
        QStringLiteral("p1,p2,...") });
    parser.process(app);
    bool valid = false;
    const int trials = parser.value(QStringLiteral("trials")).toInt(&valid);
    if (!valid || trials < 1) {
        std::fprintf(stderr, "mecavant_stress: --trials wants a positive number\n");
        return 2;
    }
    const quint32 seed = parser.isSet(QStringLiteral("seed")) ? parser.value(QStringLiteral("seed")).toUInt()
                                                              : QRandomGenerator::system()->generate();

    const TerminalTarget target = TerminalTarget::fromEnvironment(QStringLiteral("mecavant_bay"));
    QList<int> nodePorts;
    const QStringList nodes = parser.value(QStringLiteral("node-ports")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &port : nodes) {
        nodePorts << port.toInt(&valid);
        if (!valid) {
            std::fprintf(stderr, "mecavant_stress: --node-ports wants port numbers\n");
            return 2;
        }
    }
    QList<Stress::Result> results;
    try {
        Stress::Runner runner(target.openAdmin(QStringLiteral("stress-admin")), target, seed, nodePorts);
        runner.loadWorkshop();
        std::printf("seed %u, %d trial(s) per scenario\n", seed, trials);
        std::fflush(stdout);
        for (const Stress::Scenario scenario : Stress::Runner::scenarios()) {
            for (const bool drops : { false, true }) {
                if (drops && parser.isSet(QStringLiteral("no-drops")))
                    continue;
                std::fprintf(stderr, "mecavant_stress: %s\n", qPrintable(Stress::Runner::title(scenario, drops)));
                results << runner.run(scenario, drops, trials);
            }
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "mecavant_stress: %s\n", error.what());
        return 2;
    }

    std::printf("%s", Stress::Runner::report(results).toUtf8().constData());
    const bool allHeld
        = std::all_of(results.cbegin(), results.cend(), [](const Stress::Result &r) { return r.failed() == 0; });
    return allHeld ? 0 : 1;
}
