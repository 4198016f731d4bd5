/*
 * Folds texts to a form that can be compared byte by byte, and looks for one folded text in
 * another without ever stepping back in the text searched. The constructor builds the border table
 * that FoundIn falls back on, and both add to one comparison count.
 */
#include "testtools/CaseFreeSearch.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "platform/base/TextCodes.h"

namespace TestTools::Runtime {

namespace {

// The first value past Unicode; adding a byte gives at most 0x1100FF, which still fits four bytes.
constexpr char32_t kUndecodableBase = 0x110000;

}  // namespace

std::string CaseFreeSearch::Fold(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c;
        // Moves i past the sequence and makes c negative for a broken one, so start is needed to
        // find its first byte.
        U8_NEXT(bytes, i, length, c);
        Platform::AppendUtf8(out, c < 0 ? kUndecodableBase + bytes[start] : static_cast<char32_t>(u_foldCase(c, U_FOLD_CASE_DEFAULT)));
    }
    return out;
}

CaseFreeSearch::CaseFreeSearch(std::string_view needle) : _needle(needle), _folded(Fold(needle)) {
    _border.assign(_folded.size(), 0);
    uint32_t k = 0;
    for (size_t i = 1; i < _folded.size(); ++i) {
        while (true) {
            ++_comparisons;
            if (_folded[i] == _folded[k]) {
                ++k;
                break;
            }
            if (k == 0) break;
            // Tries the next shorter border. For "aabaaa" the borders are 0, 1, 0, 1, 2, 2: at the
            // last letter k falls from 2 to 1, then matches and rises to 2.
            k = _border[k - 1];
        }
        _border[i] = k;
    }
}

bool CaseFreeSearch::FoundIn(std::string_view folded) const {
    const size_t m = _folded.size();
    if (m == 0) return true;
    size_t k = 0;  // bytes of the search text matched so far
    for (char c : folded) {
        while (true) {
            ++_comparisons;
            if (c == _folded[k]) {
                if (++k == m) return true;
                break;
            }
            if (k == 0) break;
            k = _border[k - 1];
        }
    }
    return false;
}

}  // namespace TestTools::Runtime
