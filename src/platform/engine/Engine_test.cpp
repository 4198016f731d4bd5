/*
 * Exercises the engine through real frames: components write their callbacks to a log, and the
 * tests compare that log with the expected order after each Tick. Captured consoles, fake clocks
 * and fake timers replace outside inputs where a test needs exact results. The engine is one
 * process-wide object, so the fixture resets it around each test.
 */
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <thread>

#include "platform/base/Clock.h"
#include "platform/base/Console.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"
#include "platform/tasks/ThreadPool.h"
#include "platform/tasks/Timers.h"

namespace Platform::Engine {
namespace {

// Writes each lifecycle callback to a log owned by the test, and answers the message "Ping". The
// log must outlive the component, because OnDestroy writes to it too.
struct Recorder : Component {
    std::vector<std::string>* log;
    explicit Recorder(std::vector<std::string>* l) : log(l) {
        RegisterMessage("Ping", [this](const std::string& s) { log->push_back("Ping " + s); });
    }
    void Awake() override { log->push_back("Awake"); }
    void OnEnable() override { log->push_back("OnEnable"); }
    void Start() override { log->push_back("Start"); }
    void Update() override { log->push_back("Update"); }
    void OnDisable() override { log->push_back("OnDisable"); }
    void OnDestroy() override { log->push_back("OnDestroy"); }
};

struct EngineTest : ::testing::Test {
    void SetUp() override { Engine::Instance().Reset(); }
    // Runs while the fixture's log still exists, so the OnDestroy calls made by Reset have a valid
    // place to write.
    void TearDown() override { Engine::Instance().Reset(); }
    std::vector<std::string> log;
};

TEST_F(EngineTest, AComponentWakesOnAddStartsOnTheNextFrameAndDestroysAtTheEndOfIt) {
    auto o = GameObject::Create("A");
    o->AddComponent<Recorder>(&log);
    EXPECT_EQ(log, (std::vector<std::string>{"Awake", "OnEnable"}));
    Engine::Instance().Tick();
    // The object is only marked here, so the next Tick still gives it an Update before OnDisable
    // and OnDestroy. That accounts for the second "Update" in the expected log.
    GameObject::Destroy(o);
    EXPECT_EQ(GameObject::Find("A"), nullptr);  // absent at once
    EXPECT_TRUE(o->IsAlive());                  // destroyed at the end of the frame
    Engine::Instance().Tick();
    EXPECT_FALSE(o->IsAlive());
    EXPECT_EQ(log, (std::vector<std::string>{"Awake", "OnEnable", "Start", "Update", "Update", "OnDisable",
                                             "OnDestroy"}));
}

TEST_F(EngineTest, MessagesFromAnyThreadReachTheActiveObjectOnTheMainThread) {
    auto o = GameObject::Create("Target");
    o->AddComponent<Recorder>(&log);
    log.clear();
    std::thread([] { Engine::SendMessage("Target", "Ping", "one"); }).join();
    // Sending only queues the message; nothing reaches the component until Tick.
    EXPECT_TRUE(log.empty());
    CapturingConsole console;
    Engine::SendMessage("Nobody", "Ping", "lost");
    Engine::Instance().Tick();
    EXPECT_EQ(log.front(), "Ping one");
    EXPECT_TRUE(console.Contains("SendMessage Ping has no receiver on object Nobody!"));
    o->SetActive(false);
    log.clear();
    Engine::SendMessage("Target", "Ping", "inactive");
    Engine::Instance().Tick();
    // An inactive object is not found by name, so neither the message nor an Update reaches it.
    EXPECT_TRUE(log.empty());
}

TEST_F(EngineTest, SceneLoadsKeepOnlyMarkedObjects) {
    auto kept = GameObject::Create("Kept");
    GameObject::DontDestroyOnLoad(kept);
    auto gone = GameObject::Create("Gone");
    Engine::Instance().LoadScene();
    EXPECT_EQ(GameObject::Find("Kept"), kept);
    EXPECT_EQ(GameObject::Find("Gone"), nullptr);
    EXPECT_FALSE(gone->IsAlive());
}

Routine Child(std::vector<std::string>& log) {
    log.push_back("child 1");
    co_await NextFrame();
    log.push_back("child 2");
}

// Covers both kinds of wait: on a child routine and on a condition. The flag and the log are held
// by reference, so they must outlive the routine.
Routine Parent(std::vector<std::string>& log, bool& flag) {
    log.push_back("parent 1");
    co_await Child(log);
    log.push_back("parent 2");
    co_await WaitUntil([&] { return flag; });
    log.push_back("parent 3");
}

TEST_F(EngineTest, RoutinesResumeOncePerFrameAndEndWithTheirComponent) {
    auto o = GameObject::Create("R");
    auto c = o->AddComponent<Component>();
    bool flag = false;
    auto handle = c->StartCoroutine(Parent(log, flag));
    // StartCoroutine has already run the parent into the child, as far as the child's first wait,
    // without a Tick.
    EXPECT_EQ(log, (std::vector<std::string>{"parent 1", "child 1"}));
    Engine::Instance().Tick();
    // One Tick finishes the child and carries the parent on to its next wait, so both lines appear
    // in the same frame.
    EXPECT_EQ(log, (std::vector<std::string>{"parent 1", "child 1", "child 2", "parent 2"}));
    Engine::Instance().Tick();
    // The condition is still false, so this frame left the parent waiting.
    EXPECT_FALSE(handle.Done());
    flag = true;
    Engine::Instance().Tick();
    EXPECT_EQ(log.back(), "parent 3");
    EXPECT_TRUE(handle.Done());

    log.clear();
    flag = false;
    auto stopped = c->StartCoroutine(Parent(log, flag));
    c->SetEnabled(false);
    // Disabling the component destroys the routine mid-wait, and its handle reports done although
    // "parent 2" was not reached.
    EXPECT_TRUE(stopped.Done());
}

Routine Throws() {
    // Waiting first makes the throw happen inside Tick, not inside StartCoroutine.
    co_await NextFrame();
    throw std::runtime_error("routine failed");
}

TEST_F(EngineTest, AFailingRoutineIsLoggedAndEnds) {
    CapturingConsole console;
    auto c = GameObject::Create("F")->AddComponent<Component>();
    auto h = c->StartCoroutine(Throws());
    Engine::Instance().Tick();
    EXPECT_TRUE(h.Done());
    EXPECT_TRUE(console.Contains("routine failed"));
}

TEST_F(EngineTest, PostedWorkRunsInTheFrameAndTimeComesFromTheClockSeam) {
    auto fake = std::make_shared<FakeClock>();
    ScopedClock clock(fake);
    // SetUp took its start time from the earlier clock. Resetting again takes it from the fake
    // one, so advancing 16 ms gives exactly 0.016 for both the frame delta and the time since
    // startup.
    Engine::Instance().Reset();
    int ran = 0;
    Engine::Instance().MainContext().Post([&] { ++ran; });
    fake->AdvanceMilliseconds(16);
    Engine::Instance().Tick();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(Time::frameCount(), 1u);
    EXPECT_DOUBLE_EQ(Time::unscaledDeltaTime(), 0.016);
    EXPECT_DOUBLE_EQ(Time::realtimeSinceStartup(), 0.016);
}

Routine WaitFor(const bool& flag) {
    co_await WaitUntil([&flag] { return flag; });
}

TEST_F(EngineTest, AnyWorkLeftKeepsTheEngineRunningUntilItHasRun) {
    auto& engine = Engine::Instance();
    auto target = GameObject::Create("Target");
    target->AddComponent<Recorder>(&log);
    // Starts the Recorder, which would otherwise count as work left before the first case.
    engine.Tick();
    bool flag = false;
    FakeTimerService timers;
    auto tick = [&] { engine.Tick(); };
    // One source of work: leave creates it, run uses it up, and leavesWork says whether the engine
    // should report it in between.
    struct Case {
        const char* what;
        std::function<void()> leave;
        std::function<void()> run;
        bool leavesWork = true;
    };
    // The cases run in order and share the scene: the destroy case looks up the "New" object that
    // the case before it created.
    const Case cases[] = {
        {"a queued message", [] { Engine::SendMessage("Target", "Ping", "x"); }, tick},
        {"posted work", [&] { engine.MainContext().Post([] {}); }, tick},
        {"a component not yet started", [] { GameObject::Create("New")->AddComponent<Component>(); }, tick},
        {"an object to destroy", [] { GameObject::Destroy(GameObject::Find("New")); }, tick},
        {"a waiting routine", [&] { target->AddComponent<Component>()->StartCoroutine(WaitFor(flag)); },
         [&] {
             tick();  // starts the new component
             flag = true;
             tick();
         }},
        {"a timer", [&] { timers.Schedule(50, [] {}); }, [&] { timers.Advance(50); }},
        {"a cancelled timer", [&] { timers.Cancel(timers.Schedule(50, [] {})); }, [] {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case must begin with an idle engine, or leftovers from the one before would hide
        // its own effect.
        ASSERT_TRUE(engine.NothingLeftToRun());
        c.leave();
        EXPECT_EQ(engine.NothingLeftToRun(), !c.leavesWork);
        c.run();
        EXPECT_TRUE(engine.NothingLeftToRun());
    }
}

TEST_F(EngineTest, WorkOnAnotherThreadKeepsTheEngineRunningUntilWhatItPostedHasRun) {
    auto& engine = Engine::Instance();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto& main = engine.MainContext();
    {
        ThreadPool pool(1);
        pool.Post([released, &main] {
            // Holds the job on the worker until the test has seen it counted as work in flight.
            released.wait();
            main.Post([] {});
        });
        EXPECT_FALSE(engine.NothingLeftToRun());
        release.set_value();
    }  // the pool runs its work out and joins
    // The job is finished, but the work it posted is still queued, so the engine must stay busy
    // until a Tick runs it.
    EXPECT_FALSE(engine.NothingLeftToRun());
    engine.Tick();
    EXPECT_TRUE(engine.NothingLeftToRun());
}

}  // namespace
}  // namespace Platform::Engine
