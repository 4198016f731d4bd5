#pragma once
// The common type of the study run's states; the study manager holds exactly one at a time.
// Screens find the page's actions by casting the current state to IQuizAction, IWikiAction or
// ISelection (std::dynamic_pointer_cast).
namespace Quovina::App::Study {

class IState {
public:
    virtual ~IState() = default;
};

}  // namespace Quovina::App::Study
