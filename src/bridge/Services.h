/*
 * Sets the contracts that callers use in place of the bridge classes. Methods that return a Task
 * report their end and their failure through it; the report and the host log return nothing, so
 * they give no later word on the outcome.
 */
#pragma once
// The host services besides the word game: app control, auth, report, host log, settings and
// the sentence game.
#include <cstdint>
#include <optional>
#include <string>

#include "bridge/HostControlRecords.h"
#include "bridge/WordGameRequests.h"
#include "platform/json/Value.h"
#include "platform/tasks/Task.h"

namespace Quovina::App::UBridge {

class IAppController {
public:
    // Virtual so that an implementation can be destroyed through a pointer to the interface.
    virtual ~IAppController() = default;
    virtual Platform::Task<void> QuitUnity() = 0;
    virtual Platform::Task<void> ShowUnityPlayer() = 0;
    virtual Platform::Task<LaunchParam> GetLaunchParam() = 0;
    virtual Platform::Task<void> NavigatorTo(NavigatorParam param) = 0;
    virtual Platform::Task<void> SetAudioMode(AudioMode mode) = 0;
    virtual Platform::Task<bool> IsAppRelease() = 0;
    virtual Platform::Task<std::optional<AppInfoRsp>> GetAppInfo() = 0;
};

class IAuth {
public:
    virtual ~IAuth() = default;
    virtual Platform::Task<std::string> GetCurrentToken() = 0;
};

class IReport {
public:
    virtual ~IReport() = default;
    // The text goes out as one JSON string with its quotes escaped, not as a nested object.
    virtual void Report(const std::string& jsonMsg) = 0;
};

class ILog {
public:
    virtual ~ILog() = default;
    virtual void D(const std::string& message) = 0;
    virtual void I(const std::string& message) = 0;
    virtual void E(const std::string& message) = 0;
};

class ISettings {
public:
    virtual ~ISettings() = default;
    // The result is absent when the host's data names no settings.
    virtual Platform::Task<std::optional<StringMap>> GetGameSetting() = 0;
    // An absent map is a valid argument and is sent as null.
    virtual Platform::Task<void> SetGameSettings(std::optional<StringMap> settings) = 0;
};

class ISentenceGame {
public:
    virtual ~ISentenceGame() = default;
    virtual Platform::Task<void> SubmitSentenceGame(std::optional<SubmitSentenceGameReq> req) = 0;
    virtual Platform::Task<void> UpdateCoinBalance(int64_t coin) = 0;
    virtual Platform::Task<void> ChangeCurrentUnit(std::optional<ChangeUnitReq> req) = 0;
    // The request also carries unit 0.
    virtual Platform::Task<void> ChangeSku(int32_t skuId) = 0;
};

}  // namespace Quovina::App::UBridge
