#pragma once
// The state while a word's detail page is shown: the current word's page (entered with GoWiki,
// Depth 1) or the page of a word left behind (History[HistoryCursor]), browsed toward older
// words with GoForward and back with GoBackward. GoOn returns to the question.
//
// An action that changes the state may drop this object inside ChangeState; after it the
// actions touch only the manager.
#include <cstdint>

#include "platform/base/TypeName.h"
#include "study/IState.h"
#include "study/IWikiAction.h"

namespace Quovina::App::Study {

class StudyManager;

class WikiState : public IState, public IWikiAction {
public:
    // Logs and reports the page view ("WikiView").
    WikiState(StudyManager& manager, int32_t topicId, bool isRemoved);

    // Back to the question: the same one when the word is still open, the next word's when it
    // is done, or the finish when the run is; then a snapshot.
    void GoOn() override;
    void GoForward() override;
    // From the page of the word left last, entered from the current word, back to the current
    // word's page without a snapshot.
    void GoBackward() override;
    // Flips the page's mark, the current visit's when the page is the current word's, and the
    // word's record; then a snapshot.
    void ToggleRemove() override;
    bool CanGoForward() const override;
    bool IsCurrentWiki() const override;
    bool CanGoBackward() const override;

    int32_t TopicId() const override { return _topicId; }
    void SetTopicId(int32_t topicId) override { _topicId = topicId; }
    bool IsRemoved() const override { return _isRemoved; }
    void SetIsRemoved(bool isRemoved) override { _isRemoved = isRemoved; }

private:
    // The removed mark of a word left behind, from its record.
    bool RecordIsRemoved(int32_t topicId) const;

    int32_t _topicId;
    bool _isRemoved;
    StudyManager& _manager;
};

}  // namespace Quovina::App::Study

QVN_TYPE_NAME(Quovina::App::Study::WikiState, "Quovina.App.Study.WikiState");
