/*
 * Keeps the current context in a per-thread pointer and drains the main thread's queue in batches,
 * logging whatever a work item throws.
 */
#include "platform/tasks/SynchronizationContext.h"

#include "platform/base/Console.h"

namespace Platform {
namespace {
thread_local SynchronizationContext* t_current = nullptr;
}

SynchronizationContext* SynchronizationContext::Current() { return t_current; }
void SynchronizationContext::SetCurrent(SynchronizationContext* context) { t_current = context; }

void MainThreadContext::Post(std::function<void()> work) {
    std::lock_guard lock(_mutex);
    _queue.push_back(std::move(work));
}

size_t MainThreadContext::RunPending() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(_mutex);
        // Taking the whole queue and unlocking before any item runs lets work call Post, which
        // locks this same non-recursive mutex, without deadlock.
        batch.swap(_queue);
    }
    ScopedSynchronizationContext scope(this);
    for (auto& work : batch) {
        try {
            work();
        } catch (...) {
            Console::LogException(std::current_exception());
        }
    }
    return batch.size();
}

size_t MainThreadContext::PendingCount() const {
    std::lock_guard lock(_mutex);
    return _queue.size();
}

}  // namespace Platform
