// The keyboard bridge against the host's keyboard helper in a real VM: each operation's Java
// call, its failure, and the acknowledgements that come back from a Java thread.
#include <gtest/gtest.h>

#include <sstream>

#include "SharedVm.h"
#include "device/KeyboardFocusDisablerBridge.h"
#include "platform/engine/TouchScreenKeyboard.h"
#include "support/BridgeFixture.h"

namespace {

using namespace std::string_literals;
using Bridge = KeyboardFocusDisablerBridge;
using Lines = std::vector<std::string>;
using Platform::LogLevel;
using Platform::Java::As;
using Platform::Java::Jvm;

constexpr const char* kHelper = "com.quovina.engine.player.UnityCompatibleKeyboardHelper";

class JniKeyboardTest : public QvnTest::EngineFixture {
protected:
    void SetUp() override {
        QVN_SKIP_WITHOUT_JVM();
        EngineFixture::SetUp();
        Platform::Engine::TouchScreenKeyboard::Reset();
        Bridge::ResetForTesting();
        java.emplace(QvnTest::SharedVm());
        // Goes through the backend installed just above. It clears what an earlier test scripted
        // or recorded in the helper, whose state lives in the VM.
        Jvm::CallStatic(kHelper, "reset");
    }
    void TearDown() override {
        Bridge::ResetForTesting();
        EngineFixture::TearDown();
    }
    // The helper returns its recorded calls as one text with a line for each, and taking them also
    // empties the record. Each check therefore sees only the calls made since the last one; no
    // calls give an empty list.
    static Lines TakeCalls() {
        std::istringstream in(As<std::string>(Jvm::CallStatic(kHelper, "takeCalls")));
        Lines lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // The last argument names the one helper method that is to throw. Each call replaces the
    // earlier script, so leaving it out ends a refusal.
    static void Script(int32_t height, int32_t cached, bool visible, const std::string& refused = "") {
        Jvm::CallStatic(kHelper, "script", {height, cached, visible, refused});
    }
    // One frame after the helper has sent every acknowledgement it queued.
    void FrameAfterAcknowledgements() {
        // The helper acknowledges from its own thread, so without this wait the frame could run
        // before the message is queued.
        Jvm::CallStatic(kHelper, "awaitAcknowledgements");
        Pump();
    }

    std::optional<Platform::Java::ScopedJavaBackend> java;
};

TEST_F(JniKeyboardTest, TheKeyboardObjectIsObtainedFromTheClassInThePlayersPackage) {
    // The two heights differ, so a getter that called the wrong Java method would be noticed.
    Script(840, 812, true);
    EXPECT_EQ(Bridge::GetKeyboardHeight(), 840.0f);
    // Checked right after the first operation, because that is the one which creates the keyboard
    // object and logs the line.
    EXPECT_EQ(console.Lines(), (Lines{"UnityCompatibleKeyboardHelper initialized successfully"}));
    EXPECT_EQ(Bridge::GetCachedKeyboardHeight(), 812.0f);
    EXPECT_TRUE(Bridge::IsKeyboardVisible());
    EXPECT_EQ(TakeCalls(), (Lines{"getKeyboardHeight()", "getCachedKeyboardHeight()", "isKeyboardVisible()"}));
}

TEST_F(JniKeyboardTest, EachOperationMakesItsJavaCallAndAJavaFailureIsLoggedAtItsLevel) {
    // Each row is run twice, first with a helper that answers and then with one that refuses. The
    // calls and success lines belong to the first run, the last three fields to the second.
    struct Case {
        const char* name;
        std::function<void()> run;
        Lines calls;
        Lines successLines;
        const char* refused;  // the method made to throw "java.lang.IllegalStateException: <method> refused"
        LogLevel level;
        const char* failurePrefix;
    };
    // Most failures are logged as errors, but the input connection, capitalisation and third-party
    // keyboard rows use warnings. The last row makes two Java calls in a fixed order. Only the
    // first of them is refused in its second run, so a single failure line is expected there.
    const Case kCases[] = {
        {"DisableKeyboardAutoHideUnityCompatible", [] { Bridge::DisableKeyboardAutoHideUnityCompatible(nullptr); },
         {"disableKeyboardAutoHideUnityCompatible()"}, {"Unity compatible keyboard lock enabled"},
         "disableKeyboardAutoHideUnityCompatible", LogLevel::Error, "Failed to enable Unity compatible keyboard lock: "},
        {"EnableKeyboardAutoHide", [] { Bridge::EnableKeyboardAutoHide(); }, {"enableKeyboardAutoHide()"},
         {"Keyboard lock disabled"}, "enableKeyboardAutoHide", LogLevel::Error, "Failed to disable keyboard lock: "},
        {"DisableKeyboardAutoHide", [] { Bridge::DisableKeyboardAutoHide(); }, {"disableKeyboardAutoHide()"},
         {"Force keyboard lock enabled"}, "disableKeyboardAutoHide", LogLevel::Error,
         "Failed to enable force keyboard lock: "},
        {"GetKeyboardHeight", [] { EXPECT_EQ(Bridge::GetKeyboardHeight(), 0.0f); }, {"getKeyboardHeight()"}, {},
         "getKeyboardHeight", LogLevel::Error, "Failed to get keyboard height: "},
        {"GetCachedKeyboardHeight", [] { EXPECT_EQ(Bridge::GetCachedKeyboardHeight(), 0.0f); },
         {"getCachedKeyboardHeight()"}, {}, "getCachedKeyboardHeight", LogLevel::Error,
         "Failed to get cached keyboard height: "},
        {"IsKeyboardVisible", [] { EXPECT_FALSE(Bridge::IsKeyboardVisible()); }, {"isKeyboardVisible()"}, {},
         "isKeyboardVisible", LogLevel::Error, "Failed to check keyboard visibility: "},
        {"HideKeyboard", [] { Bridge::HideKeyboard(); }, {"hideKeyboard()"}, {"Virtual keyboard hidden"},
         "hideKeyboard", LogLevel::Error, "Failed to hide keyboard: "},
        {"ShowKeyboard", [] { Bridge::ShowKeyboard(); }, {"showKeyboard()"}, {"Virtual keyboard shown"},
         "showKeyboard", LogLevel::Error, "Failed to show keyboard: "},
        {"RefreshKeyboardInputConnection", [] { Bridge::RefreshKeyboardInputConnection(); },
         {"refreshKeyboardInputConnection()"}, {}, "refreshKeyboardInputConnection", LogLevel::Warning,
         "refreshKeyboardInputConnection failed on Android: "},
        {"LockKeyboardPosition", [] { Bridge::LockKeyboardPosition(true); }, {"lockKeyboardPosition(true)"}, {},
         "lockKeyboardPosition", LogLevel::Error, "Failed to set keyboard position lock: "},
        {"EnableKeyboardMaintainOnFocusLoss", [] { Bridge::EnableKeyboardMaintainOnFocusLoss(true); },
         {"enableKeyboardMaintainOnFocusLoss(true)"}, {}, "enableKeyboardMaintainOnFocusLoss", LogLevel::Error,
         "Failed to set keyboard maintain on focus loss: "},
        {"SetAutocapitalizationNone", [] { Bridge::SetAutocapitalizationNone(); }, {"setAutocapitalizationNone()"},
         {}, "setAutocapitalizationNone", LogLevel::Warning, "setAutocapitalizationNone failed on Android: "},
        {"SetThirdPartyKeyboardAllowed", [] { Bridge::SetThirdPartyKeyboardAllowed(false); },
         {"setThirdPartyKeyboardAllowed(false)"}, {}, "setThirdPartyKeyboardAllowed", LogLevel::Warning,
         "setThirdPartyKeyboardAllowed failed on Android: "},
        {"SetKeyboardPositionLockMode", [] { Bridge::SetKeyboardPositionLockMode(true, false); },
         {"enableKeyboardMaintainOnFocusLoss(true)", "lockKeyboardPosition(false)"}, {},
         "enableKeyboardMaintainOnFocusLoss", LogLevel::Error, "Failed to set keyboard maintain on focus loss: "},
    };
    // Otherwise the initialisation would happen in the first row and its log line would break that
    // row's comparison. The call recorded by this query is dropped on the next line.
    Bridge::IsKeyboardVisible();  // initialised before the table
    TakeCalls();
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Zero heights and a hidden keyboard are also what the getters return on failure, so the
        // expectations inside the rows' functions hold in both runs.
        Script(0, 0, false);
        console.Clear();
        c.run();
        EXPECT_EQ(TakeCalls(), c.calls);
        EXPECT_EQ(console.Lines(LogLevel::Log), c.successLines);
        EXPECT_TRUE(console.Lines(LogLevel::Error).empty());

        // Same answers as before, but the row's method now throws. The exception must not leave
        // the bridge: c.run() returns normally and only the log tells of it.
        Script(0, 0, false, c.refused);
        console.Clear();
        c.run();
        // For ShowKeyboard this gives "Failed to show keyboard: java.lang.IllegalStateException:
        // showKeyboard refused".
        const std::string line = c.failurePrefix + "java.lang.IllegalStateException: "s + c.refused + " refused";
        EXPECT_EQ(console.Lines(c.level), (Lines{line}));
        // No success line may appear beside the failure, which shows that it is logged only after
        // the Java call has returned.
        EXPECT_TRUE(console.Lines(LogLevel::Log).empty());
    }
}

TEST_F(JniKeyboardTest, TheHelpersAcknowledgementsFromAJavaThreadEndTheWaitsBeforeTheirTimeOut) {
    struct Case {
        const char* name;
        std::function<Platform::Task<void>()> start;
        Lines calls;
    };
    const Case kCases[] = {
        {"EnableKeyboardAutoHideAsync", [] { return Bridge::EnableKeyboardAutoHideAsync(1000); },
         {"enableKeyboardAutoHide()"}},
        {"DisablePositionLockOnFocusLossAsync", [] { return Bridge::DisablePositionLockOnFocusLossAsync(1000); },
         {"lockKeyboardPosition(false)", "enableKeyboardMaintainOnFocusLoss(false)"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // The wait of 1000 is only an upper limit. The clock is never moved in this loop, so
        // nothing but the acknowledgement can complete the task.
        auto task = c.start();
        // The Java calls are made before the task first suspends, so they can be read without a
        // frame in between.
        EXPECT_EQ(TakeCalls(), c.calls);
        EXPECT_FALSE(task.IsCompleted());
        FrameAfterAcknowledgements();
        // One more frame lets the code that was waiting for the acknowledgement resume and finish.
        Pump();
        EXPECT_TRUE(task.IsCompletedSuccessfully());
        EXPECT_EQ(timers->Now(), 0);  // no time passed: the acknowledgement ended the wait
    }
    // The unity-compatible lock is acknowledged too, but its wait is fixed.
    auto task = Bridge::DisableKeyboardAutoHideUnityCompatibleAsync(nullptr);
    EXPECT_EQ(TakeCalls(), (Lines{"disableKeyboardAutoHideUnityCompatible()"}));
    FrameAfterAcknowledgements();
    Pump();
    // The acknowledgement has arrived and two frames have passed, the same steps that ended the
    // tasks above, yet this one still waits for its time.
    EXPECT_FALSE(task.IsCompleted());
    // The clock still stands at 0 here, so the fixed wait is over once 100 have passed.
    timers->Advance(100);
    Pump();
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    // Every acknowledgement found its receiver on "KeyboardBridgeGO".
    EXPECT_TRUE(console.Lines(LogLevel::Error).empty());
    EXPECT_TRUE(console.Lines(LogLevel::Warning).empty());
}

}  // namespace
