#pragma once

#include "lab/bench/Terminals.h"

#include <QList>
#include <QMap>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Many terminals on one server: real terminal processes (mecavant_loadbay, the
// program's own board offscreen, each with its own connection) refresh the
// board at a fixed period, each at a random phase; each times its refreshes,
// and the orchestrator reads the server's processor time around the window
// in which they run. lab/scripts/load runs it on a large workshop
// (mecavant_load), in rounds of several loads each; the lab's test runs it
// briefly.
namespace Load
{

// One run: K terminals, each refreshing a given number of times.
struct Result {
    int terminals = 0;
    int periodMs = 0;
    int refreshesEach = 0;
    // Every refresh of every terminal, in ms, as the terminals timed them, and
    // when each began, in ms since the epoch.
    QList<double> refreshMs;
    QList<qint64> refreshStarts;
    // The number of orders the refreshes listed: fewest and most.
    int fewestOrders = -1;
    int mostOrders = -1;
    // "terminal n: why", for a terminal that failed or showed a message.
    QStringList failures;
    // From the first scheduled refresh until the last terminal was done.
    qint64 windowMs = 0;
    // Processor time over the window: the server's, the terminals' summed,
    // and the whole machine's (all its processors), other programs' included.
    int processors = -1;
    qint64 serverCpuMs = -1;
    qint64 terminalsCpuMs = -1;
    qint64 machineCpuMs = -1;
    // The server's work over the window: its handler reads (rows and index
    // entries) and the pages it looked at in its buffer pool.
    qint64 rowsRead = -1;
    qint64 pagesRead = -1;
    // At the end of the window: each terminal's resident memory, the
    // terminals' proportional shares summed, and the server's resident memory.
    QList<long> residentKiB;
    long proportionalKiB = -1;
    long serverKiB = -1;

    int refreshes() const { return int(refreshMs.size()); }
    double medianMs() const;
    double p99Ms() const;
    // Per refresh; negative when not known.
    double serverCpuPerRefreshMs() const;
    double terminalCpuPerRefreshMs() const;
    // The refreshes' times split by how many other refreshes were running
    // when each began: none, one, … and the last for `most` or more.
    QList<QList<double>> byOverlap(int most) const;
    double rowsPerRefresh() const;
    double pagesPerRefresh() const;
    // Shares of the machine's processors over the window, in %: all work,
    // and what neither the server nor the terminals did.
    double machineBusyPercent() const;
    double otherWorkPercent() const;

    // The same load over several rounds as one: every refresh of every round,
    // the counters and the window summed, the memory of the last round.
    static Result pooled(const QList<Result> &rounds);
};

class Runner
{
public:
    // `admin` is open on the target's database; `serverPid` is the server's
    // process, on this machine.
    Runner(const QSqlDatabase &admin, const TerminalTarget &target, qint64 serverPid, quint32 seed);

    Result run(int terminals, int periodMs, int refreshesEach);

    // The table of the runs, with each figure's ratio to the first run's.
    static QString report(const QList<Result> &results);
    // The 99th percentile of each load over rounds of the same loads
    // (rounds[i][j]: load j of round i), smallest and largest over the
    // rounds: in ms, against the first load's (one bay's) of the same round,
    // and against the server's own processor time per refresh.
    static QString spreadReport(const QList<QList<Result>> &rounds);

private:
    struct Terminal;

    struct Counters {
        qint64 rows = 0;
        qint64 pages = 0;
    };
    Counters serverCounters();

    QSqlDatabase admin_;
    TerminalTarget target_;
    qint64 serverPid_;
    QRandomGenerator random_;
};

} // namespace Load
