/*
 * Checks that a redaction built from one token finds that token in each way of writing it and
 * leaves near matches alone. The helpers spell a token character by character as plain text, JSON
 * escapes or URL escapes, and the tests put the result inside other text and compare what comes
 * back. Later tests cover multi-byte characters, tokens that hold escape characters themselves,
 * cut positions, and the amount of work as counted through the optional step counter.
 */
#include "mock/TokenRedaction.h"

#include <gtest/gtest.h>

#include <functional>

namespace Quovina::App::UBridge {
namespace {

// 44 ASCII characters, with '/' at index 4, '+' at 9 and '=' at 14. The tests below splice at
// fixed offsets such as 4, 20 and 43, so a change here must keep them meaningful.
constexpr const char* kToken = "QUJD/REVG+R0hJ=SktMTU5PUFFSU1RVVldYWVphYmNkZ";

// Takes an unsigned char so that a byte above 0x7F cannot give a negative index. '/' is 0x2F and
// gives "2F" or "2f".
std::string Hex2(unsigned char c, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    return {digits[c >> 4], digits[c & 0xF]};
}
// Right just for ASCII, where the byte equals the code point; a byte of a longer UTF-8 sequence
// would become the escape of some other character.
std::string JsonU(unsigned char c, bool upper) { return "\\u00" + Hex2(c, upper); }
std::string Url(unsigned char c, bool upper) { return "%" + Hex2(c, upper); }

// The token with each character i written by spell(i, c).
std::string Spell(std::string_view token, const std::function<std::string(size_t, char)>& spell) {
    std::string out;
    for (size_t i = 0; i < token.size(); ++i) out += spell(i, token[i]);
    return out;
}

struct Spelling {
    const char* Name;
    std::function<std::string(size_t, char)> Of;
};
const Spelling kSpellings[] = {
    {"plain", [](size_t, char c) { return std::string(1, c); }},
    {"slashes escaped", [](size_t, char c) { return c == '/' ? std::string("\\/") : std::string(1, c); }},
    {"plus as \\u002B", [](size_t, char c) { return c == '+' ? std::string("\\u002B") : std::string(1, c); }},
    {"every character as \\u, lower-case hex", [](size_t, char c) { return JsonU(c, false); }},
    {"every character as \\u, upper-case hex", [](size_t, char c) { return JsonU(c, true); }},
    {"URL-escaped where a query value must be",
     [](size_t, char c) { return std::isalnum(static_cast<unsigned char>(c)) ? std::string(1, c) : Url(c, true); }},
    {"every byte URL-escaped, lower-case hex", [](size_t, char c) { return Url(c, false); }},
    {"plain, \\u, %XX and short escapes in turn",
     [](size_t i, char c) {
         if (c == '/' && i % 2) return std::string("\\/");
         switch (i % 4) {
             case 0: return std::string(1, c);
             case 1: return JsonU(c, i % 8 == 1);
             case 2: return Url(c, i % 8 == 2);
             default: return JsonU(c, false);
         }
     }},
};

TEST(TokenRedactionTest, HidesEverySpellingAReaderTurnsBackIntoTheToken) {
    const TokenRedaction redaction(kToken);
    for (const Spelling& s : kSpellings) {
        SCOPED_TRACE(s.Name);
        const std::string spelled = Spell(kToken, s.Of);
        EXPECT_EQ(redaction.Redact(R"(API Response: {"code":9,"message":")" + spelled + R"("})"),
                  R"(API Response: {"code":9,"message":"***"})");
        // Two spellings that touch give six stars, because the search resumes exactly where the
        // last spelling ended; the comma between the others is kept.
        EXPECT_EQ(redaction.Redact(spelled + spelled + "," + spelled), "******,***");
    }
}

TEST(TokenRedactionTest, LeavesWhatIsNotTheTokenAsItIs) {
    const TokenRedaction redaction(kToken);
    const std::string token = kToken;
    const std::string kTexts[] = {
        "",
        "no secret here",
        token.substr(0, 43),                                            // one character short
        token.substr(0, 20) + "x" + token.substr(21),                   // one character wrong
        token.substr(0, 4) + "\\u002E" + token.substr(5),               // an escape of another character
        token.substr(0, 4) + "%2G" + token.substr(5),                   // no hex
        token.substr(0, 4) + "\\x" + token.substr(5),                   // no JSON escape
        token.substr(0, 4) + "\\u002" + token.substr(5),                // cut short
        token.substr(0, 10) + "%",
    };
    for (const std::string& text : kTexts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(redaction.Redact(text), text);
    }
    EXPECT_EQ(TokenRedaction("").Redact("any text"), "any text");
}

TEST(TokenRedactionTest, CharactersBeyondAsciiMayStandAsOneEscapeOrAsTheirBytes) {
    // U+00E9 (two bytes), U+9605 (three) and U+1F600 (four, a surrogate pair in JSON).
    const std::string token = "a\xC3\xA9-\xE9\x98\x85-\xF0\x9F\x98\x80";
    const TokenRedaction redaction(token);
    // The last spelling mixes raw and URL-escaped bytes inside one character, which works because
    // multi-byte characters are compared byte by byte.
    const std::string kSpelled[] = {
        token,
        "a\\u00E9-\\u9605-\\uD83D\\uDE00",
        "a\\u00e9-\\u9605-\\ud83d\\ude00",
        "a%C3%A9-%E9%98%85-%F0%9F%98%80",
        "a\xC3%a9-\\u9605-%F0\x9F%98\x80",
    };
    for (const std::string& text : kSpelled) {
        SCOPED_TRACE(text);
        EXPECT_EQ(redaction.Redact("<" + text + ">"), "<***>");
    }
    // A lone high surrogate is no character.
    EXPECT_EQ(redaction.Redact("a\\u00E9-\\u9605-\\uD83D"), "a\\u00E9-\\u9605-\\uD83D");
}

// '%' and '\' begin escapes as well as standing for themselves; each way of reading is followed.
TEST(TokenRedactionTest, ATokenHoldingEscapeCharactersIsFoundInEveryReading) {
    const std::string token = "p%25q\\r";
    const TokenRedaction redaction(token);
    // In p%2525q\r the token's '%' can end at index 2 (read plain) or 4 (read as %25). The next
    // two characters, 2 and 5, move these ends to 4 and 6, and just index 6 holds the q, so
    // dropping either reading early could lose the match.
    const std::string kSpelled[] = {
        "p%25q\\r",      "p%2525q\\r", "p\\u002525q\\r", "p%25q\\\\r", "p%25q\\u005Cr",
        "p%25q%5cr",     "%70%25%32%35%71%5C%72",
    };
    for (const std::string& text : kSpelled) {
        SCOPED_TRACE(text);
        EXPECT_EQ(redaction.Redact("[" + text + "]"), "[***]");
    }
}

TEST(TokenRedactionTest, ACutMovesBackToTheStartOfASpellingItWouldSplit) {
    const TokenRedaction redaction(kToken);
    const std::string spelled = Spell(kToken, [](size_t, char c) { return JsonU(c, true); });
    const std::string text = "0123456789" + spelled + "tail";
    struct Case {
        const char* Name;
        size_t Cut;
        size_t Expected;
    };
    // The spelling takes 44 * 6 = 264 characters and covers indexes 10 to 273. A cut at 10 or 274
    // splits nothing and stays, while 17 and 273 fall back to 10. A cut beyond the text is
    // returned unchanged, not clamped to the text's length.
    const Case kCases[] = {
        {"before the spelling", 5, 5},
        {"at its start", 10, 10},
        {"inside it", 10 + 7, 10},
        {"at its last character", 10 + spelled.size() - 1, 10},
        {"right after it", 10 + spelled.size(), 10 + spelled.size()},
        {"beyond the text", text.size() + 3, text.size() + 3},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(redaction.SafeCut(text, c.Cut), c.Expected);
    }
}

// The work grows with the text, not with the text times the number of copies: an error message
// of copies four times longer costs four times the steps.
TEST(TokenRedactionTest, WorkIsLinearInTheTextAlsoWhenItIsFullOfCopiesOrNearMisses) {
    const TokenRedaction redaction(kToken);
    const std::string token = kToken;
    // Differs from the token in its last character alone, so a try reads 44 characters before it
    // fails, the dearest kind of miss.
    const std::string nearMiss = token.substr(0, 43) + "#";
    for (const std::string* piece : {&token, &nearMiss}) {
        SCOPED_TRACE(*piece == token ? "copies" : "near misses");
        auto stepsFor = [&](size_t copies) {
            std::string text = R"({"code":9,"message":")";
            for (size_t i = 0; i < copies; ++i) text += *piece;
            text += R"("})";
            // Redact adds to the counter and does not reset it, so it must start at zero for each
            // run.
            size_t steps = 0;
            const std::string out = redaction.Redact(text, &steps);
            if (piece == &token) {
                // Each 44-character copy shrinks to three stars, 41 fewer.
                EXPECT_EQ(out.size(), text.size() - copies * (token.size() - 3));
            }
            return std::pair<size_t, size_t>(steps, text.size());
        };
        const auto [small, smallSize] = stepsFor(8000);
        const auto [large, largeSize] = stepsFor(32000);
        // Copies: each character is looked at once and written at most once; near misses: each
        // place is tried once and a try reads the token's length.
        EXPECT_LE(large, (piece == &token ? 3 : token.size() + 2) * largeSize);
        // Compares growth with growth: four times the copies may cost about four times the steps,
        // with 5% to spare. Quadratic work would come out near sixteen times and fail.
        EXPECT_LE(static_cast<double>(large) / static_cast<double>(small),
                  1.05 * static_cast<double>(largeSize) / static_cast<double>(smallSize));
    }
}

}  // namespace
}  // namespace Quovina::App::UBridge
