#pragma once
// Where continuations run. SynchronizationContext::Current() is per thread; an awaiting task
// captures it and resumes through it. MainThreadContext is the engine thread's context: Post
// enqueues from any thread, and RunPending (once per frame) runs exactly the work queued before
// it began, so work re-posted while running waits for the next run.
#include <deque>
#include <functional>
#include <mutex>

namespace Platform {

class SynchronizationContext {
public:
    virtual ~SynchronizationContext() = default;
    virtual void Post(std::function<void()> work) = 0;

    static SynchronizationContext* Current();
    static void SetCurrent(SynchronizationContext* context);
};

// Sets the current context of this thread for the life of the scope.
class ScopedSynchronizationContext {
public:
    explicit ScopedSynchronizationContext(SynchronizationContext* context)
        : _previous(SynchronizationContext::Current()) {
        SynchronizationContext::SetCurrent(context);
    }
    ~ScopedSynchronizationContext() { SynchronizationContext::SetCurrent(_previous); }
    ScopedSynchronizationContext(const ScopedSynchronizationContext&) = delete;
    ScopedSynchronizationContext& operator=(const ScopedSynchronizationContext&) = delete;

private:
    SynchronizationContext* _previous;
};

class MainThreadContext : public SynchronizationContext {
public:
    void Post(std::function<void()> work) override;
    // Runs the work queued before this call, with this context current; returns how many ran.
    // A failure escaping a work item is logged to the console and does not stop the others.
    size_t RunPending();
    size_t PendingCount() const;

private:
    mutable std::mutex _mutex;
    std::deque<std::function<void()>> _queue;
};

}  // namespace Platform
