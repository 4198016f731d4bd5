#pragma once
// A fixed set of worker threads running posted work in FIFO order. Work runs with no current
// synchronisation context. Default() lives for the process. Posted work counts as work in flight
// (WorkInFlight) until it has run.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Platform {

class ThreadPool {
public:
    explicit ThreadPool(size_t threads);
    ~ThreadPool();  // runs what is queued, then joins
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    void Post(std::function<void()> work);
    static ThreadPool& Default();

private:
    void Loop();
    std::mutex _mutex;
    std::condition_variable _cv;
    std::deque<std::function<void()>> _queue;
    bool _stopping = false;
    std::vector<std::thread> _threads;
};

}  // namespace Platform
