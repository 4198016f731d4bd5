/*
 * Checks MaskTokens by comparing its whole output with an expected text, so a change outside the
 * masked value fails a row just as a missed secret does. The inputs range from well-formed JSON to
 * plain words and text cut off midway. The rows share one loop, so a new case is one more row.
 */
#include "platform/json/TokenMask.h"

#include <gtest/gtest.h>

namespace Platform::Json {
namespace {

TEST(MaskTokensTest, HidesEveryTokenValueAndNothingElse) {
    struct Case {
        const char* name;
        const char* in;
        const char* out;
    };
    // For the escaped key, ScanString turns 0074 into 7 * 16 + 4 = 116, the letter t, so the name
    // compares equal to token while the output keeps the escape as it came. The whole name must
    // match, so tokens and accessToken are left alone. A string counts as a key when a colon
    // follows it, blanks allowed: in "kind":"token" a comma follows, so the text passes through.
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
    };
    for (const auto& c : kCases) {
        // Names the row in a failure message, since the rows share the one check below.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MaskTokens(c.in), c.out);
    }
}

}  // namespace
}  // namespace Platform::Json
