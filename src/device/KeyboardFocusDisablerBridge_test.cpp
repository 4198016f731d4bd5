#include "device/KeyboardFocusDisablerBridge.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "platform/base/Console.h"
#include "platform/engine/Engine.h"
#include "platform/java/Java.h"
#include "platform/tasks/Timers.h"
#include "platform/tasks/WorkInFlight.h"

namespace {

using Platform::CapturingConsole;
using Platform::FakeTimerService;
using Platform::LogLevel;
using Platform::Engine::Engine;
using Platform::Engine::GameObject;
using Platform::Engine::TouchScreenKeyboard;
using Platform::Java::JavaArgs;
using Platform::Java::JavaException;
using Platform::Java::JavaValue;
using Platform::Java::ScriptedClass;
using Platform::Java::ScriptedJavaBackend;
using Platform::Java::ScriptedObject;
using Bridge = KeyboardFocusDisablerBridge;
using Lines = std::vector<std::string>;

// Found in the package of the engine's player class; a bare class name is not found by a VM.
constexpr const char* kClass = "com.quovina.engine.player.UnityCompatibleKeyboardHelper";

// The host's keyboard class, scripted: records every call (through the backend), fails the
// methods listed in `failing`, and lets a test play the host's reaction to a call.
struct KeyboardBridgeTest : ::testing::Test {
    std::shared_ptr<FakeTimerService> timers = std::make_shared<FakeTimerService>();
    Platform::ScopedTimers scopedTimers{timers};
    std::shared_ptr<ScriptedJavaBackend> java = std::make_shared<ScriptedJavaBackend>();
    Platform::Java::ScopedJavaBackend scopedJava{java};

    std::set<std::string> failing;
    JavaValue height = int32_t{840};
    JavaValue cachedHeight = int32_t{812};
    JavaValue visible = true;
    std::function<void(const std::string& method, const JavaArgs& args)> host;
    JavaValue instance;  // held here: the object holds its backend, which holds the class

    void SetUp() override {
        Engine::Instance().Reset();
        TouchScreenKeyboard::Reset();
        Bridge::ResetForTesting();
    }
    void TearDown() override {
        Engine::Instance().Reset();
        Bridge::ResetForTesting();
    }

    JavaValue Answer(const std::string& method, const JavaArgs& args) {
        if (failing.contains(method)) throw JavaException("java.lang.IllegalStateException: " + method);
        if (host) host(method, args);
        if (method == "getKeyboardHeight") return height;
        if (method == "getCachedKeyboardHeight") return cachedHeight;
        if (method == "isKeyboardVisible") return visible;
        return {};
    }

    // Registers the class; getInstance hands out one object (or fails).
    void RegisterHostClass(std::function<JavaValue()> getInstance = nullptr) {
        ScriptedClass cls;
        for (const char* m : {"disableKeyboardAutoHideUnityCompatible", "enableKeyboardAutoHide", "disableKeyboardAutoHide",
                              "getKeyboardHeight", "getCachedKeyboardHeight", "isKeyboardVisible"})
            cls.Methods[m] = [this, m](ScriptedObject&, const JavaArgs& a) { return Answer(m, a); };
        for (const char* m : {"hideKeyboard", "showKeyboard", "refreshKeyboardInputConnection", "setAutocapitalizationNone",
                              "lockKeyboardPosition", "enableKeyboardMaintainOnFocusLoss", "setThirdPartyKeyboardAllowed"})
            cls.StaticMethods[m] = [this, m](const JavaArgs& a) { return Answer(m, a); };
        cls.StaticMethods["getInstance"] = [this, getInstance](const JavaArgs&) {
            return getInstance ? getInstance() : instance;
        };
        java->RegisterClass(kClass, cls);
        instance = java->New(kClass, {});
        java->ClearCalls();
    }

    // Registers a working class and makes the bridge obtain its object.
    void Initialised() {
        RegisterHostClass();
        Bridge::SetCurrentKeyboard(nullptr);  // first use
        java->ClearCalls();
        console.Clear();
    }

    // "name(args)" for instance methods, "static name(args)" for static ones; all on the class.
    Lines JavaCalls() const {
        Lines out;
        for (auto& c : java->Calls()) {
            EXPECT_EQ(c.ClassName, kClass);
            std::string args;
            for (size_t i = 0; i < c.Args.size(); ++i) args += (i ? ", " : "") + c.Args[i];
            out.push_back((c.Static ? "static " : "") + c.Method + "(" + args + ")");
        }
        return out;
    }

    static void Ack(const char* method) { Engine::SendMessage("KeyboardBridgeGO", method, "{}"); }
    static void Frame() { Engine::Instance().Tick(); }

    CapturingConsole console;
};

// ---- initialisation ----

TEST_F(KeyboardBridgeTest, TheFirstUseObtainsTheKeyboardObjectOnceThroughGetInstance) {
    RegisterHostClass();
    EXPECT_EQ(Bridge::GetKeyboardHeight(), 840.0f);
    EXPECT_EQ(Bridge::GetKeyboardHeight(), 840.0f);
    EXPECT_EQ(JavaCalls(), (Lines{"static getInstance()", "getKeyboardHeight()", "getKeyboardHeight()"}));
    EXPECT_EQ(console.Lines(), (Lines{"UnityCompatibleKeyboardHelper initialized successfully"}));
}

TEST_F(KeyboardBridgeTest, AFailedInitialisationIsLoggedOnceAndNeverRetried) {
    struct Case {
        const char* name;
        std::function<void(KeyboardBridgeTest&)> install;
        const char* errorLine;
    };
    const Case kCases[] = {
        {"no Java runtime", [](KeyboardBridgeTest&) { Platform::Java::Jvm::SetBackend(nullptr); },
         "Failed to initialize UnityCompatibleKeyboardHelper: java.lang.ClassNotFoundException: "
         "com.quovina.engine.player.UnityCompatibleKeyboardHelper (no Java runtime)"},
        {"class missing", [](KeyboardBridgeTest&) {},
         "Failed to initialize UnityCompatibleKeyboardHelper: java.lang.ClassNotFoundException: "
         "com.quovina.engine.player.UnityCompatibleKeyboardHelper"},
        {"getInstance throws",
         [](KeyboardBridgeTest& t) {
             t.RegisterHostClass([]() -> JavaValue { throw JavaException("java.lang.ExceptionInInitializerError"); });
         },
         "Failed to initialize UnityCompatibleKeyboardHelper: java.lang.ExceptionInInitializerError"},
        {"getInstance returns null", [](KeyboardBridgeTest& t) { t.RegisterHostClass([] { return JavaValue{}; }); },
         "Failed to initialize UnityCompatibleKeyboardHelper: getInstance returned null"},
        {"getInstance returns no object", [](KeyboardBridgeTest& t) { t.RegisterHostClass([] { return JavaValue{int32_t{7}}; }); },
         "Failed to initialize UnityCompatibleKeyboardHelper: Java value is not of the requested type"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Bridge::ResetForTesting();
        java = std::make_shared<ScriptedJavaBackend>();
        Platform::Java::Jvm::SetBackend(java);
        console.Clear();
        c.install(*this);

        EXPECT_NO_THROW({
            EXPECT_EQ(Bridge::GetKeyboardHeight(), 0.0f);
            EXPECT_FALSE(Bridge::IsKeyboardVisible());
            Bridge::HideKeyboard();
            Bridge::LockKeyboardPosition(true);
        });
        // A class that turns up later is not looked at again.
        RegisterHostClass();
        EXPECT_EQ(Bridge::GetCachedKeyboardHeight(), 0.0f);
        EXPECT_TRUE(JavaCalls().empty());
        EXPECT_EQ(console.Lines(LogLevel::Error), (Lines{c.errorLine}));
        EXPECT_EQ(console.Lines(LogLevel::Log), (Lines{"Virtual keyboard hidden"}));
    }
}

// ---- the operation table ----

struct OpCase {
    const char* name;
    std::function<void()> run;
    Lines calls;         // with the object
    Lines successLines;  // logged on success, and also without the object
    const char* failingMethod;
    LogLevel failureLevel;
    const char* failureLine;  // when failingMethod throws "java.lang.IllegalStateException: <method>"
};

const OpCase kOps[] = {
    {"DisableKeyboardAutoHideUnityCompatible", [] { Bridge::DisableKeyboardAutoHideUnityCompatible(nullptr); },
     {"disableKeyboardAutoHideUnityCompatible()"}, {"Unity compatible keyboard lock enabled"},
     "disableKeyboardAutoHideUnityCompatible", LogLevel::Error,
     "Failed to enable Unity compatible keyboard lock: java.lang.IllegalStateException: disableKeyboardAutoHideUnityCompatible"},
    {"DisableKeyboardAutoHideOnFocusLoss", [] { Bridge::DisableKeyboardAutoHideOnFocusLoss(nullptr); },
     {"disableKeyboardAutoHideUnityCompatible()"}, {"Unity compatible keyboard lock enabled"},
     "disableKeyboardAutoHideUnityCompatible", LogLevel::Error,
     "Failed to enable Unity compatible keyboard lock: java.lang.IllegalStateException: disableKeyboardAutoHideUnityCompatible"},
    {"EnableKeyboardAutoHide", [] { Bridge::EnableKeyboardAutoHide(); },
     {"enableKeyboardAutoHide()"}, {"Keyboard lock disabled"},
     "enableKeyboardAutoHide", LogLevel::Error, "Failed to disable keyboard lock: java.lang.IllegalStateException: enableKeyboardAutoHide"},
    {"EnableKeyboardAutoHideOnFocusLoss", [] { Bridge::EnableKeyboardAutoHideOnFocusLoss(); },
     {"enableKeyboardAutoHide()"}, {"Keyboard lock disabled"},
     "enableKeyboardAutoHide", LogLevel::Error, "Failed to disable keyboard lock: java.lang.IllegalStateException: enableKeyboardAutoHide"},
    {"DisableKeyboardAutoHide", [] { Bridge::DisableKeyboardAutoHide(); },
     {"disableKeyboardAutoHide()"}, {"Force keyboard lock enabled"},
     "disableKeyboardAutoHide", LogLevel::Error, "Failed to enable force keyboard lock: java.lang.IllegalStateException: disableKeyboardAutoHide"},
    {"HideKeyboard", [] { Bridge::HideKeyboard(); },
     {"static hideKeyboard()"}, {"Virtual keyboard hidden"},
     "hideKeyboard", LogLevel::Error, "Failed to hide keyboard: java.lang.IllegalStateException: hideKeyboard"},
    {"ShowKeyboard", [] { Bridge::ShowKeyboard(); },
     {"static showKeyboard()"}, {"Virtual keyboard shown"},
     "showKeyboard", LogLevel::Error, "Failed to show keyboard: java.lang.IllegalStateException: showKeyboard"},
    {"RefreshKeyboardInputConnection", [] { Bridge::RefreshKeyboardInputConnection(); },
     {"static refreshKeyboardInputConnection()"}, {},
     "refreshKeyboardInputConnection", LogLevel::Warning,
     "refreshKeyboardInputConnection failed on Android: java.lang.IllegalStateException: refreshKeyboardInputConnection"},
    {"LockKeyboardPosition", [] { Bridge::LockKeyboardPosition(true); },
     {"static lockKeyboardPosition(true)"}, {},
     "lockKeyboardPosition", LogLevel::Error, "Failed to set keyboard position lock: java.lang.IllegalStateException: lockKeyboardPosition"},
    {"EnableKeyboardMaintainOnFocusLoss", [] { Bridge::EnableKeyboardMaintainOnFocusLoss(false); },
     {"static enableKeyboardMaintainOnFocusLoss(false)"}, {},
     "enableKeyboardMaintainOnFocusLoss", LogLevel::Error,
     "Failed to set keyboard maintain on focus loss: java.lang.IllegalStateException: enableKeyboardMaintainOnFocusLoss"},
    {"SetAutocapitalizationNone", [] { Bridge::SetAutocapitalizationNone(); },
     {"static setAutocapitalizationNone()"}, {},
     "setAutocapitalizationNone", LogLevel::Warning,
     "setAutocapitalizationNone failed on Android: java.lang.IllegalStateException: setAutocapitalizationNone"},
    {"SetThirdPartyKeyboardAllowed", [] { Bridge::SetThirdPartyKeyboardAllowed(true); },
     {"static setThirdPartyKeyboardAllowed(true)"}, {},
     "setThirdPartyKeyboardAllowed", LogLevel::Warning,
     "setThirdPartyKeyboardAllowed failed on Android: java.lang.IllegalStateException: setThirdPartyKeyboardAllowed"},
    // Composites: every part runs and fails on its own.
    {"EnablePositionLockOnFocusLoss", [] { Bridge::EnablePositionLockOnFocusLoss(); },
     {"static lockKeyboardPosition(true)", "static enableKeyboardMaintainOnFocusLoss(true)"}, {},
     "lockKeyboardPosition", LogLevel::Error, "Failed to set keyboard position lock: java.lang.IllegalStateException: lockKeyboardPosition"},
    {"DisablePositionLockOnFocusLoss", [] { Bridge::DisablePositionLockOnFocusLoss(); },
     {"static lockKeyboardPosition(false)", "static enableKeyboardMaintainOnFocusLoss(false)"}, {},
     "lockKeyboardPosition", LogLevel::Error, "Failed to set keyboard position lock: java.lang.IllegalStateException: lockKeyboardPosition"},
    {"SetKeyboardPositionLockMode", [] { Bridge::SetKeyboardPositionLockMode(true, false); },
     {"static enableKeyboardMaintainOnFocusLoss(true)", "static lockKeyboardPosition(false)"}, {},
     "enableKeyboardMaintainOnFocusLoss", LogLevel::Error,
     "Failed to set keyboard maintain on focus loss: java.lang.IllegalStateException: enableKeyboardMaintainOnFocusLoss"},
};

TEST_F(KeyboardBridgeTest, EachOperationMakesItsJavaCallsAndLogsItsSuccessLine) {
    Initialised();
    for (const auto& op : kOps) {
        SCOPED_TRACE(op.name);
        java->ClearCalls();
        console.Clear();
        op.run();
        EXPECT_EQ(JavaCalls(), op.calls);
        EXPECT_EQ(console.Lines(), op.successLines);
    }
}

TEST_F(KeyboardBridgeTest, AFailingJavaCallIsLoggedAtItsLevelAndNotPassedOn) {
    Initialised();
    for (const auto& op : kOps) {
        SCOPED_TRACE(op.name);
        failing = {op.failingMethod};
        java->ClearCalls();
        console.Clear();
        EXPECT_NO_THROW(op.run());
        EXPECT_EQ(JavaCalls(), op.calls);
        ASSERT_EQ(console.Entries().size(), 1u);
        EXPECT_EQ(console.Entries()[0].Level, op.failureLevel);
        EXPECT_EQ(console.Entries()[0].Text, op.failureLine);
    }
}

TEST_F(KeyboardBridgeTest, WithoutTheObjectNothingIsCalledButSuccessLinesAreStillWritten) {
    RegisterHostClass([]() -> JavaValue { throw JavaException("no helper"); });
    Bridge::SetCurrentKeyboard(nullptr);  // first use fails
    for (const auto& op : kOps) {
        SCOPED_TRACE(op.name);
        java->ClearCalls();
        console.Clear();
        op.run();
        EXPECT_TRUE(JavaCalls().empty());
        EXPECT_EQ(console.Lines(), op.successLines);
    }
}

TEST_F(KeyboardBridgeTest, GettersConvertTheJavaResultAndAnswerZeroOrFalseOnFailure) {
    Initialised();
    EXPECT_EQ(Bridge::GetKeyboardHeight(), 840.0f);
    EXPECT_EQ(Bridge::GetCachedKeyboardHeight(), 812.0f);
    EXPECT_TRUE(Bridge::IsKeyboardVisible());
    EXPECT_EQ(JavaCalls(), (Lines{"getKeyboardHeight()", "getCachedKeyboardHeight()", "isKeyboardVisible()"}));
    EXPECT_TRUE(console.Lines().empty());

    failing = {"getKeyboardHeight", "getCachedKeyboardHeight", "isKeyboardVisible"};
    EXPECT_EQ(Bridge::GetKeyboardHeight(), 0.0f);
    EXPECT_EQ(Bridge::GetCachedKeyboardHeight(), 0.0f);
    EXPECT_FALSE(Bridge::IsKeyboardVisible());

    // A result of the wrong kind is a failure of the call, not a crash.
    failing.clear();
    height = std::string("840");
    cachedHeight = JavaValue{};
    visible = int32_t{1};
    EXPECT_EQ(Bridge::GetKeyboardHeight(), 0.0f);
    EXPECT_EQ(Bridge::GetCachedKeyboardHeight(), 0.0f);
    EXPECT_FALSE(Bridge::IsKeyboardVisible());

    EXPECT_EQ(console.Lines(LogLevel::Error),
              (Lines{"Failed to get keyboard height: java.lang.IllegalStateException: getKeyboardHeight",
                     "Failed to get cached keyboard height: java.lang.IllegalStateException: getCachedKeyboardHeight",
                     "Failed to check keyboard visibility: java.lang.IllegalStateException: isKeyboardVisible",
                     "Failed to get keyboard height: Java value is not of the requested type",
                     "Failed to get cached keyboard height: Java value is not of the requested type",
                     "Failed to check keyboard visibility: Java value is not of the requested type"}));
}

// ---- the remembered keyboard ----

TEST_F(KeyboardBridgeTest, TheKeyboardIsRememberedUnlessTheCallFailsAndForgottenWhenAutoHideReturns) {
    Initialised();
    auto first = TouchScreenKeyboard::Open("word");
    Bridge::DisableKeyboardAutoHideUnityCompatible(first);
    EXPECT_EQ(Bridge::GetKeyboardWithAutoHideDisabled(), first);

    failing = {"disableKeyboardAutoHideUnityCompatible"};
    Bridge::DisableKeyboardAutoHideOnFocusLoss(TouchScreenKeyboard::Open("other"));
    EXPECT_EQ(Bridge::GetKeyboardWithAutoHideDisabled(), first);

    // Forgotten even when the Java call fails: the game has asked for auto-hide back.
    failing = {"enableKeyboardAutoHide"};
    Bridge::EnableKeyboardAutoHideOnFocusLoss();
    EXPECT_EQ(Bridge::GetKeyboardWithAutoHideDisabled(), nullptr);
    Bridge::SetCurrentKeyboard(first);
    Bridge::EnableKeyboardAutoHide();  // the plain form keeps it
    EXPECT_EQ(Bridge::GetKeyboardWithAutoHideDisabled(), first);
}

TEST_F(KeyboardBridgeTest, WithoutTheObjectTheKeyboardIsStillRemembered) {
    RegisterHostClass([] { return JavaValue{}; });
    auto keyboard = TouchScreenKeyboard::Open("word");
    Bridge::DisableKeyboardAutoHideUnityCompatible(keyboard);
    EXPECT_EQ(Bridge::GetKeyboardWithAutoHideDisabled(), keyboard);
    Bridge::EnableKeyboardAutoHideOnFocusLoss();
    EXPECT_EQ(Bridge::GetKeyboardWithAutoHideDisabled(), nullptr);
}

TEST_F(KeyboardBridgeTest, AKeyboardThatIsDoneOrCancelledIsForgottenForGood) {
    using S = TouchScreenKeyboard::Status;
    struct Case {
        S status;
        bool kept;
    };
    const Case kCases[] = {{S::Visible, true}, {S::LostFocus, true}, {S::Done, false}, {S::Canceled, false}};
    Initialised();
    for (const auto& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.status));
        auto keyboard = TouchScreenKeyboard::Open("word");
        Bridge::SetCurrentKeyboard(keyboard);
        keyboard->SetStatus(c.status);
        EXPECT_EQ(Bridge::GetKeyboardWithAutoHideDisabled(), c.kept ? keyboard : nullptr);
        keyboard->SetStatus(S::Visible);  // a forgotten keyboard does not come back
        EXPECT_EQ(Bridge::GetKeyboardWithAutoHideDisabled(), c.kept ? keyboard : nullptr);
    }
    Bridge::SetCurrentKeyboard(nullptr);
    EXPECT_EQ(Bridge::GetKeyboardWithAutoHideDisabled(), nullptr);
}

// ---- asynchronous operations ----

TEST_F(KeyboardBridgeTest, EnableAutoHideAsyncEndsWhenTheAcknowledgementArrives) {
    Initialised();
    auto task = Bridge::EnableKeyboardAutoHideAsync(1000);
    EXPECT_EQ(JavaCalls(), (Lines{"enableKeyboardAutoHide()"}));
    EXPECT_EQ(console.Lines(), (Lines{"Keyboard lock disabled"}));

    auto bridge = GameObject::Find("KeyboardBridgeGO");
    ASSERT_NE(bridge, nullptr);
    EXPECT_TRUE(bridge->SurvivesSceneLoads());
    EXPECT_NE(bridge->GetComponent<Bridge::KeyboardBridgeHelper>(), nullptr);

    timers->Advance(199);
    Frame();
    EXPECT_FALSE(task.IsCompleted());
    timers->Advance(1);
    Ack("OnKeyboardAutoHideEnabled");
    Frame();
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(timers->Now(), 200);
}

TEST_F(KeyboardBridgeTest, WithoutAcknowledgementTheWaitEndsAtItsTimeOutOnTheMainThread) {
    struct Case {
        const char* name;
        std::function<Platform::Task<void>()> start;
        int64_t waitMs;
    };
    const Case kCases[] = {
        {"EnableKeyboardAutoHideAsync()", [] { return Bridge::EnableKeyboardAutoHideAsync(); }, 1000},
        {"EnableKeyboardAutoHideAsync(250)", [] { return Bridge::EnableKeyboardAutoHideAsync(250); }, 250},
        {"DisablePositionLockOnFocusLossAsync()", [] { return Bridge::DisablePositionLockOnFocusLossAsync(); }, 1000},
        {"DisablePositionLockOnFocusLossAsync(-5)", [] { return Bridge::DisablePositionLockOnFocusLossAsync(-5); }, 0},
        // This one never waits for its acknowledgement.
        {"DisableKeyboardAutoHideUnityCompatibleAsync()",
         [] { return Bridge::DisableKeyboardAutoHideUnityCompatibleAsync(nullptr); }, 100},
        {"DisableKeyboardAutoHideUnityCompatibleAsync(30)",
         [] { return Bridge::DisableKeyboardAutoHideUnityCompatibleAsync(nullptr, 30); }, 30},
        {"DisableKeyboardAutoHideUnityCompatibleAsync(5000)",
         [] { return Bridge::DisableKeyboardAutoHideUnityCompatibleAsync(nullptr, 5000); }, 100},
    };
    Initialised();
    // The host acknowledges the unity-compatible lock at once; that must not shorten its wait.
    host = [](const std::string& method, const JavaArgs&) {
        if (method == "disableKeyboardAutoHideUnityCompatible") Ack("OnPositionLockEnabled");
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        int64_t started = timers->Now();
        auto task = c.start();
        Frame();
        if (c.waitMs > 0) {
            timers->Advance(c.waitMs - 1);
            Frame();
            EXPECT_FALSE(task.IsCompleted());
            timers->Advance(1);
        } else {
            timers->Advance(0);
        }
        // The time-out fires on the timer; the operation resumes with the next main-thread run.
        EXPECT_FALSE(task.IsCompleted());
        Frame();
        EXPECT_TRUE(task.IsCompletedSuccessfully());
        EXPECT_EQ(timers->Now() - started, c.waitMs);
    }
}

TEST_F(KeyboardBridgeTest, TheHostsAcknowledgementEndsThePositionLockWait) {
    Initialised();
    // The scripted host answers once the lock and the maintain mode are both off.
    host = [](const std::string& method, const JavaArgs& args) {
        if (method == "enableKeyboardMaintainOnFocusLoss" && args == JavaArgs{false}) Ack("OnPositionLockDisabled");
    };
    auto task = Bridge::DisablePositionLockOnFocusLossAsync(1000);
    EXPECT_EQ(JavaCalls(), (Lines{"static lockKeyboardPosition(false)", "static enableKeyboardMaintainOnFocusLoss(false)"}));
    EXPECT_FALSE(task.IsCompleted());
    Frame();
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(timers->Now(), 0);
}

TEST_F(KeyboardBridgeTest, OnlyTheLatestWaitOfAKindCanBeCompleted) {
    Initialised();
    auto first = Bridge::EnableKeyboardAutoHideAsync(100);
    timers->Advance(100);
    Frame();
    ASSERT_TRUE(first.IsCompleted());

    // The first operation's late acknowledgement ends the second one.
    auto second = Bridge::EnableKeyboardAutoHideAsync(1000);
    Ack("OnKeyboardAutoHideEnabled");
    Frame();
    EXPECT_TRUE(second.IsCompletedSuccessfully());

    // Acknowledgements of other kinds, and repeated ones, change nothing and log nothing.
    auto third = Bridge::EnableKeyboardAutoHideAsync(1000);
    console.Clear();
    Ack("OnPositionLockDisabled");
    Ack("OnPositionLockEnabled");
    Frame();
    EXPECT_FALSE(third.IsCompleted());
    Ack("OnKeyboardAutoHideEnabled");
    Ack("OnKeyboardAutoHideEnabled");
    Frame();
    EXPECT_TRUE(third.IsCompletedSuccessfully());
    EXPECT_TRUE(console.Lines().empty());
}

// A pending timer is work in flight, which keeps the player from seeing that nothing is left to
// run: a wait that its acknowledgement ended leaves none behind.
TEST_F(KeyboardBridgeTest, AnAcknowledgedWaitLeavesNoTimerBehind) {
    struct Case {
        const char* name;
        std::function<Platform::Task<void>()> start;
        const char* ack;
    };
    const Case kCases[] = {
        {"EnableKeyboardAutoHideAsync", [] { return Bridge::EnableKeyboardAutoHideAsync(1000); }, "OnKeyboardAutoHideEnabled"},
        {"DisablePositionLockOnFocusLossAsync", [] { return Bridge::DisablePositionLockOnFocusLossAsync(1000); },
         "OnPositionLockDisabled"},
    };
    Initialised();
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const int64_t before = Platform::WorkInFlight::Count();
        auto task = c.start();
        ASSERT_EQ(timers->PendingCount(), 1u);
        timers->Advance(200);
        Ack(c.ack);
        Frame();
        EXPECT_TRUE(task.IsCompletedSuccessfully());
        EXPECT_EQ(timers->PendingCount(), 0u);
        EXPECT_EQ(Platform::WorkInFlight::Count(), before);
        // Past the time-out nothing fires into the finished wait.
        console.Clear();
        timers->Advance(2000);
        Frame();
        EXPECT_TRUE(task.IsCompletedSuccessfully());
        EXPECT_TRUE(console.Lines().empty());
        EXPECT_EQ(Platform::WorkInFlight::Count(), before);
    }
}

// Waits of one kind overlap: the acknowledgement ends the latest and cancels only its timer; the
// earlier one still ends at its own time-out, and an acknowledgement after that finds no timer.
TEST_F(KeyboardBridgeTest, OverlappingWaitsEachEndOnceAndLeaveNoTimer) {
    Initialised();
    const int64_t before = Platform::WorkInFlight::Count();
    auto first = Bridge::EnableKeyboardAutoHideAsync(300);
    timers->Advance(100);
    auto second = Bridge::EnableKeyboardAutoHideAsync(1000);
    ASSERT_EQ(timers->PendingCount(), 2u);
    Ack("OnKeyboardAutoHideEnabled");
    Frame();
    EXPECT_TRUE(second.IsCompletedSuccessfully());
    EXPECT_FALSE(first.IsCompleted());
    EXPECT_EQ(timers->PendingCount(), 1u);

    timers->Advance(199);
    Frame();
    EXPECT_FALSE(first.IsCompleted());
    timers->Advance(1);
    Frame();
    EXPECT_TRUE(first.IsCompletedSuccessfully());
    EXPECT_EQ(timers->PendingCount(), 0u);
    EXPECT_EQ(Platform::WorkInFlight::Count(), before);

    // A third wait times out; its acknowledgement comes late and changes nothing.
    auto third = Bridge::EnableKeyboardAutoHideAsync(50);
    timers->Advance(50);
    Frame();
    ASSERT_TRUE(third.IsCompletedSuccessfully());
    Ack("OnKeyboardAutoHideEnabled");
    Frame();
    EXPECT_TRUE(third.IsCompletedSuccessfully());
    EXPECT_EQ(timers->PendingCount(), 0u);
    EXPECT_EQ(Platform::WorkInFlight::Count(), before);
}

TEST_F(KeyboardBridgeTest, ALateUnityCompatibleAcknowledgementCompletesOnlyTheArmedWait) {
    Initialised();
    auto keyboard = TouchScreenKeyboard::Open("word");
    auto task = Bridge::DisableKeyboardAutoHideUnityCompatibleAsync(keyboard);
    EXPECT_EQ(JavaCalls(), (Lines{"disableKeyboardAutoHideUnityCompatible()"}));
    EXPECT_EQ(Bridge::GetKeyboardWithAutoHideDisabled(), keyboard);
    timers->Advance(100);
    Frame();
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    console.Clear();
    Ack("OnPositionLockEnabled");
    Frame();
    EXPECT_TRUE(console.Lines().empty());  // received, nobody waiting
}

TEST_F(KeyboardBridgeTest, FailuresInsideAnAsynchronousOperationEndItQuietly) {
    Initialised();
    failing = {"enableKeyboardAutoHide"};
    auto task = Bridge::EnableKeyboardAutoHideAsync(50);
    timers->Advance(50);
    Frame();
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(console.Lines(), (Lines{"Failed to disable keyboard lock: java.lang.IllegalStateException: enableKeyboardAutoHide"}));
}

TEST_F(KeyboardBridgeTest, WithoutTheObjectTheAsynchronousOperationsStillWaitTheirTimeOut) {
    RegisterHostClass([]() -> JavaValue { throw JavaException("no helper"); });
    auto task = Bridge::EnableKeyboardAutoHideAsync(300);
    EXPECT_EQ(JavaCalls(), (Lines{"static getInstance()"}));
    EXPECT_NE(GameObject::Find("KeyboardBridgeGO"), nullptr);
    timers->Advance(300);
    Frame();
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(console.Lines(), (Lines{"Failed to initialize UnityCompatibleKeyboardHelper: no helper", "Keyboard lock disabled"}));
}

// ---- the reply object ----

TEST_F(KeyboardBridgeTest, TheReplyObjectIsFoundOrMadeAgainWhenItIsGone) {
    Initialised();
    // An object of that name placed in the scene is used; the helper is added to it.
    auto placed = GameObject::Create("KeyboardBridgeGO");
    auto task = Bridge::EnableKeyboardAutoHideAsync(1000);
    EXPECT_NE(placed->GetComponent<Bridge::KeyboardBridgeHelper>(), nullptr);
    Ack("OnKeyboardAutoHideEnabled");
    Frame();
    EXPECT_TRUE(task.IsCompleted());

    // Scene loads keep nothing but marked objects; the found one was not marked, so it goes.
    Engine::Instance().LoadScene();
    task = Bridge::EnableKeyboardAutoHideAsync(1000);
    auto made = GameObject::Find("KeyboardBridgeGO");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, placed);
    Engine::Instance().LoadScene();
    EXPECT_TRUE(made->IsAlive());
    Ack("OnKeyboardAutoHideEnabled");
    Frame();
    EXPECT_TRUE(task.IsCompleted());

    // Destroyed but not yet gone (end of frame): a new object takes the replies.
    GameObject::Destroy(made);
    task = Bridge::EnableKeyboardAutoHideAsync(1000);
    auto again = GameObject::Find("KeyboardBridgeGO");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, made);
    EXPECT_NE(again->GetComponent<Bridge::KeyboardBridgeHelper>(), nullptr);
    Frame();
    EXPECT_FALSE(made->IsAlive());
    Ack("OnKeyboardAutoHideEnabled");
    Frame();
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_TRUE(console.Lines(LogLevel::Warning).empty());
}

}  // namespace
