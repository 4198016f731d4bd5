#pragma once
// Membership of word ids in linear time for runs of thousands of words: a table over the ids'
// span when they lie close together (a book's words), a sorted copy when they are far apart.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Quovina::App::Study {

class IdSet {
public:
    template <class Ids>
    explicit IdSet(const Ids& ids) {
        if (ids.empty()) return;
        const auto [low, high] = std::minmax_element(ids.begin(), ids.end());
        const int64_t span = int64_t(*high) - int64_t(*low) + 1;
        if (span <= 8 * static_cast<int64_t>(ids.size()) + 64) {
            _lowest = *low;
            _marked.assign(static_cast<size_t>(span), 0);
            for (int32_t id : ids) {
                uint8_t& mark = _marked[static_cast<size_t>(int64_t(id) - _lowest)];
                _repeats = _repeats || mark != 0;
                mark = 1;
            }
        } else {
            _sorted.assign(ids.begin(), ids.end());
            std::sort(_sorted.begin(), _sorted.end());
            _repeats = std::adjacent_find(_sorted.begin(), _sorted.end()) != _sorted.end();
        }
    }

    bool Contains(int32_t id) const {
        if (_marked.empty()) return std::binary_search(_sorted.begin(), _sorted.end(), id);
        const int64_t at = int64_t(id) - _lowest;
        return at >= 0 && at < static_cast<int64_t>(_marked.size()) && _marked[static_cast<size_t>(at)] != 0;
    }
    // Whether some id was given more than once.
    bool HasRepeats() const { return _repeats; }

private:
    std::vector<uint8_t> _marked;  // by id - _lowest, when the ids lie close together
    int64_t _lowest = 0;
    std::vector<int32_t> _sorted;  // otherwise
    bool _repeats = false;
};

}  // namespace Quovina::App::Study
