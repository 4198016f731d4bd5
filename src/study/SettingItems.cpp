/*
 * Turns stored setting text into typed items and back, and decides when an edit must flush the
 * page or finish the study. A constructor reads its key from the settings map through a
 * SettingText reader and starts with stored and pending value equal. ChangeValue replaces the
 * pending value only, UpdateSettings writes that pending value to a map, and the flush and finish
 * rules compare the two against the running game. Reading is lenient and falls back to defaults,
 * whereas ChangeValue throws on a wrong type. The reader of a class and its written form have to
 * match, or a saved value is lost on the next load.
 */
#include "study/SettingItems.h"

#include <charconv>
#include <optional>

#include "study/Context.h"
#include "study/Helper.h"
#include "study/StudyManager.h"

namespace Quovina::App::Study {

using UBridge::GameType;
using UBridge::QuestionType;

namespace {

constexpr std::string_view kWhite = " \t\n\v\f\r";

std::string_view Trim(std::string_view text) {
    size_t begin = text.find_first_not_of(kWhite);
    // Text of white space only has no first character to keep; without this return, npos would go
    // into the substr below.
    if (begin == std::string_view::npos) return {};
    size_t end = text.find_last_not_of(kWhite);
    return text.substr(begin, end - begin + 1);
}

// Gives no value for anything but the two words, so the caller can apply its default. " TRUE "
// reads as true, while "1" and "yes" give nothing.
std::optional<bool> ParseBool(std::string_view text) {
    text = Trim(text);
    // Only the first argument is lowered, and only for ASCII letters, so the second has to be
    // passed in lower case.
    auto equalsIgnoreCase = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            char c = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] - 'A' + 'a') : a[i];
            if (c != b[i]) return false;
        }
        return true;
    };
    if (equalsIgnoreCase(text, "true")) return true;
    if (equalsIgnoreCase(text, "false")) return false;
    return std::nullopt;
}

// The pointer leads into the map itself and is valid only while that entry exists. Null means a
// missing key, which callers can thus tell apart from an empty text.
const std::string* Find(const SettingsMap& settings, const std::string& key) {
    auto it = settings.find(key);
    return it == settings.end() ? nullptr : &it->second;
}

// The capitalised words are the stored form; ParseBool reads them back because it ignores case.
const char* BoolText(bool value) { return value ? "True" : "False"; }

GameType GameTypeOf(const StudyManager& manager) { return manager.RequireGameInfo().GameType; }

}  // namespace

namespace SettingText {

// Accepts a whole int32 with surrounding white space and an optional sign. " +12 " gives 12, while
// "12a", "" and "2147483648" give no value.
std::optional<int32_t> ParseInt(std::string_view text) {
    text = Trim(text);
    // from_chars takes a minus but no plus, so one plus is removed by hand. Without the check that
    // follows, "+-5" would then pass as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // All three tests are needed: from_chars reports success on "12a" and merely stops at the "a",
    // which only the end pointer reveals.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A missing key and an unreadable text both give the default, so bad stored data does not stop an
// item from being built.
int32_t ReadInt(const SettingsMap& settings, const std::string& key, int32_t defaultValue) {
    const std::string* text = Find(settings, key);
    if (!text) return defaultValue;
    return ParseInt(*text).value_or(defaultValue);
}

bool ReadBool(const SettingsMap& settings, const std::string& key, bool defaultValue) {
    const std::string* text = Find(settings, key);
    if (!text) return defaultValue;
    return ParseBool(*text).value_or(defaultValue);
}

bool ReadBoolWithLegacyDigits(const SettingsMap& settings, const std::string& key, bool defaultValue) {
    const std::string* text = Find(settings, key);
    if (!text) return defaultValue;
    // Older clients stored the image switches as "0" for on and "1" for off.
    if (*text == "0") return true;
    if (*text == "1") return false;
    return ParseBool(*text).value_or(defaultValue);
}

// The default applies to a missing key only. Any other stored text is off, including "", "True"
// and "Enable", since the comparison is exact.
bool ReadEnable(const SettingsMap& settings, const std::string& key, bool defaultValue) {
    const std::string* text = Find(settings, key);
    if (!text) return defaultValue;
    return *text == "enable";
}

// Reads numbers separated by '#'. "1#2" gives 1 and 2, and "#1##2" gives the same because empty
// parts are skipped. Order and duplicates are kept.
std::vector<int32_t> ReadIntList(const SettingsMap& settings, const std::string& key,
                                 const std::vector<int32_t>& defaultValues) {
    const std::string* text = Find(settings, key);
    if (!text) return defaultValues;
    std::vector<int32_t> values;
    std::string_view rest = *text;
    while (true) {
        size_t hash = rest.find('#');
        std::string_view part = rest.substr(0, hash);
        if (!part.empty()) {
            std::optional<int32_t> value = ParseInt(part);
            if (!value) {
                // One unreadable entry would otherwise fail every later preparation of a run.
                Helper::Log("Setting " + key + " has an unreadable value \"" + *text + "\", the default is used");
                // The whole list is dropped, not just the bad entry: "1#x" gives the defaults and
                // not a list with 1.
                return defaultValues;
            }
            values.push_back(*value);
        }
        // Tested after the part is handled, so the last entry, which has no '#' behind it, is
        // still read.
        if (hash == std::string_view::npos) break;
        rest.remove_prefix(hash + 1);
    }
    // An empty text or one made of '#' alone counts as no choice.
    return values.empty() ? defaultValues : values;
}

// The counterpart of ReadIntList. An empty list is written as "", which reads back as the
// defaults, so an empty choice does not survive a save and reload.
std::string WriteIntList(const std::vector<int32_t>& values) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += '#';
        text += std::to_string(values[i]);
    }
    return text;
}

}  // namespace SettingText

// Base kinds.

void BaseSwitchSettingItem::ChangeValue(const SettingValue& value) {
    // The variant must hold exactly a bool; an int 1 is refused rather than converted. The throw
    // comes before the assignment, so a refused value leaves the pending one untouched.
    const bool* b = std::get_if<bool>(&value);
    if (!b) throw SettingValueException("Value must be of type bool.");
    _newValue = *b;
}

void BaseSwitchSettingItem::UpdateSettings(SettingsMap& settings) const {
    // Writes the pending value and creates the entry if it is missing; the item's stored value
    // does not move.
    settings[_storeKey] = BoolText(_newValue);
}

void BaseSelectSettingItem::ChangeValue(const SettingValue& value) {
    const int32_t* i = std::get_if<int32_t>(&value);
    if (!i) throw SettingValueException("Value must be of type int.");
    // Any int32 is accepted here, with no check that it names an existing choice.
    _newValue = *i;
}

void BaseSelectSettingItem::UpdateSettings(SettingsMap& settings) const {
    settings[_storeKey] = std::to_string(_newValue);
}

void BaseMultiSelectSettingItem::ChangeValue(const SettingValue& value) {
    const auto* list = std::get_if<std::vector<int32_t>>(&value);
    if (!list) throw SettingValueException("Value must be of type ReviewType[].");
    // Copies the list as given, so empty lists, duplicates and unknown numbers are kept.
    _newValue = *list;
}

void BaseMultiSelectSettingItem::UpdateSettings(SettingsMap& settings) const {
    settings[_storeKey] = SettingText::WriteIntList(_newValue);
}

// Constructors: the store key is the prefix and the class's suffix; stored and pending start
// equal.

// The prefix, then the key: appended, as GCC 12 misreads an inlined prefix + key as overlapping.
static std::string JoinedKey(const std::string& prefix, std::string_view key) {
    std::string storeKey;
    storeKey.reserve(prefix.size() + key.size());
    storeKey.append(prefix).append(key);
    return storeKey;
}

// The order matters. The base builds _storeKey first, then the default is moved into its field,
// and only then does the reader run. It must be given DefaultField, because defaultValue has been
// moved from and a list could be empty by then.
#define QVN_SETTING_ITEM_CTOR(Class, Base, DefaultType, DefaultField, Reader)                                  \
    Class::Class(const SettingsMap& settings, DefaultType defaultValue, const std::string& prefixKey,        \
                 bool isGlobal, ModeType mode)                                                               \
        : Base(JoinedKey(prefixKey, Key), isGlobal, mode), DefaultField(std::move(defaultValue)) {             \
        Init(SettingText::Reader(settings, _storeKey, DefaultField));                                        \
    }

// The last argument picks the reader. Vibration and sound need ReadEnable, as they are saved as
// "enable" or "disable"; ReadBool cannot read either word and would return the default on every
// load.
QVN_SETTING_ITEM_CTOR(VibrationSettingItem, BaseSwitchSettingItem, bool, _defaultEnable, ReadEnable)
QVN_SETTING_ITEM_CTOR(SoundSettingItem, BaseSwitchSettingItem, bool, _defaultEnable, ReadEnable)
QVN_SETTING_ITEM_CTOR(OptionSettingItem, BaseSelectSettingItem, int32_t, _defaultValue, ReadInt)
QVN_SETTING_ITEM_CTOR(AccentSettingItem, BaseSelectSettingItem, int32_t, _defaultValue, ReadInt)
QVN_SETTING_ITEM_CTOR(ImageSettingItem, BaseSwitchSettingItem, bool, _defaultEnable, ReadBoolWithLegacyDigits)
QVN_SETTING_ITEM_CTOR(ReviewSettingItem, BaseMultiSelectSettingItem, std::vector<int32_t>, _defaultValues, ReadIntList)
QVN_SETTING_ITEM_CTOR(LearningSpellSettingItem, BaseSwitchSettingItem, bool, _defaultEnable, ReadBool)
QVN_SETTING_ITEM_CTOR(CakeSpellTypeSettingItem, BaseSelectSettingItem, int32_t, _defaultValue, ReadInt)
QVN_SETTING_ITEM_CTOR(ConvenientToListenSettingItem, BaseSwitchSettingItem, bool, _defaultEnable, ReadBool)
QVN_SETTING_ITEM_CTOR(ConvenientToSpeakSettingItem, BaseSwitchSettingItem, bool, _defaultEnable, ReadBool)
QVN_SETTING_ITEM_CTOR(RhythmUsePrevVersionSettingItem, BaseSwitchSettingItem, bool, _defaultEnable, ReadBool)
QVN_SETTING_ITEM_CTOR(ContextVideoSpeedSettingItem, BaseSelectSettingItem, int32_t, _defaultValue, ReadInt)
QVN_SETTING_ITEM_CTOR(SpellCorrectionMethodSettingItem, BaseSelectSettingItem, int32_t, _defaultValue, ReadInt)
QVN_SETTING_ITEM_CTOR(SpellCharacterSoundSettingItem, BaseSwitchSettingItem, bool, _defaultEnable, ReadBool)
QVN_SETTING_ITEM_CTOR(SpellAfterShownSettingItem, BaseSwitchSettingItem, bool, _defaultEnable, ReadBool)
QVN_SETTING_ITEM_CTOR(SpellExplainAfterIncorrectSettingItem, BaseSwitchSettingItem, bool, _defaultEnable, ReadBool)
QVN_SETTING_ITEM_CTOR(SentenceAccentSettingItem, BaseSelectSettingItem, int32_t, _defaultValue, ReadInt)
QVN_SETTING_ITEM_CTOR(PhoneticSymbolsSettingItem, BaseSelectSettingItem, int32_t, _defaultValue, ReadInt)
QVN_SETTING_ITEM_CTOR(StreakChallengeSettingItem, BaseSwitchSettingItem, bool, _defaultEnable, ReadBool)
QVN_SETTING_ITEM_CTOR(ShowPetSettingItem, BaseSwitchSettingItem, bool, _defaultEnable, ReadBool)
QVN_SETTING_ITEM_CTOR(DeepImageCollapsedSettingItem, BaseSwitchSettingItem, bool, _defaultEnable, ReadBoolWithLegacyDigits)

#undef QVN_SETTING_ITEM_CTOR

// Write forms that differ from the base kind's.

void VibrationSettingItem::UpdateSettings(SettingsMap& settings) const {
    // The words ReadEnable expects. The "True" of the base kind would be read back as off.
    settings[_storeKey] = _newValue ? "enable" : "disable";
}

void SoundSettingItem::UpdateSettings(SettingsMap& settings) const {
    settings[_storeKey] = _newValue ? "enable" : "disable";
}

// Flush and finish rules. Each asks whether the value changed first, so an unchanged item
// answers without needing a started run.

bool ConvenientToListenSettingItem::ShouldFlushPage(const StudyManager& manager) const {
    if (!Changed() || GameTypeOf(manager) != GameType::NewLearning) return false;
    const Context& context = manager.RequireContext();
    // True from the last question on. With 3 questions the limit is 2, so rounds 0 and 1 give
    // false and round 2 gives true. The cast comes before the subtraction because an empty list
    // would otherwise wrap to a huge unsigned number.
    return context.CurrentRound >= static_cast<int32_t>(context.Questions.size()) - 1;
}

bool ConvenientToSpeakSettingItem::ShouldFlushPage(const StudyManager& manager) const {
    if (!Changed() || GameTypeOf(manager) != GameType::NewLearning) return false;
    const Context& context = manager.RequireContext();
    return context.CurrentRound >= static_cast<int32_t>(context.Questions.size()) - 1;
}

bool RhythmUsePrevVersionSettingItem::ShouldFlushPage(const StudyManager& manager) const {
    if (!Changed() || GameTypeOf(manager) != GameType::NewLearning) return false;
    // In round 0 the switch needs no flush; any later round does.
    return manager.RequireContext().CurrentRound != 0;
}

// Unlike its neighbours, this rule does not look at the game type; the question on screen decides.
bool CakeSpellTypeSettingItem::ShouldFlushPage(const StudyManager& manager) const {
    if (!Changed()) return false;
    const Context& context = manager.RequireContext();
    int32_t round = context.CurrentRound;
    // The round can lie outside the list, for instance equal to its size, and must be ruled out
    // before it is used as an index.
    if (round < 0 || round >= static_cast<int32_t>(context.Questions.size())) return false;
    QuestionType question = context.Questions[static_cast<size_t>(round)];
    return question == QuestionType::CAKE_FULL_SPELL || question == QuestionType::CAKE_PARTIAL_SPELL;
}

bool SpellCorrectionMethodSettingItem::ShouldFlushPage(const StudyManager& manager) const {
    // Flushes in spelling and review games, the reverse of the learning-only rules above.
    return Changed() && GameTypeOf(manager) != GameType::NewLearning;
}

bool LearningSpellSettingItem::ShouldFinishStudy(const StudyManager& manager) const {
    // Only turning the switch off during a spelling game finishes the study; turning it on never
    // does.
    return _value && !_newValue && GameTypeOf(manager) == GameType::NewLearnSpelling;
}

bool ReviewSettingItem::ShouldFlushPage(const StudyManager& manager) const {
    // The game type is read before the values are compared, so this rule needs the game info even
    // for an unchanged item.
    if (GameTypeOf(manager) != GameType::Review) return false;
    constexpr int32_t mean = static_cast<int32_t>(ReviewType::Mean);
    constexpr int32_t spell = static_cast<int32_t>(ReviewType::Spell);
    const std::vector<int32_t>& stored = _value;
    const std::vector<int32_t>& pending = _newValue;
    // One of two review kinds was removed. Going from mean and spell to mean alone flushes in
    // round 1 but not in round 0; going to spell alone flushes in round 0 but not in round 1.
    if (stored.size() == 2 && pending.size() == 1) {
        int32_t round = manager.RequireContext().CurrentRound;
        return pending[0] == mean ? round == 1 : round == 0;
    }
    // Adding a second kind flushes only if spell was the single one before; from mean alone the
    // page stays, whatever the round.
    if (stored.size() == 1 && pending.size() == 2) return stored[0] == spell;
    // Swapping the single kind flushes in both directions. Equal values, unknown numbers and other
    // list sizes fall through to false, so two kinds in a new order do not flush.
    if (stored.size() == 1 && pending.size() == 1) {
        if (stored[0] == spell) return pending[0] == mean;
        if (stored[0] == mean) return pending[0] == spell;
    }
    return false;
}

bool ReviewSettingItem::ShouldFinishStudy(const StudyManager& manager) const {
    if (GameTypeOf(manager) != GameType::Review) return false;
    // Removing spell in round 1 leaves nothing further to review. ShouldFlushPage is true in this
    // same case, so both answers can hold at once. The context is requested last, only after the
    // lists match.
    return _value.size() == 2 && _newValue.size() == 1 &&
           _newValue[0] == static_cast<int32_t>(ReviewType::Mean) && manager.RequireContext().CurrentRound == 1;
}

}  // namespace Quovina::App::Study
