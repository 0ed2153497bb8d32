#pragma once

#include <QString>
#include <QStringList>

// The private Galera cluster of the `cluster` test fixture
// (lab/tests/CMakeLists.txt): three nodes and the proxy that
// lab/scripts/cluster runs in the folder MECAVANT_CLUSTER_DIR, user root on
// 127.0.0.1.
class TestCluster
{
public:
    // "proxy" or "node1" to "node3" (or any other name of the folder's ports file).
    static int port(const QString &name);
    static QString password();
    // Runs lab/scripts/cluster with these arguments on the fixture's cluster,
    // such as {"kill-node", "1"} or {"start-node", "1"}.
    static void run(const QStringList &arguments);
};
