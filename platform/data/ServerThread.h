#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// The one thread on which a connection's calls into the client library run,
// in the order they were handed over: the client library's objects are made,
// used and freed there alone, and only values cross to the window's thread.
class ServerThread
{
public:
    ServerThread();
    ~ServerThread();
    ServerThread(const ServerThread &) = delete;
    ServerThread &operator=(const ServerThread &) = delete;

    // Runs `call` (which must not throw) on the thread after what was handed
    // over before it, and returns once it has run. The window's thread waits
    // as ServerWait describes; on the thread itself the call simply runs.
    void run(const std::function<void()> &call);
    // Hands `call` (which must not throw) over and returns at once.
    void post(std::function<void()> call);

    bool isCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
    void serve();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> calls_;
    bool stopping_ = false;
    std::thread thread_;
};
