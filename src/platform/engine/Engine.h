#pragma once
// The engine: one scene of objects and the frame loop on the main thread.
//
// One frame (Tick): deliver queued host messages to named objects; Start components that have
// not started; Update; resume routines; run the main-thread context's queued work; the GUI pass;
// then the deferred destroys. SendMessage may be called from any thread; everything else is
// main-thread only. The thread that constructs the engine (or calls Reset) is the main thread and
// has MainContext() installed as its synchronisation context.
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/tasks/SynchronizationContext.h"

namespace Platform::Engine {

class Engine {
public:
    static Engine& Instance();

    // Destroys every object (running OnDisable/OnDestroy), drops queued messages and posted work,
    // resets the frame counter, and makes the calling thread the main thread.
    void Reset();

    void Tick();
    uint64_t frameCount() const { return _frameCount; }

    // True when no later frame can do anything: no queued message or posted work, no routine, no
    // component waiting to start or object waiting to be destroyed, and no work in flight on
    // other threads or timers. Requests are polled by routines or posted work, so one in flight
    // keeps one of those. Work that only a component's Update drives is not seen.
    bool NothingLeftToRun() const;

    // Queues a message for the active object of that name; delivered at the next frame to the
    // component that registered the method. Undeliverable messages are logged and dropped.
    static void SendMessage(std::string objectName, std::string methodName, std::string text);

    // Destroys every object not marked to survive scene loads.
    void LoadScene();

    MainThreadContext& MainContext() { return _context; }
    const std::vector<std::shared_ptr<GameObject>>& Objects() const { return _objects; }

    bool IsMainThread() const;

private:
    friend class GameObject;
    friend class Component;
    Engine();
    void DeliverMessages();
    void RunRoutines();
    void FlushDestroys();
    void Register(const std::shared_ptr<GameObject>& o) { _objects.push_back(o); }

    struct Message {
        std::string object, method, text;
    };
    mutable std::mutex _messagesMutex;
    std::deque<Message> _messages;
    std::vector<std::shared_ptr<GameObject>> _objects;
    MainThreadContext _context;
    uint64_t _frameCount = 0;
    std::thread::id _mainThread;
};

}  // namespace Platform::Engine
