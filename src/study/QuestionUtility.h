#pragma once
// The question planner: the run's plan, one question type per round, from the kind of game, the
// study mode and a few of the user's settings; and which types never send a word back.
#include <array>
#include <vector>

#include "bridge/records/QuestionType.h"
#include "bridge/records/WordGameRecords.h"

namespace Quovina::App::Study {

class StudyManager;
class SettingManager;

class QuestionUtility {
public:
    // The cake modes' read-aloud and recording questions.
    static constexpr std::array<UBridge::QuestionType, 4> ignoreRetryQuestions = {
        UBridge::QuestionType::CAKE_NORMAL_READ, UBridge::QuestionType::CAKE_JP_NORMAL_READ,
        UBridge::QuestionType::CAKE_KR_NORMAL_READ, UBridge::QuestionType::CAKE_RECORDING_JUDGEMENT};

    // The plan of the manager's current game; the card-spell group counts in Deep mode.
    // Throws ArgumentException "Invalid ReviewType in cake" for a cake review list holding a
    // value other than Mean or Spell.
    static std::vector<UBridge::QuestionType> GetQuestions(const StudyManager& studyManager,
                                                           const SettingManager& settingManager);
    // The plan of a given game type, outside the card-spell group.
    static std::vector<UBridge::QuestionType> GetQuestions(UBridge::GameType gameType,
                                                           const SettingManager& settingManager);
    static bool IsIgnoreRetryQuestion(UBridge::QuestionType question);

private:
    static std::vector<UBridge::QuestionType> GetLearningQuestions(const SettingManager& settingManager);
    static std::vector<UBridge::QuestionType> GetLearningSpellingQuestions(const SettingManager& settingManager);
    static std::vector<UBridge::QuestionType> GetLearningSpellingQuestions(const SettingManager& settingManager,
                                                                           bool isInCardSpellGroup);
    static std::vector<UBridge::QuestionType> GetReviewQuestions(const SettingManager& settingManager,
                                                                 bool isInCardSpellGroup);
};

}  // namespace Quovina::App::Study
