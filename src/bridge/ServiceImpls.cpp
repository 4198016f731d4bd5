/*
 * Maps service operations to named host commands sent through a shared IClient. Failures are
 * handed on in different ways: calls that go through Pattern let the failure arrive wrapped,
 * GetOrThrow opens the ApiRsp envelope and throws for a refusal, and the token query logs the
 * cause but throws one fixed ApiException. Reports and log lines are pushed, with no task to tell
 * how they ended.
 */
#include "bridge/ServiceImpls.h"

#include "bridge/ApiRsp.h"
#include "bridge/ULog.h"
#include "bridge/WordGameImpl.h"
#include "platform/base/TokenMask.h"

namespace Quovina::App::UBridge {

using Platform::Task;
using Platform::Json::Value;
using Ext = ApiResponseExtensions;

namespace {

struct PatternLines {
    const char* start;
    const char* success;  // null: no lines after the call
    const char* failure;
};

// The app-control pattern: start line, the call, then a pool continuation that logs the outcome
// and hands the result on (a failure arrives wrapped in AggregateException).
template <class R>
Task<R> Pattern(Task<R> call, PatternLines lines) {
    // The lambda takes its own copy of lines. That copies only pointers, which is enough because
    // the callers pass string literals.
    auto continued = call.ContinueWith([lines](Task<R> t) -> R {
        if (lines.success) {
            // Checked before Result() is touched, since that throws for a failed call and would
            // skip the log line.
            if (t.IsFaulted())
                ULog::E(std::string(lines.failure) + Platform::MessageOf(Platform::Innermost(t.Exception())));
            else
                ULog::D(lines.success);
        }
        // For a failed call this throws, and so passes the failure to whoever awaits the
        // continuation.
        return t.Result();
    });
    co_return co_await continued;
}

}  // namespace

AppControlImpl::AppControlImpl(std::shared_ptr<IClient> client) : _client(std::move(client)) {
    ULog::D("[AppControlImpl] AppController implementation initialized");
}

Task<void> AppControlImpl::QuitUnity() {
    ULog::D("[AppControlImpl] Starting to quit Unity and show native UI");
    // Quitting is a request for the Closed scene under the same command that NavigatorTo uses;
    // only the payload differs, here {"sceneType":0}.
    ShowNativeUiParam param(SceneTypeEnum::Closed);
    auto call = _client->Call<Value>("scene.showNativeUI", param);
    const PatternLines lines{"", "[AppControlImpl] Successfully quit Unity and showed native UI",
                      "[AppControlImpl] QuitUnity failed with exception: "};
    co_await Pattern(std::move(call), lines);
}

Task<void> AppControlImpl::ShowUnityPlayer() {
    ULog::D("[AppControlImpl] Starting to show Unity player on Android");
    auto call = _client->Call<Value>("app.application.showUnityPlayer");
    const PatternLines lines{"", "[AppControlImpl] Successfully showed Unity player",
                      "[AppControlImpl] ShowUnityPlayer failed with exception: "};
    co_await Pattern(std::move(call), lines);
}

Task<LaunchParam> AppControlImpl::GetLaunchParam() {
    ULog::D("[AppControlImpl] GetLaunchParam");
    auto call = _client->Call<LaunchParam>("scene.getLaunchParam");
    const PatternLines lines{"", "[AppControlImpl] GetLaunchParam success",
                                "[AppControlImpl] GetLaunchParam failed with exception: "};
    co_return co_await Pattern(std::move(call), lines);
}

Task<void> AppControlImpl::NavigatorTo(NavigatorParam param) {
    ULog::D("[AppControlImpl] NavigatorTo");
    auto call = _client->Call<Value>("scene.showNativeUI", param);
    const PatternLines lines{"", "[AppControlImpl] NavigatorTo success", "[AppControlImpl] NavigatorTo failed with exception: "};
    co_await Pattern(std::move(call), lines);
}

Task<void> AppControlImpl::SetAudioMode(AudioMode mode) {
    ULog::D("[AppControlImpl] SetAudioMode");
    SetAudioModeReq req(static_cast<int32_t>(mode));
    auto call = _client->Call<Value>("app.audio.setaudiomode", req);
    // Null texts turn off both outcome lines; a failure still reaches the caller through Pattern.
    const PatternLines lines{"", nullptr, nullptr};
    co_await Pattern(std::move(call), lines);
}

Task<bool> AppControlImpl::IsAppRelease() {
    ULog::D("[AppControlImpl] IsAppRelease called");
    // The host answers with an envelope here, so GetOrThrow yields its data or throws. Pattern is
    // not involved, hence no outcome line and no wrapping.
    co_return co_await Ext::GetOrThrow(_client->Call<ApiRsp<bool>>("biz.application.isapprelease"));
}

Task<std::optional<AppInfoRsp>> AppControlImpl::GetAppInfo() {
    ULog::D("[AppControlImpl] GetAppInfo called");
    co_return co_await Ext::GetOrThrow(_client->Call<ApiRsp<AppInfoRsp>>("biz.appinfo.get"));
}

AuthImpl::AuthImpl(std::shared_ptr<IClient> client) : _client(std::move(client)) {
    ULog::D("[AuthImpl] Auth implementation initialized");
}

Task<std::string> AuthImpl::GetCurrentToken() {
    ULog::D("[AuthImpl] Starting to get current token");
    auto call = _client->Call<CurrentTokenRsp>("app.auth.queryCurrentToken");
    auto continued = call.ContinueWith([](Task<CurrentTokenRsp> t) -> std::string {
        if (t.IsFaulted()) {
            ULog::E("[AuthImpl] GetCurrentToken failed with exception: " +
                    Platform::MessageOf(Platform::Innermost(t.Exception())));
            // The caller gets only this fixed text; the cause stays in the log line above.
            throw ApiException(0, "GetCurrentToken failed");
        }
        // An absent token is treated like an empty one.
        std::string token = t.Result().Token.value_or("");
        // The token itself never reaches a log line.
        ULog::D(std::string("[AuthImpl] Successfully retrieved current token: ") + (token.empty() ? "empty" : "***"));
        return token;
    });
    co_return co_await continued;
}

ReportImpl::ReportImpl(std::shared_ptr<IClient> client) : _client(std::move(client)) {
    ULog::D("[ReportImpl] Report implementation initialized");
}

void ReportImpl::Report(const std::string& jsonMsg) { _client->Push("biz.report", jsonMsg); }

void LogImpl::D(const std::string& message) {
    // False at the starting level Info, so debug lines are dropped until the level is lowered to
    // Debug.
    if (_logLevel.load() <= LogLevel::Debug) Send(1, message);
}
void LogImpl::I(const std::string& message) {
    if (_logLevel.load() <= LogLevel::Info) Send(2, message);
}
// No level check: errors go out at any setting.
void LogImpl::E(const std::string& message) { Send(3, message); }
// The host keeps its log, so a token must not reach it in the clear, as on the console.
void LogImpl::Send(int32_t type, const std::string& message) {
    // The text is rewritten only when the check says it may hold a token; otherwise it goes out
    // unchanged.
    _client->Push("biz.log", LogMsg{type, Platform::MayHoldToken(message) ? Platform::MaskTokens(message) : message});
}

SettingsImpl::SettingsImpl(std::shared_ptr<IClient> client) : _client(std::move(client)) {
    ULog::D("[SettingsImpl] Constructor called");
}

Task<std::optional<StringMap>> SettingsImpl::GetGameSetting() {
    ULog::D("[SettingsImpl] GetGameSetting called");
    co_return co_await GetAllSettings(*_client);
}

Task<void> SettingsImpl::SetGameSettings(std::optional<StringMap> settings) {
    ULog::D("[SettingsImpl] SetGameSettings called with settings count: " +
            std::to_string(settings ? settings->size() : 0));
    // An absent map is kept absent and goes out as {"settings":null}, although the line above
    // counts it as 0 entries.
    SetSettingsReq req{std::move(settings)};
    co_await Ext::GetOrThrow(_client->Call<ApiRsp<Value>>("biz.settings.commitsettings", req));
}

SentenceGameImpl::SentenceGameImpl(std::shared_ptr<IClient> client) : _client(std::move(client)) {
    ULog::D("[SentenceGameImpl] Constructor called");
}

Task<void> SentenceGameImpl::SubmitSentenceGame(std::optional<SubmitSentenceGameReq> req) {
    // The line shows only whether a request was given, not its contents.
    ULog::D(std::string("[SentenceGameImpl] SubmitSentenceGame ") +
            (req ? "Quovina.App.UBridge.SubmitSentenceGameReq" : ""));
    // The returned data is dropped, but the await still matters: a refusal by the host is thrown
    // from it.
    co_await Ext::GetOrThrow(_client->Call<ApiRsp<Value>>("biz.sentencegame.submitgame", req));
}

// Sends nothing to the host: the argument is unnamed, and the task has already ended when the
// caller gets it.
Task<void> SentenceGameImpl::UpdateCoinBalance(int64_t) {
    ULog::D("[SentenceGameImpl] UpdateCoinBalance called");
    co_return;
}

Task<void> SentenceGameImpl::ChangeCurrentUnit(std::optional<ChangeUnitReq> req) {
    ULog::D("[SentenceGameImpl] ChangeCurrentUnit called");
    co_await Ext::GetOrThrow(_client->Call<ApiRsp<Value>>("biz.sentencegame.switchunit", req));
}

Task<void> SentenceGameImpl::ChangeSku(int32_t skuId) {
    ULog::D("[SentenceGameImpl] ChangeSku called");
    // The request type is shared with ChangeCurrentUnit, so a unit has to be filled in:
    // ChangeSku(7) sends skuId 7 and unitId 0.
    ChangeUnitReq req{skuId, 0};
    co_await Ext::GetOrThrow(_client->Call<ApiRsp<Value>>("biz.sentencegame.switchsku", req));
}

}  // namespace Quovina::App::UBridge
