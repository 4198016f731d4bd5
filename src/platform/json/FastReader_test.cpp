// The fast reader may only ever answer as the full reader does: whatever text it accepts, the
// full reader accepts too, with the same values. Checked on the JSON test suite's corpus placed in
// every kind of field, and on many damaged copies of a valid record.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/json/Json.h"

namespace {

using namespace Platform::Json;
namespace fs = std::filesystem;

// No member has the value 0, so a value-initialised Shade names nothing and EnumToString would
// print it as "0"; Probe::Tone therefore starts at Light.
enum class Shade : int32_t { Light = 1, Dark = 2 };
QVN_JSON_ENUM_NAMES(Shade, Light, Dark)

struct Leaf {
    int32_t Id = 0;
    std::optional<std::string> Name;
    static constexpr auto JsonFields() { return std::make_tuple(Field("id", &Leaf::Id), Field("name", &Leaf::Name)); }
};

// The target record of most tests here. Integer widths and signs differ so that each range check
// in ReadInteger has a field that can reach it, and float sits beside double because only float
// has the kFloatLimit check.
struct Probe {
    bool Flag = false;
    int8_t I8 = 0;
    int32_t I32 = 0;
    int64_t I64 = 0;
    uint8_t U8 = 0;
    uint32_t U32 = 0;
    uint64_t U64 = 0;
    float F = 0;
    double D = 0;
    std::string Text;
    std::optional<std::string> Note;
    std::optional<int32_t> MaybeNum;
    std::vector<int64_t> Ints;
    std::vector<double> Doubles;
    // std::vector<bool> hands out proxies, so an element cannot bind to the bool& that ReadBool
    // fills.
    std::vector<bool> Flags;
    std::vector<std::string> Texts;
    std::vector<std::optional<std::string>> MaybeTexts;
    std::optional<std::vector<Leaf>> Leaves;
    std::shared_ptr<Leaf> Shared;
    std::map<std::string, int32_t> ByName;
    std::map<Shade, int32_t> ByShade;
    std::map<int64_t, std::string> ById;
    Shade Tone = Shade::Light;
    Leaf Nested;
    std::vector<std::vector<int32_t>> Grid;
    // The corpus test takes its keys from this list, so a field added here is tried there with
    // every text; a member left out is neither read nor compared.
    static constexpr auto JsonFields() {
        return std::make_tuple(
            Field("flag", &Probe::Flag), Field("i8", &Probe::I8), Field("i32", &Probe::I32), Field("i64", &Probe::I64),
            Field("u8", &Probe::U8), Field("u32", &Probe::U32), Field("u64", &Probe::U64), Field("f", &Probe::F),
            Field("d", &Probe::D), Field("text", &Probe::Text), Field("note", &Probe::Note),
            Field("maybeNum", &Probe::MaybeNum), Field("ints", &Probe::Ints), Field("doubles", &Probe::Doubles),
            Field("flags", &Probe::Flags), Field("texts", &Probe::Texts), Field("maybeTexts", &Probe::MaybeTexts),
            Field("leaves", &Probe::Leaves), Field("shared", &Probe::Shared), Field("byName", &Probe::ByName),
            Field("byShade", &Probe::ByShade), Field("byId", &Probe::ById), Field("tone", &Probe::Tone),
            Field("nested", &Probe::Nested), Field("grid", &Probe::Grid));
    }
};

std::optional<Probe> ReadFast(JsonText text) {
    return TryReadFast<Probe>(text, [](Detail::FastElement e) { return ReadElement<Probe>(e); });
}

// The text in a string whose spare capacity holds bytes that would continue or close it.
std::string WithJunkBehind(const std::string& text) {
    // Reserving first keeps the append from moving the buffer, and the final resize only shortens
    // the string, so the junk stays in the spare capacity. For a text of 4 bytes, positions 4, 7
    // and 10 get '1', '}' and '1' between the ']' bytes; the resize then puts the terminator over
    // position 4.
    std::string held;
    held.reserve(text.size() + 2 * simdjson::SIMDJSON_PADDING);
    held = text;
    held.append(2 * simdjson::SIMDJSON_PADDING, ']');
    for (size_t i = text.size(); i < held.size(); i += 3) held[i] = i % 2 ? '}' : '1';
    held.resize(text.size());
    return held;
}

// Whether the fast reader answered; a failure when its answer is not the full reader's. The text
// is read both copied and where it lies, with junk behind it.
bool ExpectSameAnswer(const std::string& text) {
    const std::string held = WithJunkBehind(text);
    // Guards the premise of the next read: without room behind the text, the in-place case would
    // not be exercised.
    EXPECT_TRUE(JsonText(held).Padded());
    std::optional<Probe> inPlace = ReadFast(held);
    std::optional<Probe> fast = ReadFast(std::string_view(text));
    // A difference here means that bytes outside the text, or the place it was read from, changed
    // the outcome.
    EXPECT_EQ(inPlace.has_value(), fast.has_value()) << text;
    if (inPlace && fast) {
        EXPECT_EQ(Write(*inPlace), Write(*fast)) << text;
    }
    // Declining is allowed and is no failure, so a caller that needs an answer must check the
    // result or count the answers.
    if (!fast) return false;
    Probe full;
    try {
        ReadInto(full, text);
    } catch (const JsonException& e) {
        ADD_FAILURE() << "the fast reader accepted what the full reader refuses (" << e.what() << "): " << text;
        return true;
    }
    EXPECT_EQ(Write(*fast), Write(full)) << text;
    return true;
}

// Must stay readable by the fast reader throughout, so unknown keys carry only scalars: Skip gives
// up on an object or an array. It holds integer limits, repeated keys ("i32", "id", "a") and keys
// in another case ("ID", "NOTE"). 9007199254740993 is 2^53 + 1, which a detour through double
// would change, and 18446744073709551615 among the doubles takes ReadFloating's UInt branch.
const char* const kFilled =
    R"({"flag":true,"i8":-128,"i32":2147483647,"i64":-9223372036854775808,"u8":255,"u32":4294967295,)"
    R"("u64":18446744073709551615,"f":1.5e3,"d":-0.0,"text":"tab\there \"q\" \u00e9\ud83d\ude00","note":null,)"
    R"("maybeNum":-0,"ints":[0,-1,9007199254740993],"doubles":[1,1.0,2e-308,18446744073709551615],)"
    R"("flags":[true,false],"texts":["a",null,"\/b"],"maybeTexts":[null,"x"],)"
    R"("leaves":[{"id":1,"name":"one"},null,{"ID":2,"Name":null,"extra":"skip me"}],"shared":{"id":3},)"
    R"("byName":{"a":1,"b":2,"a":3},"byShade":{"Dark":2,"1":1},"byId":{"-5":"minus","7":"seven"},)"
    R"("tone":"Dark","nested":{"name":"n","id":4,"id":5},"grid":[[1,2],[],[3]],"unknown":1.25e7,)"
    R"("NOTE":"by case","i32":-1})";

TEST(JsonFastReader, ReadsAWholeRecordAsTheFullReaderDoes) {
    EXPECT_TRUE(ExpectSameAnswer(kFilled));
    EXPECT_TRUE(ExpectSameAnswer(" \n{}\t"));
    // Each of these goes to the full reader, which decides.
    const char* kFullReaderOnly[] = {
        "7", R"("text")", "null", R"({"i32":1} x)", R"({"i32":1}{})", R"({"skipped":[1,2]})",
        R"({"skipped":{"a":1}})", R"({"i32":2147483648})", R"({"d":123456789012345678901234567890})",
        R"({"i32":1.0})", R"({"text":null})", R"({"tone":"Blue"})",
    };
    for (const char* text : kFullReaderOnly) {
        SCOPED_TRACE(text);
        // Only the refusal is checked, since ExpectSameAnswer returns before the full read. The
        // causes differ: root scalars, content after the root, skipped containers, 2147483648
        // being one past int32, and a 30-digit integer, which ReadNumber refuses for not fitting
        // 64 bits although a double could approximate it.
        EXPECT_FALSE(ExpectSameAnswer(text));
    }
}

// Turns the result into text so that every T gives the same function signature, which lets one
// table hold cases of different root types.
template <class T>
std::optional<std::string> FastWritten(const std::string& text) {
    auto fast = TryReadFast<T>(text, [](Detail::FastElement e) { return ReadElement<T>(e); });
    if (!fast) return std::nullopt;
    return Write(*fast);
}

TEST(JsonFastReader, ReadsEveryKindOfRootAsTheFullReaderDoes) {
    using Leaves = std::vector<std::optional<Leaf>>;
    using Names = std::map<std::string, std::optional<int32_t>>;
    struct Case {
        std::string text;
        std::optional<std::string> (*fast)(const std::string&);
        std::string (*full)(const std::string&);
        // Whether the fast reader is expected to answer. Where it is false, full is not called as
        // long as the expectation holds.
        bool answered;
    };
    const Case kCases[] = {
        {R"([{"id":1},null])", &FastWritten<Leaves>, [](const std::string& t) { return Write(Read<Leaves>(t)); }, true},
        {R"({"a":null,"b":2})", &FastWritten<Names>, [](const std::string& t) { return Write(Read<Names>(t)); }, true},
        {R"({"id":4})", &FastWritten<std::optional<Leaf>>,
         [](const std::string& t) { return Write(Read<std::optional<Leaf>>(t)); }, true},
        {"[true,false]", &FastWritten<std::vector<bool>>,
         [](const std::string& t) { return Write(Read<std::vector<bool>>(t)); }, true},
        {"null", &FastWritten<std::optional<Leaf>>,
         [](const std::string& t) { return Write(Read<std::optional<Leaf>>(t)); }, false},
        {"[1]", &FastWritten<int32_t>, [](const std::string&) { return std::string(); }, false},
        {R"({"id":1})", &FastWritten<Shade>, [](const std::string&) { return std::string(); }, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        auto fast = c.fast(c.text);
        EXPECT_EQ(fast.has_value(), c.answered);
        if (fast) {
            EXPECT_EQ(*fast, c.full(c.text));
        }
    }
}

std::vector<std::string> SuiteTexts() {
    std::vector<std::string> texts;
    if (!fs::is_directory(QVN_JSON_TEST_SUITE_DIR)) return texts;
    for (const auto& entry : fs::directory_iterator(QVN_JSON_TEST_SUITE_DIR)) {
        // The size limit bounds the work: each text goes through ExpectSameAnswer 27 times, once
        // alone, once for each of Probe's 25 fields and once under an unknown key.
        if (entry.path().extension() != ".json" || entry.file_size() > 20000) continue;
        // Binary mode keeps the bytes as stored, line ends and invalid sequences included.
        std::ifstream in(entry.path(), std::ios::binary);
        texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return texts;
}

TEST(JsonFastReader, AgreesOnTheCorpusInEveryKindOfField) {
    auto texts = SuiteTexts();
    if (texts.empty()) GTEST_SKIP() << "no test suite corpus";
    static constexpr auto keys = Detail::KeysOf(Probe::JsonFields());
    size_t answered = 0;
    for (const std::string& text : texts) {
        answered += ExpectSameAnswer(text);
        for (std::string_view key : keys) {
            // The members on both sides show whether reading resumes correctly after the text. A
            // text that is invalid alone may become valid once embedded, so the full reader's
            // verdict counts, not the file's name. For the keys "i32" and "text" the field appears
            // twice.
            answered += ExpectSameAnswer(R"({"i32":1,")" + std::string(key) + "\":" + text + R"(,"text":"end"})");
        }
        // Under a key that Probe does not have, the text reaches FastElement::Skip, which must
        // still check it.
        answered += ExpectSameAnswer(R"({"unknown":)" + text + "}");
    }
    EXPECT_GT(answered, 100u);  // the fast reader took part
}

TEST(JsonFastReader, AgreesOnDamagedCopiesOfAValidRecord) {
    const std::string base = kFilled;
    // Structural characters, parts of numbers, first letters of literals, a control character that
    // JSON forbids raw inside strings, and 0xC3, which opens a two-byte UTF-8 sequence and is
    // invalid without its second byte.
    const std::string pieces = "{}[],:\"\\ 0-1e.+tfnu\x01\xc3";
    // The seed is fixed and the draws are reduced with %, not with a standard distribution, whose
    // results vary between libraries, so a failing text comes up again on the next run.
    std::mt19937 random(20270102);
    size_t answered = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string text = base;
        for (int edits = 1 + int(random() % 3); edits > 0; --edits) {
            // The size is taken anew for each edit because the previous one may have changed it.
            // It cannot reach zero: at most three characters are erased from a much longer text.
            size_t at = random() % text.size();
            char piece = pieces[random() % pieces.size()];
            switch (random() % 3) {
                case 0: text.erase(at, 1); break;
                case 1: text.insert(at, 1, piece); break;
                default: text[at] = piece; break;
            }
        }
        answered += ExpectSameAnswer(text);
    }
    // Without this the test would also pass if every damaged copy were declined and nothing
    // compared.
    EXPECT_GT(answered, 100u);
}

}  // namespace
