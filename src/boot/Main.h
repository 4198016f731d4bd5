#pragma once
// The boot component: a component on an object of the first scene, the entry of the whole
// system. On waking it sets the frame rate, initialises the API facade, picks the asset root
// (the packaged one, or the test tools' side-loaded one), makes itself the process-wide instance
// and runs the boot chain as per-frame routines: every supplementary metadata file of the boot
// configuration, then the hot-update module "HotUpdate.dll.bytes", then the entry class
// "HotUpdate.HotMain" ("CustomDebugInit", then "Run" with one start argument). Embedded in the
// host, the argument is the host's launch parameter; standalone, the offline mock is installed
// first and the argument is {"gameType":N} from the mock configuration.
//
// Code files under a side-loaded root run only after their SHA-256 matches the packaged digest
// list (CodeIntegrity); a missing or refused file is logged and its packaged copy is used.
//
// Main thread only. The module and the registered metadata stay loaded for the process.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "boot/CodeIntegrity.h"
#include "boot/GameComConfig.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/java/Java.h"
#include "platform/http/IHttpClient.h"
#include "platform/hotupdate/Runtime.h"
#include "platform/tasks/Task.h"

namespace Core::Main {

class Main : public Platform::Engine::Component {
public:
    using Bytes = std::vector<std::uint8_t>;
    // Receives the bytes, or none when they could not be had.
    using BytesCallback = std::function<void(std::optional<Bytes>)>;
    using ModuleCallback = std::function<void(const Platform::HotUpdate::Module&)>;

    static constexpr const char* kHotUpdateFile = "HotUpdate.dll.bytes";
    static constexpr const char* kEntryType = "HotUpdate.HotMain";
    static constexpr const char* kConfigAsset = "Config/GameComConfig";
    static constexpr int32_t kTargetFrameRate = 90;
    // The engine's Java player class (its static field "currentActivity") and the simple name of
    // its standard activity.
    static constexpr const char* kPlayerClass = Platform::Java::kPlayerClass;
    static constexpr const char* kPlayerActivityName = "UnityPlayerActivity";

    Main();

    // The process-wide boot component, or null (after an error line); never creates one.
    static std::shared_ptr<Main> Instance();
    // Starts (or restarts) the boot chain.
    void Run();
    // The boot configuration, loaded on first use and kept; null when the asset is missing.
    std::shared_ptr<Config::GameComConfig> GetGameComConfig();
    void Dispose();

    // Whether the system runs embedded in the host application, worked out afresh on each call.
    // Never fails: a failure counts as embedded. A platform without the host's Java runtime
    // (desktop) runs standalone.
    bool IsAndroidEmbedded() const;
    bool IsRunningAsFramework() const { return IsAndroidEmbedded(); }
    // One line per item, each ended by a line break.
    std::string GetRuntimeEnvironmentInfo() const;

    // The asset root the code files are read from.
    const std::string& localAssetsPath() const { return _localAssetsPath; }

    void Awake() override;
    void OnDestroy() override;

    // Where the byte loader sends its URL requests: a libcurl client made on first use unless a
    // test has installed another (null goes back to it). Returns the previous one.
    static std::shared_ptr<Platform::Http::IHttpClient> HttpClient();
    static std::shared_ptr<Platform::Http::IHttpClient> SetHttpClient(
        std::shared_ptr<Platform::Http::IHttpClient> client);

    // True once "Run" of the entry class was invoked in this process.
    static bool IsInit();
    // Back to process start: no instance, not initialised (tests).
    static void ResetForTesting();

private:
    void EnterHotUpdate();
    Platform::Engine::Routine LoadMetaDataAsync(std::string dllName);
    void StartCoroutineLoad();
    Platform::Engine::Routine LoadHotUpdateAsync(ModuleCallback callBack);
    Platform::Engine::Routine LoadBytesFromPathCoroutine(std::string path, BytesCallback callback);
    // The bytes of a code file below the asset root; from a side-loaded root only once verified.
    Platform::Engine::Routine LoadCodeBytes(std::string relativePath, BytesCallback callback);
    bool CheckAndUnloadAssembly(const std::string& assemblyName, const Platform::HotUpdate::Module*& assembly);
    Platform::Task<void> ExcuteHotUpdate(const Platform::HotUpdate::Module* hotUpdateAss);
    ModuleCallback ExcuteHotUpdateCallback();

    static std::weak_ptr<Main> _instance;
    static std::mutex lockObject;
    static bool _isInit;

    std::string _localAssetsPath;
    const std::string _packagedAssetsPath;
    std::shared_ptr<Config::GameComConfig> gameComConfig;
    int32_t _loadMetaIndex = 0;
    // The packaged digest list as read by this run of the boot chain, on its first side-loaded
    // file: read once however many files it vouches for, again by the next run.
    std::optional<CodeIntegrity> _codeIntegrity;
};

}  // namespace Core::Main
