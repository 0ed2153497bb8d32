#include "platform/data/ServerThread.h"

#include "platform/data/ServerWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <chrono>

namespace
{

// A call that answers within this is waited for as it is: nobody sees a
// window pause so short, and the window's events wait for after the action
// instead of being handled between its statements.
constexpr std::chrono::milliseconds unnoticed { 50 };

bool onWindowThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

// One call's end, told by the server thread to whoever waits for it.
struct Finish {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    QEventLoop *loop = nullptr;
};

} // namespace

ServerThread::ServerThread()
    : thread_([this] { serve(); })
{
}

ServerThread::~ServerThread()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void ServerThread::serve()
{
    for (;;) {
        std::function<void()> call;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !calls_.empty(); });
            if (calls_.empty())
                return;
            call = std::move(calls_.front());
            calls_.pop_front();
        }
        call();
    }
}

void ServerThread::post(std::function<void()> call)
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(std::move(call));
    }
    wake_.notify_one();
}

void ServerThread::run(const std::function<void()> &call)
{
    if (isCurrent()) {
        call();
        return;
    }
    Finish finish;
    post([&call, &finish] {
        call();
        const std::lock_guard<std::mutex> lock(finish.mutex);
        finish.done = true;
        // Told under the lock: the waiting side leaves its loop (and the
        // frame that holds `finish`) only once it has seen `done`.
        if (finish.loop)
            QMetaObject::invokeMethod(finish.loop, &QEventLoop::quit, Qt::QueuedConnection);
        finish.finished.notify_one();
    });
    std::unique_lock<std::mutex> lock(finish.mutex);
    if (!onWindowThread() || finish.finished.wait_for(lock, unnoticed, [&finish] { return finish.done; })) {
        finish.finished.wait(lock, [&finish] { return finish.done; });
        return;
    }
    QEventLoop loop;
    finish.loop = &loop;
    lock.unlock();
    ServerWait::holdInput(loop, int(unnoticed.count()));
    lock.lock();
    // At once, unless the loop was ended from outside (the program ending):
    // the call still uses this frame until it is done.
    finish.finished.wait(lock, [&finish] { return finish.done; });
    finish.loop = nullptr;
}
