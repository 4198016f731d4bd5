/*
 * Runs TokenMask over a table of texts and compares the complete output, so a change outside a
 * token value fails just like a value left readable.
 */
#include "testtools/TokenMask.h"

#include <gtest/gtest.h>

namespace TestTools::Runtime {
namespace {

TEST(TokenMaskTest, MasksEveryTokenValueAndNothingElse) {
    struct Case {
        const char* name;
        std::string text;
        std::string masked;
    };
    // A quote ends a value only at the value's own escape level: two levels down, the quote inside
    // the value has seven backslashes and the closing one three. The number 12345 gains quotes so
    // that the result stays valid JSON, while a value cut off by the end of the text gets no
    // closing quote. The last entries must come back unchanged: "tokens" and "mytoken" merely
    // contain the word, and a key with nothing after its colon has no value to mask.
    const Case kCases[] = {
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
        // Names the case in a failure message, since all of them share one assertion.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TokenMask(c.text), c.masked);
    }
}

}  // namespace
}  // namespace TestTools::Runtime
