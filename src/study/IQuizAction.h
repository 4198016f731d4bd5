#pragma once
// The question page's actions: the answer, the way to the word pages and to the next word, and
// what the user does with the word on screen. Implemented by QuizState.
#include <cstdint>

#include "bridge/records/QuestionType.h"
#include "platform/tasks/Task.h"

namespace Quovina::App::Study {

class IQuizAction {
public:
    virtual ~IQuizAction() = default;

    virtual Platform::Task<void> Submit(float correctRatio, int32_t topicId) = 0;
    virtual void GoWiki() = 0;
    virtual void GoPreviousWiki() = 0;
    virtual void GoNext() = 0;
    virtual void Remove() = 0;
    virtual void Skip() = 0;
    // The word left last, when there is one.
    virtual bool GetPreviousWikiTopicId(int32_t& topicId) const = 0;
    virtual void TakeALook() = 0;
    virtual void UseTip() = 0;
    virtual void RevealAnswer() = 0;
    virtual void ShowCollapsedImage() = 0;
    virtual bool IsFirstSubmit() const = 0;

    virtual int32_t TopicId() const = 0;
    virtual UBridge::QuestionType Question() const = 0;
    virtual int32_t Combo() const = 0;
    virtual float Progress() const = 0;
    virtual int32_t RedStar() const = 0;
    virtual bool IsOriginal() const = 0;
};

}  // namespace Quovina::App::Study
