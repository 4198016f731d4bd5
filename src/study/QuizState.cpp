#include "study/QuizState.h"

#include "platform/json/EnumNames.h"
#include "study/Context.h"
#include "study/Helper.h"
#include "study/StudyManager.h"

namespace Quovina::App::Study {

QuizState::QuizState(StudyManager& manager, bool isOriginal)
    : _manager(manager), _enterTimestamp(Helper::GetTimestampInMs()), _isOriginal(isOriginal) {
    Study::Context& context = _manager.RequireContext();
    context.Depth = 0;
    context.HistoryCursor = 0;
    std::string line = "In QuizState constructor, TopicId: " + std::to_string(TopicId()) +
                       ", Combo: " + std::to_string(Combo());
    line += ", Progress: " + Helper::FormatFloat(Progress());
    line += ", RedStar: " + std::to_string(RedStar()) + ", Question: " + Platform::Json::EnumToString(Question()) +
            ", isOriginal: " + (_isOriginal ? "True" : "False");
    Helper::Log(line);
}

int32_t QuizState::TopicId() const {
    const Study::Context& context = _manager.RequireContext();
    if (!context.Current) throw Platform::InvalidOperationException("The context has no current word");
    return context.Current->TopicId;
}

UBridge::QuestionType QuizState::Question() const { return _manager.RequireContext().GetQuestionType(); }

int32_t QuizState::Combo() const { return _manager.RequireContext().Combo; }

float QuizState::Progress() const { return _manager.RequireContext().GetProgress(); }

int32_t QuizState::RedStar() const { return _manager.RequireContext().RedStar; }

}  // namespace Quovina::App::Study
