#include <optional>
#include "platform/tasks/Timers.h"
#include "player/Player.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "boot/Main.h"
#include "platform/base/Console.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/RuntimeInitializeOnLoad.h"
#include "platform/hotupdate/Runtime.h"

namespace QvnPlayer {

namespace fs = std::filesystem;
using Platform::Engine::Application;

namespace {

// The system's own modules: listed by the code-module runtime before anything it loads, so a
// metadata file or module naming one of them is found already loaded.
constexpr const char* kSystemModules[] = {
    "qvn_base", "qvn_tasks", "qvn_json", "qvn_engine", "qvn_java", "qvn_http", "qvn_archive", "qvn_hotupdate",
    "qvn_records", "qvn_bridge", "qvn_study", "qvn_mock", "qvn_boot",
#ifdef QVN_PLAYER_TEST_TOOLS
    "qvn_testtools",
#endif
};

constexpr int32_t kDefaultFrameRate = 60;

}  // namespace

std::string Usage() {
    return "usage: qvn_player [--headless | --window WxH] [--assets DIR] [--persistent-data DIR] [--max-seconds N]\n"
           "  --headless            run frames back to back instead of at the target frame rate\n"
           "  --window WxH          draw the frames in a window of W by H pixels; closing it ends the run\n"
           "  --assets DIR          the asset root (StreamingAssets/ and Resources/)\n"
           "  --persistent-data DIR stored settings and side-loaded resources (default DIR/PersistentData)\n"
           "  --max-seconds N       give up after N seconds with exit code 124\n";
}

std::optional<PlayerOptions> ParseArguments(const std::vector<std::string>& args, const std::string& defaultAssetRoot,
                                            std::string& error) {
    PlayerOptions options;
    options.assetRoot = defaultAssetRoot;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return std::nullopt;
            }
            return args[++i];
        };
        if (a == "--headless") {
            options.headless = true;
        } else if (a == "--window") {
            auto v = value();
            if (!v) return std::nullopt;
            options.window = ParseWindowSize(*v);
            if (!options.window) {
                error = "--window takes WIDTHxHEIGHT in pixels, not " + *v;
                return std::nullopt;
            }
        } else if (a == "--assets") {
            auto v = value();
            if (!v) return std::nullopt;
            options.assetRoot = *v;
        } else if (a == "--persistent-data") {
            auto v = value();
            if (!v) return std::nullopt;
            options.persistentDataPath = *v;
        } else if (a == "--max-seconds") {
            auto v = value();
            if (!v) return std::nullopt;
            try {
                size_t used = 0;
                options.maxSeconds = std::stod(*v, &used);
                if (used != v->size() || options.maxSeconds < 0) throw std::invalid_argument(*v);
            } catch (const std::exception&) {
                error = "--max-seconds takes a number of seconds, not " + *v;
                return std::nullopt;
            }
        } else {
            error = "unknown argument " + a;
            return std::nullopt;
        }
    }
    if (options.headless && options.window) {
        error = "--headless and --window exclude each other";
        return std::nullopt;
    }
    return options;
}

int RunPlayer(const PlayerOptions& options) {
    std::error_code ec;
    fs::path root = fs::absolute(options.assetRoot, ec);
    if (ec || !fs::is_directory(root / "StreamingAssets") || !fs::is_directory(root / "Resources")) {
        Platform::Console::LogError("qvn_player: " + options.assetRoot +
                                    " is no asset root (it needs StreamingAssets/ and Resources/)");
        return kUsageError;
    }
    fs::path persistent =
        options.persistentDataPath ? fs::absolute(*options.persistentDataPath) : root / "PersistentData";
    fs::create_directories(persistent, ec);

    auto& engine = Platform::Engine::Engine::Instance();
    engine.Reset();  // this thread is the main thread
    std::unique_ptr<PlayerWindow> window;
    if (options.window) {
        std::string error;
        window = PlayerWindow::Open(*options.window, error);
        if (!window) {
            Platform::Console::LogError("qvn_player: no window: " + error);
            return kUsageError;
        }
    }
    Application::SetPaths(root.string(), persistent.string(), (root / "StreamingAssets").string());
    Platform::Engine::Resources::SetAssetFolder((root / "Resources").string());
    for (const char* name : kSystemModules) Platform::HotUpdate::Runtime::Current().RegisterSystemModule(name);
    Platform::Engine::RuntimeInitializeOnLoad::RunAll();

    Platform::Engine::GameObject::Create("Main")->AddComponent<Core::Main::Main>();

    // Headless, timers run on frame time (one frame interval per frame), so waits and time-outs
    // take as many frames as they would at the frame rate, without the wall-clock time.
    std::shared_ptr<Platform::VirtualTimerService> frameTimers;
    std::optional<Platform::ScopedTimers> frameTimersScope;
    if (options.headless) {
        frameTimers = std::make_shared<Platform::VirtualTimerService>();
        frameTimersScope.emplace(frameTimers);
    }
    auto frameMs = [] {
        int32_t fps = Application::targetFrameRate();
        return fps > 0 ? std::max<int64_t>(1, 1000 / fps) : 1000 / kDefaultFrameRate;
    };

    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    auto nextFrame = started;
    bool closed = false;
    while (!Application::QuitRequested()) {
        if (!window) {
            engine.Tick();
        } else if (!window->Frame(engine)) {
            closed = true;
            break;
        }
        if (frameTimers) frameTimers->Advance(frameMs());
        if (options.maxSeconds > 0 &&
            std::chrono::duration<double>(Clock::now() - started).count() > options.maxSeconds) {
            Platform::Console::LogError("qvn_player: gave up after " + std::to_string(options.maxSeconds) + " s");
            engine.Reset();
            return kGaveUp;
        }
        if (options.headless) continue;
        int32_t fps = Application::targetFrameRate();
        if (fps <= 0) fps = kDefaultFrameRate;
        nextFrame += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        auto now = Clock::now();
        if (nextFrame < now) nextFrame = now;  // a slow frame does not make the next ones rush
        std::this_thread::sleep_until(nextFrame);
    }
    int code = closed ? 0 : *Application::QuitRequested();
    engine.Reset();  // the scene ends: every component is destroyed
    return code;
}

}  // namespace QvnPlayer
