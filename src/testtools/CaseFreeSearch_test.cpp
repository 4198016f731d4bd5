/*
 * Checks the search in three ways: on fixed cases, on random texts against a plain search from the
 * test support, and by its count of comparisons on long texts. The first two ask both searches the
 * same question through a pair of helpers that take unfolded texts.
 */
#include "testtools/CaseFreeSearch.h"

#include <gtest/gtest.h>
#include <random>

#include "support/PlainCaseSearch.h"

namespace TestTools::Runtime {
namespace {

bool PlainFound(std::string_view haystack, std::string_view needle) {
    return TestSupport::PlainFoldedFound(TestSupport::PlainFoldedCodePoints(haystack),
                                         TestSupport::PlainFoldedCodePoints(needle));
}

// FoundIn expects folded text, so the haystack is folded here; the constructor folds the needle
// itself.
bool Found(std::string_view haystack, std::string_view needle) {
    return CaseFreeSearch(needle).FoundIn(CaseFreeSearch::Fold(haystack));
}

TEST(CaseFreeSearchTest, CaseIsIgnoredCodePointByCodePointAndBytesMatchOnlyWholeCharacters) {
    struct Case {
        const char* haystack;
        const char* needle;
        bool found;
    };
    // The "ab" cases exercise the fallback. In "abababac" five letters of "ababac" match, then b
    // meets c; the count falls to 3, the border of "ababa", and the search goes on from there to a
    // match.
    const Case kCases[] = {
        {"Word LOADED", "word loaded", true},
        {"Ошибка загрузки", "ОШИБКА", true},
        {"xÉcole", "école", true},
        {"école", "ecole", false},
        {"Straße", "STRASSE", false},  // one code point to one: ß stays ß
        {"ΟΔΌΣ", "οδός", true},        // final sigma folds as sigma
        {"\xe2\x84\xaa", "k", true},   // the Kelvin sign folds to k
        {"bad \xff byte", "\xff", true},
        {"bad \xff byte", "\xfe", false},
        {"é", "\xa9", false},  // a stray continuation byte is no part of a character
        {"€", "\x82\xac", false},
        {"a\xe2\x82", "\xe2\x82", true},
        {"abc", "", true},
        {"", "a", false},
        {"aaab", "aab", true},
        {"abababac", "ababac", true},
        {"abababab", "ababac", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.haystack) + " / " + c.needle);
        EXPECT_EQ(Found(c.haystack, c.needle), c.found);
        EXPECT_EQ(PlainFound(c.haystack, c.needle), c.found);
    }
}

TEST(CaseFreeSearchTest, AgreesWithThePlainSearchOverMixedScriptsAndBrokenBytes) {
    // Broken pieces may join into valid characters: "\xc3" followed by "\x80" is À, and "\xe2\x82"
    // followed by "\x80" is a subscript zero. The random texts therefore also test where sequences
    // begin and end.
    const std::vector<std::string> kPieces = {"a", "A", "b", "B", "é", "É", "ß", "Σ", "σ", "ς", "\xe2\x84\xaa", "k",
                                              "K", "単", "\xff", "\x80", "\xc3", "\xe2\x82", "\n", "😀"};
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 random(20260101);
    auto text = [&](size_t minPieces, size_t maxPieces) {
        std::string s;
        // Both limits are included: text(1, 3) joins one, two or three pieces.
        for (size_t n = minPieces + random() % (maxPieces - minPieces + 1); n > 0; --n) s += kPieces[random() % kPieces.size()];
        return s;
    };
    for (int i = 0; i < 5000; ++i) {
        // The haystack may be empty, the needle has at least one piece.
        const std::string haystack = text(0, 12), needle = text(1, 3);
        SCOPED_TRACE(testing::PrintToString(haystack) + " / " + testing::PrintToString(needle));
        ASSERT_EQ(Found(haystack, needle), PlainFound(haystack, needle));
    }
}

TEST(CaseFreeSearchTest, ComparisonsStayInStepWithTheTextsWhateverTheyHold) {
    // A search that starts afresh at each position would need over 260 million comparisons for the
    // second case. The limit checked below allows 2 * (131072 + 2048) = 266240.
    const size_t n = 128 * 1024, m = 2 * 1024;
    struct Case {
        const char* name;
        std::string haystack;
        std::string needle;
        bool found;
    };
    const Case kCases[] = {
        {"one letter against the same letter", std::string(n, 'a'), std::string(m, 'A'), true},
        {"one letter against that letter and another", std::string(n, 'a'), std::string(m - 1, 'A') + "B", false},
        {"the other letter first", std::string(n, 'a'), "B" + std::string(m - 1, 'A'), false},
        {"found at the end", std::string(n - 1, 'a') + "b", std::string(m - 1, 'A') + "B", true},
        {"periodic", [] {
             std::string s;
             while (s.size() < n) s += "ab";
             return s;
         }(),
         [] {
             // m - 1 is odd and the text grows by two, so it ends at 2048 bytes and the needle has
             // 2049 with the C. The limit uses the real sizes for this reason.
             std::string s;
             while (s.size() < m - 1) s += "AB";
             return s + "C";
         }(),
         false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const CaseFreeSearch search(c.needle);
        const std::string folded = CaseFreeSearch::Fold(c.haystack);
        EXPECT_EQ(search.FoundIn(folded), c.found);
        // The count includes building the search, so the needle's size is part of the limit. These
        // texts are ASCII and keep their length when folded.
        EXPECT_LE(search.Comparisons(), 2 * (c.haystack.size() + c.needle.size()));
    }
}

}  // namespace
}  // namespace TestTools::Runtime
