// The boot loader against Java code in a real VM: the embedded test reads the player class's
// current activity and asks its package manager; the embedded boot takes its launch parameter
// from the Java host.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "SharedVm.h"
#include "boot/Main.h"
#include "bridge/CallerCenter.h"
#include "bridge/QvnApiImpl.h"
#include "platform/engine/Resources.h"
#include "platform/hotupdate/Runtime.h"
#include "study/StudyManager.h"
#include "support/BridgeFixture.h"

namespace Core::Main {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using Platform::Engine::Application;
using Platform::Engine::GameObject;
using Platform::Engine::Resources;
using Platform::Engine::RuntimePlatform;
using Platform::Java::As;
using Platform::Java::Jvm;
using Lines = std::vector<std::string>;

// Java statics live as long as the VM does, so a reply scripted on this class would still be there
// in a later test; SetUp therefore calls "reset" before anything else is asked of it.
constexpr const char* kHost = "com.quovina.main.unity.bridge.UnityBridge";
constexpr const char* kScene = "com.quovina.test.AndroidScene";

class JniBootTest : public QvnTest::EngineFixture {
protected:
    // The process id keeps two runs of the tests on one machine out of each other's files. The
    // path is built once, so SetUp, the test body and TearDown all mean the same directory.
    static fs::path Base() {
        static const fs::path base = fs::temp_directory_path() / ("qvn_jni_boot_test_" + std::to_string(getpid()));
        return base;
    }

    // The skip has to come first. If it leaves here early, java is still empty, and TearDown takes
    // that as the sign to make no Java calls.
    void SetUp() override {
        QVN_SKIP_WITHOUT_JVM();
        EngineFixture::SetUp();
        // From here on Jvm calls have a backend to go to, so this must come before the first
        // CallStatic.
        java.emplace(QvnTest::SharedVm());
        Jvm::CallStatic(kHost, "reset");
        Application::SetPlatform(RuntimePlatform::Android);
        Application::SetIdentifier("com.quovina.app");
        // A process id can be used again, so a directory left by an earlier run is removed before
        // the new one is built.
        fs::remove_all(Base());
        fs::create_directories(Base() / "streaming/Word/Android");
        Application::SetPaths((Base() / "data").string(), (Base() / "persistent").string(),
                              (Base() / "streaming").string());
        Quovina::App::UBridge::QvnApiImpl::Instance().ResetForTesting();
        Main::ResetForTesting();
        Quovina::App::Study::StudyManager::Cleanup();
        Resources::Reset();
    }
    void TearDown() override {
        if (java) {
            // Moving the fake clock by the whole time-out ends calls to the host that are still
            // unanswered, and the frames after it let their waiting code finish before the
            // singletons below are reset.
            timers->Advance(Quovina::App::UBridge::CallerCenter::TIME_OUT);
            Pump(3);
            // The scene's activity is Java state and would outlast this fixture, so it is put back
            // to "none" while the backend is still in place.
            Install("none", "", 0);
        }
        EngineFixture::TearDown();
        Quovina::App::UBridge::QvnApiImpl::Instance().ResetForTesting();
        Main::ResetForTesting();
        Quovina::App::Study::StudyManager::Cleanup();
        Quovina::App::Study::StudyManager::IsDebug = false;
        Resources::Reset();
        fs::remove_all(Base());
    }

    // The player's current activity: "none", "player" (the engine's own) or "host".
    static void Install(const std::string& activity, const std::string& packageName, int32_t launchers,
                        bool queriesRefused = false) {
        // The launcher count is what the package query finds: with 0 the detection reports no
        // launcher activities. A refused query throws java.lang.SecurityException instead of
        // answering.
        Jvm::CallStatic(kScene, "install", {activity, packageName, launchers, queriesRefused});
    }

    // Looks for a line equal to the whole text, not for a part of it. After each frame it blocks
    // until the host has sent its answers, since they come from another thread and the frames
    // could otherwise run out before a reply arrives.
    bool PumpUntilLogged(const std::string& line, int frames = 200) {
        for (int i = 0; i < frames; ++i) {
            for (const auto& l : console.Lines())
                if (l == line) return true;
            Pump();
            Jvm::CallStatic(kHost, "awaitAnswers");
        }
        return false;
    }

    // Optional because the backend may only be set up once SetUp has passed its skip.
    std::optional<Platform::Java::ScopedJavaBackend> java;
    // Must stay declared before scopedRuntime, which takes a reference to it: members are built in
    // this order and destroyed in the reverse one.
    Platform::HotUpdate::Runtime runtime;
    Platform::HotUpdate::ScopedRuntime scopedRuntime{runtime};
};

TEST_F(JniBootTest, TheEmbeddedTestAnswersThroughTheVmByTheFirstCheckThatHolds) {
    // The line is the complete console output expected of one detection, so a row also fails when
    // a second check logs something.
    struct Case {
        const char* name;
        const char* activity;
        const char* packageName;
        int32_t launchers;
        bool queriesRefused;
        bool embedded;
        std::string line;
    };
    // The rows follow the order of the checks. The first would also fail the launcher check,
    // having 0 launchers, but only the missing activity is reported. The host row has the right
    // package and one launcher, so its activity class alone decides. In the last row the failing
    // query still counts as embedded.
    const Case kCases[] = {
        {"no current activity", "none", "", 0, false, true, "Android embedded detected: No current activity"},
        {"the host's own activity", "host", "com.quovina.app", 1, false, true,
         "Android embedded detected: Custom activity - com.quovina.main.MainActivity"},
        {"another package", "player", "com.partner.app", 1, false, true,
         "Android embedded detected: Different package names - Activity: com.partner.app, Unity: com.quovina.app"},
        {"no launcher activity", "player", "com.quovina.app", 0, false, true,
         "Android embedded detected: No launcher activities"},
        {"the game is its own app", "player", "com.quovina.app", 1, false, false,
         "Android standalone detected - Activity: com.quovina.engine.player.UnityPlayerActivity, Package: "
         "com.quovina.app"},
        {"a check that fails", "player", "com.quovina.app", 1, true, true,
         "Error detecting Android embedded mode: java.lang.SecurityException: package queries are not allowed"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Install(c.activity, c.packageName, c.launchers, c.queriesRefused);
        console.Clear();
        // A new Main for each row, so no answer kept in the object can carry over from the row
        // before.
        Main main;
        EXPECT_EQ(main.IsAndroidEmbedded(), c.embedded);
        EXPECT_EQ(console.Lines(), Lines{c.line});
    }
    // The launcher query the package manager got last.
    EXPECT_EQ(As<std::string>(Jvm::CallStatic("android.content.pm.PackageManager", "lastQuery")),
              "android.intent.action.MAIN [android.intent.category.LAUNCHER] com.quovina.app 0");
}

TEST_F(JniBootTest, TheEmbeddedBootRunsTheGameWithTheLaunchParameterTheJavaHostAnswers) {
    // The host's own activity makes the detection answer "embedded", which leads the boot to ask
    // the host for its launch parameter.
    Install("host", "com.quovina.app", 1);
    // With an empty metaDlls list the configuration names no metadata files, so the module copied
    // below is the only one this test provides.
    Resources::Register("Config/GameComConfig", R"({"metaDlls":[]})");
    {
        // The inner block matters: leaving it destroys the output stream, which flushes and closes
        // the file before the boot reads it.
        std::ifstream in(QVN_BOOT_TEST_MODULE_A, std::ios::binary);
        ASSERT_TRUE(in);
        std::ofstream out(Base() / "streaming/Word/Android/HotUpdate.dll.bytes", std::ios::binary);
        out << in.rdbuf();
    }
    // The param value is JSON text inside JSON. Decoding the reply once turns the escaped quotes
    // into plain ones and gives {"lesson":7}, the exact argument the run line below shows.
    Jvm::CallStatic(kHost, "reply", {"scene.getLaunchParam"s, R"({"sceneId":2,"param":"{\"lesson\":7}"})"s});

    GameObject::Create("Main")->AddComponent<Main>();
    ASSERT_TRUE(PumpUntilLogged("HotUpdate.HotMain.Run invoked"));
    const Lines lines = console.Lines();
    // Gives the index of a line, or the number of lines if it is absent. The comparisons below
    // thus also prove presence: a missing earlier line gets the largest value and is not less than
    // the run line, and a missing run line fails the last comparison.
    auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) - lines.begin(); };
    const std::string run = R"(HotMain(A).Run with 1 argument(s): [{"lesson":7}])";
    EXPECT_LT(at("Android embedded detected: Custom activity - com.quovina.main.MainActivity"), at(run));
    EXPECT_LT(at("HotMain(A).CustomDebugInit"), at(run));
    EXPECT_LT(at(run), at("HotUpdate.HotMain.Run invoked"));
    EXPECT_TRUE(Main::IsInit());
    // The launch parameter was asked of the Java host, which answered from its own thread.
    int received = As<int32_t>(Jvm::CallStatic(kHost, "receivedCount"));
    // Once a frame has matched, the short circuit spares the remaining Java calls. The search text
    // includes the quotes, so a longer command name that merely contains this one does not count.
    bool asked = false;
    for (int i = 0; i < received; ++i)
        asked = asked || As<std::string>(Jvm::CallStatic(kHost, "receivedAt", {i})).find("\"scene.getLaunchParam\"") !=
                             std::string::npos;
    EXPECT_TRUE(asked);
    EXPECT_EQ(As<std::string>(Jvm::CallStatic(kHost, "answeringThread")), "host-answerer");
}

}  // namespace
}  // namespace Core::Main
