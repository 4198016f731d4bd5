/*
 * Chooses question types in two steps: the game type selects the learning, spelling or review
 * planner, and that planner branches on the current mode. Modes with regular numbering share one
 * block table, where a type is the block's first value plus a fixed offset; the other modes are
 * written out in switches. Nothing is kept between calls, so a changed setting shows only in a
 * plan made afterwards.
 */
#include "study/QuestionUtility.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/base/Exception.h"
#include "study/ModeType.h"
#include "study/SettingManager.h"
#include "study/StudyManager.h"

namespace Quovina::App::Study {

using UBridge::GameType;
using Q = UBridge::QuestionType;

namespace {

// The language and professional modes each own a block of seven types, in this order.
enum BlockOffset : int32_t {
    // These offsets are added to raw QuestionType values, so they must follow that enumeration's
    // numbering. The Japanese block starts at 20, so kReviewWord2Ch yields 25.
    kDmSen2Ch = 0,
    kDmWord2Ch = 1,
    kDmAud2Word = 2,
    kDmCh2Word = 3,
    kLearningFullSpell = 4,
    kReviewWord2Ch = 5,
    kReviewFullSpell = 6,
};

struct ModeBlock {
    ModeType Mode;
    Q First;
};

// The first value is stored per mode because the blocks do not follow one another evenly: Korean
// starts at 41, German at 110. A mode added here needs seven consecutive types in the order of
// BlockOffset.
constexpr ModeBlock kModeBlocks[] = {
    {ModeType::Professional, Q::PRO_DMSEN2CH},   {ModeType::MinorJapanese, Q::JP_DMSEN2CH},
    {ModeType::MinorFrance, Q::FR_DMSEN2CH},     {ModeType::MinorSpanish, Q::ES_DMSEN2CH},
    {ModeType::MinorKorean, Q::KR_DMSEN2CH},     {ModeType::MinorGerman, Q::DE_DMSEN2CH},
    {ModeType::MinorRussian, Q::RU_DMSEN2CH},    {ModeType::MinorCantonese, Q::YUE_DMSEN2CH},
    {ModeType::MinorItalian, Q::IT_DMSEN2CH},
};

// An empty result means that the mode has no block, and callers use it to choose their branch.
// MinorRussian with kDmCh2Word gives 120 + 3 = 123.
std::optional<Q> BlockType(ModeType mode, BlockOffset offset) {
    for (const ModeBlock& block : kModeBlocks) {
        if (block.Mode == mode) return static_cast<Q>(static_cast<int32_t>(block.First) + offset);
    }
    return std::nullopt;
}

bool IsMeaning(int32_t review) { return review == static_cast<int32_t>(ReviewType::Mean); }

}  // namespace

std::vector<Q> QuestionUtility::GetQuestions(const StudyManager& studyManager, const SettingManager& settingManager) {
    std::string group;
    // Only the returned bool matters; the group text is not used further. Outside Deep the group
    // has no effect, so Picture in group "2" still plans 17 for spelling.
    bool cardSpell = studyManager.CheckInCardSpellGroup(group) && settingManager.CurrentMode() == ModeType::Deep;
    switch (studyManager.RequireGameInfo().GameType) {
        case GameType::NewLearnSpelling: return GetLearningSpellingQuestions(settingManager, cardSpell);
        case GameType::Review: return GetReviewQuestions(settingManager, cardSpell);
        // A game type without a case of its own, such as 7, gets the learning plan.
        default: return GetLearningQuestions(settingManager);
    }
}

std::vector<Q> QuestionUtility::GetQuestions(GameType gameType, const SettingManager& settingManager) {
    switch (gameType) {
        case GameType::NewLearnSpelling: return GetLearningSpellingQuestions(settingManager);
        case GameType::Review: return GetReviewQuestions(settingManager, false);
        default: return GetLearningQuestions(settingManager);
    }
}

bool QuestionUtility::IsIgnoreRetryQuestion(Q question) {
    return std::find(ignoreRetryQuestions.begin(), ignoreRetryQuestions.end(), question) != ignoreRetryQuestions.end();
}

std::vector<Q> QuestionUtility::GetLearningQuestions(const SettingManager& settingManager) {
    const ModeType mode = settingManager.CurrentMode();
    switch (mode) {
        case ModeType::Picture: return {Q::PMSEN2CH, Q::PMWORD2PIC, Q::PMWORD2CH};
        case ModeType::Deep:
            // The first two rounds are fixed and the setting swaps only the third: 0, 1, 2 with
            // listening on and 0, 1, 3 with it off.
            return {Q::DMSEN2CH, Q::DMWORD2CH,
                    settingManager.IsCurrentConvenientToListen() ? Q::DMAUD2WORD : Q::DMCH2WORD};
        case ModeType::Context:
            return {Q::TMSEN2CH, Q::TMWORD2CH,
                    settingManager.IsCurrentConvenientToListen() ? Q::TMAUD2WORD : Q::TMCH2WORD};
        case ModeType::Rhythm:
            if (settingManager.IsCurrentRhythmUsePrevVersion()) return {Q::RM2SEN2CH, Q::RM1WORD2CH, Q::RM1CH2WORD};
            return {Q::RM2SEN2CH, Q::RM2SENFILL, Q::RM2WORD2CH};
        case ModeType::Cake:
            // Cake follows the speak setting, not the listen one. The recording type is in
            // ignoreRetryQuestions and the selection type is not, so the setting also decides
            // whether the last round is exempt from retries.
            return {Q::CAKE_NORMAL_READ, Q::CAKE_SELECTION_TWO,
                    settingManager.IsCurrentConvenientToSpeak() ? Q::CAKE_RECORDING_JUDGEMENT : Q::CAKE_SELECTION_FOUR};
        case ModeType::CakeJapanese: return {Q::CAKE_JP_NORMAL_READ, Q::CAKE_JP_SELECTION_TWO, Q::CAKE_JP_SELECTION_FOUR};
        case ModeType::CakeKorean: return {Q::CAKE_KR_NORMAL_READ, Q::CAKE_KR_SELECTION_TWO, Q::CAKE_KR_SELECTION_FOUR};
        default: break;
    }
    // The lookup depends on the mode alone, so once the first offset is found the two dereferences
    // below always have a value.
    if (auto first = BlockType(mode, kDmSen2Ch)) {
        BlockOffset third = settingManager.IsCurrentConvenientToListen() ? kDmAud2Word : kDmCh2Word;
        return {*first, *BlockType(mode, kDmWord2Ch), *BlockType(mode, third)};
    }
    // A mode in neither the switch nor the table gets an empty plan.
    return {};
}

std::vector<Q> QuestionUtility::GetLearningSpellingQuestions(const SettingManager& settingManager) {
    return GetLearningSpellingQuestions(settingManager, false);
}

std::vector<Q> QuestionUtility::GetLearningSpellingQuestions(const SettingManager& settingManager,
                                                             bool isInCardSpellGroup) {
    if (isInCardSpellGroup) return {Q::NEW_CARD_SPELL};
    const ModeType mode = settingManager.CurrentMode();
    // The block table goes first, so the default below covers just the modes without a block,
    // which share LEARNINGFULLSPELL.
    if (auto spell = BlockType(mode, kLearningFullSpell)) return {*spell};
    switch (mode) {
        case ModeType::Cake:
            // Only Syllable selects the partial spelling, so a stored spell type of 2 gives the
            // full one, 60.
            return {settingManager.GetCakeSpellType() == static_cast<int32_t>(CakeSpellType::Syllable)
                        ? Q::CAKE_PARTIAL_SPELL
                        : Q::CAKE_FULL_SPELL};
        case ModeType::CakeJapanese:
        case ModeType::CakeKorean: return {};
        default: return {Q::LEARNINGFULLSPELL};
    }
}

std::vector<Q> QuestionUtility::GetReviewQuestions(const SettingManager& settingManager, bool isInCardSpellGroup) {
    const ModeType mode = settingManager.CurrentMode();
    // These two modes return before the stored list is read, so "1#1#0" still makes a plan of one
    // round.
    if (mode == ModeType::CakeJapanese) return {Q::CAKE_JP_REVIEWWORD2CH};
    if (mode == ModeType::CakeKorean) return {Q::CAKE_KR_REVIEWWORD2CH};

    std::vector<Q> plan;
    // One round is added per entry, with order and duplicates kept: "0#0" gives 18, 18, and an
    // empty list gives an empty plan.
    for (int32_t review : settingManager.GetReviews()) {
        if (mode == ModeType::Cake) {
            if (IsMeaning(review)) {
                plan.push_back(Q::CAKE_REVIEWWORD2CH);
            } else if (review == static_cast<int32_t>(ReviewType::Spell)) {
                // The test here is against Full, unlike in the learning plan: a spell type of 2
                // gives the partial spelling, 61.
                plan.push_back(settingManager.GetCakeSpellType() != static_cast<int32_t>(CakeSpellType::Full)
                                   ? Q::CAKE_PARTIAL_SPELL
                                   : Q::CAKE_FULL_SPELL);
            } else {
                // Entries before the bad one are lost with the local plan: "0#5" adds a meaning
                // round, then throws.
                throw Platform::ArgumentException("Invalid ReviewType in cake");
            }
        } else if (auto meaning = BlockType(mode, kReviewWord2Ch)) {
            // Outside Cake any value other than Mean counts as spelling, and nothing is thrown.
            plan.push_back(IsMeaning(review) ? *meaning : *BlockType(mode, kReviewFullSpell));
        } else if (IsMeaning(review)) {
            plan.push_back(Q::REVIEWWORD2CH);
        } else {
            plan.push_back(isInCardSpellGroup ? Q::NEW_CARD_SPELL : Q::REVIEWFULLSPELL);
        }
    }
    return plan;
}

}  // namespace Quovina::App::Study
