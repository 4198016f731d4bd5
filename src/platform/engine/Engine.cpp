/*
 * Drives scene objects, their components and their coroutines one frame at a time. Tick is the
 * hub: it calls component callbacks, steps routines, runs posted work and finally carries out the
 * destroys that were only flagged during the frame. Callbacks may create, disable or destroy
 * things while a loop is running, so the loops walk copies of the lists and test the state flags
 * again before acting. Only the message queue has its own mutex here; the object and routine lists
 * rely on being used from the main thread.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/base/Clock.h"
#include "platform/base/Console.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"
#include "platform/tasks/WorkInFlight.h"

namespace Platform::Engine {

// ---- routines ----

bool Routine::Step(Handle h) {
    // A null handle counts as ended, so callers can drop it without a special case.
    if (!h || h.promise().done) return true;
    auto& p = h.promise();
    if (p.child) {
        // The innermost routine moves first. When a child ends, control falls through and the
        // parent resumes in the same step, so a finished child costs its parent no extra frame.
        if (!Step(p.child)) return false;
        p.child = {};  // the awaiting routine's Routine object owns and destroys it
    } else if (p.ready && !p.ready()) {
        return false;
    }
    // Cleared before resuming because the body may set a new condition at its next co_await, which
    // must not be wiped.
    p.ready = nullptr;
    h.resume();
    return p.done;
}

// Owns a coroutine frame. The done flag is shared with the RoutineHandle, so the handle can still
// be asked after this state is gone. Ending, stopping and losing the component all set the flag
// through the destructor.
struct RoutineState {
    Routine::Handle handle;
    std::shared_ptr<bool> done = std::make_shared<bool>(false);
    ~RoutineState() {
        *done = true;
        if (handle) handle.destroy();
    }
};

namespace {
// Steps one routine; logs and ends it on failure. Returns true once it has ended.
bool StepAndReport(RoutineState& r) {
    bool finished = Routine::Step(r.handle);
    if (finished && r.handle.promise().error) {
        Console::LogException(r.handle.promise().error);
        // The error is dropped once logged, so one failure is reported once.
        r.handle.promise().error = nullptr;
    }
    return finished;
}
}  // namespace

// Runs the routine up to its first wait before returning, so it is listed only if something is
// left to resume.
RoutineHandle Component::StartCoroutine(Routine routine) {
    auto state = std::make_shared<RoutineState>();
    state->handle = routine.Release();
    RoutineHandle handle(state->done);
    // With no coroutine to run, the state dies on return and the handle reads as done.
    if (!state->handle) return handle;
    if (StepAndReport(*state)) return handle;  // state dies here: done
    _routines.push_back(state);
    return handle;
}

// Dropping the list destroys the frames, except those RunRoutines still holds in its copy. That
// copy lets a routine stop its own component's routines without freeing the frame it is running
// in.
void Component::StopAllCoroutines() { _routines.clear(); }

// ---- components and objects ----

Component::~Component() = default;

bool Component::IsActiveAndEnabled() const {
    return IsAlive() && _enabled && _gameObject->activeSelf();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    // The flag changes before the callbacks, so they see the new value. On an inactive object only
    // the flag changes, and SetActive(true) calls OnEnable later.
    _enabled = enabled;
    if (!_gameObject || !_gameObject->activeSelf() || _destroyed) return;
    if (enabled) {
        OnEnable();
    } else {
        StopAllCoroutines();
        OnDisable();
    }
}

void Component::RegisterMessage(std::string method, std::function<void(const std::string&)> handler) {
    // Registering the same method again replaces the earlier handler.
    _messages[std::move(method)] = std::move(handler);
}

std::shared_ptr<GameObject> GameObject::Create(std::string name) {
    std::shared_ptr<GameObject> o(new GameObject(std::move(name)));
    Engine::Instance().Register(o);
    return o;
}

std::shared_ptr<GameObject> GameObject::Find(std::string_view name) {
    for (auto& o : Engine::Instance()._objects)
        if (o->_active && !o->_destroyed && !o->_destroyRequested && o->_name == name) return o;
    return nullptr;
}

void GameObject::Destroy(const std::shared_ptr<GameObject>& object) {
    // Only marks the object. FlushDestroys does the work at the end of the frame, so callbacks
    // still running can go on using it.
    if (object && !object->_destroyed) object->_destroyRequested = true;
}

void GameObject::DontDestroyOnLoad(const std::shared_ptr<GameObject>& object) {
    if (object) object->_dontDestroy = true;
}

void GameObject::SetActive(bool active) {
    if (_active == active || _destroyed) return;
    _active = active;
    // A callback may add components, which would invalidate a loop over the live list. Attach
    // decides on OnEnable for those itself.
    auto components = Components();
    for (auto& c : components) {
        if (c->_destroyed || !c->_enabled) continue;
        if (active) {
            c->OnEnable();
        } else {
            c->StopAllCoroutines();
            c->OnDisable();
        }
    }
}

std::vector<std::shared_ptr<Component>> GameObject::Components() const {
    std::vector<std::shared_ptr<Component>> out;
    for (auto& [t, c] : _components) out.push_back(c);
    return out;
}

void GameObject::Attach(const std::shared_ptr<Component>& c, std::type_index type) {
    // The owner and the list entry are set before Awake, so Awake can already reach its object and
    // siblings.
    c->_gameObject = this;
    _components.emplace_back(type, c);
    c->Awake();
    // Tested after Awake, which may have disabled the component or deactivated the object.
    if (_active && c->_enabled && !c->_destroyed) c->OnEnable();
}

void GameObject::DestroyNow() {
    if (_destroyed) return;
    auto components = Components();
    for (auto& c : components) {
        c->StopAllCoroutines();
        // An inactive object already had OnDisable from SetActive(false), so it is not called
        // twice.
        if (_active && c->_enabled) c->OnDisable();
    }
    // Separate passes: each component is disabled before the first OnDestroy, and the components
    // are marked destroyed only after the last one.
    for (auto& c : components) c->OnDestroy();
    for (auto& c : components) c->_destroyed = true;
    _destroyed = true;
}

// ---- engine ----

Engine& Engine::Instance() {
    static Engine* e = new Engine();  // lives for the process; Reset() empties it
    return *e;
}

Engine::Engine() {
    _mainThread = std::this_thread::get_id();
    SynchronizationContext::SetCurrent(&_context);
    Time::OnReset();
}

bool Engine::IsMainThread() const { return std::this_thread::get_id() == _mainThread; }

void Engine::Reset() {
    // OnDisable and OnDestroy may create objects, which would invalidate a loop over _objects.
    auto objects = _objects;
    for (auto& o : objects) o->DestroyNow();
    _objects.clear();
    {
        std::lock_guard lock(_messagesMutex);
        _messages.clear();
    }
    // Posted work may hold suspended tasks; let it run out rather than leak their frames.
    for (int i = 0; i < 100 && _context.PendingCount() > 0; ++i) _context.RunPending();
    _frameCount = 0;
    _mainThread = std::this_thread::get_id();
    SynchronizationContext::SetCurrent(&_context);
    Time::OnReset();
}

void Engine::SendMessage(std::string objectName, std::string methodName, std::string text) {
    auto& e = Instance();
    std::lock_guard lock(e._messagesMutex);
    e._messages.push_back({std::move(objectName), std::move(methodName), std::move(text)});
}

void Engine::DeliverMessages() {
    std::deque<Message> batch;
    {
        std::lock_guard lock(_messagesMutex);
        // Swapping keeps the lock short and lets a handler call SendMessage without deadlock; its
        // message waits for the next frame.
        batch.swap(_messages);
    }
    for (auto& m : batch) {
        auto target = GameObject::Find(m.object);
        bool delivered = false;
        if (target) {
            for (auto& c : target->Components()) {
                if (c->_destroyed) continue;
                auto it = c->_messages.find(m.method);
                if (it == c->_messages.end()) continue;
                // Set before the call, so a handler that throws is logged as an exception and not
                // also as a missing receiver. The loop goes on, so several components may take the
                // same message.
                delivered = true;
                try {
                    it->second(m.text);
                } catch (...) {
                    Console::LogException(std::current_exception());
                }
            }
        }
        if (!delivered)
            Console::LogWarning("SendMessage " + m.method + " has no receiver on object " + m.object + "!");
    }
}

void Engine::RunRoutines() {
    auto objects = _objects;
    for (auto& o : objects) {
        if (o->_destroyed || !o->_active) continue;
        for (auto& c : o->Components()) {
            if (c->_destroyed || !c->_enabled || c->_routines.empty()) continue;
            auto routines = c->_routines;  // a routine may start or stop others
            for (auto& r : routines) {
                auto* state = static_cast<RoutineState*>(r.get());
                // A routine stopped by an earlier one in this pass is still in the copy but must
                // not be resumed.
                auto it = std::find(c->_routines.begin(), c->_routines.end(), r);
                if (it == c->_routines.end()) continue;
                if (StepAndReport(*state)) {
                    // Searched again because the step may have added or cleared routines, leaving
                    // the old iterator invalid.
                    it = std::find(c->_routines.begin(), c->_routines.end(), r);
                    if (it != c->_routines.end()) c->_routines.erase(it);
                }
                // The step may have disabled or destroyed its own component, so the remaining
                // routines must not run.
                if (c->_destroyed || !c->_enabled || !o->_active) break;
            }
        }
    }
}

void Engine::FlushDestroys() {
    auto objects = _objects;
    for (auto& o : objects)
        if (o->_destroyRequested) o->DestroyNow();
    std::erase_if(_objects, [](auto& o) { return o->_destroyed; });
}

void Engine::LoadScene() {
    auto objects = _objects;
    for (auto& o : objects)
        if (!o->_dontDestroy) o->DestroyNow();
    std::erase_if(_objects, [](auto& o) { return o->_destroyed; });
}

bool Engine::NothingLeftToRun() const {
    // Work in flight first: whatever it hands on lands in the queues read after it.
    if (WorkInFlight::Count() > 0) return false;
    {
        std::lock_guard lock(_messagesMutex);
        if (!_messages.empty()) return false;
    }
    if (_context.PendingCount() > 0) return false;
    for (const auto& o : _objects) {
        if (o->_destroyed) continue;
        if (o->_destroyRequested) return false;
        if (!o->_active) continue;  // its routines were stopped and it starts nothing
        for (const auto& [type, c] : o->_components) {
            if (c->_destroyed || !c->_enabled) continue;
            // An unstarted component still needs a frame for Start, even if it has no routines.
            if (!c->_started || !c->_routines.empty()) return false;
        }
    }
    return true;
}

void Engine::Tick() {
    ++_frameCount;
    Time::OnFrame();
    DeliverMessages();
    auto live = [](const std::shared_ptr<GameObject>& o, const std::shared_ptr<Component>& c) {
        return !o->_destroyed && o->_active && !c->_destroyed && c->_enabled;
    };
    // Objects created from here on are not in this copy, so their Start and first Update wait for
    // the next frame.
    auto objects = _objects;
    for (auto& o : objects)
        for (auto& c : o->Components())
            if (live(o, c) && !c->_started) {
                // Set before the call so that Start cannot run a second time, even if it throws.
                c->_started = true;
                c->Start();
            }
    for (auto& o : objects)
        for (auto& c : o->Components())
            if (live(o, c)) c->Update();
    RunRoutines();
    _context.RunPending();
    // Copied again so that objects created during Update, routines or posted work take part in
    // this frame's GUI pass.
    objects = _objects;
    for (auto& o : objects)
        for (auto& c : o->Components())
            if (live(o, c)) c->OnGUI();
    FlushDestroys();
}

// ---- time ----

namespace {
std::atomic<int64_t> g_startNs{0};
std::atomic<int64_t> g_lastFrameNs{0};
std::atomic<int64_t> g_deltaNs{0};
}  // namespace

void Time::OnReset() {
    int64_t now = Clock::MonotonicNanoseconds();
    g_startNs = now;
    g_lastFrameNs = now;
    g_deltaNs = 0;
}

void Time::OnFrame() {
    int64_t now = Clock::MonotonicNanoseconds();
    // The exchange stores the new time and returns the old one, so frames 16 ms apart give
    // 16,000,000 ns, which unscaledDeltaTime reports as 0.016.
    g_deltaNs = now - g_lastFrameNs.exchange(now);
}

uint64_t Time::frameCount() { return Engine::Instance().frameCount(); }
double Time::realtimeSinceStartup() { return (Clock::MonotonicNanoseconds() - g_startNs.load()) / 1e9; }
double Time::unscaledDeltaTime() { return g_deltaNs.load() / 1e9; }

}  // namespace Platform::Engine
