/*
 * Runs many terminal processes against one server and turns what they report into `Result`s and
 * text tables. `Runner::run` launches the terminals a few at a time, and each `Terminal` parses
 * its process's output lines as they arrive. Once every terminal is ready, `run` sends each one
 * its schedule and samples the server's, the machine's and the terminals' figures when the window
 * opens and again once all are finished. It then closes the terminals' input and gathers their
 * reports. The `Result` methods derive per-refresh figures, with -1 meaning unknown; `pooled`
 * merges rounds, and `report` and `spreadReport` format the tables.
 */
#include "lab/bench/LoadRun.h"

#include "lab/bench/Measure.h"
#include "lab/bench/ProcessFigures.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace Load
{

namespace
{

// Terminals start a few at a time: two hundred building their windows at
// once on two processors would each take minutes to get ready.
constexpr int concurrentStarts = 4;
// Each terminal's own deadline, counted from its launch, to print READY; past it, the terminal is
// failed and stops taking a start slot.
constexpr int readyTimeoutMs = 120000;
// Between the schedule's sending and the first refresh: time for every
// terminal to read its line.
constexpr int scheduleMarginMs = 1000;
// How late the last terminal may be done after its last scheduled refresh.
constexpr int doneMarginMs = 120000;
// One deadline shared by all terminals to exit after their input is closed; a terminal still
// running after it is killed.
constexpr int exitTimeoutMs = 30000;

// Runs the event loop until the condition holds; false when the deadline came
// first.
bool waitUntil(const std::function<bool()> &condition, QDeadlineTimer deadline)
{
    // Wakes the loop now and then, so that the deadline is seen.
    QTimer tick;
    // processEvents with WaitForMoreEvents blocks until some event comes, so this tick makes sure
    // the loop wakes to re-check the deadline and time-based conditions even when no terminal
    // writes anything.
    tick.start(50);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // Events handled here run the terminals' output and finished slots, which change the state
        // the condition reads.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Guards against an unknown (negative) value and a zero or negative base by giving 0: ratio(3,
// 1.5) = 2, ratio(-1, 1.5) = 0.
double ratio(double value, double base)
{
    return base > 0 && value >= 0 ? value / base : 0;
}

} // namespace

double Result::medianMs() const
{
    return ::medianMs(refreshMs);
}

double Result::p99Ms() const
{
    return percentileMs(refreshMs, 99);
}

// Sorts the refresh indexes by start time. For each refresh, it counts the refreshes sorted before
// it whose end (start plus duration) falls after its start. Example: A starts at 0 and takes 10
// ms, B starts at 5 and takes 3 ms, C starts at 12. B counts A (10 > 5) and goes in group 1; C
// counts neither (10 and 8 are not > 12) and goes in group 0. The cost grows with the square of
// the refresh count.
QList<QList<double>> Result::byOverlap(int most) const
{
    QList<int> order(refreshMs.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [this](int a, int b) { return refreshStarts.at(a) < refreshStarts.at(b); });
    // most + 1 groups: index 0 to most - 1 for exact counts, index `most` for that many or more.
    QList<QList<double>> groups(most + 1);
    for (qsizetype i = 0; i < order.size(); ++i) {
        const qint64 start = refreshStarts.at(order.at(i));
        int running = 0;
        for (qsizetype j = 0; j < i; ++j) {
            const int other = order.at(j);
            // Starts are whole ms and durations fractional, so the end is compared in double.
            running += double(refreshStarts.at(other)) + refreshMs.at(other) > double(start) ? 1 : 0;
        }
        groups[qMin(running, most)] << refreshMs.at(order.at(i));
    }
    return groups;
}

double Result::serverCpuPerRefreshMs() const
{
    // For example, 4000 ms of server time over 200 refreshes gives 20 ms; an unknown time or no
    // refreshes gives -1.
    return serverCpuMs >= 0 && refreshes() > 0 ? double(serverCpuMs) / refreshes() : -1;
}

double Result::terminalCpuPerRefreshMs() const
{
    return terminalsCpuMs >= 0 && refreshes() > 0 ? double(terminalsCpuMs) / refreshes() : -1;
}

double Result::machineBusyPercent() const
{
    // Capacity is window × processors: a 10,000 ms window on 2 processors gives 20,000 ms, so
    // 5,000 busy ms is 25%. An unknown processor count (-1) makes capacity negative, and so the
    // result is -1.
    const qint64 capacity = windowMs * processors;
    return machineCpuMs >= 0 && capacity > 0 ? 100.0 * double(machineCpuMs) / double(capacity) : -1;
}

double Result::otherWorkPercent() const
{
    const qint64 capacity = windowMs * processors;
    if (machineCpuMs < 0 || serverCpuMs < 0 || terminalsCpuMs < 0 || capacity <= 0)
        return -1;
    // What the machine spent beyond the server and the terminals, as a share of the same capacity;
    // -1 if any of the three is unknown.
    return 100.0 * double(machineCpuMs - serverCpuMs - terminalsCpuMs) / double(capacity);
}

double Result::rowsPerRefresh() const
{
    return rowsRead >= 0 && refreshes() > 0 ? double(rowsRead) / refreshes() : -1;
}

double Result::pagesPerRefresh() const
{
    return pagesRead >= 0 && refreshes() > 0 ? double(pagesRead) / refreshes() : -1;
}

// Starts from a copy of the last round, so the scalar fields not handled below (terminals, period,
// processors, memory) come from that round. The refresh lists are concatenated in round order,
// each round's failures are prefixed with its 1-based number, and the counters are summed.
Result Result::pooled(const QList<Result> &rounds)
{
    if (rounds.isEmpty())
        return {};
    Result all = rounds.last();
    // A single round with an unknown figure (negative) makes the pooled figure -1 instead of an
    // undercount.
    const auto sum = [&rounds](qint64 Result::*figure) {
        qint64 total = 0;
        for (const Result &round : rounds) {
            if (round.*figure < 0)
                return qint64(-1);
            total += round.*figure;
        }
        return total;
    };
    all.refreshMs.clear();
    all.refreshStarts.clear();
    all.failures.clear();
    for (qsizetype i = 0; i < rounds.size(); ++i) {
        const Result &round = rounds.at(i);
        all.refreshMs << round.refreshMs;
        all.refreshStarts << round.refreshStarts;
        // Rounds that saw no orders (-1) are skipped, so the minimum is taken only over known
        // counts.
        if (round.fewestOrders >= 0)
            all.fewestOrders = all.fewestOrders < 0 ? round.fewestOrders : qMin(all.fewestOrders, round.fewestOrders);
        all.mostOrders = qMax(all.mostOrders, round.mostOrders);
        for (const QString &failure : round.failures)
            all.failures << QStringLiteral("round %1, %2").arg(i + 1).arg(failure);
    }
    all.windowMs = sum(&Result::windowMs);
    all.serverCpuMs = sum(&Result::serverCpuMs);
    all.terminalsCpuMs = sum(&Result::terminalsCpuMs);
    all.machineCpuMs = sum(&Result::machineCpuMs);
    all.rowsRead = sum(&Result::rowsRead);
    all.pagesRead = sum(&Result::pagesRead);
    return all;
}

// One terminal process and what it reported.
struct Runner::Terminal {
    int index = 0;
    // Owned here; its lifetime bounds the signal connections made in `run`, which use the process
    // as their context.
    std::unique_ptr<QProcess> process;
    // Output that `takeRecords` has not yet turned into records, kept between reads.
    QByteArray pending;
    // Set when the process is launched.
    QDeadlineTimer readyBy;
    bool ready = false;
    bool done = false;
    QString failure;
    QStringList messages;
    QList<double> refreshMs;
    // Absolute instants in ms since the epoch, made from `firstAt` plus the offset each REFRESH
    // line gives.
    QList<qint64> refreshStarts;
    QList<int> orders;
    // Processor time when the window opened; negative when it could not be read, which makes the
    // terminals' sum unknown.
    qint64 cpuAtStart = -1;
    // The first refresh's instant, which the terminal's start times count from.
    qint64 firstAt = 0;

    QString label() const { return QStringLiteral("terminal %1").arg(index + 1); }
    // Launched but neither ready nor failed: these count against the limit of concurrent starts.
    bool starting() const { return process && !ready && failure.isEmpty(); }
    // Either DONE arrived or a failure was recorded; the wait for the window's end ends when every
    // terminal is finished.
    bool finished() const { return done || !failure.isEmpty(); }

    void readOutput()
    {
        // The first field is the record's tag. REFRESH needs exactly four fields: its start as an
        // offset from `firstAt`, its duration in thousandths of a ms, and the orders it listed.
        // Example: "REFRESH 250 1830 42" gives a start of firstAt + 250, 1.83 ms and 42 orders.
        for (const QStringList &fields : takeRecords(*process, pending)) {
            const QString &tag = fields.first();
            if (tag == QLatin1String("READY")) {
                ready = true;
            } else if (tag == QLatin1String("REFRESH") && fields.size() == 4) {
                refreshStarts << firstAt + fields.at(1).toLongLong();
                refreshMs << fields.at(2).toDouble() / 1000.0;
                orders << fields.at(3).toInt();
            } else if (tag == QLatin1String("DONE")) {
                done = true;
            } else if (tag == QLatin1String("FAIL")) {
                // The reason comes escaped in the second field, as MSG's text does in its third.
                fail(unescapeField(fields.value(1)));
            } else if (tag == QLatin1String("MSG")) {
                messages << fields.value(1) + QStringLiteral(": ") + unescapeField(fields.value(2));
            } else {
                // Any other tag, or a REFRESH without exactly four fields, fails the terminal.
                fail(QStringLiteral("unexpected line: ") + fields.join(QLatin1Char(' ')));
            }
        }
    }

    void fail(const QString &why)
    {
        // Only the first reason is kept, so a later "ended early" does not hide a FAIL the
        // terminal reported itself.
        if (failure.isEmpty())
            failure = why;
    }
};

Runner::Runner(const QSqlDatabase &admin, const TerminalTarget &target, qint64 serverPid, quint32 seed)
    : admin_(admin)
    , target_(target)
    , serverPid_(serverPid)
    , random_(seed)
{
    // Done once, at construction, before any terminal is launched by `run`.
    target_.writeSysTxt();
}

// These server counters are global and keep growing, so `run` takes their difference over the
// window; work from other sessions is counted too. The escaped underscores make LIKE match them
// literally. Handler_read_* values add up into rows, and the buffer pool read requests into pages.
// A failed query throws std::runtime_error.
Runner::Counters Runner::serverCounters()
{
    QSqlQuery query(admin_);
    if (!query.exec(QStringLiteral("show global status where variable_name like 'Handler\\_read\\_%'"
                                   " or variable_name = 'Innodb_buffer_pool_read_requests'")))
        throw std::runtime_error(query.lastError().text().toStdString());
    Counters counters;
    while (query.next()) {
        if (query.value(0).toString().startsWith(QLatin1String("Handler"), Qt::CaseInsensitive))
            counters.rows += query.value(1).toLongLong();
        else
            counters.pages += query.value(1).toLongLong();
    }
    return counters;
}

Result Runner::run(int terminals, int periodMs, int refreshesEach)
{
    Result result;
    result.terminals = terminals;
    result.periodMs = periodMs;
    result.refreshesEach = refreshesEach;

    // Start the terminals, a few at a time, and wait until all are ready.
    const QProcessEnvironment environment = target_.environment();
    // Sized once and never resized, so the `&terminal` references captured by the slots below stay
    // valid for the whole run.
    std::vector<Terminal> all(static_cast<size_t>(terminals));
    size_t next = 0;
    // Fills the free start slots in launch order: with concurrentStarts 4 and 3 still starting,
    // one more process is launched.
    const auto startMore = [&] {
        const auto starting = std::count_if(all.cbegin(), all.cend(), [](const Terminal &t) { return t.starting(); });
        for (auto free = concurrentStarts - starting; free > 0 && next < all.size(); --free) {
            Terminal &terminal = all[next];
            terminal.index = int(next++);
            terminal.process = std::make_unique<QProcess>();
            terminal.process->setProcessEnvironment(environment);
            terminal.readyBy = QDeadlineTimer(readyTimeoutMs);
            // Output is parsed as soon as it arrives, so READY is noticed while others are still
            // starting.
            QObject::connect(terminal.process.get(), &QProcess::readyReadStandardOutput, terminal.process.get(),
                [&terminal] { terminal.readOutput(); });
            // Any exit while the slot is connected counts as early: the rest of the output is read
            // first, so a FAIL reason already sent wins.
            QObject::connect(terminal.process.get(), &QProcess::finished, terminal.process.get(), [&terminal] {
                terminal.readOutput();
                terminal.fail(QStringLiteral("ended early (exit %1): %2")
                                  .arg(terminal.process->exitCode())
                                  .arg(errorTail(*terminal.process)));
            });
            terminal.process->start(target_.bayProgram, {});
        }
    };
    // Each pass fails overdue starters before refilling, so a terminal that never gets ready frees
    // its slot. The wait ends once all are launched and none is still starting, whether ready or
    // failed.
    waitUntil(
        [&] {
            for (Terminal &terminal : all) {
                if (terminal.starting() && terminal.readyBy.hasExpired())
                    terminal.fail(QStringLiteral("did not get ready: ") + errorTail(*terminal.process));
            }
            startMore();
            return next == all.size()
                && std::none_of(all.cbegin(), all.cend(), [](const Terminal &t) { return t.starting(); });
        },
        QDeadlineTimer::Forever);
    // If any terminal failed to start, the measured window is skipped entirely and the terminals
    // are only closed and collected below.
    const bool started
        = std::all_of(all.cbegin(), all.cend(), [](const Terminal &t) { return t.ready && t.failure.isEmpty(); });

    if (started) {
        // Each terminal's first refresh falls at a random point of the first
        // period, and the next ones follow at the period.
        result.processors = machineProcessors();
        // Example: with period 2000, each terminal's first refresh falls at a random point from
        // `first` to first + 1999 ms, and its later ones follow 2000 ms apart.
        const qint64 first = QDateTime::currentMSecsSinceEpoch() + scheduleMarginMs;
        for (Terminal &terminal : all) {
            terminal.firstAt = first + qint64(random_.bounded(quint32(periodMs)));
            terminal.process->write(
                QStringLiteral("GO %1 %2 %3\n").arg(terminal.firstAt).arg(periodMs).arg(refreshesEach).toUtf8());
        }
        // The starting readings below are taken once the window opens, not when the schedule was
        // sent.
        waitUntil([first] { return QDateTime::currentMSecsSinceEpoch() >= first; }, QDeadlineTimer::Forever);
        const qint64 machineAtStart = machineBusyMs();
        const qint64 serverAtStart = processorTimeMs(serverPid_);
        const Counters countersAtStart = serverCounters();
        for (Terminal &terminal : all)
            terminal.cpuAtStart = processorTimeMs(terminal.process->processId());

        // One period more than the refreshes covers the random phase within the first period.
        // Example: 1000 ms and 10 refreshes allow 11,000 + 120,000 ms. The wait's result is
        // ignored; terminals not done by then are failed below.
        const QDeadlineTimer doneBy(qint64(periodMs) * (refreshesEach + 1) + doneMarginMs);
        waitUntil([&] { return std::all_of(all.cbegin(), all.cend(), [](const Terminal &t) { return t.finished(); }); },
            doneBy);
        // Measured from the first scheduled instant up to the moment all were finished or the
        // deadline passed.
        result.windowMs = QDateTime::currentMSecsSinceEpoch() - first;
        const qint64 serverAtEnd = processorTimeMs(serverPid_);
        const qint64 machineAtEnd = machineBusyMs();
        // Unknown (-1) unless both readings were taken.
        result.machineCpuMs = machineAtStart >= 0 && machineAtEnd >= 0 ? machineAtEnd - machineAtStart : -1;
        const Counters countersAtEnd = serverCounters();
        result.rowsRead = countersAtEnd.rows - countersAtStart.rows;
        result.pagesRead = countersAtEnd.pages - countersAtStart.pages;
        result.serverCpuMs = serverAtStart >= 0 && serverAtEnd >= 0 ? serverAtEnd - serverAtStart : -1;
        result.terminalsCpuMs = 0;
        result.proportionalKiB = 0;
        for (Terminal &terminal : all) {
            const qint64 pid = terminal.process->processId();
            const qint64 cpu = processorTimeMs(pid);
            const ProcessMemory memory = processMemory(pid);
            // Once one terminal's reading is unknown the sum stays -1, because the check also
            // looks at the sum itself; the proportional memory below works the same way.
            if (cpu < 0 || terminal.cpuAtStart < 0 || result.terminalsCpuMs < 0)
                result.terminalsCpuMs = -1;
            else
                result.terminalsCpuMs += cpu - terminal.cpuAtStart;
            result.residentKiB << memory.residentKiB;
            result.proportionalKiB = memory.proportionalKiB < 0 || result.proportionalKiB < 0
                ? -1
                : result.proportionalKiB + memory.proportionalKiB;
        }
        result.serverKiB = processMemory(serverPid_).residentKiB;
    }

    // Let them go, and gather what they reported.
    for (Terminal &terminal : all) {
        if (terminal.process)
            terminal.process->closeWriteChannel();
    }
    // One deadline for all: each wait gets only what is left of the 30 s, so the total stays
    // bounded however many terminals hang.
    const QDeadlineTimer exitBy(exitTimeoutMs);
    for (Terminal &terminal : all) {
        if (!terminal.process)
            continue;
        QProcess &process = *terminal.process;
        // Disconnected before the wait, so that an ordinary exit after input is closed is not
        // recorded as ending early.
        QObject::disconnect(&process, &QProcess::finished, nullptr, nullptr);
        if (process.state() != QProcess::NotRunning && !process.waitForFinished(int(exitBy.remainingTime()))) {
            process.kill();
            process.waitForFinished(5000);
            terminal.fail(QStringLiteral("did not end"));
        }
        // Picks up whatever the process wrote before it exited.
        terminal.readOutput();
        // In a measured run, a missing DONE is the reason given and the exit status is not
        // checked. Otherwise, a crash or a nonzero exit code fails the terminal.
        if (started && !terminal.done)
            terminal.fail(QStringLiteral("did not finish its refreshes: ") + errorTail(process));
        else if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            terminal.fail(QStringLiteral("ended with status %1: %2").arg(process.exitCode()).arg(errorTail(process)));
        // Every terminal must report exactly the scheduled number of refreshes.
        if (started && terminal.refreshMs.size() != refreshesEach)
            terminal.fail(
                QStringLiteral("refreshed %1 times instead of %2").arg(terminal.refreshMs.size()).arg(refreshesEach));
        if (!terminal.failure.isEmpty())
            result.failures << terminal.label() + QStringLiteral(": ") + terminal.failure;
        // Messages a terminal showed are listed with the failures, though they do not set its
        // failure.
        for (const QString &message : std::as_const(terminal.messages))
            result.failures << terminal.label() + QStringLiteral(" showed ") + message;
        result.refreshMs << terminal.refreshMs;
        result.refreshStarts << terminal.refreshStarts;
        // The result starts at -1, so the first count seen sets the minimum.
        for (const int orders : std::as_const(terminal.orders)) {
            result.fewestOrders = result.fewestOrders < 0 ? orders : qMin(result.fewestOrders, orders);
            result.mostOrders = qMax(result.mostOrders, orders);
        }
    }
    return result;
}

// Four tables (times, overlap, work per refresh, memory), then one line per failure. Ratios
// compare each run to the first run's figure. An unknown figure prints as "-".
QString Runner::report(const QList<Result> &results)
{
    if (results.isEmpty())
        return {};
    const Result &base = results.first();
    const auto number = [](double value, int decimals) {
        return value < 0 ? QStringLiteral("-") : QString::number(value, 'f', decimals);
    };
    // First cell right-aligned in 5 characters, each further one in 12 after a space.
    const auto line = [](const QStringList &cells) {
        QString text;
        for (const QString &cell : cells)
            text += text.isEmpty() ? cell.rightJustified(5) : QLatin1Char(' ') + cell.rightJustified(12);
        return text + QLatin1Char('\n');
    };
    QString text = QStringLiteral("refresh as the bays timed it, server processor time; ratios to %1 bay(s)\n")
                       .arg(base.terminals);
    text += line({ QStringLiteral("bays"), QStringLiteral("refreshes"), QStringLiteral("median ms"),
        QStringLiteral("p99 ms"), QStringLiteral("server ms"), QStringLiteral("median ×"), QStringLiteral("p99 ×"),
        QStringLiteral("server ×") });
    for (const Result &r : results) {
        text += line({ QString::number(r.terminals), QString::number(r.refreshes()), number(r.medianMs(), 2),
            number(r.p99Ms(), 2), number(r.serverCpuPerRefreshMs(), 2), number(ratio(r.medianMs(), base.medianMs()), 2),
            number(ratio(r.p99Ms(), base.p99Ms()), 2),
            number(ratio(r.serverCpuPerRefreshMs(), base.serverCpuPerRefreshMs()), 2) });
    }
    // The overlap columns are 0, 1, 2, 3 and "4+".
    constexpr int mostOverlap = 4;
    text += QStringLiteral("\nrefresh median ms (refreshes) by the other refreshes running as it began\n");
    QStringList heading { QStringLiteral("bays") };
    for (int running = 0; running <= mostOverlap; ++running)
        heading << (running < mostOverlap ? QString::number(running) : QStringLiteral("%1+").arg(running));
    text += line(heading);
    for (const Result &r : results) {
        QStringList cells { QString::number(r.terminals) };
        for (const QList<double> &group : r.byOverlap(mostOverlap))
            cells << (group.isEmpty() ? QStringLiteral("-")
                                      : QStringLiteral("%1 (%2)").arg(::medianMs(group), 0, 'f', 1).arg(group.size()));
        text += line(cells);
    }
    text += QStringLiteral("\nper refresh: server rows and pages read, bay processor time; the machine over the"
                           " window\n");
    text += line({ QStringLiteral("bays"), QStringLiteral("orders"), QStringLiteral("rows"), QStringLiteral("pages"),
        QStringLiteral("bay ms"), QStringLiteral("window s"), QStringLiteral("busy %"), QStringLiteral("others %") });
    for (const Result &r : results) {
        text += line({ QString::number(r.terminals), QStringLiteral("%1-%2").arg(r.fewestOrders).arg(r.mostOrders),
            number(r.rowsPerRefresh(), 0), number(r.pagesPerRefresh(), 0), number(r.terminalCpuPerRefreshMs(), 2),
            number(double(r.windowMs) / 1000.0, 1), number(r.machineBusyPercent(), 0),
            number(r.otherWorkPercent(), 0) });
    }
    text += QStringLiteral("\nmemory at the end of the window, MB: each bay's resident (median, largest), all"
                           " bays' proportional share, the server's resident\n");
    text += line({ QStringLiteral("bays"), QStringLiteral("RSS median"), QStringLiteral("RSS largest"),
        QStringLiteral("PSS all"), QStringLiteral("server") });
    for (const Result &r : results) {
        QList<double> resident;
        // KiB to MB.
        for (const long kib : r.residentKiB)
            resident << double(kib) / 1024.0;
        const double largest = resident.isEmpty() ? -1 : *std::max_element(resident.cbegin(), resident.cend());
        // An unknown PSS total (-1 KiB) stays negative after division and so prints "-"; the
        // server's figure is mapped to -1 explicitly.
        text += line({ QString::number(r.terminals), number(resident.isEmpty() ? -1 : ::medianMs(resident), 1),
            number(largest, 1), number(double(r.proportionalKiB) / 1024.0, 1),
            number(r.serverKiB < 0 ? -1 : double(r.serverKiB) / 1024.0, 1) });
    }
    for (const Result &r : results) {
        for (const QString &failure : r.failures)
            text += QStringLiteral("%1 bay(s): %2\n").arg(r.terminals).arg(failure);
    }
    return text;
}

// For each load index, collects that load's figures from every round that has it and prints the
// smallest and largest of each; the labels come from the first round.
QString Runner::spreadReport(const QList<QList<Result>> &rounds)
{
    if (rounds.isEmpty() || rounds.first().isEmpty())
        return {};
    // A single unknown (negative) value makes the whole range "-".
    const auto range = [](const QList<double> &values, int decimals) {
        if (values.isEmpty() || *std::min_element(values.cbegin(), values.cend()) < 0)
            return QStringLiteral("-");
        const auto [least, most] = std::minmax_element(values.cbegin(), values.cend());
        return QStringLiteral("%1-%2").arg(*least, 0, 'f', decimals).arg(*most, 0, 'f', decimals);
    };
    const auto line = [](const QStringList &cells) {
        QString text;
        for (const QString &cell : cells)
            text += text.isEmpty() ? cell.rightJustified(5) : QLatin1Char(' ') + cell.rightJustified(15);
        return text + QLatin1Char('\n');
    };
    QString text = QStringLiteral("99th percentile of the refresh as the bays timed it, smallest-largest over %1"
                                  " round(s): in ms, against %2 bay(s) in the same round, and against the server's"
                                  " processor time per refresh\n")
                       .arg(rounds.size())
                       .arg(rounds.first().first().terminals);
    text += line({ QStringLiteral("bays"), QStringLiteral("median ms"), QStringLiteral("p99 ms"),
        QStringLiteral("server ms"), QStringLiteral("p99 × base"), QStringLiteral("p99 ÷ server") });
    for (qsizetype load = 0; load < rounds.first().size(); ++load) {
        QList<double> median;
        QList<double> p99;
        QList<double> server;
        QList<double> againstBase;
        QList<double> againstServer;
        for (const QList<Result> &round : rounds) {
            if (load >= round.size())
                continue;
            const Result &r = round.at(load);
            median << r.medianMs();
            p99 << r.p99Ms();
            server << r.serverCpuPerRefreshMs();
            // Relative to the same round's first load, so rounds run on a faster or slower machine
            // stay comparable. -1 when that load's p99 is not positive.
            againstBase << (round.first().p99Ms() > 0 ? r.p99Ms() / round.first().p99Ms() : -1);
            // Example: a p99 of 40 ms with 8 ms of server time per refresh gives 5.
            againstServer << (r.serverCpuPerRefreshMs() > 0 ? r.p99Ms() / r.serverCpuPerRefreshMs() : -1);
        }
        text += line({ QString::number(rounds.first().at(load).terminals), range(median, 2), range(p99, 2),
            range(server, 2), range(againstBase, 2), range(againstServer, 2) });
    }
    return text;
}

} // namespace Load
