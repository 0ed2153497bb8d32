/*
 * Drives a test cluster from outside. The constructor reads the proxy's and nodes' ports and the
 * root password from the cluster folder. run hands a command to the cluster script with that
 * folder in MECAVANT_CLUSTER_DIR, and kill and start build on it. kill then checks that the node
 * no longer takes a connection. orderRows reads one order's rows from every node so that the nodes
 * can be compared.
 */
#include "lab/bench/ClusterControl.h"

#include "lab/bench/Terminals.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <stdexcept>

namespace Stress
{

namespace
{

// Where a bay's actions write, each table with the order's number.
const QStringList orderTables { QStringLiteral("pedido"), QStringLiteral("problemaitens"),
    QStringLiteral("pedidoitens"), QStringLiteral("imprimir"), QStringLiteral("solicitacaoitens") };

// Runs `use` on a connection of its own to 127.0.0.1:port, which is closed
// and removed afterwards; false (with the error) when it does not open.
template <class Use>
bool withConnection(int port, const QString &password, const QString &database, QString &error, Use use)
{
    TerminalTarget node;
    node.host = QStringLiteral("127.0.0.1");
    node.port = port;
    node.user = QStringLiteral("root");
    node.password = password;
    node.database = database;
    // The name depends only on the port, so each call must remove its connection before another
    // call for the same node opens one under that name.
    const QString name = QStringLiteral("cluster-%1").arg(port);
    bool opened = true;
    try {
        QSqlDatabase db = node.openAdmin(name);
        use(db);
        db.close();
    } catch (const std::runtime_error &failure) {
        opened = false;
        error = QString::fromStdString(failure.what());
    }
    // db belongs to the try block and is gone by now, so no handle to the connection is left when
    // it is removed.
    QSqlDatabase::removeDatabase(name);
    return opened;
}

} // namespace

ClusterControl::ClusterControl(const QString &command, const QString &folder)
    : command_(command)
    // The script knows its servers by their folders' full paths.
    , folder_(QDir(folder).absolutePath())
{
    QFile ports(QDir(folder_).filePath(QStringLiteral("ports")));
    QFile password(QDir(folder_).filePath(QStringLiteral("password")));
    if (!ports.open(QIODevice::ReadOnly) || !password.open(QIODevice::ReadOnly))
        throw std::runtime_error(("no cluster in " + folder).toStdString());
    QMap<QString, int> port;
    // Each line is name=port. Lines without exactly one '=' are skipped, and a port that is not a
    // number reads as 0.
    for (const QByteArray &line : ports.readAll().split('\n')) {
        const QList<QByteArray> pair = line.trimmed().split('=');
        if (pair.size() == 2)
            port.insert(QString::fromLatin1(pair.at(0)), pair.at(1).toInt());
    }
    proxyPort_ = port.value(QStringLiteral("proxy"));
    // Nodes are counted from node1 upward and the count stops at the first missing number. With
    // node1, node2 and node4 listed, only two nodes are kept.
    for (int node = 1; port.contains(QStringLiteral("node%1").arg(node)); ++node)
        nodePorts_ << port.value(QStringLiteral("node%1").arg(node));
    password_ = QString::fromLatin1(password.readAll().trimmed());
    if (proxyPort_ == 0 || nodePorts_.size() < 2)
        throw std::runtime_error(("the cluster's ports are not all in " + ports.fileName()).toStdString());
}

void ClusterControl::run(const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MECAVANT_CLUSTER_DIR"), folder_);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(command_, arguments);
    // Waits up to 300000 ms. A timeout, a crash or a nonzero exit code all throw, naming the
    // command and its arguments.
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error(
            (QStringLiteral("%1 %2 failed").arg(command_, arguments.join(QLatin1Char(' ')))).toStdString());
}

void ClusterControl::kill(int node)
{
    run({ QStringLiteral("kill-node"), QString::number(node) });
    QString error;
    // Nodes are numbered from 1, and an unknown number gives port 0. A connection that opens means
    // the node survived the kill. A refused one is the expected outcome, so its error is dropped.
    if (withConnection(nodePorts_.value(node - 1), password_, QString(), error, [](QSqlDatabase &) {}))
        throw std::runtime_error(QStringLiteral("node %1 still answers after kill-node").arg(node).toStdString());
}

void ClusterControl::start(int node)
{
    run({ QStringLiteral("start-node"), QString::number(node) });
}

QList<QStringList> ClusterControl::orderRows(int order, const QString &database)
{
    QList<QStringList> nodes;
    for (int index = 0; index < nodePorts_.size(); ++index) {
        QStringList tables;
        QString error;
        const bool reached = withConnection(nodePorts_.at(index), password_, database, error, [&](QSqlDatabase &db) {
            QSqlQuery query(db);
            // Reads wait until the node has applied what the cluster ordered before.
            query.exec(QStringLiteral("set session wsrep_sync_wait=1"));
            for (const QString &table : orderTables) {
                QStringList rows;
                // A table whose select fails is listed with its error in place of its rows, and
                // the next table is still read.
                if (!query.exec(QStringLiteral("select * from %1 where numped=%2 order by 1").arg(table).arg(order))) {
                    tables << table + QStringLiteral(": ") + query.lastError().text();
                    continue;
                }
                while (query.next()) {
                    QStringList values;
                    for (int column = 0; column < query.record().count(); ++column)
                        values << (query.isNull(column) ? QStringLiteral("<null>") : query.value(column).toString());
                    rows << values.join(QLatin1Char('|'));
                }
                tables << table + QStringLiteral(": ") + rows.join(QLatin1Char(';'));
            }
        });
        // An unreachable node gives one line in place of its tables, so the result keeps one entry
        // per node, in the order of nodePorts_.
        if (!reached)
            tables = QStringList { QStringLiteral("node %1 unreachable: %2").arg(index + 1).arg(error) };
        nodes << tables;
    }
    return nodes;
}

} // namespace Stress
