// Many bays at once, at length. Run through lab/scripts/stress, which makes the
// server and the database, and lab/scripts/failover, which makes a cluster; see
// the README's "Many bays at once" and "The terminal through a failover".
//
//   mecavant_stress [--trials N] [--seed S] [--no-drops] [--node-ports P1,P2,...]
//   mecavant_stress --failover FOLDER --cluster-command SCRIPT [--trials N] [--seed S]
//
// The database comes from MECAVANT_DB_PORT, MECAVANT_DB_NAME, MECAVANT_DB_USER
// and MECAVANT_DB_PASSWORD on 127.0.0.1; it must hold db/schema.sql and no
// rows. With --node-ports the terminals connect to the nodes of a Galera
// cluster directly, terminal i to the (i mod n)-th port (lab/scripts/stress
// --cluster). With --failover the terminals use the proxy of the cluster in
// FOLDER (lab/scripts/cluster's folder; its password is root's), and every trial
// kills the writer node with SCRIPT (lab/scripts/cluster). The terminal program,
// mecavant_bay, sits beside this one. Prints the table of every scenario and
// ends with status 1 when a trial failed.
#include "lab/bench/StressRun.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>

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
    parser.addOption({ QStringLiteral("failover"), QStringLiteral("the cluster's folder: failover trials"),
        QStringLiteral("folder") });
    parser.addOption(
        { QStringLiteral("cluster-command"), QStringLiteral("lab/scripts/cluster"), QStringLiteral("script") });
    parser.process(app);
    bool valid = false;
    const int trials = parser.value(QStringLiteral("trials")).toInt(&valid);
    if (!valid || trials < 1) {
        std::fprintf(stderr, "mecavant_stress: --trials wants a positive number\n");
        return 2;
    }
    const quint32 seed = parser.isSet(QStringLiteral("seed")) ? parser.value(QStringLiteral("seed")).toUInt()
                                                              : QRandomGenerator::system()->generate();

    TerminalTarget target = TerminalTarget::fromEnvironment(QStringLiteral("mecavant_bay"));
    QList<int> nodePorts;
    const QStringList nodes = parser.value(QStringLiteral("node-ports")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &port : nodes) {
        nodePorts << port.toInt(&valid);
        if (!valid) {
            std::fprintf(stderr, "mecavant_stress: --node-ports wants port numbers\n");
            return 2;
        }
    }
    QList<Stress::Drop> drops { Stress::Drop::None, Stress::Drop::Session, Stress::Drop::Commit };
    if (parser.isSet(QStringLiteral("no-drops")))
        drops = { Stress::Drop::None };
    QList<Stress::Result> results;
    try {
        std::unique_ptr<Stress::ClusterControl> cluster;
        if (parser.isSet(QStringLiteral("failover"))) {
            cluster = std::make_unique<Stress::ClusterControl>(
                parser.value(QStringLiteral("cluster-command")), parser.value(QStringLiteral("failover")));
            target.port = cluster->proxyPort();
            target.user = QStringLiteral("root");
            target.password = cluster->password();
            drops = { Stress::Drop::Failover };
        }
        Stress::Runner runner(target.openAdmin(QStringLiteral("stress-admin")), target, seed, nodePorts);
        runner.setCluster(cluster.get());
        runner.loadWorkshop();
        std::printf("seed %u, %d trial(s) per scenario\n", seed, trials);
        std::fflush(stdout);
        for (const Stress::Scenario scenario : Stress::Runner::scenarios()) {
            for (const Stress::Drop drop : std::as_const(drops)) {
                std::fprintf(stderr, "mecavant_stress: %s\n", qPrintable(Stress::Runner::title(scenario, drop)));
                results << runner.run(scenario, drop, trials);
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
