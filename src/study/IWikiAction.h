#pragma once
// The word pages' actions: back to the question, browsing through the words left behind, and the
// removal of the word shown. Implemented by WikiState.
#include <cstdint>

namespace Quovina::App::Study {

class IWikiAction {
public:
    virtual ~IWikiAction() = default;

    virtual void GoOn() = 0;
    virtual void GoForward() = 0;
    virtual void GoBackward() = 0;
    virtual void ToggleRemove() = 0;
    virtual bool CanGoForward() const = 0;
    virtual bool IsCurrentWiki() const = 0;
    virtual bool CanGoBackward() const = 0;

    // The word whose page is shown, and its removed mark as the page shows it.
    virtual int32_t TopicId() const = 0;
    virtual void SetTopicId(int32_t topicId) = 0;
    virtual bool IsRemoved() const = 0;
    virtual void SetIsRemoved(bool isRemoved) = 0;
};

}  // namespace Quovina::App::Study
