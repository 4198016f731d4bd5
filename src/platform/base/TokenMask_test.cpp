#include "platform/base/TokenMask.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "platform/base/Console.h"
#include "platform/base/Exception.h"

namespace Platform {
namespace {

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
        if (MaskTokens(c.in) != c.in) {
            EXPECT_TRUE(MayHoldToken(c.in));
        }
    }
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
        for (size_t before = 0; before < 20; ++before) {
            for (size_t after : {size_t(0), size_t(1), size_t(7), size_t(8), size_t(13)}) {
                const std::string text = std::string(before, 'q') + r.key + std::string(after, 'q');
                SCOPED_TRACE(text);
                EXPECT_EQ(MayHoldToken(text), r.may);
            }
        }
    }
}

TEST(ConsoleMaskingTest, SinksAndCallbacksSeeNoTokenValueAndOtherLinesUnchanged) {
    CapturingConsole console;
    std::vector<ConsoleEntry> seen;
    std::mutex mutex;
    int id = Console::AddLogCallback([&](const ConsoleEntry& e) {
        std::lock_guard lock(mutex);
        seen.push_back(e);
    });
    Console::LogError(R"(failed: error type not match {"token":"s3cr3t"})");
    Console::Log("plain line, nothing to hide");
    Console::LogException(std::make_exception_ptr(
        Exception("outer", std::make_exception_ptr(Exception(R"(inner {"\u0074oken":"s3cr3t"})")))));
    Console::RemoveLogCallback(id);

    const std::vector<std::string> expected = {R"(failed: error type not match {"token":"***"})",
                                               "plain line, nothing to hide", "System.Exception: outer"};
    EXPECT_EQ(console.Lines(), expected);
    ASSERT_EQ(seen.size(), 3u);
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].Text, expected[i]);
    EXPECT_EQ(seen[2].StackTrace, R"( ---> System.Exception: inner {"\u0074oken":"***"})" "\n");
    EXPECT_FALSE(console.Contains("s3cr3t"));
}

}  // namespace
}  // namespace Platform
