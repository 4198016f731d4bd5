#pragma once
// Ordinal search without regard to case, in every script: texts are compared code point by code
// point, each simply case-folded (one code point to one). The text searched in is folded once by
// Fold() and kept; a search then costs time in step with that text and the search text, whatever
// they hold (Knuth-Morris-Pratt over the folded bytes).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace TestTools::Runtime {

class CaseFreeSearch {
public:
    // The folded form of a UTF-8 text: its code points simply case-folded, written as UTF-8. A
    // byte that starts no valid sequence (with what libicu takes as its sequence) becomes one
    // four-byte form above the Unicode range, keyed by that byte, so it only matches the same
    // byte. Every form has a lead byte and continuation bytes, so a byte-wise match of folded
    // texts starts and ends on code point boundaries: it is exactly a match of the code points.
    static std::string Fold(std::string_view text);

    // Folds the search text once.
    explicit CaseFreeSearch(std::string_view needle);

    const std::string& Needle() const { return _needle; }
    // True when the search text occurs in a text given in its folded form; at most twice as many
    // byte comparisons as the folded text has bytes. An empty search text occurs everywhere.
    bool FoundIn(std::string_view folded) const;
    // Byte comparisons made so far: building the search and every FoundIn.
    uint64_t Comparisons() const { return _comparisons; }

private:
    std::string _needle;                 // as given
    std::string _folded;                 // folded
    std::vector<uint32_t> _border;       // _border[i]: the longest proper border of _folded[0..i]
    mutable uint64_t _comparisons = 0;
};

}  // namespace TestTools::Runtime
