/*
 * Builds an analytics event from the current game and keeps its extras text in step with its list
 * of extras. The constructor fills the list, writes the text and stamps the time; each later
 * change rewrites the whole text, and a change that cannot be written is undone before the
 * exception goes on.
 */
#include "study/QvnEvent.h"

#include <utility>

#include "study/Helper.h"
#include "study/SettingManager.h"

namespace Quovina::App::Study {

using UBridge::GameType;

// In the body the name eventId means the parameter, already moved from, not the member.
QvnEvent::QvnEvent(std::string eventId, const SettingManager& settingManager, const UBridge::WordGameModel& gameInfo)
    : statGroup("main-study"), eventId(std::move(eventId)), productId("qvn_app_unity") {
    eventMap = {{GameType::NewLearning, "FirstTimeLearning"},
                {GameType::NewLearnSpelling, "FirstTimeSpelling"},
                {GameType::Review, "ReviewLearning"}};
    auto plan = eventMap.find(gameInfo.GameType);
    // A game type the engine does not know still gets an event.
    std::string planType = plan != eventMap.end() ? plan->second
                                                  : std::to_string(static_cast<int32_t>(gameInfo.GameType));
    // A game without a road map reports 0 words.
    int32_t words = gameInfo.LearningRoadMap ? static_cast<int32_t>(gameInfo.LearningRoadMap->size()) : 0;

    using Platform::Json::Boxed;
    // The order here is the order in the text. CurrentProgress counts from zero, so a progress of
    // 2 is sent as group 3.
    extraMap = {
        {"mode_type", Boxed::Of(int32_t{300})},
        {"sub_mode_type", Boxed::Of(static_cast<int32_t>(settingManager.CurrentMode()))},
        {"plan_type", Boxed::Of(std::move(planType))},
        {"DailyPlanGroupCounts", Boxed::Of(gameInfo.DailyRounds)},
        {"CurrGroupNums", Boxed::Of(gameInfo.CurrentProgress + 1)},
        {"GroupWordsCount", Boxed::Of(words)},
        {"GroupHeartsCount", Boxed::Of(gameInfo.InitialStar)},
    };
    WriteExtraInfo();
    logTime = Helper::GetTimestampInMs();
}

void QvnEvent::SetExtraKeyValue(const std::string& key, Platform::Json::Boxed value) {
    // A value the writer refuses (NaN, an infinity) leaves the event as it was.
    for (auto& [k, v] : extraMap) {
        if (k == key) {
            // The new value must be in the list before writing, since the writer reads the list.
            // The old one is kept for the way back; a refused value left in place would make every
            // later write throw too.
            Platform::Json::Boxed previous = std::exchange(v, std::move(value));
            try {
                WriteExtraInfo();
            } catch (...) {
                v = std::move(previous);
                throw;
            }
            return;
        }
    }
    extraMap.emplace_back(key, std::move(value));
    try {
        WriteExtraInfo();
    } catch (...) {
        extraMap.pop_back();
        throw;
    }
}

// The member is assigned last, from a finished local writer, so a throw midway leaves the previous
// text whole. The rollback in SetExtraKeyValue depends on this and restores only the list.
void QvnEvent::WriteExtraInfo() {
    Platform::Json::Writer w;
    w.BeginObject();
    for (const auto& [key, value] : extraMap) {
        w.Key(key);
        value.WriteTo(w);
    }
    w.EndObject();
    extraInfo = w.Take();
}

}  // namespace Quovina::App::Study
