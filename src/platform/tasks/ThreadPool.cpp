/*
 * Runs posted callbacks on threads that share one queue, one mutex and one condition variable.
 * Post counts an item before queueing it, and Loop uncounts it only once the callback has run and
 * been destroyed.
 */
#include "platform/tasks/ThreadPool.h"

#include "platform/base/Console.h"
#include "platform/tasks/WorkInFlight.h"

namespace Platform {

ThreadPool::ThreadPool(size_t threads) {
    if (threads == 0) threads = 1;
    for (size_t i = 0; i < threads; ++i) _threads.emplace_back([this] { Loop(); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _cv.notify_all();
    for (auto& t : _threads) t.join();
}

void ThreadPool::Post(std::function<void()> work) {
    // Counted before it is queued, so that no worker can uncount it first.
    WorkInFlight::Add();
    {
        std::lock_guard lock(_mutex);
        _queue.push_back(std::move(work));
    }
    _cv.notify_one();
}

void ThreadPool::Loop() {
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(_mutex);
            _cv.wait(lock, [this] { return _stopping || !_queue.empty(); });
            // The queue can be empty here only when stopping, so a worker leaves after the backlog
            // has been taken, not before.
            if (_queue.empty()) return;
            work = std::move(_queue.front());
            _queue.pop_front();
        }
        try {
            work();
        } catch (...) {
            Console::LogException(std::current_exception());
        }
        work = nullptr;  // what it holds may post on as it goes
        WorkInFlight::Remove();
    }
}

ThreadPool& ThreadPool::Default() {
    // Leaked on purpose: work may still be posted while statics are torn down.
    static ThreadPool* pool = new ThreadPool(std::max(2u, std::thread::hardware_concurrency()));
    return *pool;
}

}  // namespace Platform
