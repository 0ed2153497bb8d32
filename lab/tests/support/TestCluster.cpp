/*
 * Reads the cluster fixture's folder, named by MECAVANT_CLUSTER_DIR, and runs lab/scripts/cluster
 * for the tests. Every problem throws std::runtime_error through failSetup, so a test's setup
 * stops with a message and never goes on with a port or password it could not read.
 */
#include "lab/tests/support/TestCluster.h"

#include <QFile>
#include <QProcess>
#include <stdexcept>

namespace
{

// Marked noreturn, which lets port end after its loop without a return value.
[[noreturn]] void failSetup(const QString &what)
{
    throw std::runtime_error(what.toStdString());
}

QString clusterFile(const QString &name)
{
    const QString dir = qEnvironmentVariable("MECAVANT_CLUSTER_DIR");
    // An empty variable counts the same as an unset one: the fixture is missing.
    if (dir.isEmpty())
        failSetup(QStringLiteral("MECAVANT_CLUSTER_DIR is not set: the test must require the fixture 'cluster'"));
    QFile file(dir + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly))
        failSetup(QStringLiteral("cannot read %1: is the cluster running?").arg(file.fileName()));
    return QString::fromUtf8(file.readAll());
}

} // namespace

int TestCluster::port(const QString &name)
{
    // Each line is name=port, and the first line whose part before '=' equals the name wins. For
    // example, "node2=3307" gives 3307 for "node2". A value that is not a number gives 0.
    const QStringList lines = clusterFile(QStringLiteral("ports")).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.section(QLatin1Char('='), 0, 0) == name)
            return line.section(QLatin1Char('='), 1).toInt();
    }
    failSetup(QStringLiteral("the cluster has no port named ") + name);
}

QString TestCluster::password()
{
    // trimmed drops the newline the file ends with, so the password is the bare text.
    return clusterFile(QStringLiteral("password")).trimmed();
}

void TestCluster::run(const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QStringLiteral(MECAVANT_SOURCE_DIR "/lab/scripts/cluster"), arguments);
    // Waits up to 300000 ms. A timeout, a crash or a nonzero exit all fail the setup.
    // ForwardedChannels sends the script's output into the test's own.
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        failSetup(QStringLiteral("lab/scripts/cluster %1 failed").arg(arguments.join(QLatin1Char(' '))));
}
