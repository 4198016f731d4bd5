/*
 * Plain data records pair each member with a JSON key in JsonFields, giving the JSON layer a list
 * of key and member pointer to work from. The code holds no behavior beyond that: a caller fills a
 * record or reads one, and the enums beside the records name numbers that travel in plain int32_t
 * members. Optional members keep "absent" apart from an empty string or list. The macros at the
 * end attach a name string to each record.
 */
#pragma once
// Records of the host-control, log and sentence-game commands.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bridge/records/WordGameRecords.h"
#include "platform/base/TypeName.h"
#include "platform/json/Json.h"

// These four have no namespace.
enum class SceneTypeEnum : int32_t { Closed = 0 };
QVN_JSON_ENUM_NAMES(SceneTypeEnum, Closed)

struct ShowNativeUiParam {
    // Kept as a number rather than the enum, so a value without an enumerator can still be held.
    int32_t SceneType = 0;
    // The default argument makes this the default constructor too: ShowNativeUiParam() holds 0,
    // the value of Closed.
    explicit ShowNativeUiParam(SceneTypeEnum type = SceneTypeEnum::Closed) : SceneType(static_cast<int32_t>(type)) {}
    static constexpr auto JsonFields() { return std::make_tuple(Platform::Json::Field("sceneType", &ShowNativeUiParam::SceneType)); }
};

struct SetAudioModeReq {
    int32_t Mode = 0;
    // Has to be spelled out, because declaring the constructor below suppresses the implicit one.
    SetAudioModeReq() = default;
    // Takes a bare number, so an AudioMode must be cast first:
    // static_cast<int32_t>(AudioMode::Monopolize) gives Mode 1.
    explicit SetAudioModeReq(int32_t mode) : Mode(mode) {}
    static constexpr auto JsonFields() { return std::make_tuple(Platform::Json::Field("mode", &SetAudioModeReq::Mode)); }
};

struct CurrentTokenRsp {
    std::optional<std::string> Token;
    static constexpr auto JsonFields() { return std::make_tuple(Platform::Json::Field("token", &CurrentTokenRsp::Token)); }
};

namespace Quovina::App::UBridge {

// Numbering starts at 1, so a default NavigatorParam, whose SceneType is 0, matches none of these.
enum class SceneType : int32_t { Daka = 1, Refund = 2, PushSetting = 3 };
QVN_JSON_ENUM_NAMES(SceneType, Daka, Refund, PushSetting)
enum class AudioMode : int32_t { Default = 0, Monopolize = 1 };
QVN_JSON_ENUM_NAMES(AudioMode, Default, Monopolize)
enum class LogLevel : int32_t { Debug = 1, Info = 2, Error = 3 };
QVN_JSON_ENUM_NAMES(LogLevel, Debug, Info, Error)

struct NavigatorParam {
    // Inside this struct the member hides the enum of the same name; write UBridge::SceneType
    // there to reach the enum.
    int32_t SceneType = 0;
    bool ClearUnity = false;
    std::optional<std::string> Param;
    static constexpr auto JsonFields() {
        using Platform::Json::Field;
        // The key strings are independent of the member names: renaming a member leaves the JSON
        // alone, while editing a string changes it.
        return std::make_tuple(Field("sceneType", &NavigatorParam::SceneType), Field("clearUnity", &NavigatorParam::ClearUnity),
                               Field("param", &NavigatorParam::Param));
    }
};

struct LaunchParam {
    int32_t SceneId = 0;
    std::optional<std::string> Param;
    static constexpr auto JsonFields() {
        using Platform::Json::Field;
        return std::make_tuple(Field("sceneId", &LaunchParam::SceneId), Field("param", &LaunchParam::Param));
    }
};

struct AppInfoRsp {
    std::optional<std::string> Version;
    int64_t VersionCode = 0;
    static constexpr auto JsonFields() {
        using Platform::Json::Field;
        return std::make_tuple(Field("version", &AppInfoRsp::Version), Field("versionCode", &AppInfoRsp::VersionCode));
    }
};

struct LogMsg {
    // Carries a LogLevel as its number, for example 3 for Error; the default 0 is no level.
    int32_t LogType = 0;
    std::optional<std::string> Msg;
    static constexpr auto JsonFields() {
        using Platform::Json::Field;
        return std::make_tuple(Field("logType", &LogMsg::LogType), Field("msg", &LogMsg::Msg));
    }
};

struct ChangeUnitReq {
    // Without constructors the record is an aggregate filled in declaration order:
    // ChangeUnitReq{12, 3} means SkuId 12, UnitId 3, and swapping the members would compile
    // unnoticed.
    int32_t SkuId = 0;
    int32_t UnitId = 0;
    static constexpr auto JsonFields() {
        using Platform::Json::Field;
        return std::make_tuple(Field("skuId", &ChangeUnitReq::SkuId), Field("unitId", &ChangeUnitReq::UnitId));
    }
};

struct SubmitSentenceGameReq {
    int32_t SkuId = 0;
    bool Success = false;
    std::optional<std::vector<RewardModel>> Rewards;
    int32_t CoinBalance = 0;
    int32_t HammerBalance = 0;
    static constexpr auto JsonFields() {
        using Platform::Json::Field;
        return std::make_tuple(Field("skuId", &SubmitSentenceGameReq::SkuId), Field("success", &SubmitSentenceGameReq::Success),
                               Field("rewards", &SubmitSentenceGameReq::Rewards, ConstructorConverter{}),
                               Field("coinBalance", &SubmitSentenceGameReq::CoinBalance),
                               Field("hammerBalance", &SubmitSentenceGameReq::HammerBalance));
    }
};

// Host settings keys and values the game's modules use.
struct SettingsKey {
    static constexpr const char* VibrationEnabled = "app_vibration_enable";
    static constexpr const char* SoundEffectEnabled = "app_sound_effect";
    static constexpr const char* FuriganaEnabled = "furigana_enable";
    // Go by the text, not the member name: this key differs from FuriganaEnabled's only by its
    // suffix.
    static constexpr const char* FuriganaType = "furigana_enable_sound";
};
struct SettingsValue {
    // On and off are words here, not booleans. These are C strings, so compare them through
    // std::string or string_view; == on two pointers compares addresses.
    static constexpr const char* Enable = "enable";
    static constexpr const char* Disable = "disable";
    static constexpr const char* FuriganaRomaji = "romaji";
    static constexpr const char* FuriganaKana = "kana";
};

}  // namespace Quovina::App::UBridge

QVN_TYPE_NAME(ShowNativeUiParam, "ShowNativeUiParam");
QVN_TYPE_NAME(SetAudioModeReq, "SetAudioModeReq");
QVN_TYPE_NAME(CurrentTokenRsp, "CurrentTokenRsp");
// These lines stand outside the namespace, hence the full qualification; the string uses dots
// where C++ uses ::.
QVN_TYPE_NAME(Quovina::App::UBridge::NavigatorParam, "Quovina.App.UBridge.NavigatorParam");
QVN_TYPE_NAME(Quovina::App::UBridge::LaunchParam, "Quovina.App.UBridge.LaunchParam");
QVN_TYPE_NAME(Quovina::App::UBridge::AppInfoRsp, "Quovina.App.UBridge.AppInfoRsp");
QVN_TYPE_NAME(Quovina::App::UBridge::LogMsg, "Quovina.App.UBridge.LogMsg");
QVN_TYPE_NAME(Quovina::App::UBridge::ChangeUnitReq, "Quovina.App.UBridge.ChangeUnitReq");
QVN_TYPE_NAME(Quovina::App::UBridge::SubmitSentenceGameReq, "Quovina.App.UBridge.SubmitSentenceGameReq");
