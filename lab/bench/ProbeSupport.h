#pragma once

#include <QObject>
#include <functional>

// What the probe processes of the benchmark share: the program's probes and
// the bare Qt program report their figures the same way.

// Prints "shown" on the standard output once the first widget of the given
// class is shown, then runs `then` from the event loop. Install it on the
// application object.
class ShownReporter : public QObject
{
public:
    ShownReporter(const char *className, std::function<void()> then);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const char *className_;
    std::function<void()> then_;
    bool done_ = false;
};

// Runs the event loop for a moment, so that shown windows are laid out and
// painted before memory is read.
void settle();
