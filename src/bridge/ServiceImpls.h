/*
 * Binds six service interfaces to the bridge client. An object holds its IClient through a
 * shared_ptr, so the client lives on while a service is still held, even if its maker has let go
 * of it. Apart from the log level in LogImpl the classes keep no state of their own; the progress
 * of a call lives in the task it returns.
 */
#pragma once
// The host-control, auth, report, host-log, settings and sentence-game clients over the bridge.
#include <atomic>
#include <memory>

#include "bridge/IClient.h"
#include "bridge/Services.h"

namespace Quovina::App::UBridge {

// Failures differ by method: IsAppRelease and GetAppInfo throw the host's refusal as it is, the
// other five let it arrive wrapped in AggregateException.
class AppControlImpl : public IAppController {
public:
    explicit AppControlImpl(std::shared_ptr<IClient> client);
    Platform::Task<void> QuitUnity() override;
    Platform::Task<void> ShowUnityPlayer() override;
    Platform::Task<LaunchParam> GetLaunchParam() override;
    Platform::Task<void> NavigatorTo(NavigatorParam param) override;
    Platform::Task<void> SetAudioMode(AudioMode mode) override;
    Platform::Task<bool> IsAppRelease() override;
    Platform::Task<std::optional<AppInfoRsp>> GetAppInfo() override;

private:
    std::shared_ptr<IClient> _client;
};

// On failure the task carries an ApiException with code 0 and a fixed message.
class AuthImpl : public IAuth {
public:
    explicit AuthImpl(std::shared_ptr<IClient> client);
    Platform::Task<std::string> GetCurrentToken() override;

private:
    std::shared_ptr<IClient> _client;
};

// One-way: nothing comes back to say whether the host took the report.
class ReportImpl : public IReport {
public:
    explicit ReportImpl(std::shared_ptr<IClient> client);
    void Report(const std::string& jsonMsg) override;

private:
    std::shared_ptr<IClient> _client;
};

// Sends each accepted line to the host as a one-way "biz.log"; writes nothing to the console.
class LogImpl : public ILog {
public:
    explicit LogImpl(std::shared_ptr<IClient> client) : _client(std::move(client)) {}
    void SetLogLevel(LogLevel level) { _logLevel = level; }
    LogLevel Level() const { return _logLevel; }
    void D(const std::string& message) override;
    void I(const std::string& message) override;
    void E(const std::string& message) override;

private:
    void Send(int32_t type, const std::string& message);
    std::shared_ptr<IClient> _client;
    std::atomic<LogLevel> _logLevel{LogLevel::Info};
};

class SettingsImpl : public ISettings {
public:
    explicit SettingsImpl(std::shared_ptr<IClient> client);
    Platform::Task<std::optional<StringMap>> GetGameSetting() override;
    Platform::Task<void> SetGameSettings(std::optional<StringMap> settings) override;

private:
    std::shared_ptr<IClient> _client;
};

// UpdateCoinBalance stays local; the other three send a request and throw if the host refuses it.
class SentenceGameImpl : public ISentenceGame {
public:
    explicit SentenceGameImpl(std::shared_ptr<IClient> client);
    Platform::Task<void> SubmitSentenceGame(std::optional<SubmitSentenceGameReq> req) override;
    Platform::Task<void> UpdateCoinBalance(int64_t coin) override;
    Platform::Task<void> ChangeCurrentUnit(std::optional<ChangeUnitReq> req) override;
    Platform::Task<void> ChangeSku(int32_t skuId) override;

private:
    std::shared_ptr<IClient> _client;
};

}  // namespace Quovina::App::UBridge
