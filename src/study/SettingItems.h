#pragma once
// Setting items: each owns one key of the host's settings map, reads its text once when built,
// keeps a stored and a pending value, writes the pending value back as text and tells whether a
// committed change needs the quiz page rebuilt or the run finished.
//
// The keys and text forms are shared with the host, which keeps the map between runs.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/base/Exception.h"
#include "platform/base/OrderedMap.h"
#include "platform/json/EnumNames.h"
#include "study/ModeType.h"

namespace Quovina::App::Study {

class StudyManager;

// The host's settings map, kept in the order received: it is written back and logged whole.
using SettingsMap = Platform::OrderedMap<std::string, std::string>;

enum class SettingItemType : int32_t {
    VibrationSettingItem = 0,
    SoundSettingItem = 1,
    OptionSettingItem = 2,
    AccentSettingItem = 3,
    ImageSettingItem = 4,
    ReviewSettingItem = 5,
    LearningSpellSettingItem = 6,
    CakeSpellTypeSettingItem = 7,
    CakeLearningReviewSpellSettingItem = 8,
    ConvenientToListenSettingItem = 9,
    ConvenientToSpeakSettingItem = 10,
    RhythmUsePrevVersionSettingItem = 11,
    ContextVideoSpeedSettingItem = 12,
    SpellCorrectionMethodSettingItem = 13,
    SpellCharacterSoundSettingItem = 14,
    SpellAfterShownSettingItem = 15,
    SpellExplainAfterIncorrectSettingItem = 16,
    SentenceAccentSettingItem = 17,
    PhoneticSymbolsSettingItem = 18,
    StreakChallengeSettingItem = 19,
    ShowPetSettingItem = 20,
    DeepImageCollapsedSettingItem = 21,
    Unknown = 22,
};
QVN_JSON_ENUM_NAMES(SettingItemType, VibrationSettingItem, SoundSettingItem, OptionSettingItem, AccentSettingItem,
                    ImageSettingItem, ReviewSettingItem, LearningSpellSettingItem, CakeSpellTypeSettingItem,
                    CakeLearningReviewSpellSettingItem, ConvenientToListenSettingItem,
                    ConvenientToSpeakSettingItem, RhythmUsePrevVersionSettingItem, ContextVideoSpeedSettingItem,
                    SpellCorrectionMethodSettingItem, SpellCharacterSoundSettingItem, SpellAfterShownSettingItem,
                    SpellExplainAfterIncorrectSettingItem, SentenceAccentSettingItem, PhoneticSymbolsSettingItem,
                    StreakChallengeSettingItem, ShowPetSettingItem, DeepImageCollapsedSettingItem, Unknown);

enum class SettingItemValueType : int32_t { Switch = 0, Select = 1, MultiSelect = 2 };
QVN_JSON_ENUM_NAMES(SettingItemValueType, Switch, Select, MultiSelect);

enum class AccentType : int32_t { British = 0, American = 1 };
QVN_JSON_ENUM_NAMES(AccentType, British, American);

enum class OptionType : int32_t { Random = 0, Similar = 1 };
QVN_JSON_ENUM_NAMES(OptionType, Random, Similar);

enum class VideoSpeedType : int32_t { Normal = 0, Slow = 1 };
QVN_JSON_ENUM_NAMES(VideoSpeedType, Normal, Slow);

// A setting's value as it crosses the panel: nothing, a switch, a select value or a review list.
using SettingValue = std::variant<std::monostate, bool, int32_t, std::vector<int32_t>>;

// A value of the wrong kind for the item; the refused parameter is always "value".
class SettingValueException : public Platform::ArgumentException {
public:
    explicit SettingValueException(std::string message) : ArgumentException(std::move(message)) {}
    std::string_view ParamName() const noexcept { return "value"; }
};

class ISettingItem {
public:
    virtual ~ISettingItem() = default;

    virtual const std::string& StoreKey() const = 0;
    // The pending value.
    virtual SettingValue Value() const = 0;
    // The stored value: as read at creation or last saved.
    virtual SettingValue OriginValue() const = 0;
    virtual SettingItemValueType ItemValueType() const = 0;
    virtual SettingItemType ItemType() const = 0;
    virtual bool IsGlobal() const = 0;
    virtual ModeType Mode() const = 0;
    // Sets the pending value; throws SettingValueException for a value of another kind.
    virtual void ChangeValue(const SettingValue& value) = 0;
    virtual void ChangeStoreKey(std::string key) = 0;
    virtual void ChangeIsGlobal(bool isGlobal) = 0;
    // Writes the pending value under the store key, adding or replacing the entry.
    virtual void UpdateSettings(SettingsMap& settings) const = 0;
    virtual void Save() = 0;
    // Both compare the stored value with the pending one, so they are asked before Save.
    virtual bool ShouldFlushPage(const StudyManager& manager) const = 0;
    virtual bool ShouldFinishStudy(const StudyManager& manager) const = 0;
    virtual void Reset() = 0;
};

// The stored-text readers shared by the items. Each gives the default for an absent key or a
// text it does not accept.
namespace SettingText {
// The integer of a decimal text with optional sign and surrounding white space.
std::optional<int32_t> ParseInt(std::string_view text);
// A decimal 32-bit integer, optional sign, surrounding white space allowed.
int32_t ReadInt(const SettingsMap& settings, const std::string& key, int32_t defaultValue);
// "True" or "False" in any letter case, surrounding white space allowed.
bool ReadBool(const SettingsMap& settings, const std::string& key, bool defaultValue);
// The older image form first: exactly "0" is on and exactly "1" is off; then ReadBool.
bool ReadBoolWithLegacyDigits(const SettingsMap& settings, const std::string& key, bool defaultValue);
// On exactly for "enable"; any other present text is off.
bool ReadEnable(const SettingsMap& settings, const std::string& key, bool defaultValue);
// Integers joined by "#", empty parts dropped. An empty result, or any part that is not an
// integer, gives the default.
std::vector<int32_t> ReadIntList(const SettingsMap& settings, const std::string& key,
                                 const std::vector<int32_t>& defaultValues);
std::string WriteIntList(const std::vector<int32_t>& values);
}  // namespace SettingText

// The plumbing every item shares: its store key, scope and mode, the stored value and the
// pending one the panel edits until Save or Reset.
template <class V, SettingItemValueType K>
class ValueSettingItem : public ISettingItem {
public:
    const std::string& StoreKey() const override { return _storeKey; }
    SettingValue Value() const override { return _newValue; }
    SettingValue OriginValue() const override { return _value; }
    SettingItemValueType ItemValueType() const override { return K; }
    SettingItemType ItemType() const override { return SettingItemType::Unknown; }
    bool IsGlobal() const override { return _isGlobal; }
    ModeType Mode() const override { return _mode; }
    void ChangeStoreKey(std::string key) override { _storeKey = std::move(key); }
    void ChangeIsGlobal(bool isGlobal) override { _isGlobal = isGlobal; }
    void Save() override { _value = _newValue; }
    bool ShouldFlushPage(const StudyManager&) const override { return false; }
    bool ShouldFinishStudy(const StudyManager&) const override { return false; }
    void Reset() override { _newValue = _value; }

protected:
    ValueSettingItem(std::string storeKey, bool isGlobal, ModeType mode)
        : _storeKey(std::move(storeKey)), _isGlobal(isGlobal), _mode(mode) {}
    void Init(V value) {
        _value = value;
        _newValue = std::move(value);
    }
    bool Changed() const { return _value != _newValue; }

    V _value{};
    V _newValue{};
    std::string _storeKey;
    bool _isGlobal;
    ModeType _mode;
};

class BaseSwitchSettingItem : public ValueSettingItem<bool, SettingItemValueType::Switch> {
public:
    void ChangeValue(const SettingValue& value) override;
    void UpdateSettings(SettingsMap& settings) const override;

protected:
    using ValueSettingItem::ValueSettingItem;
};

class BaseSelectSettingItem : public ValueSettingItem<int32_t, SettingItemValueType::Select> {
public:
    void ChangeValue(const SettingValue& value) override;
    void UpdateSettings(SettingsMap& settings) const override;

protected:
    using ValueSettingItem::ValueSettingItem;
};

class BaseMultiSelectSettingItem : public ValueSettingItem<std::vector<int32_t>, SettingItemValueType::MultiSelect> {
public:
    void ChangeValue(const SettingValue& value) override;
    void UpdateSettings(SettingsMap& settings) const override;

protected:
    using ValueSettingItem::ValueSettingItem;
};

// Declares a concrete item: its key suffix, its kind and a constructor that reads the stored
// text by the given rule. Flush and finish rules are added by the classes that have them.
#define QVN_SETTING_ITEM_BODY(Class, KeyText, DefaultType, DefaultField)                        \
public:                                                                                               \
    static constexpr std::string_view Key = KeyText;                                                  \
    Class(const SettingsMap& settings, DefaultType defaultValue, const std::string& prefixKey,        \
          bool isGlobal, ModeType mode);                                                              \
    SettingItemType ItemType() const override { return SettingItemType::Class; }                      \
                                                                                                      \
private:                                                                                              \
    DefaultType DefaultField;                                                                         \
                                                                                                      \
public:

class VibrationSettingItem : public BaseSwitchSettingItem {
    QVN_SETTING_ITEM_BODY(VibrationSettingItem, "app_vibration_enable", bool, _defaultEnable)
    void UpdateSettings(SettingsMap& settings) const override;
};

class SoundSettingItem : public BaseSwitchSettingItem {
    QVN_SETTING_ITEM_BODY(SoundSettingItem, "app_sound_effect", bool, _defaultEnable)
    void UpdateSettings(SettingsMap& settings) const override;
};

class OptionSettingItem : public BaseSelectSettingItem {
    QVN_SETTING_ITEM_BODY(OptionSettingItem, "option", int32_t, _defaultValue)
};

class AccentSettingItem : public BaseSelectSettingItem {
    QVN_SETTING_ITEM_BODY(AccentSettingItem, "accent", int32_t, _defaultValue)
};

class ImageSettingItem : public BaseSwitchSettingItem {
    QVN_SETTING_ITEM_BODY(ImageSettingItem, "image", bool, _defaultEnable)
};

class ReviewSettingItem : public BaseMultiSelectSettingItem {
    QVN_SETTING_ITEM_BODY(ReviewSettingItem, "reviews", std::vector<int32_t>,
                          _defaultValues)
    bool ShouldFlushPage(const StudyManager& manager) const override;
    bool ShouldFinishStudy(const StudyManager& manager) const override;
};

class LearningSpellSettingItem : public BaseSwitchSettingItem {
    QVN_SETTING_ITEM_BODY(LearningSpellSettingItem, "learningSpell", bool, _defaultEnable)
    bool ShouldFinishStudy(const StudyManager& manager) const override;
};

class CakeSpellTypeSettingItem : public BaseSelectSettingItem {
    QVN_SETTING_ITEM_BODY(CakeSpellTypeSettingItem, "spellType", int32_t, _defaultValue)
    bool ShouldFlushPage(const StudyManager& manager) const override;
};

class ConvenientToListenSettingItem : public BaseSwitchSettingItem {
    QVN_SETTING_ITEM_BODY(ConvenientToListenSettingItem, "convenientToListen", bool,
                          _defaultEnable)
    bool ShouldFlushPage(const StudyManager& manager) const override;
};

class ConvenientToSpeakSettingItem : public BaseSwitchSettingItem {
    QVN_SETTING_ITEM_BODY(ConvenientToSpeakSettingItem, "convenientToSpeak", bool,
                          _defaultEnable)
    bool ShouldFlushPage(const StudyManager& manager) const override;
};

class RhythmUsePrevVersionSettingItem : public BaseSwitchSettingItem {
    QVN_SETTING_ITEM_BODY(RhythmUsePrevVersionSettingItem, "usePrevVersion", bool,
                          _defaultEnable)
    bool ShouldFlushPage(const StudyManager& manager) const override;
};

class ContextVideoSpeedSettingItem : public BaseSelectSettingItem {
    QVN_SETTING_ITEM_BODY(ContextVideoSpeedSettingItem, "videoSpeed", int32_t, _defaultValue)
};

class SpellCorrectionMethodSettingItem : public BaseSelectSettingItem {
    QVN_SETTING_ITEM_BODY(SpellCorrectionMethodSettingItem, "spellCorrectionMethod", int32_t,
                          _defaultValue)
    bool ShouldFlushPage(const StudyManager& manager) const override;
};

class SpellCharacterSoundSettingItem : public BaseSwitchSettingItem {
    QVN_SETTING_ITEM_BODY(SpellCharacterSoundSettingItem, "spellCharacterSound", bool,
                          _defaultEnable)
};

class SpellAfterShownSettingItem : public BaseSwitchSettingItem {
    QVN_SETTING_ITEM_BODY(SpellAfterShownSettingItem, "spellAfterShown", bool, _defaultEnable)
};

class SpellExplainAfterIncorrectSettingItem : public BaseSwitchSettingItem {
    QVN_SETTING_ITEM_BODY(SpellExplainAfterIncorrectSettingItem, "spellExplainAfterIncorrect",
                          bool, _defaultEnable)
};

class SentenceAccentSettingItem : public BaseSelectSettingItem {
    QVN_SETTING_ITEM_BODY(SentenceAccentSettingItem, "sentenceAccent", int32_t, _defaultValue)
};

class PhoneticSymbolsSettingItem : public BaseSelectSettingItem {
    QVN_SETTING_ITEM_BODY(PhoneticSymbolsSettingItem, "phoneticSymbols", int32_t,
                          _defaultValue)
};

class StreakChallengeSettingItem : public BaseSwitchSettingItem {
    QVN_SETTING_ITEM_BODY(StreakChallengeSettingItem, "streakChallenge", bool, _defaultEnable)
};

class ShowPetSettingItem : public BaseSwitchSettingItem {
    QVN_SETTING_ITEM_BODY(ShowPetSettingItem, "showPet", bool, _defaultEnable)
};

class DeepImageCollapsedSettingItem : public BaseSwitchSettingItem {
    QVN_SETTING_ITEM_BODY(DeepImageCollapsedSettingItem, "deepImageCollapsed", bool,
                          _defaultEnable)
};

#undef QVN_SETTING_ITEM_BODY

}  // namespace Quovina::App::Study
