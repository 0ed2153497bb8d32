#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace Stress
{

// The Galera cluster of a failover run, as lab/scripts/cluster keeps it in its
// folder: the terminals reach it through its proxy, which sends every session
// to one writer node; the command ends a node at once (SIGKILL) and brings it
// back; each node is also reached directly, to compare what the nodes hold.
class ClusterControl
{
public:
    // `command` is lab/scripts/cluster; `folder` the cluster's folder, whose
    // ports and root password are read from it (files ports and password).
    ClusterControl(const QString &command, const QString &folder);

    int proxyPort() const { return proxyPort_; }
    QString password() const { return password_; }

    // The node (1-based) whose client port this is; 0 for none.
    int nodeOfPort(int port) const { return int(nodePorts_.indexOf(port)) + 1; }
    void kill(int node);
    // Returns once the node has joined and caught up with the others.
    void start(int node);

    // The rows of the tables a bay writes that belong to the order, per node,
    // one text per table; an unreachable node gives one line saying so.
    QList<QStringList> orderRows(int order, const QString &database);

private:
    void run(const QStringList &arguments);

    QString command_;
    QString folder_;
    int proxyPort_ = 0;
    QList<int> nodePorts_;
    QString password_;
};

} // namespace Stress
