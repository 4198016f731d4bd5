#include "boot/Main.h"

#include <filesystem>

#include "boot/CodeIntegrity.h"
#include "boot/MockConfig.h"
#include "bridge/QvnApi.h"
#include "platform/archive/StreamingAssetRead.h"
#include "platform/base/Console.h"
#include "platform/base/Exception.h"
#include "platform/engine/Application.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TestToolData.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/java/Java.h"
#include "platform/json/Json.h"
#include "study/StudyManager.h"

namespace Core::Main {

using Platform::Console;
using Platform::Engine::Application;
using Platform::Engine::GameObject;
using Platform::Engine::NextFrame;
using Platform::Engine::Routine;
using Platform::HotUpdate::MetadataMode;
using Platform::HotUpdate::Module;
using Platform::HotUpdate::Runtime;
using Platform::HotUpdate::Type;
using Platform::Java::JavaObjectPtr;
using Platform::Java::JavaValue;
using Platform::Java::Jvm;
using Quovina::App::Study::StudyManager;
using Quovina::App::UBridge::QvnApi;
using TestTools::Runtime::TestToolData;

std::weak_ptr<Main> Main::_instance;
std::mutex Main::lockObject;
bool Main::_isInit = false;

namespace {

constexpr const char* kAssetFolder = "/Word/Android";

std::shared_ptr<Platform::Http::IHttpClient>& InstalledClient() {
    static auto* client = new std::shared_ptr<Platform::Http::IHttpClient>();
    return *client;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// A Java object a call answered with; a null answer is a failure of the check that needed it.
JavaObjectPtr ObjectOf(const JavaValue& value, const char* what) {
    auto* object = std::get_if<JavaObjectPtr>(&value);
    if (!object || !*object) throw Platform::Java::JavaException(std::string(what) + " is null");
    return *object;
}

std::string TextOf(const JavaValue& value, const char* what) {
    if (auto* text = std::get_if<std::string>(&value)) return *text;
    throw Platform::Java::JavaException(std::string(what) + " is not a string");
}

// The current activity of the engine's player, or null when there is none.
JavaObjectPtr CurrentActivity() {
    JavaValue activity = Jvm::GetStatic(Main::kPlayerClass, "currentActivity");
    auto* object = std::get_if<JavaObjectPtr>(&activity);
    return object ? *object : nullptr;
}

std::string ActivityClassName(const JavaObjectPtr& activity) {
    auto cls = ObjectOf(activity->Call("getClass", {}), "getClass()");
    return TextOf(cls->Call("getName", {}), "getName()");
}

std::string PlatformName(Platform::Engine::RuntimePlatform platform) {
    switch (platform) {
        case Platform::Engine::RuntimePlatform::Android: return "Android";
        case Platform::Engine::RuntimePlatform::Desktop: return "Desktop";
    }
    return std::to_string(static_cast<int32_t>(platform));
}

}  // namespace

Main::Main()
    : _localAssetsPath(Application::streamingAssetsPath() + kAssetFolder), _packagedAssetsPath(_localAssetsPath) {}

std::shared_ptr<Main> Main::Instance() {
    Console::Log("Main.Instance getter called");
    auto instance = _instance.lock();
    if (!instance) {
        std::lock_guard lock(lockObject);
        instance = _instance.lock();
        if (!instance) Console::LogError("Main instance is not initialized!");
    }
    return instance;
}

void Main::Awake() {
    Console::Log("Main.Awake called");
    Application::SetTargetFrameRate(kTargetFrameRate);
    QvnApi::Instance().Init();
    if (TestToolData::isUpdatedResource())
        ReplaceAll(_localAssetsPath, Application::streamingAssetsPath(), TestToolData::extractPath());

    auto current = _instance.lock();
    if (current && current.get() != this && current->IsAlive()) {
        Console::Log("Another Main instance exists, destroying this one.");
        GameObject::Destroy(gameObject()->shared_from_this());
        return;
    }
    _instance = std::static_pointer_cast<Main>(shared_from_this());
    Console::Log("Main instance set.");
    GameObject::DontDestroyOnLoad(gameObject()->shared_from_this());
    Run();
}

void Main::OnDestroy() {
    Console::Log("Main.OnDestroy called");
    // Only the instance itself lets go of it: a duplicate destroying itself leaves the live one.
    if (_instance.lock().get() == this) _instance.reset();
}

void Main::Dispose() { Console::Log("Main.Dispose called"); }

void Main::Run() {
    Console::Log("Main.Run called");
    _codeIntegrity.reset();
    if (_isInit) {
        StartCoroutine(LoadHotUpdateAsync(ExcuteHotUpdateCallback()));
        return;
    }
    Console::Log("Entering hot update mode");
    EnterHotUpdate();
}

std::shared_ptr<Config::GameComConfig> Main::GetGameComConfig() {
    Console::Log("Main.GetGameComConfig called");
    if (!gameComConfig) {
        Console::Log("Loading GameComConfig from Resources");
        gameComConfig = Platform::Engine::Resources::Load<Config::GameComConfig>(kConfigAsset);
    } else {
        Console::Log("GameComConfig already loaded");
    }
    return gameComConfig;
}

void Main::EnterHotUpdate() {
    Console::Log("Main.EnterHotUpdate called");
    _loadMetaIndex = 0;
    Console::Log("Start loading meta data at index 0");
    auto config = GetGameComConfig();
    if (!config) {
        // Without it neither the metadata files nor the code path are known.
        Console::LogError("GameComConfig not found in Resources folder, the game is not entered.");
        return;
    }
    if (config->metaDlls.empty()) {
        StartCoroutine(LoadHotUpdateAsync(ExcuteHotUpdateCallback()));
        return;
    }
    StartCoroutine(LoadMetaDataAsync(config->metaDlls[0]));
}

Routine Main::LoadMetaDataAsync(std::string dllName) {
    Console::Log("Main.LoadMetaDataAsync called for " + dllName);
    const Module* loaded = nullptr;
    if (CheckAndUnloadAssembly(dllName, loaded)) {
        Console::Log(dllName + " already loaded, skipping.");
        co_await NextFrame();
    }
    std::string metaPath = gameComConfig ? gameComConfig->localMetaPath.value_or("") : "";
    std::string relative = metaPath + dllName + ".bytes";
    Console::Log("Loading meta data from path: " + _localAssetsPath + "/" + relative);

    std::optional<Bytes> bytes;
    BytesCallback keep = [&bytes](std::optional<Bytes> received) { bytes = std::move(received); };
    Routine load = LoadCodeBytes(relative, keep);
    co_await load;

    if (bytes) {
        Console::Log("Meta data bytes loaded for " + dllName + ", loading metadata for AOT assembly.");
        Runtime::Current().RegisterSupplementaryMetadata(*bytes, MetadataMode::Superset);
    } else {
        Console::LogError("Failed to load meta data bytes for " + dllName);
    }
    StartCoroutineLoad();
}

void Main::StartCoroutineLoad() {
    ++_loadMetaIndex;
    Console::Log("Main.StartCoroutineLoad called, _loadMetaIndex=" + std::to_string(_loadMetaIndex));
    const auto& names = gameComConfig->metaDlls;
    if (_loadMetaIndex < static_cast<int32_t>(names.size())) {
        const std::string& next = names[static_cast<size_t>(_loadMetaIndex)];
        Console::Log("Loading next meta dll: " + next);
        StartCoroutine(LoadMetaDataAsync(next));
    } else {
        Console::Log("All meta dlls loaded, loading HotUpdate.dll");
        StartCoroutine(LoadHotUpdateAsync(ExcuteHotUpdateCallback()));
    }
}

Routine Main::LoadHotUpdateAsync(ModuleCallback callBack) {
    Console::Log("Main.LoadHotUpdateAsync called");
    const Module* loaded = nullptr;
    if (CheckAndUnloadAssembly("HotUpdate.dll", loaded)) {
        Console::Log("HotUpdate.dll already loaded, invoking callback.");
        if (callBack) callBack(*loaded);
        co_return;
    }
    auto config = GetGameComConfig();
    std::string relative = (config ? config->localCodePath.value_or("") : "") + kHotUpdateFile;
    Console::Log("Loading HotUpdate.dll from path: " + _localAssetsPath + "/" + relative);

    std::optional<Bytes> bytes;
    BytesCallback keep = [&bytes](std::optional<Bytes> received) { bytes = std::move(received); };
    Routine load = LoadCodeBytes(relative, keep);
    co_await load;

    if (!bytes) {
        Console::LogError("Failed to load HotUpdate.dll bytes");
        co_return;
    }
    Console::Log("HotUpdate.dll bytes loaded, loading metadata for AOT assembly.");
    auto& runtime = Runtime::Current();
    runtime.RegisterSupplementaryMetadata(*bytes, MetadataMode::Superset);
    const Module& module = runtime.LoadModule(*bytes);
    Console::Log("HotUpdate.dll assembly loaded, invoking callback.");
    if (callBack) callBack(module);
}

Routine Main::LoadCodeBytes(std::string relativePath, BytesCallback callback) {
    std::string path = _localAssetsPath + "/" + relativePath;
    if (_localAssetsPath == _packagedAssetsPath) {
        Routine load = LoadBytesFromPathCoroutine(path, callback);
        co_await load;
        co_return;
    }

    std::string packaged = _packagedAssetsPath + "/" + relativePath;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        Console::LogError("Side-loaded code file missing: " + path + ", using the packaged file " + packaged);
    } else {
        std::optional<Bytes> sideLoaded;
        BytesCallback keep = [&sideLoaded](std::optional<Bytes> received) { sideLoaded = std::move(received); };
        Routine read = LoadBytesFromPathCoroutine(path, keep);
        co_await read;
        std::optional<std::string> refusal("unreadable");
        if (sideLoaded) {
            if (!_codeIntegrity) _codeIntegrity.emplace();
            refusal = _codeIntegrity->Refusal(relativePath, *sideLoaded);
        }
        if (!refusal) {
            Console::Log("Side-loaded code file verified: " + path);
            if (callback) callback(std::move(sideLoaded));
            co_return;
        }
        Console::LogError("Side-loaded code file refused: " + path + " (" + *refusal + "), using the packaged file " +
                          packaged);
    }
    Routine fallback = LoadBytesFromPathCoroutine(packaged, callback);
    co_await fallback;
}

Routine Main::LoadBytesFromPathCoroutine(std::string path, BytesCallback callback) {
    Console::Log("Main.LoadBytesFromPath called for " + path);
    Platform::Archive::StreamingAssetRead read(path);
    if (read.IsFile()) Console::Log("File exists: " + path + ", reading bytes directly.");
    read.Start(*HttpClient());
    while (!read.IsDone()) co_await NextFrame();
    if (!read.IsFile()) {
        if (read.Result()) {
            Console::Log("Successfully loaded bytes from " + path + " (url: " + read.Url() + ")");
        } else {
            Console::LogError("Failed to load bytes from path: " + path + ", url: " + read.Url() +
                              ", error: " + read.Error());
        }
    }
    if (callback) callback(std::move(read.Result()));
}

bool Main::CheckAndUnloadAssembly(const std::string& assemblyName, const Module*& assembly) {
    Console::Log("Main.CheckAndUnloadAssembly called for " + assemblyName);
    std::string name = std::filesystem::path(assemblyName).stem().string();
    for (const Module* module : Runtime::Current().LoadedModules()) {
        if (module->Name() == name) {
            Console::Log("Assembly " + name + " already loaded.");
            assembly = module;
            return true;
        }
    }
    Console::Log("Assembly " + name + " not loaded.");
    assembly = nullptr;
    return false;
}

Main::ModuleCallback Main::ExcuteHotUpdateCallback() {
    return [this](const Module& module) { ExcuteHotUpdate(&module); };
}

Platform::Task<void> Main::ExcuteHotUpdate(const Module* hotUpdateAss) {
    // Nobody awaits this operation; a failure ends up in the console as unhandled.
    auto self = std::static_pointer_cast<Main>(shared_from_this());
    try {
        Console::Log("Main.ExcuteHotUpdate called");
        const Type* found = hotUpdateAss->FindType(kEntryType);
        Console::Log("HotMainType: " + (found ? found->FullName() : std::string()));

        if (!IsAndroidEmbedded()) {
            auto config = Config::MockConfigTool::GetMockConfig();
            StudyManager::Instance()->SetMock(config);
            Console::Log(Platform::Json::Write(config));
            StudyManager::IsDebug = true;
            std::string argument = "{\"gameType\":" + std::to_string(Config::MockConfigTool::GameTypeToInt()) + "}";
            const Type& entry = hotUpdateAss->GetType(kEntryType);
            entry.GetMethod("CustomDebugInit").Invoke();
            entry.GetMethod("Run").Invoke({std::any(argument)});
        } else {
            try {
                auto launch = QvnApi::Instance().AppController()->GetLaunchParam();
                Quovina::App::UBridge::LaunchParam param = co_await launch;
                if (param.SceneId != 2) {
                    auto quit = QvnApi::Instance().AppController()->QuitUnity();
                    co_await quit;
                    co_return;
                }
                const Type& entry = hotUpdateAss->GetType(kEntryType);
                entry.GetMethod("CustomDebugInit").Invoke();
                std::any argument = param.Param ? std::any(*param.Param) : std::any();
                entry.GetMethod("Run").Invoke({argument});
            } catch (...) {
                Console::LogError("Error invoking HotUpdate.HotMain.Run: " +
                                  Platform::MessageOf(std::current_exception()));
                throw;
            }
        }
        Console::Log("HotUpdate.HotMain.Run invoked");
        _isInit = true;
    } catch (...) {
        Console::LogException(std::current_exception());
    }
}

bool Main::IsAndroidEmbedded() const {
    if (Application::platform() != Platform::Engine::RuntimePlatform::Android) {
        Console::Log("Standalone detected: no Android Java runtime on this platform");
        return false;
    }
    try {
        JavaObjectPtr activity = CurrentActivity();
        if (!activity) {
            Console::Log("Android embedded detected: No current activity");
            return true;
        }
        std::string className = ActivityClassName(activity);
        if (className.find(kPlayerActivityName) == std::string::npos) {
            Console::Log("Android embedded detected: Custom activity - " + className);
            return true;
        }
        std::string packageName = TextOf(activity->Call("getPackageName", {}), "getPackageName()");
        if (packageName != Application::identifier()) {
            Console::Log("Android embedded detected: Different package names - Activity: " + packageName +
                         ", Unity: " + Application::identifier());
            return true;
        }
        JavaObjectPtr intent = Jvm::New("android.content.Intent", {std::string("android.intent.action.MAIN")});
        intent->Call("addCategory", {std::string("android.intent.category.LAUNCHER")});
        intent->Call("setPackage", {packageName});
        JavaObjectPtr packageManager = ObjectOf(activity->Call("getPackageManager", {}), "getPackageManager()");
        JavaObjectPtr launchers =
            ObjectOf(packageManager->Call("queryIntentActivities", {intent, int32_t{0}}), "queryIntentActivities()");
        JavaValue size = launchers->Call("size", {});
        if (Platform::Java::As<int32_t>(size) == 0) {
            Console::Log("Android embedded detected: No launcher activities");
            return true;
        }
        Console::Log("Android standalone detected - Activity: " + className + ", Package: " + packageName);
        return false;
    } catch (const std::exception& e) {
        Console::LogError(std::string("Error detecting Android embedded mode: ") + e.what());
        return true;
    }
}

std::string Main::GetRuntimeEnvironmentInfo() const {
    std::string info;
    info += "Platform: " + PlatformName(Application::platform()) + "\n";
    info += "Bundle ID: " + Application::identifier() + "\n";
    info += "Data Path: " + Application::dataPath() + "\n";
    info += "Persistent Data Path: " + Application::persistentDataPath() + "\n";
    info += "Streaming Assets Path: " + Application::streamingAssetsPath() + "\n";
    info += std::string("Is Framework: ") + (IsAndroidEmbedded() ? "True" : "False") + "\n";
    if (Application::platform() != Platform::Engine::RuntimePlatform::Android) {
        info += "Android Activity: null\n";
        return info;
    }
    try {
        JavaObjectPtr activity = CurrentActivity();
        if (!activity) {
            info += "Android Activity: null\n";
        } else {
            std::string className = ActivityClassName(activity);
            std::string packageName = TextOf(activity->Call("getPackageName", {}), "getPackageName()");
            info += "Android Activity: " + className + "\n";
            info += "Android Package: " + packageName + "\n";
        }
    } catch (const std::exception& e) {
        info += std::string("Android Info Error: ") + e.what() + "\n";
    }
    return info;
}

std::shared_ptr<Platform::Http::IHttpClient> Main::HttpClient() {
    auto& client = InstalledClient();
    if (!client) client = std::make_shared<Platform::Http::CurlHttpClient>();
    return client;
}

std::shared_ptr<Platform::Http::IHttpClient> Main::SetHttpClient(std::shared_ptr<Platform::Http::IHttpClient> client) {
    return std::exchange(InstalledClient(), std::move(client));
}

bool Main::IsInit() { return _isInit; }

void Main::ResetForTesting() {
    _isInit = false;
    std::lock_guard lock(lockObject);
    _instance.reset();
}

}  // namespace Core::Main
