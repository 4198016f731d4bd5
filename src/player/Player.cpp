#include "player/Player.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string_view>
#include <thread>

#include "boot/Main.h"
#include "platform/base/Console.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/RuntimeInitializeOnLoad.h"
#include "platform/hotupdate/Runtime.h"
#include "platform/java/JniJavaBackend.h"
#include "platform/tasks/Timers.h"
#ifdef QVN_PLAYER_TEST_TOOLS
#include "testtools/TestUIManager.h"
#endif

namespace QvnPlayer {

namespace fs = std::filesystem;
using Platform::Engine::Application;

namespace {

// The system's own modules: listed by the code-module runtime before anything it loads, so a
// metadata file or module naming one of them is found already loaded.
constexpr const char* kSystemModules[] = {
    "qvn_base", "qvn_tasks", "qvn_json", "qvn_engine", "qvn_java", "qvn_jni", "qvn_http", "qvn_archive", "qvn_hotupdate",
    "qvn_records", "qvn_bridge", "qvn_study", "qvn_mock", "qvn_boot",
#ifdef QVN_PLAYER_TEST_TOOLS
    "qvn_testtools",
#endif
};

constexpr int32_t kDefaultFrameRate = 60;

// The sample module tags its own lines so.
constexpr std::string_view kModuleLinePrefix = "[HotMain] ";
// The player's own lines, which speak to the person running it.
constexpr std::string_view kPlayerLinePrefix = "qvn_player: ";

using Platform::ConsoleEntry;
using Platform::LogLevel;

// Every entry to the log file; the terminal gets the run's own lines (the module's, the
// player's, warnings, errors and failures) unless verbose.
class RunLogSink : public Platform::IConsoleSink {
public:
    RunLogSink(std::shared_ptr<Platform::IConsoleSink> terminal, std::ofstream file, bool verbose)
        : _terminal(std::move(terminal)), _file(std::move(file)), _verbose(verbose) {}

    void Write(const ConsoleEntry& e) override {
        {
            std::lock_guard lock(_mutex);
            _file << e.Text << '\n';
            if (!e.StackTrace.empty()) _file << e.StackTrace << '\n';
            _file.flush();
        }
        if (_verbose || e.Level != LogLevel::Log || e.Text.starts_with(kModuleLinePrefix) ||
            e.Text.starts_with(kPlayerLinePrefix))
            _terminal->Write(e);
    }

private:
    std::shared_ptr<Platform::IConsoleSink> _terminal;
    std::mutex _mutex;
    std::ofstream _file;
    bool _verbose;
};

// Installs a sink for the run and puts the previous one back when the run ends.
class ScopedSink {
public:
    ScopedSink(std::shared_ptr<Platform::IConsoleSink> previous, std::shared_ptr<Platform::IConsoleSink> sink)
        : _previous(std::move(previous)) {
        Platform::Console::SetSink(std::move(sink));
    }
    ~ScopedSink() { Platform::Console::SetSink(_previous); }
    ScopedSink(const ScopedSink&) = delete;
    ScopedSink& operator=(const ScopedSink&) = delete;

private:
    std::shared_ptr<Platform::IConsoleSink> _previous;
};

// The text of the last error or failure written to the console, from any thread. The callback
// holds its state, since a writer on another thread may still be calling it after removal.
class LastError {
public:
    LastError() {
        _id = Platform::Console::AddLogCallback([state = _state](const ConsoleEntry& e) {
            if (e.Level != LogLevel::Error && e.Level != LogLevel::Exception) return;
            std::lock_guard lock(state->mutex);
            state->text = e.Text;
        });
    }
    ~LastError() { Platform::Console::RemoveLogCallback(_id); }
    LastError(const LastError&) = delete;
    LastError& operator=(const LastError&) = delete;

    std::optional<std::string> Text() const {
        std::lock_guard lock(_state->mutex);
        return _state->text;
    }

private:
    struct State {
        std::mutex mutex;
        std::optional<std::string> text;
    };
    std::shared_ptr<State> _state = std::make_shared<State>();
    int _id = 0;
};
// With a class path (the option, else QVN_JAVA_CLASS_PATH), the player creates the process's Java
// VM, the engine's player class first on its class path, and the Java seam runs over it.
bool StartJava(const PlayerOptions& options) {
    std::optional<std::string> classPath = options.javaClassPath;
    if (const char* env = std::getenv("QVN_JAVA_CLASS_PATH"); !classPath && env && *env) classPath = env;
    if (!classPath) return true;
    // The player's jar first, and every entry once.
    std::vector<std::string> entries{QVN_PLAYER_JAR};
    std::stringstream given(*classPath);
    for (std::string entry; std::getline(given, entry, ':');) {
        if (entry.empty() || std::find(entries.begin(), entries.end(), entry) != entries.end()) continue;
        std::error_code ec;
        if (!fs::exists(entry, ec))
            Platform::Console::LogWarning("qvn_player: the class path entry " + entry + " does not exist");
        entries.push_back(entry);
    }
    std::string full;
    for (const auto& entry : entries) full += (full.empty() ? "" : ":") + entry;
    try {
        Platform::Java::Jvm::SetBackend(Platform::Java::JniJavaBackend::CreateVm(full));
    } catch (const std::exception& e) {
        Platform::Console::LogError(std::string("qvn_player: the Java VM did not start: ") + e.what());
        return false;
    }
    Platform::Console::Log("qvn_player: Java VM started with class path " + full);
    return true;
}

// Opens the testers' tool list and console before the first frame, so the console collects the
// run from its first line.
bool OpenConsole() {
#ifdef QVN_PLAYER_TEST_TOOLS
    if (auto overlay = TestTools::Runtime::TestUIManager::Instance()) {
        overlay->OpenToolsAndConsole();
        return true;
    }
#endif
    Platform::Console::LogError("qvn_player: --console needs the testers' tools, which this player was built without");
    return false;
}

// Seconds in their shortest form: "10", "2.5".
std::string Seconds(double seconds) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, seconds).ptr);
}

}  // namespace

std::string Usage() {
    return "usage: qvn_player [--headless | --window WxH [--console]] [--assets DIR] [--persistent-data DIR]\n"
           "                  [--max-seconds N] [--log-file FILE] [--verbose] [--java-class-path CP]\n"
           "  --headless            run frames back to back instead of at the target frame rate\n"
           "  --window WxH          draw the frames in a window of W by H pixels; when the game quits the\n"
           "                        window stays open for the testers' tools, and closing it ends the player\n"
           "  --console             with --window, start with the testers' tools and console open, so the\n"
           "                        console lists the run from its first line\n"
           "  --assets DIR          the asset root (StreamingAssets/ and Resources/)\n"
           "  --persistent-data DIR stored settings and side-loaded resources (default DIR/PersistentData)\n"
           "  --max-seconds N       give up after N seconds of wall-clock time with exit code 124;\n"
           "                        0 (the default) sets no limit\n"
           "  --log-file FILE       write every console line to FILE; the terminal then shows only the\n"
           "                        module's lines (\"[HotMain] ...\"), the player's own, warnings and errors\n"
           "  --verbose             with --log-file, show every console line on the terminal too\n"
           "  --java-class-path CP  run a Java VM with the classes of CP (default: $QVN_JAVA_CLASS_PATH; none)\n"
           "The exit code is the game's when it quits (in a window: once the window is closed after that;\n"
           "0 when it is closed before); 70 when it did not quit and nothing is left to run (the last line\n"
           "says why); 69 when the window was destroyed from outside; 124 when it gave up; 64 for a bad\n"
           "command line or asset root.\n";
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
        } else if (a == "--log-file") {
            auto v = value();
            if (!v) return std::nullopt;
            options.logFile = *v;
        } else if (a == "--verbose") {
            options.verbose = true;
        } else if (a == "--console") {
            options.console = true;
        } else if (a == "--java-class-path") {
            auto v = value();
            if (!v) return std::nullopt;
            options.javaClassPath = *v;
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
    if (options.console && !options.window) {
        error = "--console needs --window";
        return std::nullopt;
    }
    return options;
}

int RunPlayer(const PlayerOptions& options) {
    std::optional<ScopedSink> logSink;
    if (options.logFile) {
        std::ofstream file(*options.logFile, std::ios::trunc);
        if (!file) {
            Platform::Console::LogError("qvn_player: cannot write the log file " + *options.logFile);
            return kUsageError;
        }
        auto terminal = Platform::Console::SetSink(nullptr);  // what writes to the terminal now
        logSink.emplace(terminal, std::make_shared<RunLogSink>(terminal, std::move(file), options.verbose));
    }
    LastError lastError;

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
    if (!StartJava(options)) return kUsageError;
    for (const char* name : kSystemModules) Platform::HotUpdate::Runtime::Current().RegisterSystemModule(name);
    Platform::Engine::RuntimeInitializeOnLoad::RunAll();
    if (options.console && !OpenConsole()) return kUsageError;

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
    // In a window the game's quit ends the run but not the window: the testers' tools stay live
    // until the window is closed, and the player ends with the game's code then.
    std::optional<int> gameCode;
    while (true) {
        if (!window) {
            engine.Tick();
        } else if (!window->Frame(engine)) {
            if (window->Gone()) {
                Platform::Console::LogError("qvn_player: the window is gone (destroyed from outside)");
                engine.Reset();
                return kWindowGone;
            }
            break;
        }
        if (frameTimers) frameTimers->Advance(frameMs());
        if (auto quit = Application::QuitRequested()) {
            if (!window) break;
            if (!gameCode) {
                gameCode = *quit;
                Platform::Console::Log("qvn_player: the game quit with exit code " + std::to_string(*quit) +
                                       "; closing the window ends the player");
            }
        }
        // A window stays open for the testers' tools until it is closed.
        if (!window && engine.NothingLeftToRun()) {
            auto reason = lastError.Text();
            engine.Reset();  // its lines come first: the reason is the run's last line
            Platform::Console::LogError(
                reason ? "qvn_player: the game did not quit and nothing is left to run; the last error: " + *reason
                       : "qvn_player: the game did not quit and nothing is left to run");
            return kNothingLeftToRun;
        }
        if (options.maxSeconds > 0 &&
            std::chrono::duration<double>(Clock::now() - started).count() > options.maxSeconds) {
            Platform::Console::LogError("qvn_player: gave up after " + Seconds(options.maxSeconds) + " s");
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
    int code = window ? gameCode.value_or(0) : *Application::QuitRequested();
    engine.Reset();  // the scene ends: every component is destroyed
    return code;
}

}  // namespace QvnPlayer
