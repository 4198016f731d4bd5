/*
 * Decides which setting items a study mode shows, and in what order. CreateSettingBuilder picks
 * the builder for a mode; constructors make the items a mode keeps for itself, and the Build
 * methods mix these with shared items looked up by type in the global map. The lists hold shared
 * pointers, so one item object can stand in several lists. Every global item a list names must be
 * in the map, or the build throws. Quiz lists also depend on the kind of game being played, so
 * they have to be built again when that changes.
 */
#include "study/SettingBuilders.h"

#include <string>

#include "platform/json/EnumNames.h"
#include "study/ModeUtility.h"
#include "study/StudyManager.h"

namespace Quovina::App::Study {

using UBridge::GameType;
using T = SettingItemType;

namespace {

// Start value of Cake's own review item: both review types, as the integers the item takes.
std::vector<int32_t> DefaultReviews() {
    return {static_cast<int32_t>(ReviewType::Mean), static_cast<int32_t>(ReviewType::Spell)};
}

// Takes the list by value and appends to that copy, which lets a caller pass the result of Globals
// directly. The item objects themselves are shared, not copied.
SettingItemList Concat(SettingItemList list, std::initializer_list<std::shared_ptr<ISettingItem>> more) {
    list.insert(list.end(), more);
    return list;
}

}  // namespace

// Uses find, not operator[], which would need a mutable map and would insert a null item for a
// missing type. A missing type throws with its enum name in the message, so callers never have to
// test the result for null.
std::shared_ptr<ISettingItem> SettingBuilderBase::Global(SettingItemType type) const {
    auto it = _globalItems.find(type);
    if (it == _globalItems.end()) {
        throw Platform::KeyNotFoundException("The given key '" + Platform::Json::EnumToString(type) +
                                             "' was not present in the dictionary.");
    }
    return it->second;
}

// Keeps the order of the types given, which is the order of the resulting list. One missing type
// fails the whole list; there is no partial result.
SettingItemList SettingBuilderBase::Globals(std::initializer_list<SettingItemType> types) const {
    SettingItemList list;
    for (SettingItemType type : types) list.push_back(Global(type));
    return list;
}

// Asked from the manager on every call and not stored, so a builder that outlives a change of game
// still answers for the current one.
GameType SettingBuilderBase::CurrentGameType() const { return _manager.RequireGameInfo().GameType; }

// The standard list without the image item.
SettingItemList SettingBuilderBase::CakeOtherItems() const {
    return Globals({T::SoundSettingItem, T::VibrationSettingItem, T::StreakChallengeSettingItem, T::ShowPetSettingItem});
}

// Shared by the Picture, Context, Rhythm and Professional builders; a change here reaches all
// four.
SettingItemList SettingBuilderBase::StandardOtherItems() const {
    return Globals({T::ImageSettingItem, T::SoundSettingItem, T::VibrationSettingItem, T::StreakChallengeSettingItem,
                    T::ShowPetSettingItem});
}

// Picture

SettingItemList PictureBuilder::BuildQuizSettingItems() const {
    // The two lists differ only in the first item: a review offers the review types, any other
    // game the learning spell setting.
    if (IsReviewGame()) return Globals({T::ReviewSettingItem, T::OptionSettingItem, T::AccentSettingItem});
    return Globals({T::LearningSpellSettingItem, T::OptionSettingItem, T::AccentSettingItem});
}

SettingItemList PictureBuilder::BuildOtherSettingItems() const { return StandardOtherItems(); }

// Deep

DeepBuilder::DeepBuilder(const SettingsMap& settings, const StudyManager& manager, const GlobalItemMap& globalItems)
    : SettingBuilderBase(manager, globalItems),
      _deepImageCollapsedItem(std::make_shared<DeepImageCollapsedSettingItem>(
          settings, false, ModeUtility::GetModeName(ModeType::Deep), false, ModeType::Deep)) {}

// Deep puts the image, sound, vibration, streak and pet items into the quiz list itself, where the
// other builders here leave them to BuildOtherSettingItems. It switches on the exact game type, so
// unlike them it refuses types it does not know. Its own collapsed-image item always comes last.
SettingItemList DeepBuilder::BuildQuizSettingItems() const {
    GameType gameType = CurrentGameType();
    // Needed only as the argument of CheckInCardSpellGroup; what the call leaves in it is not read
    // here.
    std::string group;
    switch (gameType) {
        case GameType::NewLearnSpelling:
            // Inside the group the list carries four extra spelling items and has neither the
            // listening nor the option item.
            if (_manager.CheckInCardSpellGroup(group)) {
                return Concat(Globals({T::LearningSpellSettingItem, T::AccentSettingItem,
                                       T::SpellCorrectionMethodSettingItem, T::SpellCharacterSoundSettingItem,
                                       T::SpellAfterShownSettingItem, T::SpellExplainAfterIncorrectSettingItem,
                                       T::ImageSettingItem, T::SoundSettingItem, T::VibrationSettingItem,
                                       T::StreakChallengeSettingItem, T::ShowPetSettingItem}),
                              {_deepImageCollapsedItem});
            }
            // A spelling run outside the group gets the same list as ordinary new learning. Moving
            // the NewLearning case away from here would break that.
            [[fallthrough]];
        case GameType::NewLearning:
            return Concat(Globals({T::ConvenientToListenSettingItem, T::LearningSpellSettingItem, T::OptionSettingItem,
                                   T::AccentSettingItem, T::ImageSettingItem, T::SoundSettingItem,
                                   T::VibrationSettingItem, T::StreakChallengeSettingItem, T::ShowPetSettingItem}),
                          {_deepImageCollapsedItem});
        case GameType::Review:
            // Here the group only adds: the four spelling items go between image and sound, and
            // the rest equals the list below, option item included.
            if (_manager.CheckInCardSpellGroup(group)) {
                return Concat(Globals({T::ReviewSettingItem, T::OptionSettingItem, T::AccentSettingItem,
                                       T::ImageSettingItem, T::SpellCorrectionMethodSettingItem,
                                       T::SpellCharacterSoundSettingItem, T::SpellAfterShownSettingItem,
                                       T::SpellExplainAfterIncorrectSettingItem, T::SoundSettingItem,
                                       T::VibrationSettingItem, T::StreakChallengeSettingItem,
                                       T::ShowPetSettingItem}),
                              {_deepImageCollapsedItem});
            }
            return Concat(Globals({T::ReviewSettingItem, T::OptionSettingItem, T::AccentSettingItem,
                                   T::ImageSettingItem, T::SoundSettingItem, T::VibrationSettingItem,
                                   T::StreakChallengeSettingItem, T::ShowPetSettingItem}),
                          {_deepImageCollapsedItem});
    }
    // Reached by every game type without a case above, since the switch has no default.
    throw Platform::ArgumentException("Invalid game type");
}

// Context

ContextBuilder::ContextBuilder(const SettingsMap& settings, const StudyManager& manager,
                               const GlobalItemMap& globalItems)
    : SettingBuilderBase(manager, globalItems),
      _speedItem(std::make_shared<ContextVideoSpeedSettingItem>(
          settings, static_cast<int32_t>(VideoSpeedType::Normal), ModeUtility::GetModeName(ModeType::Context), false,
          ModeType::Context)) {}

SettingItemList ContextBuilder::BuildQuizSettingItems() const {
    // A review drops the listening and the video speed items along with the learning spell
    // setting.
    if (IsReviewGame()) return Globals({T::ReviewSettingItem, T::OptionSettingItem, T::AccentSettingItem});
    // Written out item by item because the mode's own speed item sits between global ones, while
    // Globals accepts types only. The speed item is made once in the constructor, so repeated
    // builds return the same object.
    return {Global(T::ConvenientToListenSettingItem), Global(T::LearningSpellSettingItem), _speedItem,
            Global(T::OptionSettingItem), Global(T::AccentSettingItem)};
}

SettingItemList ContextBuilder::BuildOtherSettingItems() const { return StandardOtherItems(); }

// Rhythm

RhythmBuilder::RhythmBuilder(const SettingsMap& settings, const StudyManager& manager, const GlobalItemMap& globalItems)
    : SettingBuilderBase(manager, globalItems),
      _usePrevVersionItem(std::make_shared<RhythmUsePrevVersionSettingItem>(
          settings, false, ModeUtility::GetModeName(ModeType::Rhythm), false, ModeType::Rhythm)) {}

SettingItemList RhythmBuilder::BuildQuizSettingItems() const {
    // The previous-version choice is offered only outside reviews.
    if (IsReviewGame()) return Globals({T::ReviewSettingItem, T::OptionSettingItem, T::AccentSettingItem});
    return {_usePrevVersionItem, Global(T::LearningSpellSettingItem), Global(T::OptionSettingItem),
            Global(T::AccentSettingItem)};
}

SettingItemList RhythmBuilder::BuildOtherSettingItems() const { return StandardOtherItems(); }

// Professional

SettingItemList ProfessionalBuilder::BuildQuizSettingItems() const {
    if (IsReviewGame()) return Globals({T::ReviewSettingItem, T::OptionSettingItem, T::AccentSettingItem});
    // The Picture learning list with the listening item put in front.
    return Globals({T::ConvenientToListenSettingItem, T::LearningSpellSettingItem, T::OptionSettingItem,
                    T::AccentSettingItem});
}

SettingItemList ProfessionalBuilder::BuildOtherSettingItems() const { return StandardOtherItems(); }

// MinorJapanese: its own option item is marked global although its key carries the mode prefix.

MinorJapaneseBuilder::MinorJapaneseBuilder(const SettingsMap& settings, const StudyManager& manager,
                                           const GlobalItemMap& globalItems)
    : SettingBuilderBase(manager, globalItems),
      _optionItem(std::make_shared<OptionSettingItem>(settings, static_cast<int32_t>(OptionType::Random),
                                                      ModeUtility::GetModeName(ModeType::MinorJapanese), true,
                                                      ModeType::Unknown)),
      _sentenceAccentItem(std::make_shared<SentenceAccentSettingItem>(
          settings, 1, ModeUtility::GetModeName(ModeType::MinorJapanese), false, ModeType::MinorJapanese)) {}

// Uses the mode's own option item in both lists; the global option item must not be added as well,
// or the choice would appear twice. There is no accent item here, as the sentence accent goes into
// the other list.
SettingItemList MinorJapaneseBuilder::BuildQuizSettingItems() const {
    if (IsReviewGame()) return {Global(T::ReviewSettingItem), _optionItem};
    return {Global(T::ConvenientToListenSettingItem), Global(T::LearningSpellSettingItem), _optionItem};
}

// The standard order with the sentence accent put between vibration and streak.
SettingItemList MinorJapaneseBuilder::BuildOtherSettingItems() const {
    return {Global(T::ImageSettingItem), Global(T::SoundSettingItem), Global(T::VibrationSettingItem),
            _sentenceAccentItem, Global(T::StreakChallengeSettingItem), Global(T::ShowPetSettingItem)};
}

// The other language modes.

MinorLanguageBuilder::MinorLanguageBuilder(const SettingsMap& settings, const StudyManager& manager,
                                           const GlobalItemMap& globalItems, ModeType mode, ModeType keyPrefixMode)
    : SettingBuilderBase(manager, globalItems),
      _sentenceAccentItem(std::make_shared<SentenceAccentSettingItem>(
          settings, 1, ModeUtility::GetModeName(keyPrefixMode), false, mode)) {}

// Differs from MinorJapanese in taking the global option item, so these languages share that
// setting with the modes that also use it.
SettingItemList MinorLanguageBuilder::BuildQuizSettingItems() const {
    if (IsReviewGame()) return Globals({T::ReviewSettingItem, T::OptionSettingItem});
    return Globals({T::ConvenientToListenSettingItem, T::LearningSpellSettingItem, T::OptionSettingItem});
}

// Same layout as MinorJapanese, but the sentence accent item is the one built for the mode passed
// to the constructor.
SettingItemList MinorLanguageBuilder::BuildOtherSettingItems() const {
    return {Global(T::ImageSettingItem), Global(T::SoundSettingItem), Global(T::VibrationSettingItem),
            _sentenceAccentItem, Global(T::StreakChallengeSettingItem), Global(T::ShowPetSettingItem)};
}

// The last two arguments are the mode the sentence accent item belongs to and the mode whose name
// prefixes its key. For French they are the same.
MinorFranceBuilder::MinorFranceBuilder(const SettingsMap& settings, const StudyManager& manager,
                                       const GlobalItemMap& globalItems)
    : MinorLanguageBuilder(settings, manager, globalItems, ModeType::MinorFrance, ModeType::MinorFrance) {}

MinorSpanishBuilder::MinorSpanishBuilder(const SettingsMap& settings, const StudyManager& manager,
                                         const GlobalItemMap& globalItems)
    : MinorLanguageBuilder(settings, manager, globalItems, ModeType::MinorSpanish, ModeType::MinorSpanish) {}

MinorKoreanBuilder::MinorKoreanBuilder(const SettingsMap& settings, const StudyManager& manager,
                                       const GlobalItemMap& globalItems)
    : MinorLanguageBuilder(settings, manager, globalItems, ModeType::MinorKorean, ModeType::MinorKorean) {}

// The item belongs to MinorGerman, but its key takes the MinorFrance name. Passing another prefix
// mode would change the key, and a value stored under the present one would no longer be found.
MinorGermanBuilder::MinorGermanBuilder(const SettingsMap& settings, const StudyManager& manager,
                                       const GlobalItemMap& globalItems)
    : MinorLanguageBuilder(settings, manager, globalItems, ModeType::MinorGerman, ModeType::MinorFrance) {}

// Key prefix from MinorFrance, as for German.
MinorRussianBuilder::MinorRussianBuilder(const SettingsMap& settings, const StudyManager& manager,
                                         const GlobalItemMap& globalItems)
    : MinorLanguageBuilder(settings, manager, globalItems, ModeType::MinorRussian, ModeType::MinorFrance) {}

MinorItalianBuilder::MinorItalianBuilder(const SettingsMap& settings, const StudyManager& manager,
                                         const GlobalItemMap& globalItems)
    : MinorLanguageBuilder(settings, manager, globalItems, ModeType::MinorItalian, ModeType::MinorItalian) {}

// Both of this mode's own items, the inherited sentence accent and the phonetic symbols, take the
// MinorFrance name for their keys while belonging to MinorCantonese. The two prefixes are set
// separately, one through the base constructor and one in the item itself, so a change to one does
// not carry over to the other.
MinorCantoneseBuilder::MinorCantoneseBuilder(const SettingsMap& settings, const StudyManager& manager,
                                             const GlobalItemMap& globalItems)
    : MinorLanguageBuilder(settings, manager, globalItems, ModeType::MinorCantonese, ModeType::MinorFrance),
      _phoneticSymbolsItem(std::make_shared<PhoneticSymbolsSettingItem>(
          settings, 1, ModeUtility::GetModeName(ModeType::MinorFrance), false, ModeType::MinorCantonese)) {}

// Replaces the base list instead of appending to it, because the phonetic symbols item belongs in
// the middle, right after the sentence accent. An item added to the base list therefore has to be
// added here too.
SettingItemList MinorCantoneseBuilder::BuildOtherSettingItems() const {
    return {Global(T::ImageSettingItem),
            Global(T::SoundSettingItem),
            Global(T::VibrationSettingItem),
            _sentenceAccentItem,
            _phoneticSymbolsItem,
            Global(T::StreakChallengeSettingItem),
            Global(T::ShowPetSettingItem)};
}

// Cake

CakeBuilder::CakeBuilder(const SettingsMap& settings, const StudyManager& manager, const GlobalItemMap& globalItems)
    : SettingBuilderBase(manager, globalItems),
      _speakItem(std::make_shared<ConvenientToSpeakSettingItem>(settings, true, ModeUtility::GetModeName(ModeType::Cake),
                                                                false, ModeType::Cake)),
      _spellTypeItem(std::make_shared<CakeSpellTypeSettingItem>(settings, static_cast<int32_t>(CakeSpellType::Syllable),
                                                                ModeUtility::GetModeName(ModeType::Cake), false,
                                                                ModeType::Cake)),
      _reviewItem(std::make_shared<ReviewSettingItem>(settings, DefaultReviews(),
                                                      ModeUtility::GetModeName(ModeType::Cake), false, ModeType::Cake)),
      _accentItem(std::make_shared<AccentSettingItem>(settings, static_cast<int32_t>(AccentType::British),
                                                      ModeUtility::GetModeName(ModeType::Cake), false,
                                                      ModeType::Cake)) {}

SettingItemList CakeBuilder::BuildQuizSettingItems() const {
    // Cake uses its own accent and review items, not the global ones, so its choices stay apart
    // from those of other modes. The spell type item is in both lists, the speak item only outside
    // reviews.
    if (IsReviewGame()) return {_accentItem, _reviewItem, _spellTypeItem};
    // The learning spell setting is the one global item in this list.
    return {_speakItem, Global(T::LearningSpellSettingItem), _spellTypeItem, _accentItem};
}

SettingItemList CakeBuilder::BuildOtherSettingItems() const {
    // No image item is offered in the Cake modes; the two language variants below return the same
    // four items.
    return CakeOtherItems();
}

SettingItemList CakeJapaneseBuilder::BuildOtherSettingItems() const {
    return CakeOtherItems();
}

SettingItemList CakeKoreanBuilder::BuildOtherSettingItems() const {
    return CakeOtherItems();
}

// Returns a new builder that the caller owns. The settings map goes only to builders that make
// items of their own; the others work from the global items alone. A new mode needs a case here,
// or it ends in the exception below.
std::unique_ptr<ISettingBuilder> CreateSettingBuilder(ModeType mode, const SettingsMap& settings,
                                                      const StudyManager& manager, const GlobalItemMap& globalItems) {
    switch (mode) {
        case ModeType::Picture: return std::make_unique<PictureBuilder>(manager, globalItems);
        case ModeType::Deep: return std::make_unique<DeepBuilder>(settings, manager, globalItems);
        case ModeType::Context: return std::make_unique<ContextBuilder>(settings, manager, globalItems);
        case ModeType::Rhythm: return std::make_unique<RhythmBuilder>(settings, manager, globalItems);
        case ModeType::Professional: return std::make_unique<ProfessionalBuilder>(manager, globalItems);
        case ModeType::MinorJapanese: return std::make_unique<MinorJapaneseBuilder>(settings, manager, globalItems);
        case ModeType::MinorFrance: return std::make_unique<MinorFranceBuilder>(settings, manager, globalItems);
        case ModeType::MinorSpanish: return std::make_unique<MinorSpanishBuilder>(settings, manager, globalItems);
        case ModeType::MinorKorean: return std::make_unique<MinorKoreanBuilder>(settings, manager, globalItems);
        case ModeType::Cake: return std::make_unique<CakeBuilder>(settings, manager, globalItems);
        case ModeType::CakeJapanese: return std::make_unique<CakeJapaneseBuilder>(manager, globalItems);
        case ModeType::CakeKorean: return std::make_unique<CakeKoreanBuilder>(manager, globalItems);
        case ModeType::MinorGerman: return std::make_unique<MinorGermanBuilder>(settings, manager, globalItems);
        case ModeType::MinorRussian: return std::make_unique<MinorRussianBuilder>(settings, manager, globalItems);
        case ModeType::MinorCantonese: return std::make_unique<MinorCantoneseBuilder>(settings, manager, globalItems);
        case ModeType::MinorItalian: return std::make_unique<MinorItalianBuilder>(settings, manager, globalItems);
        // Listed without a default, so that a compiler that checks enum switches can point out a
        // mode added later without a case.
        case ModeType::Unknown: break;
    }
    // Also catches a number cast to ModeType that matches no enumerator.
    throw Platform::ArgumentException("Mode is not supported");
}

}  // namespace Quovina::App::Study
