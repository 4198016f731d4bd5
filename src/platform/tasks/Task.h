#pragma once
// Task<T>: a hot C++20 coroutine (its body runs on the caller up to the first suspension) whose
// outcome lives in shared state, so a task may be awaited, polled or dropped.
//
// Resumption contract: `co_await task` captures SynchronizationContext::Current(). When the task
// completes, the awaiter resumes inline if nothing was captured or if the completing thread is
// on the captured context; otherwise the resumption is posted to the captured context.
// Completion (a coroutine's end or a TaskCompletionSource) runs continuations synchronously on the
// completing thread.
//
// Reading Result() of a faulted task throws AggregateException around the failure; `co_await`
// rethrows the failure itself.
//
// Results are handed out by copy, except to `co_await` on a task given up by its holder (a
// temporary, or std::move(task)) when nothing else could read the result any more: no other Task,
// no TaskCompletionSource and no pending WhenAny refers to it. That awaiter takes the result by
// move; a task awaited twice or read by Result() afterwards is always held elsewhere, so it
// keeps its result.
#include <atomic>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/base/Exception.h"
#include "platform/tasks/SynchronizationContext.h"
#include "platform/tasks/ThreadPool.h"
#include "platform/tasks/Timers.h"

namespace Platform {

template <class T = void>
class Task;
template <class T = void>
class TaskCompletionSource;

namespace detail {

template <class T>
using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <class T>
class TaskState {
public:
    TaskState() {}  // not `= default`: make_shared would zero the whole object first
    // Seeing true here makes the value and error visible: they are written before the flag.
    bool IsDone() const { return _done.load(std::memory_order_acquire); }
    // Completes once; later attempts return false and change nothing.
    bool TryComplete(std::optional<Stored<T>> value, std::exception_ptr error) {
        std::function<void()> first;
        std::vector<std::function<void()>> more;
        {
            std::lock_guard lock(_mutex);
            if (_done.load(std::memory_order_relaxed)) return false;
            _value = std::move(value);
            _error = std::move(error);
            _done.store(true, std::memory_order_release);
            first.swap(_first);
            more.swap(_more);
        }
        _done.notify_all();
        if (first) first();
        for (auto& c : more) c();
        return true;
    }
    // Runs c on completion (at once, on this thread, when already complete).
    void OnComplete(std::function<void()> c) {
        if (TryAddContinuation(std::move(c))) return;
        c();
    }
    // Adds c unless already complete; false means the caller must go on by itself (c is left
    // as it was).
    bool TryAddContinuation(std::function<void()>&& c) {
        std::lock_guard lock(_mutex);
        if (_done.load(std::memory_order_relaxed)) return false;
        // Most tasks have one continuation: it needs no list.
        if (!_first)
            _first = std::move(c);
        else
            _more.push_back(std::move(c));
        return true;
    }
    void Wait() const {
        while (!_done.load(std::memory_order_acquire)) _done.wait(false, std::memory_order_acquire);
    }
    // Only valid once done.
    const std::exception_ptr& Error() const { return _error; }
    const Stored<T>& Value() const { return *_value; }
    Stored<T>& Value() { return *_value; }

    // The handles through which the outcome can still be read: Task and TaskCompletionSource
    // objects and links that will make one (WhenAny). A coroutine's own promise is not one.
    void AddReader() noexcept { _readers.fetch_add(1, std::memory_order_relaxed); }
    void DropReader() noexcept { _readers.fetch_sub(1, std::memory_order_acq_rel); }
    // True when the caller's handle is the only one left; no other can appear after that, since
    // new handles are made only from existing ones.
    bool SoleReader() const noexcept { return _readers.load(std::memory_order_acquire) == 1; }

    // Staged by a coroutine before its frame ends; published by TryComplete.
    std::optional<Stored<T>> pendingValue;
    std::exception_ptr pendingError;

private:
    std::mutex _mutex;
    std::atomic<bool> _done{false};
    std::atomic<int> _readers{0};
    std::optional<Stored<T>> _value;
    std::exception_ptr _error;
    std::function<void()> _first;  // continuations in the order they were added
    std::vector<std::function<void()>> _more;
};

template <class T>
struct PromiseBase {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();

    std::suspend_never initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P>
        void await_suspend(std::coroutine_handle<P> h) noexcept {
            // Locals are gone by now; drop the frame first so continuations see a finished body.
            auto s = h.promise().state;
            h.destroy();
            s->TryComplete(std::move(s->pendingValue), std::move(s->pendingError));
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { state->pendingError = std::current_exception(); }
};

template <class T>
struct Promise : PromiseBase<T> {
    Task<T> get_return_object();
    template <class U>
    void return_value(U&& v) {
        this->state->pendingValue.emplace(std::forward<U>(v));
    }
};

template <>
struct Promise<void> : PromiseBase<void> {
    Task<void> get_return_object();
    void return_void() { this->state->pendingValue.emplace(); }
};

// A pointer to a task's state that counts itself among the state's readers while it holds it:
// what Task and TaskCompletionSource keep.
template <class T>
class ReaderRef {
public:
    ReaderRef() = default;
    explicit ReaderRef(std::shared_ptr<TaskState<T>> state) : _state(std::move(state)) {
        if (_state) _state->AddReader();
    }
    ReaderRef(const ReaderRef& o) : ReaderRef(o._state) {}
    ReaderRef(ReaderRef&& o) noexcept : _state(std::move(o._state)) {}
    ReaderRef& operator=(ReaderRef o) noexcept {
        _state.swap(o._state);
        return *this;
    }
    ~ReaderRef() { Release(); }

    const std::shared_ptr<TaskState<T>>& Get() const noexcept { return _state; }
    TaskState<T>* operator->() const noexcept { return _state.get(); }
    // Stops counting and hands the state over; empty afterwards.
    std::shared_ptr<TaskState<T>> Release() noexcept {
        std::shared_ptr<TaskState<T>> state = std::move(_state);
        if (state) state->DropReader();
        return state;
    }

private:
    std::shared_ptr<TaskState<T>> _state;
};

// Holds the awaited task as one of its handles; `owned` when the awaiting expression gave the
// task up, so that the result may be moved out when no other handle is left.
template <class T>
struct Awaiter {
    Task<T> task;
    bool owned = false;

    bool await_ready() const { return task.State()->IsDone(); }
    bool await_suspend(std::coroutine_handle<> h) {
        SynchronizationContext* captured = SynchronizationContext::Current();
        return task.State()->TryAddContinuation([h, captured] {
            if (!captured || SynchronizationContext::Current() == captured)
                h.resume();
            else
                captured->Post([h] { h.resume(); });
        });
    }
    T await_resume() {
        TaskState<T>& state = *task.State();
        if (state.Error()) std::rethrow_exception(state.Error());
        if constexpr (!std::is_void_v<T>) {
            if (owned && state.SoleReader()) return std::move(state.Value());
            return state.Value();
        }
    }
};

}  // namespace detail

template <class T>
class Task {
public:
    using promise_type = detail::Promise<T>;
    using ValueType = T;

    Task() = default;  // an invalid task; IsValid() is false
    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : _state(std::move(state)) {}

    bool IsValid() const { return static_cast<bool>(_state.Get()); }
    bool IsCompleted() const { return _state->IsDone(); }
    bool IsFaulted() const { return _state->IsDone() && _state->Error() != nullptr; }
    bool IsCompletedSuccessfully() const { return _state->IsDone() && !_state->Error(); }
    // The failure itself (not wrapped), or null.
    std::exception_ptr Exception() const { return _state->IsDone() ? _state->Error() : nullptr; }

    // Blocks until complete. Never call on the thread that must complete it.
    void Wait() const { _state->Wait(); }

    // The result; blocks until complete. A faulted task throws AggregateException.
    decltype(auto) Result() const {
        _state->Wait();
        if (_state->Error()) throw AggregateException(_state->Error());
        if constexpr (!std::is_void_v<T>) return static_cast<const T&>(_state->Value());
    }
    // Rethrows the failure itself; returns the result otherwise.
    decltype(auto) GetResult() const {
        _state->Wait();
        if (_state->Error()) std::rethrow_exception(_state->Error());
        if constexpr (!std::is_void_v<T>) return static_cast<const T&>(_state->Value());
    }

    detail::Awaiter<T> operator co_await() const& { return {*this, false}; }
    // The task is given up: its result may be moved to the awaiter (see the top of this file).
    detail::Awaiter<T> operator co_await() && { return {std::move(*this), true}; }

    // Runs f(antecedent) on the thread pool once this task completes; the returned task carries
    // f's result or failure.
    template <class F>
    auto ContinueWith(F f) const -> Task<std::invoke_result_t<F, Task<T>>>;

    // Runs c on the completing thread when done (at once when already done).
    void OnCompleted(std::function<void()> c) const { _state->OnComplete(std::move(c)); }

    static Task FromException(std::exception_ptr e) {
        auto s = std::make_shared<detail::TaskState<T>>();
        s->TryComplete(std::nullopt, std::move(e));
        return Task(std::move(s));
    }
    template <class E>
    static Task FromException(E e) {
        return FromException(std::make_exception_ptr(std::move(e)));
    }

    // Whoever keeps the state other than through a Task must count itself a reader
    // (TaskState::AddReader) for as long as it may read the result.
    const std::shared_ptr<detail::TaskState<T>>& State() const { return _state.Get(); }
    bool operator==(const Task& o) const { return _state.Get() == o._state.Get(); }

private:
    detail::ReaderRef<T> _state;
};

template <class T>
Task<T> detail::Promise<T>::get_return_object() {
    return Task<T>(this->state);
}
inline Task<void> detail::Promise<void>::get_return_object() { return Task<void>(this->state); }

template <class T>
class TaskCompletionSource {
public:
    TaskCompletionSource() : _state(std::make_shared<detail::TaskState<T>>()) {}

    Task<T> GetTask() const { return Task<T>(_state.Get()); }

    template <class U = T>
        requires(!std::is_void_v<U>)
    bool TrySetResult(U value) {
        return _state->TryComplete(std::optional<detail::Stored<T>>(std::move(value)), nullptr);
    }
    bool TrySetResult()
        requires std::is_void_v<T>
    {
        return _state->TryComplete(std::optional<detail::Stored<T>>(std::monostate{}), nullptr);
    }
    bool TrySetException(std::exception_ptr e) { return _state->TryComplete(std::nullopt, std::move(e)); }

    // TrySetResult by the source's last use: it lets go of the task before the awaiters resume,
    // so that one of them may take the value without a copy. The source is empty afterwards.
    template <class U = T>
        requires(!std::is_void_v<U>)
    bool TrySetResultAndRelease(U value) {
        std::shared_ptr<detail::TaskState<T>> state = _state.Release();
        return state->TryComplete(std::optional<detail::Stored<T>>(std::move(value)), nullptr);
    }

    template <class... A>
    void SetResult(A&&... a) {
        if (!TrySetResult(std::forward<A>(a)...))
            throw InvalidOperationException("An attempt was made to transition a task to a final state when it had already completed.");
    }
    void SetException(std::exception_ptr e) {
        if (!TrySetException(std::move(e)))
            throw InvalidOperationException("An attempt was made to transition a task to a final state when it had already completed.");
    }

private:
    detail::ReaderRef<T> _state;
};

template <class T>
Task<T> FromResult(T value) {
    TaskCompletionSource<T> tcs;
    tcs.TrySetResult(std::move(value));
    return tcs.GetTask();
}

inline Task<void> CompletedTask() {
    TaskCompletionSource<void> tcs;
    tcs.TrySetResult();
    return tcs.GetTask();
}

template <class T>
template <class F>
auto Task<T>::ContinueWith(F f) const -> Task<std::invoke_result_t<F, Task<T>>> {
    using R = std::invoke_result_t<F, Task<T>>;
    TaskCompletionSource<R> tcs;
    Task<T> self = *this;
    _state->OnComplete([tcs, self, f = std::move(f)]() mutable {
        ThreadPool::Default().Post([tcs, self, f = std::move(f)]() mutable {
            try {
                if constexpr (std::is_void_v<R>) {
                    f(self);
                    tcs.TrySetResult();
                } else {
                    tcs.TrySetResult(f(self));
                }
            } catch (...) {
                tcs.TrySetException(std::current_exception());
            }
        });
    });
    return tcs.GetTask();
}

// Completes after delayMs on the current timer service (on its timer thread).
Task<void> Delay(int64_t delayMs);

// Completes with the first of the tasks to complete (the earliest in the list when several
// already are).
template <class T>
Task<Task<T>> WhenAny(std::vector<Task<T>> tasks) {
    TaskCompletionSource<Task<T>> tcs;
    if (tasks.empty()) {
        tcs.TrySetException(std::make_exception_ptr(ArgumentException("The tasks argument contains no tasks.")));
        return tcs.GetTask();
    }
    // A weak link: a task that never completes must not keep itself alive through its own
    // continuation.
    // The link counts as a reader until it has made its Task, so an awaiter that gave the task
    // up does not take a result this link is about to hand out.
    for (auto& t : tasks) {
        std::weak_ptr<detail::TaskState<T>> weak = t.State();
        t.State()->AddReader();
        t.OnCompleted([tcs, weak]() mutable {
            if (auto s = weak.lock()) {
                Task<T> done(s);
                s->DropReader();
                tcs.TrySetResult(std::move(done));
            }
        });
    }
    return tcs.GetTask();
}

// Runs f on the thread pool and returns its outcome as a task.
template <class F>
auto Run(F f) -> Task<std::invoke_result_t<F>> {
    using R = std::invoke_result_t<F>;
    TaskCompletionSource<R> tcs;
    ThreadPool::Default().Post([tcs, f = std::move(f)]() mutable {
        try {
            if constexpr (std::is_void_v<R>) {
                f();
                tcs.TrySetResult();
            } else {
                tcs.TrySetResult(f());
            }
        } catch (...) {
            tcs.TrySetException(std::current_exception());
        }
    });
    return tcs.GetTask();
}

// Suspends and resumes through the current context's queue (the next main-thread run, i.e. the
// next frame), or on the thread pool when the thread has no context.
struct YieldAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const {
        if (auto* c = SynchronizationContext::Current())
            c->Post([h] { h.resume(); });
        else
            ThreadPool::Default().Post([h] { h.resume(); });
    }
    void await_resume() const noexcept {}
};
inline YieldAwaiter Yield() { return {}; }

// Starts a task nobody awaits: it runs to completion on its own; its outcome is dropped.
template <class T>
void Forget(const Task<T>&) {}

}  // namespace Platform
