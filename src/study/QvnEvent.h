#pragma once
// The analytics event: the context of the current game in seven starting extras, the event's own
// extras after them, sent to the host as one JSON text of five keys.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bridge/records/WordGameRecords.h"
#include "platform/json/Json.h"

namespace Quovina::App::Study {

class SettingManager;

class QvnEvent {
public:
    std::string statGroup;
    std::string eventId;
    std::string extraInfo;  // the JSON text of extraMap
    int64_t logTime = 0;    // UTC milliseconds when built
    std::string productId;
    // In insertion order; each value writes itself with the JSON writer.
    std::vector<std::pair<std::string, Platform::Json::Boxed>> extraMap;
    std::map<UBridge::GameType, std::string> eventMap;

    // A game type outside the three known ones is named by its number in "plan_type".
    QvnEvent(std::string eventId, const SettingManager& settingManager, const UBridge::WordGameModel& gameInfo);

    // An existing key keeps its place and takes the new value; a new key goes at the end.
    void SetExtraKeyValue(const std::string& key, Platform::Json::Boxed value);
    template <class T>
    void SetExtraKeyValue(const std::string& key, T value) {
        SetExtraKeyValue(key, Platform::Json::Boxed::Of(std::move(value)));
    }
    void SetStatGroup(std::string group) { statGroup = std::move(group); }

    // The five keys in order, "extra_info" as an escaped string.
    std::string ToJson() const { return Platform::Json::Write(*this); }

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("stat_group", &QvnEvent::statGroup), Field("event_id", &QvnEvent::eventId),
                               Field("extra_info", &QvnEvent::extraInfo), Field("log_time", &QvnEvent::logTime),
                               Field("product_id", &QvnEvent::productId));
    }

private:
    void WriteExtraInfo();
};

}  // namespace Quovina::App::Study
