#pragma once

#include "lab/bench/ClusterControl.h"
#include "lab/bench/Terminals.h"

#include <QList>
#include <QMap>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

// Many bays at once: real terminal processes (mecavant_bay, the program's own
// windows offscreen, each with its own connection) prepared on one order and
// released at the same instant; afterwards plain SQL on an administrator
// connection checks what they left. lab/scripts/stress runs it at length
// (mecavant_stress), on one server; lab/scripts/failover on a cluster, whose
// writer node is killed during the actions; the suite runs a few trials of
// each.
namespace Stress
{

enum class Scenario {
    FinishLastTwo, // two terminals finish the order's last two problems, one each
    FinishLastEight, // eight terminals finish its last eight problems, one each
    StartSame, // two terminals start the same unstarted problem
    RequestEight, // eight terminals each insert one part request for one problem
};

// What goes wrong during a trial's actions.
enum class Drop {
    None,
    // One terminal's session is killed just before a statement of its action.
    Session,
    // One terminal's link is cut at its action's commit: the answer is lost
    // after the server committed, or the COMMIT never reaches the server.
    Commit,
    // The cluster's writer node is killed (SIGKILL) during the actions, at a
    // random instant or while one terminal's COMMIT or its answer is on its
    // way, and brought back once the terminals are done.
    Failover,
};

// Where the terminals find the server; for a failover run, the port is the
// cluster's proxy.
using Target = TerminalTarget;

struct Result {
    QString name;
    Drop drop = Drop::None;
    int trials = 0;
    int held = 0;
    // Trials in which the drop took place: the chosen statement reached and
    // the session killed, the commit cut, the writer node killed.
    int drops = 0;
    // Invariant → trials that checked it, trials that broke it, and the first
    // few cases.
    QMap<QString, int> checked;
    QMap<QString, int> broken;
    QMap<QString, QStringList> examples;
    // "Kind: text" → times shown, over all terminals; questions only counted.
    QMap<QString, int> dialogs;
    int questions = 0;
    // Where each drop fell (for a killed session, the first line of the
    // statement it preceded, numbers as N) → times.
    QMap<QString, int> dropPlaces;
    // Per trial, milliseconds between the first and the last button press.
    QList<qint64> spreads;
    qint64 elapsedMs = 0;

    int failed() const { return trials - held; }
};

class Runner
{
public:
    // `admin` is open on the target's database. With `nodePorts`, the nodes
    // of a Galera cluster written to directly, terminal i connects to
    // nodePorts[i % size] instead of the target's port; the administrator
    // connection (on one of them) then reads with causal reads, and each
    // trial's rows reach every node before its terminals start.
    Runner(const QSqlDatabase &admin, const Target &target, quint32 seed, const QList<int> &nodePorts = {});
    ~Runner();
    Runner(const Runner &) = delete;
    Runner &operator=(const Runner &) = delete;

    // The bays, employees, customer and products every scenario uses; once per
    // database, before the first run.
    void loadWorkshop();

    // The cluster a failover run kills the writer node of.
    void setCluster(ClusterControl *cluster) { cluster_ = cluster; }

    // Runs the scenario's trials, each on fresh order rows that are removed
    // once checked. With a session drop, one terminal per trial, chosen at
    // random, has its session killed just before a random statement of its
    // action (among as many as the scenario's actions sent in its trials
    // without drops); with a commit cut, one terminal's commit is cut.
    Result run(Scenario scenario, Drop drop, int trials);

    static QList<Scenario> scenarios();
    static QString title(Scenario scenario, Drop drop);
    static QString report(const QList<Result> &results);
    // The server's deadlock and lock-wait errors, as a dialog shows them.
    static bool isLockDialog(const QString &text);

private:
    struct Terminal;
    struct Trial;

    bool runTrial(Scenario scenario, Drop drop, Result &result);
    void startTerminals(Trial &trial);
    void failOver(Trial &trial, qint64 release, Terminal *holder);
    void tally(const Trial &trial, Result &result);
    void finishTerminals(Trial &trial);
    void checkCommon(Trial &trial);
    void checkFinish(Trial &trial);
    void checkStart(Trial &trial);
    void checkRequests(Trial &trial);
    void checkNodes(Trial &trial);
    void prepareFinish(Trial &trial, int terminals);
    void prepareStart(Trial &trial);
    void prepareRequests(Trial &trial);
    void removeOrder(int order);
    void reachNodes();
    int terminalPort(int index) const;

    QSqlQuery send(const QString &statement);
    void exec(const QString &statement);
    QList<QStringList> rows(const QString &statement);

    QSqlDatabase admin_;
    Target target_;
    QList<int> nodePorts_;
    // One connection per cluster node, for its causal reads.
    QList<QSqlDatabase> nodes_;
    ClusterControl *cluster_ = nullptr;
    QRandomGenerator random_;
    int nextOrder_ = 70001;
    // The most statements one terminal's action sent, per scenario, in trials
    // without drops: the range a drop is chosen from.
    QMap<Scenario, int> statementsPerAction_;
};

} // namespace Stress
