#include "boot/Main.h"

#include <archive.h>
#include <archive_entry.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "boot/CodeIntegrity.h"
#include "bridge/CallerCenter.h"
#include "bridge/QvnApiImpl.h"
#include "mock/WordGameMock.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TestToolData.h"
#include "platform/http/FakeHttpClient.h"
#include "study/StudyManager.h"
#include "support/BridgeFixture.h"

namespace Core::Main {
namespace {

namespace fs = std::filesystem;
using Platform::Engine::Application;
using Platform::Engine::GameObject;
using Platform::Engine::Resources;
using Platform::Engine::RuntimePlatform;
using Platform::Http::FakeHttpClient;
using Platform::Http::FakeReply;
using Platform::Java::JavaArgs;
using Platform::Java::JavaValue;
using Platform::Java::ScriptedClass;
using Platform::Java::ScriptedObject;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using Bytes = std::vector<std::uint8_t>;

Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const Bytes& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

void WriteZip(const fs::path& file, const std::string& entryName, const Bytes& bytes) {
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    ASSERT_EQ(archive_write_open_filename(a, file.c_str()), ARCHIVE_OK);
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, entryName.c_str());
    archive_entry_set_size(e, static_cast<la_int64_t>(bytes.size()));
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    ASSERT_EQ(archive_write_header(a, e), ARCHIVE_OK);
    ASSERT_EQ(archive_write_data(a, bytes.data(), bytes.size()), static_cast<la_ssize_t>(bytes.size()));
    archive_entry_free(e);
    archive_write_close(a);
    archive_write_free(a);
}

// Passes when `expected` appears within `lines` in this order (other lines may come between).
::testing::AssertionResult InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
    size_t at = 0;
    for (const auto& want : expected) {
        while (at < lines.size() && lines[at] != want) ++at;
        if (at == lines.size()) return ::testing::AssertionFailure() << "missing, or out of order: " << want;
        ++at;
    }
    return ::testing::AssertionSuccess();
}

size_t Count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

// Counts the opens of one file, by anyone, from its construction on.
class OpenCounter {
public:
    explicit OpenCounter(const fs::path& file) : _fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        // Watching the closes too keeps back-to-back opens from merging into one event.
        EXPECT_GE(inotify_add_watch(_fd, file.c_str(), IN_OPEN | IN_CLOSE_NOWRITE), 0) << file;
    }
    ~OpenCounter() { close(_fd); }
    OpenCounter(const OpenCounter&) = delete;
    OpenCounter& operator=(const OpenCounter&) = delete;

    int Opens() {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = read(_fd, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->mask & IN_OPEN) ++_opens;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return _opens;
    }

private:
    int _fd;
    int _opens = 0;
};

const Bytes& ModuleA() {
    static const Bytes bytes = ReadFile(QVN_BOOT_TEST_MODULE_A);
    return bytes;
}
const Bytes& ModuleB() {
    static const Bytes bytes = ReadFile(QVN_BOOT_TEST_MODULE_B);
    return bytes;
}

constexpr const char* kRunA = R"(HotMain(A).Run with 1 argument(s): [{"gameType":3}])";
constexpr const char* kRunB = R"(HotMain(B).Run with 1 argument(s): [{"gameType":3}])";

// A mock configuration of a Review game in the Deep mode.
constexpr const char* kMockConfig =
    R"({"isRedStrVersion":true,"GameType":"Review","ModeType":"Deep",)"
    R"("mockConfigData":[{"BookId":7,"ModeList":["Deep"],"CurMode":"Deep","RoadMap":[101,102],"BatchSize":2}]})";

// The host's Android side as the embedded test sees it.
struct AndroidScript {
    bool hasActivity = true;
    std::string activityClass = "com.quovina.engine.player.UnityPlayerActivity";
    std::string packageName = "com.quovina.app";
    int32_t launchers = 1;
    bool packageManagerFails = false;
};

// The boot component over a fresh asset tree: packaged streaming assets under base/streaming,
// persistent data (and the side-load directory) under base/persistent, fake HTTP, a runtime of
// its own, and the real API facade over a scripted host.
class BootTest : public QvnTest::EngineFixture {
protected:
    static fs::path Base() {
        static const fs::path base = fs::temp_directory_path() / ("qvn_boot_test_" + std::to_string(getpid()));
        return base;
    }
    static fs::path Streaming() { return Base() / "streaming"; }
    static fs::path Packaged() { return Streaming() / "Word/Android"; }
    static fs::path SideLoadRoot() { return fs::path(TestTools::Runtime::TestToolData::extractPath()) / "Word/Android"; }

    void SetUp() override {
        EngineFixture::SetUp();
        fs::remove_all(Base());
        fs::create_directories(Packaged());
        UsePaths(Streaming().string());
        Quovina::App::UBridge::QvnApiImpl::Instance().ResetForTesting();
        Main::ResetForTesting();
        Quovina::App::Study::StudyManager::Cleanup();
        Quovina::App::Study::StudyManager::IsDebug = false;
        Resources::Reset();
        Main::SetHttpClient(http);
    }
    void TearDown() override {
        timers->Advance(Quovina::App::UBridge::CallerCenter::TIME_OUT);
        Pump(3);
        host.Backend()->RegisterClass(Main::kPlayerClass, {});  // lets go of the scripted activity
        EngineFixture::TearDown();
        Main::SetHttpClient(nullptr);
        Quovina::App::UBridge::QvnApiImpl::Instance().ResetForTesting();
        Main::ResetForTesting();
        Quovina::App::Study::StudyManager::Cleanup();
        Quovina::App::Study::StudyManager::IsDebug = false;
        Resources::Reset();
        fs::remove_all(Base());
    }

    static void UsePaths(const std::string& streaming) {
        Application::SetPaths((Base() / "data").string(), (Base() / "persistent").string(), streaming);
    }

    // The boot configuration asset with these metadata files and no sub-paths.
    static void Config(const std::vector<std::string>& metaDlls) {
        std::string list;
        for (const auto& name : metaDlls) list += (list.empty() ? "\"" : ",\"") + name + "\"";
        Resources::Register("Config/GameComConfig", R"({"metaDlls":[)" + list + "]}");
    }

    static void Digests(const std::map<std::string, Bytes>& files) {
        std::string json;
        for (const auto& [name, bytes] : files)
            json += (json.empty() ? "\"" : ",\"") + name + "\":\"" + CodeIntegrity::Sha256Hex(bytes) + "\"";
        Resources::Register(CodeIntegrity::kDigestAsset, "{" + json + "}");
    }

    std::shared_ptr<Main> Wake(const std::string& objectName = "Main") {
        return GameObject::Create(objectName)->AddComponent<Main>();
    }

    // Runs frames until done() holds; continuations on the thread pool post back between frames.
    bool PumpUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 1000000 && !done(); ++i) {
            Pump();
            std::this_thread::yield();
        }
        return done();
    }
    bool PumpUntilLogged(const std::string& line) {
        return PumpUntil([&] { return Count(console.Lines(), line) > 0; });
    }

    void InstallAndroid(const AndroidScript& s) {
        Application::SetPlatform(RuntimePlatform::Android);
        auto backend = host.Backend();
        ScriptedClass cls;
        cls.Methods["getName"] = [](ScriptedObject& self, const JavaArgs&) { return self.Fields["name"]; };
        backend->RegisterClass("java.lang.Class", cls);

        ScriptedClass list;
        list.Methods["size"] = [](ScriptedObject& self, const JavaArgs&) { return self.Fields["size"]; };
        backend->RegisterClass("java.util.List", list);

        ScriptedClass intent;
        intent.Methods["addCategory"] = [](ScriptedObject&, const JavaArgs&) { return JavaValue{}; };
        intent.Methods["setPackage"] = [](ScriptedObject&, const JavaArgs&) { return JavaValue{}; };
        backend->RegisterClass("android.content.Intent", intent);

        ScriptedClass pm;
        pm.Methods["queryIntentActivities"] = [s](ScriptedObject&, const JavaArgs&) -> JavaValue {
            if (s.packageManagerFails) throw Platform::Java::JavaException("java.lang.SecurityException: denied");
            auto result = Platform::Java::Jvm::New("java.util.List");
            std::static_pointer_cast<ScriptedObject>(result)->Fields["size"] = s.launchers;
            return result;
        };
        backend->RegisterClass("android.content.pm.PackageManager", pm);

        ScriptedClass activity;
        activity.Methods["getClass"] = [s](ScriptedObject&, const JavaArgs&) -> JavaValue {
            auto c = Platform::Java::Jvm::New("java.lang.Class");
            std::static_pointer_cast<ScriptedObject>(c)->Fields["name"] = s.activityClass;
            return c;
        };
        activity.Methods["getPackageName"] = [s](ScriptedObject&, const JavaArgs&) { return JavaValue{s.packageName}; };
        activity.Methods["getPackageManager"] = [](ScriptedObject&, const JavaArgs&) -> JavaValue {
            return Platform::Java::Jvm::New("android.content.pm.PackageManager");
        };
        backend->RegisterClass("com.example.Activity", activity);

        ScriptedClass player;
        player.StaticFields["currentActivity"] =
            s.hasActivity ? JavaValue{Platform::Java::Jvm::New("com.example.Activity")} : JavaValue{};
        backend->RegisterClass(Main::kPlayerClass, player);
    }

    void ReplyLaunchParam(const std::string& payload) {
        QvnTest::HostReply reply;
        reply.Payload = payload;
        host.Reply("scene.getLaunchParam", reply);
    }

    std::vector<Bytes> RegisteredImages() const {
        std::vector<Bytes> images;
        for (const auto& r : runtime.RegisteredMetadata()) images.push_back(*r.Image);
        return images;
    }

    QvnTest::ScriptedHost host;
    std::shared_ptr<FakeHttpClient> http = std::make_shared<FakeHttpClient>();
    Platform::HotUpdate::Runtime runtime;
    Platform::HotUpdate::ScopedRuntime scopedRuntime{runtime};
};

TEST_F(BootTest, LoadsEveryMetadataFileInOrderAndAFailedOneDoesNotStopTheChain) {
    Config({"First", "Missing", "Third"});
    Resources::Register("MockConfig", kMockConfig);
    WriteFile(Packaged() / "First.bytes", Text("first"));
    WriteFile(Packaged() / "Third.bytes", Text("third"));
    WriteFile(Packaged() / "HotUpdate.dll.bytes", ModuleA());
    const std::string packaged = Packaged().string();

    Wake();
    ASSERT_TRUE(PumpUntilLogged("HotUpdate.HotMain.Run invoked"));

    EXPECT_TRUE(InOrder(console.Lines(), {
        "Main.Awake called",
        "Main instance set.",
        "Main.Run called",
        "Entering hot update mode",
        "Main.EnterHotUpdate called",
        "Start loading meta data at index 0",
        "Main.LoadMetaDataAsync called for First",
        "Assembly First not loaded.",
        "Loading meta data from path: " + packaged + "/First.bytes",
        "File exists: " + packaged + "/First.bytes, reading bytes directly.",
        "Meta data bytes loaded for First, loading metadata for AOT assembly.",
        "Main.StartCoroutineLoad called, _loadMetaIndex=1",
        "Loading next meta dll: Missing",
        "Failed to load meta data bytes for Missing",
        "Main.StartCoroutineLoad called, _loadMetaIndex=2",
        "Loading next meta dll: Third",
        "Main.StartCoroutineLoad called, _loadMetaIndex=3",
        "All meta dlls loaded, loading HotUpdate.dll",
        "Main.LoadHotUpdateAsync called",
        "Loading HotUpdate.dll from path: " + packaged + "/HotUpdate.dll.bytes",
        "HotUpdate.dll bytes loaded, loading metadata for AOT assembly.",
        "HotUpdate.dll assembly loaded, invoking callback.",
        "Main.ExcuteHotUpdate called",
        "HotMainType: HotUpdate.HotMain",
        "HotMain(A).CustomDebugInit",
        kRunA,
        "HotUpdate.HotMain.Run invoked",
    }));
    // The missing file was asked for as a URL.
    ASSERT_EQ(http->Requests().size(), 1u);
    EXPECT_EQ(http->Last().Message().Url, "file://" + packaged + "/Missing.bytes");
    // Both metadata files, then the module itself, in superset mode.
    std::vector<Bytes> expected = {Text("first"), Text("third"), ModuleA()};
    EXPECT_EQ(RegisteredImages(), expected);
    EXPECT_TRUE(Main::IsInit());
    EXPECT_EQ(Application::targetFrameRate(), 90);
}

TEST_F(BootTest, AMetadataFileOfALoadedModuleWaitsOneFrameAndIsStillRegistered) {
    struct Case {
        const char* entry;
        bool loaded;  // a module of that name is listed already
    };
    const Case kCases[] = {{"qvn_records.meta", true}, {"Fresh.meta", false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.entry);
        Platform::HotUpdate::Runtime own({"qvn_base", "qvn_records"});
        Platform::HotUpdate::ScopedRuntime scoped(own);
        Main::ResetForTesting();
        Config({c.entry});
        WriteFile(Packaged() / (std::string(c.entry) + ".bytes"), Text("meta"));
        console.Clear();

        auto main = Wake();
        EXPECT_EQ(own.RegisteredMetadata().empty(), c.loaded);
        EXPECT_EQ(Count(console.Lines(), std::string(c.entry) + " already loaded, skipping."), c.loaded ? 1u : 0u);
        Pump();
        ASSERT_FALSE(own.RegisteredMetadata().empty());
        EXPECT_EQ(*own.RegisteredMetadata()[0].Image, Text("meta"));
        GameObject::Destroy(main->gameObject()->shared_from_this());
        Pump();
    }
}

TEST_F(BootTest, TheChainStopsBeforeTheGameWhenItsFilesCannotBeHad) {
    struct Case {
        const char* name;
        bool config;
        std::vector<std::string> errors;
    };
    const std::string module = Packaged().string() + "/HotUpdate.dll.bytes";
    const Case kCases[] = {
        {"no module file", true,
         {"Failed to load bytes from path: " + module + ", url: file://" + module + ", error: ",
          "Failed to load HotUpdate.dll bytes"}},
        {"no boot configuration", false, {"GameComConfig not found in Resources folder, the game is not entered."}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Main::ResetForTesting();
        Resources::Reset();
        if (c.config) Config({});
        console.Clear();

        auto main = Wake();
        Pump(3);
        auto errors = console.Lines(Platform::LogLevel::Error);
        ASSERT_EQ(errors.size(), c.errors.size());
        for (size_t i = 0; i < errors.size(); ++i) EXPECT_THAT(errors[i], ::testing::StartsWith(c.errors[i]));
        EXPECT_THAT(console.Lines(), Not(Contains("Main.ExcuteHotUpdate called")));
        EXPECT_TRUE(runtime.LoadedModules().empty());
        EXPECT_FALSE(Main::IsInit());
        GameObject::Destroy(main->gameObject()->shared_from_this());
        Pump();
    }
}

TEST_F(BootTest, ACodePathThatIsNoFileIsFetchedAsAUrl) {
    struct Case {
        const char* streaming;
        const char* url;
    };
    const Case kCases[] = {
        {"https://cdn.example/sa", "https://cdn.example/sa/Word/Android/HotUpdate.dll.bytes"},
        {"http://10.0.0.2/sa", "http://10.0.0.2/sa/Word/Android/HotUpdate.dll.bytes"},
        {"file:///nowhere/sa", "file:///nowhere/sa/Word/Android/HotUpdate.dll.bytes"},
        {"/nowhere/sa", "file:///nowhere/sa/Word/Android/HotUpdate.dll.bytes"},
        {"HTTPS://cdn.example/sa", "file://HTTPS://cdn.example/sa/Word/Android/HotUpdate.dll.bytes"},
    };
    Resources::Register("MockConfig", kMockConfig);
    Config({});
    http->SetResponder([](const auto&) {
        return FakeReply::Ok(std::string(ModuleA().begin(), ModuleA().end()), 200, /*pollsBeforeDone=*/2);
    });
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.streaming);
        Platform::HotUpdate::Runtime own;
        Platform::HotUpdate::ScopedRuntime scoped(own);
        Main::ResetForTesting();
        UsePaths(c.streaming);
        console.Clear();

        auto main = Wake();
        ASSERT_TRUE(PumpUntilLogged("HotUpdate.HotMain.Run invoked"));
        EXPECT_EQ(http->Last().Message().Url, c.url);
        std::string path = std::string(c.streaming) + "/Word/Android/HotUpdate.dll.bytes";
        EXPECT_TRUE(InOrder(console.Lines(), {"Main.LoadBytesFromPath called for " + path,
                                              "Successfully loaded bytes from " + path + " (url: " + c.url + ")",
                                              kRunA}));
        GameObject::Destroy(main->gameObject()->shared_from_this());
        Pump();
    }
}

TEST_F(BootTest, ReadsTheModuleFromThePackagedArchiveOfAJarPath) {
    Resources::Register("MockConfig", kMockConfig);
    Config({});
    fs::path apk = Base() / "base.apk";
    WriteZip(apk, "assets/Word/Android/HotUpdate.dll.bytes", ModuleA());
    UsePaths("jar:file://" + apk.string() + "!/assets");

    Wake();
    ASSERT_TRUE(PumpUntilLogged("HotUpdate.HotMain.Run invoked"));
    EXPECT_THAT(console.Lines(), Contains(kRunA));
    EXPECT_TRUE(http->Requests().empty());
}

TEST_F(BootTest, StandaloneInstallsTheMockAndPassesTheGameType) {
    struct Case {
        const char* name;
        std::optional<std::string> mockAsset;
        std::string configLine;
        std::string run;
        size_t missingLines;
    };
    const Case kCases[] = {
        {"configured Review game", std::string(kMockConfig),
         R"({"QvnId":10086,"BookId":7,"ModeList":[1],"CurMode":1,"RoadMap":[101,102],"BatchSize":2,"BuddySkills":null,)"
         R"("ComboNum":0,"IsErrorOpen":false,"AbTestConfig":{"game_mall":"0","game_no_life":"0",)"
         R"("card_spell_question":"0","card_spell_book_ids":null,"game_book_free_mode":"0","wiki_tab_exam":"0","game_deep_pic":"0"}})",
         kRunA, 0},
        {"no mock asset", std::nullopt, "null", R"(HotMain(A).Run with 1 argument(s): [{"gameType":-1}])", 2},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Platform::HotUpdate::Runtime own;
        Platform::HotUpdate::ScopedRuntime scoped(own);
        Main::ResetForTesting();
        Quovina::App::UBridge::QvnApiImpl::Instance().ResetForTesting();
        Quovina::App::Study::StudyManager::IsDebug = false;
        Resources::Reset();
        Config({});
        if (c.mockAsset) Resources::Register("MockConfig", *c.mockAsset);
        WriteFile(Packaged() / "HotUpdate.dll.bytes", ModuleA());
        console.Clear();

        auto main = Wake();
        ASSERT_TRUE(PumpUntilLogged("HotUpdate.HotMain.Run invoked"));
        EXPECT_TRUE(InOrder(console.Lines(), {"Standalone detected: no Android Java runtime on this platform",
                                              c.configLine, "HotMain(A).CustomDebugInit", c.run,
                                              "HotUpdate.HotMain.Run invoked"}));
        EXPECT_EQ(Count(console.Lines(Platform::LogLevel::Error), "MockConfig not found in Resources folder."),
                  c.missingLines);
        EXPECT_TRUE(Quovina::App::Study::StudyManager::IsDebug);
        // The facade's word-game service is the offline mock now.
        EXPECT_NE(std::dynamic_pointer_cast<Quovina::App::UBridge::WordGameMock>(
                      Quovina::App::UBridge::QvnApi::Instance().WordGame()),
                  nullptr);
        GameObject::Destroy(main->gameObject()->shared_from_this());
        Pump();
    }
}

TEST_F(BootTest, ALaterWakeAfterTheGameWasEnteredReusesTheModuleAndSkipsTheMetadata) {
    Config({"First"});
    Resources::Register("MockConfig", kMockConfig);
    WriteFile(Packaged() / "First.bytes", Text("first"));
    WriteFile(Packaged() / "HotUpdate.dll.bytes", ModuleA());
    auto first = Wake();
    ASSERT_TRUE(PumpUntilLogged("HotUpdate.HotMain.Run invoked"));
    GameObject::Destroy(first->gameObject()->shared_from_this());
    Pump();
    console.Clear();

    Wake();
    ASSERT_TRUE(PumpUntilLogged("HotUpdate.HotMain.Run invoked"));
    EXPECT_TRUE(InOrder(console.Lines(), {"Main.Awake called", "Main.Run called", "Main.LoadHotUpdateAsync called",
                                          "Assembly HotUpdate already loaded.",
                                          "HotUpdate.dll already loaded, invoking callback.",
                                          "Main.ExcuteHotUpdate called", kRunA}));
    EXPECT_THAT(console.Lines(), Not(Contains("Entering hot update mode")));
    EXPECT_EQ(runtime.RegisteredMetadata().size(), 2u);  // "First" and the module, once each
    EXPECT_EQ(runtime.LoadedModules().size(), 1u);
}

TEST_F(BootTest, EmbeddedWithSceneTwoHandsTheLaunchTextToRun) {
    InstallAndroid({.hasActivity = false});
    Config({});
    WriteFile(Packaged() / "HotUpdate.dll.bytes", ModuleA());
    ReplyLaunchParam(R"({"sceneId":2,"param":"{\"lesson\":7,\"from\":\"plan\"}"})");

    Wake();
    ASSERT_TRUE(PumpUntilLogged("HotUpdate.HotMain.Run invoked"));
    EXPECT_TRUE(InOrder(console.Lines(), {"Android embedded detected: No current activity",
                                          "HotMain(A).CustomDebugInit",
                                          R"(HotMain(A).Run with 1 argument(s): [{"lesson":7,"from":"plan"}])",
                                          "HotUpdate.HotMain.Run invoked"}));
    EXPECT_EQ(host.Frames("scene.getLaunchParam").size(), 1u);
    EXPECT_TRUE(Main::IsInit());
    EXPECT_FALSE(Quovina::App::Study::StudyManager::IsDebug);
}

TEST_F(BootTest, EmbeddedWithAnotherSceneClosesTheGameViewAndTheNextWakeRunsTheChainAgain) {
    InstallAndroid({.hasActivity = false});
    Config({"First"});
    WriteFile(Packaged() / "First.bytes", Text("first"));
    WriteFile(Packaged() / "HotUpdate.dll.bytes", ModuleA());
    ReplyLaunchParam(R"({"sceneId":0,"param":"ignored"})");
    QvnTest::HostReply closed;
    closed.Payload = "{}";
    host.Reply("scene.showNativeUI", closed);

    auto first = Wake();
    ASSERT_TRUE(PumpUntil([&] { return !host.Frames("scene.showNativeUI").empty(); }));
    Pump(3);
    EXPECT_EQ(host.Frames("scene.showNativeUI")[0].Payload, R"({"sceneType":0})");
    EXPECT_THAT(console.Lines(), Not(Contains("HotMain(A).CustomDebugInit")));
    EXPECT_THAT(console.Lines(), Not(Contains("HotUpdate.HotMain.Run invoked")));
    EXPECT_FALSE(Main::IsInit());

    // The host shows the game view again later in the same process.
    GameObject::Destroy(first->gameObject()->shared_from_this());
    Pump();
    console.Clear();
    ReplyLaunchParam(R"({"sceneId":2,"param":"again"})");
    Wake();
    ASSERT_TRUE(PumpUntilLogged("HotUpdate.HotMain.Run invoked"));
    EXPECT_TRUE(InOrder(console.Lines(), {"Entering hot update mode", "Main.LoadMetaDataAsync called for First",
                                          "HotUpdate.dll already loaded, invoking callback.",
                                          "HotMain(A).Run with 1 argument(s): [again]"}));
    std::vector<Bytes> expected = {Text("first"), ModuleA(), Text("first")};
    EXPECT_EQ(RegisteredImages(), expected);
    EXPECT_EQ(host.Frames("scene.getLaunchParam").size(), 2u);
}

// The first boot component waits for the launch parameter through a service nobody keeps while
// a second one initialises the facade again; the host answers after that.
TEST_F(BootTest, ALaunchParameterAnsweredAfterASecondBootComponentStillEntersTheGame) {
    InstallAndroid({.hasActivity = false});
    Config({});
    WriteFile(Packaged() / "HotUpdate.dll.bytes", ModuleA());
    QvnTest::HostReply late;
    late.Payload = R"({"sceneId":2,"param":"late"})";
    late.Held = true;
    host.Reply("scene.getLaunchParam", late);

    auto first = Wake("Main");
    ASSERT_TRUE(PumpUntil([&] { return !host.Frames("scene.getLaunchParam").empty(); }));
    auto second = Wake("Main (reloaded scene)");
    Pump();
    ASSERT_FALSE(second->IsAlive());
    host.ReleaseHeld();

    ASSERT_TRUE(PumpUntilLogged("HotUpdate.HotMain.Run invoked"));
    EXPECT_THAT(console.Lines(), Contains("HotMain(A).Run with 1 argument(s): [late]"));
    EXPECT_TRUE(Main::IsInit());
}

TEST_F(BootTest, AFailedHostCallIsLoggedAndTheGameIsNotEntered) {
    InstallAndroid({.hasActivity = false});
    Config({});
    WriteFile(Packaged() / "HotUpdate.dll.bytes", ModuleA());
    QvnTest::HostReply failure;
    failure.Payload = "{}";
    failure.Code = 500;
    host.Reply("scene.getLaunchParam", failure);

    Wake();
    ASSERT_TRUE(PumpUntil([&] {
        for (const auto& line : console.Lines(Platform::LogLevel::Error))
            if (line.rfind("Error invoking HotUpdate.HotMain.Run: ", 0) == 0) return true;
        return false;
    }));
    Pump(2);
    EXPECT_EQ(console.Lines(Platform::LogLevel::Exception).size(), 1u);  // then reported as unhandled
    EXPECT_THAT(console.Lines(), Not(Contains("HotMain(A).CustomDebugInit")));
    EXPECT_FALSE(Main::IsInit());
}

TEST_F(BootTest, ASecondBootComponentDestroysItselfAndLeavesTheFirstInPlace) {
    Config({});
    Resources::Register("MockConfig", kMockConfig);
    WriteFile(Packaged() / "HotUpdate.dll.bytes", ModuleA());
    auto first = Wake("Main");
    ASSERT_TRUE(PumpUntilLogged("HotUpdate.HotMain.Run invoked"));
    console.Clear();

    auto second = Wake("Main (reloaded scene)");
    Pump();
    EXPECT_TRUE(InOrder(console.Lines(), {"Main.Awake called", "Another Main instance exists, destroying this one.",
                                          "Main.OnDestroy called"}));
    // The facade was initialised again all the same.
    EXPECT_EQ(Count(console.Lines(), "[UBridge] [ReportImpl] Report implementation initialized"), 1u);
    EXPECT_FALSE(second->IsAlive());
    EXPECT_THAT(console.Lines(), Not(Contains("Main.Run called")));

    EXPECT_EQ(Main::Instance(), first);
    EXPECT_TRUE(console.Lines(Platform::LogLevel::Error).empty());

    GameObject::Destroy(first->gameObject()->shared_from_this());
    Pump();
    EXPECT_EQ(Main::Instance(), nullptr);
    EXPECT_THAT(console.Lines(Platform::LogLevel::Error), Contains("Main instance is not initialized!"));
}

TEST_F(BootTest, TheInstanceSurvivesSceneLoads) {
    Config({});
    auto main = Wake();
    Pump();
    Platform::Engine::Engine::Instance().LoadScene();
    EXPECT_TRUE(main->IsAlive());
    EXPECT_EQ(Main::Instance(), main);
}

TEST_F(BootTest, SideLoadedCodeRunsOnlyWhenItMatchesThePackagedDigests) {
    enum class Listed { SideLoaded, Packaged, Nothing, NoList };
    struct Case {
        const char* name;
        bool sideLoaded;  // the side-load tree holds both code files
        Listed listed;    // whose digests the packaged list holds
        bool runsSideLoaded;
        std::string why;  // the reason in the refusal line
    };
    const Case kCases[] = {
        {"verified", true, Listed::SideLoaded, true, ""},
        {"tampered", true, Listed::Packaged, false, "its SHA-256 differs from the packaged digest"},
        {"not listed", true, Listed::Nothing, false, "no packaged digest for "},
        {"no digest list", true, Listed::NoList, false, "no packaged digest list Config/CodeDigests"},
        {"missing", false, Listed::Packaged, false, ""},
    };
    const Bytes packagedMeta = Text("packaged meta"), sideMeta = Text("side-loaded meta");
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Platform::HotUpdate::Runtime own;
        Platform::HotUpdate::ScopedRuntime scoped(own);
        Main::ResetForTesting();
        Resources::Reset();
        fs::remove_all(TestTools::Runtime::TestToolData::extractPath());
        Config({"Extra.meta"});
        Resources::Register("MockConfig", kMockConfig);
        WriteFile(Packaged() / "Extra.meta.bytes", packagedMeta);
        WriteFile(Packaged() / "HotUpdate.dll.bytes", ModuleA());
        fs::create_directories(TestTools::Runtime::TestToolData::extractPath());
        if (c.sideLoaded) {
            WriteFile(SideLoadRoot() / "Extra.meta.bytes", sideMeta);
            WriteFile(SideLoadRoot() / "HotUpdate.dll.bytes", ModuleB());
        }
        switch (c.listed) {
            case Listed::SideLoaded: Digests({{"Extra.meta.bytes", sideMeta}, {"HotUpdate.dll.bytes", ModuleB()}}); break;
            case Listed::Packaged: Digests({{"Extra.meta.bytes", packagedMeta}, {"HotUpdate.dll.bytes", ModuleA()}}); break;
            case Listed::Nothing: Digests({}); break;
            case Listed::NoList: break;
        }
        console.Clear();

        auto main = Wake();
        ASSERT_TRUE(PumpUntilLogged("HotUpdate.HotMain.Run invoked"));
        EXPECT_EQ(main->localAssetsPath(), SideLoadRoot().string());
        EXPECT_THAT(console.Lines(), Contains(c.runsSideLoaded ? kRunB : kRunA));
        std::vector<Bytes> registered;
        for (const auto& r : own.RegisteredMetadata()) registered.push_back(*r.Image);
        std::vector<Bytes> expected = c.runsSideLoaded ? std::vector<Bytes>{sideMeta, ModuleB()}
                                                       : std::vector<Bytes>{packagedMeta, ModuleA()};
        EXPECT_EQ(registered, expected);

        auto errors = console.Lines(Platform::LogLevel::Error);
        for (const char* file : {"Extra.meta.bytes", "HotUpdate.dll.bytes"}) {
            std::string side = (SideLoadRoot() / file).string(), packaged = (Packaged() / file).string();
            if (c.runsSideLoaded) {
                EXPECT_THAT(console.Lines(), Contains("Side-loaded code file verified: " + side));
            } else if (!c.sideLoaded) {
                EXPECT_THAT(errors, Contains("Side-loaded code file missing: " + side + ", using the packaged file " + packaged));
            } else {
                std::string why = c.why == "no packaged digest for " ? c.why + file : c.why;
                EXPECT_THAT(errors, Contains("Side-loaded code file refused: " + side + " (" + why +
                                             "), using the packaged file " + packaged));
            }
        }
        if (c.runsSideLoaded) {
            EXPECT_TRUE(errors.empty());
        }
        GameObject::Destroy(main->gameObject()->shared_from_this());
        Pump();
    }
}

// The digest list is read on the first side-loaded file of a boot and serves every other one,
// also when it cannot be read: each file is then refused as before, with the list's error line.
TEST_F(BootTest, ReadsThePackagedDigestListOncePerBootHoweverManyFilesItVouchesFor) {
    const std::vector<std::string> metaDlls = {"M0.meta", "M1.meta", "M2.meta", "M3.meta", "M4.meta", "M5.meta"};
    std::map<std::string, Bytes> sideLoaded = {{"HotUpdate.dll.bytes", ModuleB()}};
    for (const auto& name : metaDlls) sideLoaded[name + ".bytes"] = Text("side-loaded " + name);
    std::string vouching;
    for (const auto& [name, bytes] : sideLoaded)
        vouching += (vouching.empty() ? "{\"" : ",\"") + name + "\":\"" + CodeIntegrity::Sha256Hex(bytes) + "\"";
    vouching += "}";
    struct Case {
        const char* name;
        std::string list;
        bool runsSideLoaded;
    };
    const Case kCases[] = {
        {"a list vouching for every file", vouching, true},
        {"a list that cannot be read", vouching + ",", false},
    };
    const fs::path assets = Base() / "assets";
    const fs::path listFile = assets / (std::string(CodeIntegrity::kDigestAsset) + ".json");
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Platform::HotUpdate::Runtime own;
        Platform::HotUpdate::ScopedRuntime scoped(own);
        Main::ResetForTesting();
        Resources::Reset();
        fs::remove_all(TestTools::Runtime::TestToolData::extractPath());
        Config(metaDlls);
        Resources::Register("MockConfig", kMockConfig);
        for (const auto& [name, bytes] : sideLoaded) {
            WriteFile(Packaged() / name, name == "HotUpdate.dll.bytes" ? ModuleA() : Text("packaged " + name));
            WriteFile(SideLoadRoot() / name, bytes);
        }
        WriteFile(listFile, Text(c.list));
        Resources::SetAssetFolder(assets.string());
        OpenCounter listOpens(listFile);
        console.Clear();

        auto main = Wake();
        ASSERT_TRUE(PumpUntilLogged("HotUpdate.HotMain.Run invoked"));
        EXPECT_THAT(console.Lines(), Contains(c.runsSideLoaded ? kRunB : kRunA));
        EXPECT_EQ(listOpens.Opens(), 1);
        auto errors = console.Lines(Platform::LogLevel::Error);
        if (c.runsSideLoaded) {
            EXPECT_TRUE(errors.empty());
        } else {
            std::string unreadable;
            for (const auto& line : errors)
                if (line.starts_with("Asset Config/CodeDigests cannot be read: ")) unreadable = line;
            EXPECT_EQ(Count(errors, unreadable), sideLoaded.size());
            for (const auto& [name, bytes] : sideLoaded)
                EXPECT_THAT(errors, Contains("Side-loaded code file refused: " + (SideLoadRoot() / name).string() +
                                             " (no packaged digest list Config/CodeDigests), using the packaged file " +
                                             (Packaged() / name).string()));
        }
        GameObject::Destroy(main->gameObject()->shared_from_this());
        Pump();
    }
}

TEST_F(BootTest, TheEmbeddedTestAnswersByTheFirstCheckThatHolds) {
    struct Case {
        const char* name;
        AndroidScript script;
        bool embedded;
        std::string line;
    };
    const Case kCases[] = {
        {"no current activity", {.hasActivity = false}, true, "Android embedded detected: No current activity"},
        {"custom activity", {.activityClass = "com.partner.HostActivity"}, true,
         "Android embedded detected: Custom activity - com.partner.HostActivity"},
        {"other package", {.packageName = "com.partner.app"}, true,
         "Android embedded detected: Different package names - Activity: com.partner.app, Unity: com.quovina.app"},
        {"no launcher activity", {.launchers = 0}, true, "Android embedded detected: No launcher activities"},
        {"the game's own launcher", {}, false,
         "Android standalone detected - Activity: com.quovina.engine.player.UnityPlayerActivity, Package: com.quovina.app"},
        {"a failing check", {.packageManagerFails = true}, true,
         "Error detecting Android embedded mode: java.lang.SecurityException: denied"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        InstallAndroid(c.script);
        host.Backend()->ClearCalls();
        console.Clear();
        Main main;
        EXPECT_EQ(main.IsAndroidEmbedded(), c.embedded);
        EXPECT_EQ(console.Lines(), std::vector<std::string>{c.line});
        if (!c.embedded) {
            std::vector<std::string> calls;
            for (const auto& call : host.Backend()->Calls()) calls.push_back(call.ToString());
            EXPECT_TRUE(InOrder(calls, {"Intent.<init>(\"android.intent.action.MAIN\")",
                                        "Intent.addCategory(\"android.intent.category.LAUNCHER\")",
                                        "Intent.setPackage(\"com.quovina.app\")",
                                        "PackageManager.queryIntentActivities(<object android.content.Intent>, 0)"}));
        }
    }
    Application::SetPlatform(RuntimePlatform::Desktop);
    console.Clear();
    Main desktop;
    EXPECT_FALSE(desktop.IsAndroidEmbedded());
    EXPECT_EQ(console.Lines(), std::vector<std::string>{"Standalone detected: no Android Java runtime on this platform"});
}

TEST_F(BootTest, TheEnvironmentInfoListsOneItemALine) {
    struct Case {
        const char* name;
        AndroidScript script;
        std::string activityLines;
    };
    const Case kCases[] = {
        {"standalone activity", {}, "Is Framework: False\nAndroid Activity: com.quovina.engine.player.UnityPlayerActivity\n"
                                    "Android Package: com.quovina.app\n"},
        {"no activity", {.hasActivity = false}, "Is Framework: True\nAndroid Activity: null\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        InstallAndroid(c.script);
        Main main;
        std::string paths = "Data Path: " + (Base() / "data").string() + "\nPersistent Data Path: " +
                            (Base() / "persistent").string() + "\nStreaming Assets Path: " + Streaming().string() + "\n";
        EXPECT_EQ(main.GetRuntimeEnvironmentInfo(),
                  "Platform: Android\nBundle ID: com.quovina.app\n" + paths + c.activityLines);
    }
}

}  // namespace
}  // namespace Core::Main
