/*
 * Prints "shown" the first time a widget of the chosen class is shown and defers a callback to the
 * event loop; settle pumps events for about 300 ms so windows finish painting.
 */
#include "lab/bench/ProbeSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <cstdio>

ShownReporter::ShownReporter(const char *className, std::function<void()> then)
    : className_(className)
    , then_(std::move(then))
{
}

bool ShownReporter::eventFilter(QObject *watched, QEvent *event)
{
    if (!done_ && event->type() == QEvent::Show && watched->inherits(className_)) {
        done_ = true;
        std::fputs("shown\n", stdout);
        std::fflush(stdout);
        // The callback is queued rather than called, so it runs after the Show event has been
        // delivered.
        QTimer::singleShot(0, qApp, then_);
    }
    return false;
}

void settle()
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}
