/*
 * Checks that token values come out as "***" with the rest of the text untouched, and that the
 * quick check never says no to a text masking would change. A hand-written table goes through both
 * functions, so a row added there is tested against each. The random tests build nested JSON texts
 * with Inner and Encoded, and either read them back level by level with Decoded or break them at
 * random places. Their generators start from fixed seeds, so a failing text turns up again on the
 * next run of the same build. The last test logs through the console and compares what its lines
 * and callbacks received.
 */
#include "platform/base/TokenMask.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <random>
#include <vector>

#include "platform/base/Console.h"
#include "platform/base/Exception.h"

namespace Platform {
namespace {

// One text and what masking must make of it. Where in and out are equal, the row asserts that
// masking leaves the text alone.
struct Case {
    const char* name;
    const char* in;
    const char* out;
};
const Case kCases[] = {
    {"plain", R"({"token":"abc","x":1})", R"({"token":"***","x":1})"},
    {"case ignored", R"({"Token":"abc","TOKEN" : "d"})", R"({"Token":"***","TOKEN" : "***"})"},
    {"nested", R"({"payload":{"data":{"token":"s3cr"}}})", R"({"payload":{"data":{"token":"***"}}})"},
    {"escaped key", R"({"\u0074oken":"abc"})", R"({"\u0074oken":"***"})"},
    {"escaped value", R"({"token":"a\"b\\"})", R"({"token":"***"})"},
    {"number value alone", R"({"token":12345})", R"({"token":"***"})"},
    {"null kept", R"({"token":null})", R"({"token":null})"},
    {"value named token is not a key", R"({"kind":"token","v":"abc"})", R"({"kind":"token","v":"abc"})"},
    {"other keys with token inside", R"({"tokens":"abc","accessToken":"x"})", R"({"tokens":"abc","accessToken":"x"})"},
    {"truncated text", R"({"mid":"1","payload":{"token":"abcdef)", R"({"mid":"1","payload":{"token":"***)"},
    {"not json at all", R"(garbage "token": "abc" more)", R"(garbage "token": "***" more)"},
    {"empty", "", ""},
    {"top level", R"({"token":"abc","id":1})", R"({"token":"***","id":1})"},
    {"letter case of the key", R"({"Token":"a","TOKEN":"b"})", R"({"Token":"***","TOKEN":"***"})"},
    {"nested at any depth", R"({"data":{"list":[{"token":"deep"}]}})", R"({"data":{"list":[{"token":"***"}]}})"},
    {"blanks around the colon", "{\"token\" :\n \"abc\"}", "{\"token\" :\n \"***\"}"},
    {"escaped quotes inside the value", R"({"token":"a\"b\\","x":"y"})", R"({"token":"***","x":"y"})"},
    {"empty value", R"({"token":""})", R"({"token":"***"})"},
    {"number value", R"({"token":12345,"x":1})", R"({"token":"***","x":1})"},
    {"object value", R"({"token":{"v":"s","w":[1]},"x":1})", R"({"token":"***","x":1})"},
    {"null stays", R"({"token":null})", R"({"token":null})"},
    {"words around the JSON", R"(Received from native: {"token":"abc"} done)",
     R"(Received from native: {"token":"***"} done)"},
    {"cut off inside the value", R"({"id":2,"data":{"token":"abcd)", R"({"id":2,"data":{"token":"***)"},
    {"JSON inside a JSON string", R"({"payload":"{\"token\":\"abc\",\"n\":1}"})",
     R"({"payload":"{\"token\":\"***\",\"n\":1}"})"},
    {"two levels down", R"({"a":"{\"b\":\"{\\\"token\\\":\\\"s\\\\\\\"t\\\"}\"}"})",
     R"({"a":"{\"b\":\"{\\\"token\\\":\\\"***\\\"}\"}"})"},
    {"every occurrence", R"([{"token":"a"},{"token":"b"}])", R"([{"token":"***"},{"token":"***"}])"},
    {"token as a value is no key", R"({"type":"token","tokens":"x","mytoken":"y"})",
     R"({"type":"token","tokens":"x","mytoken":"y"})"},
    {"text without JSON", "token is fine here", "token is fine here"},
    {"key at the very end", R"({"token":)", R"({"token":)"},
    // JSON inside a string, as other writers spell it.
    {"nested key letters escaped", R"({"p":"{\"\\u0074oken\":\"abc\"}"})", R"({"p":"{\"\\u0074oken\":\"***\"}"})"},
    {"nested key letters escaped in upper-case hex", R"({"p":"{\"T\\u004F\\u004bEN\":\"abc\"}"})",
     R"({"p":"{\"T\\u004F\\u004bEN\":\"***\"}"})"},
    {"nested blanks escaped around the colon", R"({"p":"{\"token\"\t:\n \"abc\",\"n\":1}"})",
     R"({"p":"{\"token\"\t:\n \"***\",\"n\":1}"})"},
    {"nested quotes as \\u0022", R"({"p":"{\u0022token\u0022:\u0022abc\u0022}"})",
     R"({"p":"{\u0022token\u0022:\u0022***\u0022}"})"},
    {"nested quotes mixed", R"({"p":"{\u0022token\":\"a\\\"bc\u0022,\"n\":1}"})",
     R"({"p":"{\u0022token\":\"***\u0022,\"n\":1}"})"},
    {"nested number value with \\u0022 quotes", R"({"p":"{\u0022token\u0022:123,\u0022n\u0022:1}"})",
     R"({"p":"{\u0022token\u0022:\"***\",\u0022n\u0022:1}"})"},
    {"nested object value with \\u0022 quotes", R"({"p":"{\u0022token\u0022:{\u0022a\u0022:\u0022}\u0022},\u0022n\u0022:1}"})",
     R"({"p":"{\u0022token\u0022:\"***\",\u0022n\u0022:1}"})"},
    {"two levels down, quotes as \\\\u0022", R"({"a":"{\"b\":\"{\\u0022token\\u0022:\\u0022s\\u0022}\"}"})",
     R"({"a":"{\"b\":\"{\\u0022token\\u0022:\\u0022***\\u0022}\"}"})"},
    {"two levels down, the inner quote's backslash as \\u005c", R"({"a":"{\"b\":\"{\u005c\"token\u005c\":\u005c\"s\u005c\"}\"}"})",
     R"({"a":"{\"b\":\"{\u005c\"token\u005c\":\u005c\"***\u005c\"}\"}"})"},
    {"nested null stays", R"({"p":"{\u0022token\u0022:null}"})", R"({"p":"{\u0022token\u0022:null}"})"},
    {"nested value named token is not a key", R"({"p":"{\u0022k\u0022:\u0022token\u0022,\u0022v\u0022:1}"})",
     R"({"p":"{\u0022k\u0022:\u0022token\u0022,\u0022v\u0022:1}"})"},
};

TEST(MaskTokensTest, HidesEveryTokenValueAndNothingElse) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MaskTokens(c.in), c.out);
    }
}

// The quick test in front of the console's masking must let through every text that masking
// would change.
TEST(MayHoldTokenTest, PassesEveryTextThatMaskingChangesAndSkipsOrdinaryLines) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Only one direction is required here. A yes for a text that masking leaves alone is
        // allowed: the "null kept" row holds the key and passes the quick check, yet comes out
        // unchanged.
        if (MaskTokens(c.in) != c.in) {
            EXPECT_TRUE(MayHoldToken(c.in));
        }
    }
    // Here the exact answer counts, also the no, so a check that let everything through would
    // fail.
    struct Row {
        const char* text;
        bool may;
    };
    const Row kRows[] = {
        {"[UBridge] Send: biz.wordsgame.getcurrentgame | ID: unity_1_5", false},
        {"", false},
        {"token in words, no key", false},
        {R"({"type":1,"taken":2})", false},
        {R"({"tokens":2})", true},  // a key that starts so is worth the closer look
        {R"({"toke":1})", false},
        {R"({"Token":1})", true},
        {R"({"\u0054OKEN":1})", true},
        {R"("token)", true},
        {"\"", false},
        // Quotes of nested texts as other writers spell them.
        {R"({"p":"{\u0022token\u0022:1}"})", true},
        {R"({"p":"{\u0022\u0074oken\u0022:1}"})", true},
        {R"({"p":"{\"\\u0074oken\":1}"})", true},
        {R"({"p":"{\u0022taken\u0022:1}"})", false},
    };
    for (const auto& r : kRows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(MayHoldToken(r.text), r.may);
    }
}

// The quick test goes eight bytes at a time: a key, or a near miss, at every place of a longer
// line, across and at the ends of the blocks.
TEST(MayHoldTokenTest, FindsTheKeyAnywhereInALongerLine) {
    struct Row {
        const char* key;
        bool may;
    };
    const Row kRows[] = {
        {R"("token")", true},  {R"("TOKEN")", true}, {R"("\u0074oken")", true},
        {R"("toke")", false},  {R"(" token")", false}, {R"("taken")", false},
        {R"(\"token)", true},  // nested one level down
        {R"("to\u006ben")", true}, {R"("T\u004fKEN")", true}, {R"("tok")", false}, {R"("TopicId")", false},
        {R"("tOk\u0065n")", true}, {R"("\u0054o\u006bEn")", true},
    };
    for (const auto& r : kRows) {
        // The filler q is no quote, no 2, no backslash and no letter of the key, so it can neither
        // start a match nor complete one. With after at 0 the key's spelling ends exactly where
        // the text does.
        for (size_t before = 0; before < 20; ++before) {
            for (size_t after : {size_t(0), size_t(1), size_t(7), size_t(8), size_t(13)}) {
                const std::string text = std::string(before, 'q') + r.key + std::string(after, 'q');
                SCOPED_TRACE(text);
                EXPECT_EQ(MayHoldToken(text), r.may);
            }
        }
    }
}

// Spells text as the content of a JSON string, each character chosen at random among the ways a
// writer may put it: as it is (where JSON lets it), a short escape, or \u with either hex case.
std::string Encoded(std::string_view text, std::mt19937& random) {
    static constexpr char kLower[] = "0123456789abcdef";
    static constexpr char kUpper[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // Unsigned, so that the comparison with 0x20 and the shift that indexes the hex table
        // never see a negative value.
        const auto u = static_cast<unsigned char>(c);
        const char* shortForm = c == '"' ? "\\\"" : c == '\\' ? "\\\\" : c == '/' ? "\\/" : c == '\t' ? "\\t"
                                : c == '\n' ? "\\n" : nullptr;
        const bool mustEscape = c == '"' || c == '\\' || u < 0x20;
        const unsigned way = random() % 4;
        if (way == 0 && !mustEscape) {
            out += c;
        } else if (way == 1 && shortForm) {
            out += shortForm;
        } else if (way == 2 || !shortForm) {
            const char* hex = random() % 2 ? kLower : kUpper;
            out += {'\\', 'u', '0', '0', hex[u >> 4], hex[u & 0xF]};
        } else if (!mustEscape) {
            out += c;
        } else {
            // Reached with 0 or 3 by a character that must not stand bare but has a short form:
            // quote, backslash, tab or newline.
            out += shortForm;
        }
    }
    return out;
}

// What a reader of a JSON string's content takes it for.
std::string Decoded(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        const char e = text[++i];
        if (e == 'u') {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 4)), nullptr, 16));
            // Steps onto the last hex digit; the loop's own increment then moves past it.
            i += 4;
        } else {
            // Quote, backslash and slash stand for themselves.
            out += e == 't' ? '\t' : e == 'n' ? '\n' : e;
        }
    }
    return out;
}

// A JSON text with a secret under "token", blanks around its colons drawn at random.
std::string Inner(std::mt19937& random, const char* value) {
    const char* kBlanks[] = {"", " ", "\t", "\n ", "\r\n"};
    auto blank = [&] { return std::string(kBlanks[random() % std::size(kBlanks)]); };
    const char* kKeys[] = {"token", "Token", "TOKEN", "toKen"};
    // The value goes in as raw JSON, bringing its own quotes if it has any. The slash in the list
    // gives Encoded a character it can spell in three ways.
    return std::string("{\"id\":7,\"") + kKeys[random() % std::size(kKeys)] + "\"" + blank() + ":" + blank() + value +
           ",\"list\":[\"a/b\",2]}";
}

// Nested 1 to 4 levels down, however spelled: a reader who decodes the text level by level finds
// the secret masked and every other value as it was.
TEST(MaskTokensTest, NestedTextsAreMaskedHoweverTheirWritersSpellThem) {
    std::mt19937 random(20260101);
    struct Value {
        const char* Text;
        const char* Masked;
    };
    // One value for each way of finding its end: a string with an escaped quote inside, a bare
    // number, an object whose string holds a closing brace that must not end it, and null, which
    // stays.
    const Value kValues[] = {{R"("s3cr\"t")", R"("***")"}, {"12345", R"("***")"}, {R"({"k":["}"]})", R"("***")"},
                             {"null", "null"}};
    for (int depth = 1; depth <= 4; ++depth) {
        for (int round = 0; round < 100; ++round) {
            const Value& v = kValues[random() % std::size(kValues)];
            const std::string inner = Inner(random, v.Text);
            std::string text = inner;
            // Each pass escapes all that the passes before it wrote, so the innermost quotes end
            // up escaped depth times.
            for (int level = 0; level < depth; ++level) text = "{\"payload\":\"" + Encoded(text, random) + "\"}";
            SCOPED_TRACE(text);

            const std::string masked = MaskTokens(text);
            EXPECT_TRUE(MayHoldToken(text));
            std::string read = masked;
            for (int level = 0; level < depth; ++level) {
                // Searching back from position 0 makes this a test for the prefix. It has to stop
                // the test on failure, since the next line cuts by fixed lengths.
                ASSERT_EQ(read.rfind("{\"payload\":\"", 0), 0u) << read;
                // The opening {"payload":" is 12 characters and the closing "} is 2, hence 14 off
                // the size.
                read = Decoded(std::string_view(read).substr(12, read.size() - 14));
            }
            std::string expected = inner;
            // The first match is the value itself, since nothing before it in Inner's text
            // contains any of the values. For null the replacement changes nothing.
            expected.replace(expected.find(v.Text), std::strlen(v.Text), v.Masked);
            EXPECT_EQ(read, expected);
        }
    }
}

// Seventeen levels down a quote takes 2^17 - 1 backslashes; the key is still found there.
TEST(MaskTokensTest, FindsTheKeyManyLevelsDown) {
    std::string text = R"({"token":"s3cr3t","n":1})";
    std::string expected = R"({"token":"***","n":1})";
    // Puts one backslash before each quote and backslash, so a run of n backslashes before a quote
    // grows to 2n + 1 per level: 0, 1, 3, 7 and so on.
    auto wrap = [](const std::string& t) {
        std::string out = "{\"p\":\"";
        for (const char c : t) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        return out + "\"}";
    };
    for (int level = 0; level < 17; ++level) {
        text = wrap(text);
        expected = wrap(expected);
    }
    EXPECT_TRUE(MayHoldToken(text));
    // Compared as a plain condition, so a failure does not print two texts of over a million
    // characters each.
    EXPECT_TRUE(MaskTokens(text) == expected);
}

// The quick check must never turn away a text that masking would change: generated texts near
// the key, and the nested spellings above broken at random places.
TEST(MayHoldTokenTest, NeverSaysNoForATextThatMaskingChanges) {
    std::mt19937 random(7);
    // The quote stands here twice and the backslash four times, so they are drawn more often than
    // the other characters. The draws leave out the terminating zero by taking one off the array's
    // size.
    static constexpr char kAlphabet[] = "\"\\u0027tokenTOKEN:{}[], \t\n1l2\\\"\\\\x/b";
    size_t changed = 0;
    auto check = [&](const std::string& text) {
        const bool may = MayHoldToken(text);
        const std::string masked = MaskTokens(text);
        if (masked != text) ++changed;
        // Only a no is put to the test, as it promises that masking has nothing to do. A yes
        // promises nothing and only adds to the count of changed texts when masking did alter the
        // text.
        if (!may) {
            EXPECT_EQ(masked, text) << "the quick check turned away: " << text;
        }
    };
    for (int round = 0; round < 200000; ++round) {
        std::string text;
        // Counts draws and not characters, as a piece adds several at once. Zero gives the empty
        // text, which both functions must also take.
        const size_t length = random() % 24;
        for (size_t i = 0; i < length; ++i) {
            // Pieces of the key's spellings now and then, single characters otherwise.
            static const char* kPieces[] = {"\"token\"", "\\\"", "\\u0022", "\\\\u0022", "\\u0074", "\\\\u0074", ":\"",
                                            "\\u005c", "tok", "en", "\\\\\\\""};
            if (random() % 3 == 0) {
                text += kPieces[random() % std::size(kPieces)];
            } else {
                text += kAlphabet[random() % (sizeof kAlphabet - 1)];
            }
        }
        check(text);
    }
    for (int round = 0; round < 20000; ++round) {
        std::string text = Inner(random, "\"v\"");
        for (int level = 0, depth = 1 + static_cast<int>(random() % 3); level < depth; ++level)
            text = "{\"p\":\"" + Encoded(text, random) + "\"}";
        for (int edit = 0, edits = 1 + static_cast<int>(random() % 3); edit < edits; ++edit) {
            const size_t at = random() % text.size();
            // The edits can split an escape, drop a quote or cut off the front, so a text may
            // begin in the middle of a string or of a run of backslashes.
            switch (random() % 3) {
                case 0: text.erase(at, 1 + random() % 3); break;
                case 1: text.insert(at, 1, kAlphabet[random() % (sizeof kAlphabet - 1)]); break;
                default: text = text.substr(at); break;
            }
            // Erasing can leave nothing, and the next edit takes a remainder by the text's size,
            // which must not be zero.
            if (text.empty()) text = "\"";
        }
        check(text);
    }
    // The generated texts do reach masking, or the check above would prove nothing.
    EXPECT_GT(changed, 1000u);
}

TEST(ConsoleMaskingTest, SinksAndCallbacksSeeNoTokenValueAndOtherLinesUnchanged) {
    CapturingConsole console;
    std::vector<ConsoleEntry> seen;
    std::mutex mutex;
    // The callback refers to seen and mutex by reference, so it must be removed before they go out
    // of scope. It is removed ahead of the checks, which read seen without the lock and may leave
    // the test early.
    int id = Console::AddLogCallback([&](const ConsoleEntry& e) {
        std::lock_guard lock(mutex);
        seen.push_back(e);
    });
    Console::LogError(R"(failed: error type not match {"token":"s3cr3t"})");
    Console::Log("plain line, nothing to hide");
    // The secret sits in the inner exception under an escaped key. It is expected in the entry's
    // stack trace and not in its text, so masking has to cover both fields.
    Console::LogException(std::make_exception_ptr(
        Exception("outer", std::make_exception_ptr(Exception(R"(inner {"\u0074oken":"s3cr3t"})")))));
    Console::RemoveLogCallback(id);

    const std::vector<std::string> expected = {R"(failed: error type not match {"token":"***"})",
                                               "plain line, nothing to hide", "System.Exception: outer"};
    EXPECT_EQ(console.Lines(), expected);
    // Stops the test on a wrong count, because the lines below index both vectors.
    ASSERT_EQ(seen.size(), 3u);
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].Text, expected[i]);
    EXPECT_EQ(seen[2].StackTrace, R"( ---> System.Exception: inner {"\u0074oken":"***"})" "\n");
    EXPECT_FALSE(console.Contains("s3cr3t"));
}

}  // namespace
}  // namespace Platform
