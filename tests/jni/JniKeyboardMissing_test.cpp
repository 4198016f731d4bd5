// The keyboard bridge in a VM whose class path lacks the host's keyboard helper.
#include <gtest/gtest.h>

#include "SharedVm.h"
#include "device/KeyboardFocusDisablerBridge.h"
#include "platform/base/Console.h"
#include "platform/engine/Engine.h"

namespace {

using Bridge = KeyboardFocusDisablerBridge;
using Lines = std::vector<std::string>;
using Platform::LogLevel;

TEST(JniKeyboardMissingTest, TheInitialisationFailureNamesTheJavaExceptionAndTheBridgeRunsWithoutObject) {
    QVN_SKIP_WITHOUT_JVM();
    Platform::Engine::Engine::Instance().Reset();
    // Makes the next bridge call attempt its initialisation anew.
    Bridge::ResetForTesting();
    Platform::Java::ScopedJavaBackend java(QvnTest::SharedVm());
    Platform::CapturingConsole console;

    // This first call triggers the failing initialisation and then answers with the fallback 0.
    EXPECT_EQ(Bridge::GetKeyboardHeight(), 0.0f);
    EXPECT_FALSE(Bridge::IsKeyboardVisible());
    Bridge::HideKeyboard();
    Bridge::LockKeyboardPosition(true);
    // Four calls but one error line: the failure is reported when initialising and not again by
    // later operations.
    EXPECT_EQ(console.Lines(LogLevel::Error),
              (Lines{"Failed to initialize UnityCompatibleKeyboardHelper: java.lang.ClassNotFoundException: "
                     "com.quovina.engine.player.UnityCompatibleKeyboardHelper"}));
    // Hiding logs its success line even without a Java object, while the position lock logs
    // nothing.
    EXPECT_EQ(console.Lines(LogLevel::Log), (Lines{"Virtual keyboard hidden"}));
    Bridge::ResetForTesting();
}

}  // namespace
