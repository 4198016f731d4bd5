#pragma once
// The word-selection page that opens some new runs: the user keeps the words to learn, then
// moves on to the first question. Implemented by SelectionState.
#include <cstdint>
#include <map>
#include <vector>

namespace Quovina::App::Study {

class ISelection {
public:
    virtual ~ISelection() = default;

    // Topic id -> kept; a word the selection does not name is removed.
    virtual void Submit(const std::map<int32_t, bool>& selection) = 0;
    virtual void GoNext() = 0;
    // Every word of the run in road-map order, removed ones included.
    virtual std::vector<int32_t> TopicIds() const = 0;
};

}  // namespace Quovina::App::Study
