#pragma once
// Per-mode setting builders: the quiz and other item lists the settings panel shows for a mode.
// A builder owns the items only its mode has and takes the shared ones from the setting
// manager's map; every call makes a new list of the same item objects, read by the current
// game's type at that moment.
#include <map>
#include <memory>
#include <vector>

#include "bridge/records/WordGameRecords.h"
#include "study/ModeType.h"
#include "study/SettingItems.h"

namespace Quovina::App::Study {

class StudyManager;

using SettingItemList = std::vector<std::shared_ptr<ISettingItem>>;
using GlobalItemMap = std::map<SettingItemType, std::shared_ptr<ISettingItem>>;

class ISettingBuilder {
public:
    virtual ~ISettingBuilder() = default;
    virtual SettingItemList BuildQuizSettingItems() const = 0;
    virtual SettingItemList BuildOtherSettingItems() const = 0;
};

// Offered to the game's modules; nothing in the engine implements or calls it.
class IModeSetting {
public:
    virtual ~IModeSetting() = default;
    virtual bool Save(IModeSetting& newSettings) = 0;
    virtual SettingItemList GetQuizSettings(UBridge::GameType gameType) = 0;
    virtual SettingItemList GetOtherSettings(UBridge::GameType gameType) = 0;
};

// What every builder shares: the study manager (for the game type) and the shared items.
class SettingBuilderBase : public ISettingBuilder {
protected:
    SettingBuilderBase(const StudyManager& manager, const GlobalItemMap& globalItems)
        : _manager(manager), _globalItems(globalItems) {}

    // Throws KeyNotFoundException when the manager did not create that shared item.
    std::shared_ptr<ISettingItem> Global(SettingItemType type) const;
    SettingItemList Globals(std::initializer_list<SettingItemType> types) const;
    UBridge::GameType CurrentGameType() const;
    bool IsReviewGame() const { return CurrentGameType() == UBridge::GameType::Review; }
    // Image, Sound, Vibration, StreakChallenge, ShowPet.
    SettingItemList StandardOtherItems() const;
    // Sound, Vibration, StreakChallenge, ShowPet: the cake modes show no image switch.
    SettingItemList CakeOtherItems() const;

    const StudyManager& _manager;
    const GlobalItemMap& _globalItems;
};

class PictureBuilder : public SettingBuilderBase {
public:
    PictureBuilder(const StudyManager& manager, const GlobalItemMap& globalItems)
        : SettingBuilderBase(manager, globalItems) {}
    SettingItemList BuildQuizSettingItems() const override;
    SettingItemList BuildOtherSettingItems() const override;
};

class DeepBuilder : public SettingBuilderBase {
public:
    DeepBuilder(const SettingsMap& settings, const StudyManager& manager, const GlobalItemMap& globalItems);
    // Throws ArgumentException "Invalid game type" for a game type outside GameType.
    SettingItemList BuildQuizSettingItems() const override;
    // Deep shows everything in its quiz list.
    SettingItemList BuildOtherSettingItems() const override { return {}; }

private:
    std::shared_ptr<DeepImageCollapsedSettingItem> _deepImageCollapsedItem;
};

class ContextBuilder : public SettingBuilderBase {
public:
    ContextBuilder(const SettingsMap& settings, const StudyManager& manager, const GlobalItemMap& globalItems);
    SettingItemList BuildQuizSettingItems() const override;
    SettingItemList BuildOtherSettingItems() const override;

private:
    std::shared_ptr<ContextVideoSpeedSettingItem> _speedItem;
};

class RhythmBuilder : public SettingBuilderBase {
public:
    RhythmBuilder(const SettingsMap& settings, const StudyManager& manager, const GlobalItemMap& globalItems);
    SettingItemList BuildQuizSettingItems() const override;
    SettingItemList BuildOtherSettingItems() const override;

private:
    std::shared_ptr<RhythmUsePrevVersionSettingItem> _usePrevVersionItem;
};

class ProfessionalBuilder : public SettingBuilderBase {
public:
    ProfessionalBuilder(const StudyManager& manager, const GlobalItemMap& globalItems)
        : SettingBuilderBase(manager, globalItems) {}
    SettingItemList BuildQuizSettingItems() const override;
    SettingItemList BuildOtherSettingItems() const override;
};

class MinorJapaneseBuilder : public SettingBuilderBase {
public:
    MinorJapaneseBuilder(const SettingsMap& settings, const StudyManager& manager, const GlobalItemMap& globalItems);
    SettingItemList BuildQuizSettingItems() const override;
    SettingItemList BuildOtherSettingItems() const override;

private:
    std::shared_ptr<OptionSettingItem> _optionItem;
    std::shared_ptr<SentenceAccentSettingItem> _sentenceAccentItem;
};

// The language modes with one sentence-accent item of their own. German, Russian and Cantonese
// keep theirs under the French prefix, so keyPrefixMode differs from mode for them.
class MinorLanguageBuilder : public SettingBuilderBase {
public:
    SettingItemList BuildQuizSettingItems() const override;
    SettingItemList BuildOtherSettingItems() const override;

protected:
    MinorLanguageBuilder(const SettingsMap& settings, const StudyManager& manager, const GlobalItemMap& globalItems,
                         ModeType mode, ModeType keyPrefixMode);

    std::shared_ptr<SentenceAccentSettingItem> _sentenceAccentItem;
};

class MinorFranceBuilder : public MinorLanguageBuilder {
public:
    MinorFranceBuilder(const SettingsMap& settings, const StudyManager& manager, const GlobalItemMap& globalItems);
};

class MinorSpanishBuilder : public MinorLanguageBuilder {
public:
    MinorSpanishBuilder(const SettingsMap& settings, const StudyManager& manager, const GlobalItemMap& globalItems);
};

class MinorKoreanBuilder : public MinorLanguageBuilder {
public:
    MinorKoreanBuilder(const SettingsMap& settings, const StudyManager& manager, const GlobalItemMap& globalItems);
};

class MinorGermanBuilder : public MinorLanguageBuilder {
public:
    MinorGermanBuilder(const SettingsMap& settings, const StudyManager& manager, const GlobalItemMap& globalItems);
};

class MinorRussianBuilder : public MinorLanguageBuilder {
public:
    MinorRussianBuilder(const SettingsMap& settings, const StudyManager& manager, const GlobalItemMap& globalItems);
};

class MinorItalianBuilder : public MinorLanguageBuilder {
public:
    MinorItalianBuilder(const SettingsMap& settings, const StudyManager& manager, const GlobalItemMap& globalItems);
};

class MinorCantoneseBuilder : public MinorLanguageBuilder {
public:
    MinorCantoneseBuilder(const SettingsMap& settings, const StudyManager& manager, const GlobalItemMap& globalItems);
    SettingItemList BuildOtherSettingItems() const override;

private:
    std::shared_ptr<PhoneticSymbolsSettingItem> _phoneticSymbolsItem;
};

class CakeBuilder : public SettingBuilderBase {
public:
    CakeBuilder(const SettingsMap& settings, const StudyManager& manager, const GlobalItemMap& globalItems);
    SettingItemList BuildQuizSettingItems() const override;
    SettingItemList BuildOtherSettingItems() const override;

private:
    std::shared_ptr<ConvenientToSpeakSettingItem> _speakItem;
    std::shared_ptr<CakeSpellTypeSettingItem> _spellTypeItem;
    std::shared_ptr<ReviewSettingItem> _reviewItem;
    std::shared_ptr<AccentSettingItem> _accentItem;
};

// CakeJapanese and CakeKorean show no quiz items and the cake modes' other items.
class CakeJapaneseBuilder : public SettingBuilderBase {
public:
    CakeJapaneseBuilder(const StudyManager& manager, const GlobalItemMap& globalItems)
        : SettingBuilderBase(manager, globalItems) {}
    SettingItemList BuildQuizSettingItems() const override { return {}; }
    SettingItemList BuildOtherSettingItems() const override;
};

class CakeKoreanBuilder : public SettingBuilderBase {
public:
    CakeKoreanBuilder(const StudyManager& manager, const GlobalItemMap& globalItems)
        : SettingBuilderBase(manager, globalItems) {}
    SettingItemList BuildQuizSettingItems() const override { return {}; }
    SettingItemList BuildOtherSettingItems() const override;
};

// The builder of a mode; throws ArgumentException "Mode is not supported" for Unknown and any
// number outside ModeType. The builder keeps references to manager and globalItems.
std::unique_ptr<ISettingBuilder> CreateSettingBuilder(ModeType mode, const SettingsMap& settings,
                                                      const StudyManager& manager, const GlobalItemMap& globalItems);

}  // namespace Quovina::App::Study
