#pragma once

#include <QList>
#include <functional>

// Median wall-clock time, in milliseconds, of repeated runs of a step.
double medianMs(const QList<double> &samples);
// The nearest-rank percentile (0 < percent <= 100) of samples: the smallest
// sample that at least that share of the samples does not exceed; 0 when
// there are none.
double percentileMs(const QList<double> &samples, double percent);
double timeMs(const std::function<void()> &step);
// Turns the event loop until `pending` gives false: a step whose reads hold
// nobody's input (the product search, the lookup of a typed code) is over
// once their answers are in. Ends the program after 30 seconds without them.
void waitWhile(const std::function<bool()> &pending);

// Runs the program's step and the bare statements alternately, so that both
// see the same state of a noisy machine, and gives the two medians.
struct Pair {
    double program = 0;
    double raw = 0;
};
// `prepare` runs untimed before each program run.
Pair measurePair(int repetitions, const std::function<void()> &prepare, const std::function<void()> &program,
    const std::function<void()> &raw);
