/*
 * Statistics and timing helpers for the benchmarks: median, nearest-rank percentile, one timed
 * call, an event-loop wait with a hard limit, and alternating paired timing of two steps.
 */
#include "lab/bench/Measure.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cmath>

double medianMs(const QList<double> &samples)
{
    QList<double> sorted = samples;
    std::sort(sorted.begin(), sorted.end());
    const auto n = sorted.size();
    if (n == 0)
        return 0;
    // Even count: {1, 3, 5, 7} gives (3 + 5) / 2 = 4.
    return n % 2 ? sorted.at(n / 2) : (sorted.at(n / 2 - 1) + sorted.at(n / 2)) / 2;
}

double percentileMs(const QList<double> &samples, double percent)
{
    if (samples.isEmpty())
        return 0;
    QList<double> sorted = samples;
    std::sort(sorted.begin(), sorted.end());
    // 99% of 200 samples gives rank 198, i.e. the 198th smallest; the rank is clamped to 1..n.
    const auto rank = qsizetype(std::ceil(percent / 100.0 * double(sorted.size())));
    return sorted.at(qBound(qsizetype(1), rank, sorted.size()) - 1);
}

double timeMs(const std::function<void()> &step)
{
    QElapsedTimer clock;
    clock.start();
    step();
    return double(clock.nsecsElapsed()) / 1e6;
}

void waitWhile(const std::function<bool()> &pending)
{
    bool late = false;
    // Its tick wakes the loop below should no answer come.
    QTimer patience;
    // Fires once; after that the loop ends the program at its next wake-up.
    patience.setSingleShot(true);
    QObject::connect(&patience, &QTimer::timeout, [&late] { late = true; });
    patience.start(30000);
    while (pending()) {
        if (late)
            qFatal("no answer from the server within 30 s");
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

Pair measurePair(int repetitions, const std::function<void()> &prepare, const std::function<void()> &program,
    const std::function<void()> &raw)
{
    // One untimed round each warms the caches of the server and the client.
    prepare();
    program();
    raw();
    QList<double> programTimes;
    QList<double> rawTimes;
    for (int i = 0; i < repetitions; ++i) {
        // Run before each program run, and the raw run follows right after, so both are timed
        // under the same machine state.
        prepare();
        programTimes << timeMs(program);
        rawTimes << timeMs(raw);
    }
    return { medianMs(programTimes), medianMs(rawTimes) };
}
