#include "platform/engine/TextLayout.h"

#include <gtest/gtest.h>

namespace Platform::Engine {
namespace {

std::vector<std::string> Lines(std::string_view text, float width) {
    ApproximateTextMetrics metrics;  // at 10 pixels: 5 a character, 10 a wide one
    std::vector<std::string> out;
    for (const auto& line : WrapText(text, 10, width, metrics))
        out.emplace_back(text.substr(line.begin, line.end - line.begin));
    return out;
}

TEST(WrapTextTest, BreaksAtSpacesAfterWideCharactersAndInsideWordsTooLongForALine) {
    struct Case {
        const char* name;
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    const Case kCases[] = {
        {"fits", "hello world", 100, {"hello world"}},
        {"a character reaching the edge still fits", "hello wo", 40, {"hello wo"}},
        {"breaks at the last space", "hello world", 40, {"hello", "world"}},
        {"drops the spaces at a break", "a   b", 10, {"a", "b"}},
        {"cuts a word longer than a line", "abcdefghij", 20, {"abcd", "efgh", "ij"}},
        {"puts one character on a line narrower than it", "ab", 1, {"a", "b"}},
        {"breaks after any wide character", "一二三四五", 25, {"一二", "三四", "五"}},
        {"keeps Latin words whole beside wide text", "[Log] 你好世界", 50, {"[Log] 你好", "世界"}},
        {"breaks at line feeds", "a\nb", 100, {"a", "b"}},
        {"keeps an empty line between two line feeds", "a\n\nb", 100, {"a", "", "b"}},
        {"gives no line for no text", "", 100, {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lines(c.text, c.width), c.lines);
    }
}

TEST(WrapTextTest, EveryLineIsAsWideAsItsCharactersAndNoWiderThanTheWidth) {
    ApproximateTextMetrics metrics;
    std::string text;
    for (int i = 0; i < 30; ++i) text += "word" + std::to_string(i) + (i % 4 ? " " : " 中文 ");
    for (float width : {12.f, 37.f, 80.f, 151.f}) {
        SCOPED_TRACE(width);
        auto lines = WrapText(text, 10, width, metrics);
        ASSERT_GT(lines.size(), 1u);
        size_t covered = 0;
        for (const auto& line : lines) {
            std::u32string chars = DecodeUtf8(std::string_view(text).substr(line.begin, line.end - line.begin));
            float sum = 0;
            for (float a : metrics.Advances(chars, 10)) sum += a;
            EXPECT_FLOAT_EQ(line.width, sum);
            EXPECT_LE(line.width, width);
            EXPECT_GE(line.begin, covered);  // in order, nothing twice
            covered = line.end;
        }
        EXPECT_EQ(lines.back().end, text.size() - 1);  // all but the last space
    }
}

TEST(DecodeUtf8Test, GivesEachCharacterItsFirstByteAndStandsInForBrokenSequences) {
    std::vector<size_t> at;
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", &at), U"a\u00E9\u4E2D\U0001F600");
    EXPECT_EQ(at, (std::vector<size_t>{0, 1, 3, 6, 10}));
    // A lone continuation byte, a sequence cut short, an overlong slash and an encoded surrogate.
    EXPECT_EQ(DecodeUtf8("\x80x\xE4\xB8"), U"\uFFFDx\uFFFD\uFFFD");
    EXPECT_EQ(DecodeUtf8("\xC0\xAF"), U"\uFFFD\uFFFD");
    EXPECT_EQ(DecodeUtf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");
}

}  // namespace
}  // namespace Platform::Engine
