/*
 * Keeps the window's thread answering its events while the program waits on the server, by running
 * a nested event loop that holds back user input until the caller quits it. A counter shared by
 * every wait shows whether input is held, and the busy cursor comes on through the display's
 * callbacks once a wait passes the noticeable threshold. The callbacks live in one copy set by
 * setDisplay, and each use first checks that its callback is set.
 */
#include "platform/data/ServerWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace
{

// Longer than this, a person notices that nothing happens.
constexpr int noticeableMs = 300;

ServerWait::Display display;
// Depth of nested holdInput loops, so it stays above zero until the outermost one ends.
int holding = 0;

bool onWindowThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

} // namespace

void ServerWait::holdInput(QEventLoop &loop, int alreadyWaitedMs)
{
    bool busy = false;
    QTimer noticeable;
    noticeable.setSingleShot(true);
    QObject::connect(&noticeable, &QTimer::timeout, [&busy] {
        busy = true;
        if (display.busy)
            display.busy(true);
    });
    // Time the caller already waited counts toward the threshold: with 120 ms spent, the cursor
    // comes after 180 more; with 400, qMax gives 0.
    noticeable.start(qMax(0, noticeableMs - alreadyWaitedMs));
    ++holding;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    --holding;
    // Turns the cursor off only when this wait turned it on.
    if (busy && display.busy)
        display.busy(false);
}

bool ServerWait::holdingInput()
{
    return holding > 0;
}

void ServerWait::pause(int ms)
{
    // Without an application object, or off its thread, there is no window event loop to keep
    // going.
    if (!onWindowThread()) {
        QThread::msleep(ms);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    holdInput(loop, 0);
}

void ServerWait::setDisplay(const Display &shown)
{
    display = shown;
}

bool ServerWait::offerToClose(const QString &text)
{
    return display.offerToClose && display.offerToClose(text);
}

void ServerWait::notice(const QString &text)
{
    if (display.notice)
        display.notice(text);
}
