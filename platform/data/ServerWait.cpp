#include "data/ServerWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

namespace
{

// Longer than this, a person notices that nothing happens.
constexpr int noticeableMs = 300;
// A call that answers within this is waited for as it is: nobody sees a
// window pause so short, and the window's events wait for after the action
// instead of being handled between its statements.
constexpr int unnoticedMs = 50;

ServerWait::Display display;
int depth = 0;

bool onWindowThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

// One thread for every call: a connection's calls keep their order, and a call
// made from a timer during another one's wait queues behind it.
QThreadPool &serverThread()
{
    static QThreadPool pool;
    static const bool configured = [] {
        pool.setMaxThreadCount(1);
        pool.setExpiryTimeout(-1);
        return true;
    }();
    Q_UNUSED(configured)
    return pool;
}

// Runs the event loop, a person's input held back, until `loop` quits; the
// busy cursor shows from the moment the wait becomes noticeable.
void waitIn(QEventLoop &loop, int alreadyWaitedMs)
{
    ++depth;
    bool busy = false;
    QTimer noticeable;
    noticeable.setSingleShot(true);
    QObject::connect(&noticeable, &QTimer::timeout, [&busy] {
        busy = true;
        if (display.busy)
            display.busy(true);
    });
    noticeable.start(noticeableMs - alreadyWaitedMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (busy && display.busy)
        display.busy(false);
    --depth;
}

} // namespace

bool ServerWait::run(const std::function<bool()> &call)
{
    if (!onWindowThread())
        return call();
    QEventLoop loop;
    QSemaphore finished;
    bool result = false;
    serverThread().start([&] {
        result = call();
        // Told before the semaphore is released: the waiting side may end
        // (and `loop` with it) as soon as it is.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        finished.release();
    });
    if (finished.tryAcquire(1, unnoticedMs))
        return result;
    waitIn(loop, unnoticedMs);
    // Returns at once unless the loop was ended from outside (the program
    // ending): the call still uses this frame until it returns.
    finished.acquire();
    return result;
}

void ServerWait::pause(int ms)
{
    if (!onWindowThread()) {
        QThread::msleep(ms);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    waitIn(loop, 0);
}

bool ServerWait::waiting()
{
    return depth > 0;
}

void ServerWait::setDisplay(const Display &shown)
{
    display = shown;
}

void ServerWait::notice(const QString &text)
{
    if (display.notice)
        display.notice(text);
}
