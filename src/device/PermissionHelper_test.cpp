#include "device/PermissionHelper.h"

#include <gtest/gtest.h>

#include "platform/base/Clock.h"
#include "platform/base/Console.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Permission.h"

namespace {

using Platform::CapturingConsole;
using Platform::LogLevel;
using Platform::Engine::RuntimePlatform;
using Lines = std::vector<std::string>;

constexpr const char* kMic = "android.permission.RECORD_AUDIO";
constexpr const char* kSkipped = "RequestMicrophonePermission skipped: no eligible system prompt or debounced.";

struct PermissionHelperTest : ::testing::Test {
    std::shared_ptr<Platform::FakeClock> clock = std::make_shared<Platform::FakeClock>();
    Platform::ScopedClock scopedClock{clock};
    std::shared_ptr<Platform::Engine::ScriptedPermissionBackend> permissions =
        std::make_shared<Platform::Engine::ScriptedPermissionBackend>();
    Platform::Engine::ScopedPermissionBackend scopedPermissions{permissions};
    Platform::Engine::ScopedPlatform android{RuntimePlatform::Android};
    CapturingConsole console;

    // The real-time clock starts at the engine's reset, on the fake clock.
    void SetUp() override {
        Platform::Engine::Engine::Instance().Reset();
        PermissionHelper::ResetForTesting();
    }
    void TearDown() override { PermissionHelper::ResetForTesting(); }
    // Moves the fake clock to ms after the engine's start (the clock starts at 0 with it).
    void At(int64_t ms) {
        int64_t now = clock->MonotonicNanoseconds() / 1000000;
        ASSERT_GE(ms, now);
        clock->AdvanceMilliseconds(ms - now);
    }
};

TEST_F(PermissionHelperTest, AGrantedPermissionIsNeverAskedFor) {
    permissions->Grant(kMic);
    At(5000);
    EXPECT_TRUE(PermissionHelper::CheckHasMicrophonePermission());
    EXPECT_FALSE(PermissionHelper::CanRequestMicrophonePermission());
    PermissionHelper::RequestMicrophonePermission();
    EXPECT_TRUE(permissions->Requests().empty());
    EXPECT_EQ(console.Lines(LogLevel::Warning), (Lines{kSkipped}));
}

TEST_F(PermissionHelperTest, TheFirstRequestRightAfterStartIsAllowed) {
    EXPECT_FALSE(PermissionHelper::CheckHasMicrophonePermission());
    EXPECT_TRUE(PermissionHelper::CanRequestMicrophonePermission());
    PermissionHelper::RequestMicrophonePermission();
    EXPECT_EQ(permissions->Requests(), (Lines{kMic}));
    EXPECT_TRUE(console.Lines().empty());
}

TEST_F(PermissionHelperTest, RequestsAreDebouncedForTwoSecondsOfRealTime) {
    struct Case {
        int64_t firstMs;
        int64_t secondMs;
        bool asksAgain;
    };
    // Start times off whole seconds catch a comparison that rounding tips under 2.0.
    const Case kCases[] = {
        {0, 1500, false}, {300, 1800, false}, {300, 2299, false}, {300, 2300, true},
        {100, 2100, true}, {700, 2700, true},  {300, 9000, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.firstMs) + " then " + std::to_string(c.secondMs));
        clock = std::make_shared<Platform::FakeClock>();
        Platform::ScopedClock freshClock(clock);
        Platform::Engine::Engine::Instance().Reset();
        PermissionHelper::ResetForTesting();
        permissions = std::make_shared<Platform::Engine::ScriptedPermissionBackend>();
        Platform::Engine::ScopedPermissionBackend scoped(permissions);
        console.Clear();

        At(c.firstMs);
        PermissionHelper::RequestMicrophonePermission();
        At(c.secondMs);
        EXPECT_EQ(PermissionHelper::CanRequestMicrophonePermission(), c.asksAgain);
        PermissionHelper::RequestMicrophonePermission();
        EXPECT_EQ(permissions->Requests().size(), c.asksAgain ? 2u : 1u);
        EXPECT_EQ(console.Lines(LogLevel::Warning), c.asksAgain ? Lines{} : Lines{kSkipped});
    }
}

TEST_F(PermissionHelperTest, ADebouncedRequestDoesNotPushTheNextOneBack) {
    At(0);
    PermissionHelper::RequestMicrophonePermission();
    At(1500);
    PermissionHelper::RequestMicrophonePermission();  // held back
    At(2000);
    PermissionHelper::RequestMicrophonePermission();  // 2.0 s after the first that asked
    EXPECT_EQ(permissions->Requests(), (Lines{kMic, kMic}));
    EXPECT_EQ(console.Lines(LogLevel::Warning), (Lines{kSkipped}));
}

TEST_F(PermissionHelperTest, OnceTheUserGrantsThePromptTheHelperStopsAsking) {
    permissions->SetOnRequest([](auto& self, const std::string& p) { self.Grant(p); });
    PermissionHelper::RequestMicrophonePermission();
    EXPECT_TRUE(PermissionHelper::CheckHasMicrophonePermission());
    At(10000);
    PermissionHelper::RequestMicrophonePermission();
    EXPECT_EQ(permissions->Requests().size(), 1u);
    EXPECT_EQ(console.Lines(LogLevel::Warning), (Lines{kSkipped}));
}

TEST_F(PermissionHelperTest, OnTheDesktopThePermissionCountsAsGrantedAndNothingIsAsked) {
    Platform::Engine::ScopedPlatform desktop(RuntimePlatform::Desktop);
    EXPECT_TRUE(PermissionHelper::CheckHasMicrophonePermission());
    EXPECT_FALSE(PermissionHelper::CanRequestMicrophonePermission());
    PermissionHelper::RequestMicrophonePermission();
    EXPECT_TRUE(permissions->Requests().empty());
    EXPECT_EQ(console.Lines(LogLevel::Warning), (Lines{kSkipped}));
}

}  // namespace
