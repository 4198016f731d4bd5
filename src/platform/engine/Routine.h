#pragma once
// Per-frame routines: a coroutine owned by a component and resumed by the engine once per frame.
//   co_await NextFrame();                  // resume on the next frame
//   co_await WaitUntil([&]{ return done; }); // checked once per frame
//   co_await SubRoutine();                 // runs the child to its end, frame by frame
// A failure escaping a routine is logged to the console and ends that routine.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace Platform::Engine {

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        std::function<bool()> ready;  // when set, resume only once it answers true
        Handle child;                 // a sub-routine being run on behalf of this one
        std::exception_ptr error;
        bool done = false;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    explicit Routine(Handle h) : _h(h) {}
    Routine(Routine&& o) noexcept : _h(std::exchange(o._h, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            _h = std::exchange(o._h, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    // Awaiting a routine runs it as a child of the awaiting routine.
    bool await_ready() const noexcept { return !_h || _h.done(); }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> parent) {
        if (Step(_h)) return false;  // the child runs at once up to its first suspension
        parent.promise().child = _h;
        parent.promise().ready = nullptr;
        return true;
    }
    void await_resume() {
        if (_h && _h.promise().error) std::rethrow_exception(_h.promise().error);
    }

    bool Done() const { return !_h || _h.promise().done; }
    Handle Release() { return std::exchange(_h, {}); }

    // Advances a routine by at most one resumption; returns true once it has finished.
    static bool Step(Handle h);

private:
    void Reset() {
        if (_h) _h.destroy();
        _h = {};
    }
    Handle _h;
};

struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept { h.promise().ready = nullptr; }
    void await_resume() const noexcept {}
};
inline NextFrameAwaiter NextFrame() { return {}; }

struct WaitUntilAwaiter {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) { h.promise().ready = std::move(condition); }
    void await_resume() const noexcept {}
};
inline WaitUntilAwaiter WaitUntil(std::function<bool()> condition) { return {std::move(condition)}; }

// A handle to a started routine; Done() tells whether it has ended (or was stopped).
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<bool> done) : _done(std::move(done)) {}
    bool Done() const { return !_done || *_done; }

private:
    std::shared_ptr<bool> _done;
};

}  // namespace Platform::Engine
