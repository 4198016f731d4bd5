/*
 * Pins down the exact bytes the JSON writer produces, and for much of it that reading those bytes
 * gives the value back. Some tests call a Writer token by token to check commas, reserved room and
 * nested text; the others go through Write, which drives the Writer from a type's field table.
 * String escaping is compared with a plain byte-by-byte version kept here, because the real one
 * works in blocks with several paths. The types further down exist to feed Write and Read.
 */
#include "platform/json/Writer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/Json.h"

namespace {

using namespace Platform::Json;

TEST(JsonWriter, WritesDoublesInShortestFormWithAPointOrExponent) {
    struct Case {
        double value;
        const char* text;
    };
    // The shorter of fixed and exponent form wins: 100 beats 1e+02 and then gets its ".0", while
    // 1e+05 beats 100000 and needs none. The last literal has no exact double and is rounded to
    // 9007199254740992 before the writer sees it.
    const Case kCases[] = {
        {1.0, "1.0"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {0.1, "0.1"},
        {100.0, "100.0"},
        {-2.5, "-2.5"},
        {100000.0, "1e+05"},  // shorter than its fixed form
        {1e20, "1e+20"},
        {1.5e-7, "1.5e-07"},
        {123456789012345680.0, "123456789012345680.0"},
        {1.2345678901234567e+30, "1.2345678901234567e+30"},
        {4.9406564584124654e-324, "5e-324"},
        {DBL_MAX, "1.7976931348623157e+308"},
        {9007199254740993.0, "9007199254740992.0"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Write(c.value), c.text);
        // Zero and minus zero compare equal, so for -0.0 the sign is checked by the text above,
        // not by this line.
        EXPECT_EQ(Read<double>(Write(c.value)), c.value) << "round trip";
    }
}

// Floats must not be widened before printing: 0.1f as a double would come out as
// 0.10000000149011612 instead of 0.1.
TEST(JsonWriter, WritesFloatsInTheirOwnShortestForm) {
    struct Case {
        float value;
        const char* text;
    };
    const Case kCases[] = {
        {1.0f, "1.0"},      {0.1f, "0.1"},           {-3.25f, "-3.25"},
        {16777216.0f, "16777216.0"}, {1e10f, "1e+10"}, {FLT_MAX, "3.4028235e+38"},
        {FLT_TRUE_MIN, "1e-45"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Write(c.value), c.text);
        EXPECT_EQ(Read<float>(Write(c.value)), c.value) << "round trip";
    }
}

TEST(JsonWriter, RefusesNaNAndInfinities) {
    EXPECT_THROW(Write(std::numeric_limits<double>::quiet_NaN()), JsonException);
    EXPECT_THROW(Write(std::numeric_limits<double>::infinity()), JsonException);
    EXPECT_THROW(Write(-std::numeric_limits<float>::infinity()), JsonException);
    EXPECT_THROW(Write(std::numeric_limits<float>::quiet_NaN()), JsonException);
}

TEST(JsonWriter, EscapesOnlyWhatJsonRequires) {
    struct Case {
        // A std::string rather than a C string, because one row holds a zero byte in the middle
        // and needs its length of 4 given.
        std::string value;
        const char* text;
    };
    const Case kCases[] = {
        {"plain", R"("plain")"},
        {"", R"("")"},
        {"q\"b\\", R"("q\"b\\")"},
        {"a/b", R"("a/b")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {"\x01\x1f", R"("\u0001\u001f")"},
        {std::string("n\0ul", 4), R"("n\u0000ul")"},
        {"\x7f", "\"\x7f\""},
        {"\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80", "\"\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80\""},
        {"<script>&'", R"("<script>&'")"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Write(c.value), c.text);
        EXPECT_EQ(Read<std::string>(c.text), c.value) << "round trip";
    }
}

// The scan for characters to escape goes eight bytes at a time: each such character, and
// neighbours that sit just beside the thresholds, at every place of a longer text.
TEST(JsonWriter, FindsCharactersToEscapeAnywhereInALongText) {
    struct Case {
        char ch;
        const char* escaped;
    };
    // The plain characters are near misses for the block masks. Space is the first byte past the
    // control range, ! and # surround the quote, [ and ] surround the backslash. 0xa2, 0xdc and
    // 0x9f are the quote, the backslash and 0x1f with the high bit set, so a mask that dropped
    // that bit would escape them wrongly. Such lone bytes are not valid UTF-8, so this test does
    // not read the text back.
    const Case kCases[] = {{'"', "\\\""}, {'\\', "\\\\"}, {'\n', "\\n"}, {'\x1f', "\\u001f"}, {'\0', "\\u0000"},
                           {' ', " "},       {'!', "!"},        {'#', "#"},      {'[', "["},          {']', "]"},
                           {'\x7f', "\x7f"}, {'\x80', "\x80"}, {'\xdc', "\xdc"}, {'\xa2', "\xa2"},
                           {'\x9f', "\x9f"}, {'\xa0', "\xa0"}};
    for (const auto& c : kCases) {
        // Nineteen bytes are two blocks and a tail of three, which takes PutEscaped through
        // different paths. Places 0 to 7 have a further block behind them and may use the
        // eight-byte copies; places 8 to 15 do not, so quotes and backslashes there go byte by
        // byte; 16 to 18 are the tail.
        for (size_t at = 0; at < 19; ++at) {
            std::string text(19, 'a');
            text[at] = c.ch;
            SCOPED_TRACE(testing::Message() << "char " << int(static_cast<unsigned char>(c.ch)) << " at " << at);
            EXPECT_EQ(Write(text), "\"" + std::string(at, 'a') + c.escaped + std::string(18 - at, 'a') + "\"");
        }
    }
}

// Byte by byte, as the escaping rules say, to compare the block-wise writer against.
std::string EscapedByteByByte(std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (char ch : s) {
        // Unsigned, or bytes past 0x7f would be negative where char is signed and pass the test
        // for control characters below.
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
                } else {
                    out += ch;
                }
        }
    }
    return out + "\"";
}

// Texts dense with characters to escape, of every length around the eight-byte blocks and one
// long enough to grow the buffer several times over while one string is written.
TEST(JsonWriter, EscapesDenseTextsLikeTheByteByByteForm) {
    // Whole characters, so that the text stays UTF-8 and reads back; bytes past 0x7f included.
    // The second has no control character, as nested JSON has none; in the third every byte is escaped.
    const std::vector<std::vector<std::string>> alphabets = {
        {"\"", "\\", "\n", "\t", "\x01", "\x1f", std::string(1, '\0'), " ", "a", "{", "}", ":", ",", "\x7f",
         "\xc2\xa2", "\xdc\x80"},
        {"\"", "\\", "a", "bc", "defgh", "{", ":", "\xc2\xa2"},
        {"\"", "\\"},
    };
    // A fixed seed gives the same texts on every run, so a failure can be repeated. It is not
    // reset between lengths or alphabets.
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat quickly, the lowest simply alternating. The
        // alphabets have 16, 8 and 2 entries, so the remainder uses low bits alone and must not
        // get the raw ones.
        return seed >> 16;
    };
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 40; ++n) lengths.push_back(n);
    lengths.push_back(100000);
    for (const auto& alphabet : alphabets) {
        for (size_t n : lengths) {
            // Entries may be several bytes long, so the text can end up past n: with "defgh" by up
            // to four bytes. The trace therefore reports the real size.
            std::string text;
            while (text.size() < n) text += alphabet[next() % alphabet.size()];
            SCOPED_TRACE(testing::Message() << "length " << text.size());
            const std::string written = Write(text);
            EXPECT_EQ(written, EscapedByteByByte(text));
            EXPECT_EQ(Read<std::string>(written), text) << "round trip";
        }
    }
}

// A text nested in another as a string, as a frame carries a snapshot, reads back as it was.
TEST(JsonWriter, NestsAWrittenDocumentAsAString) {
    std::map<std::string, std::vector<std::string>> inner;
    // Each string needs escaping twice: a"b is a\"b in the document and a\\\"b in the frame. The
    // line break is already \n in the document, so only its backslash is escaped again.
    for (int i = 0; i < 2000; ++i) inner["key" + std::to_string(i)] = {"a\"b", "c\\d", "line\nend"};
    const std::string document = Write(inner);
    Writer w;
    w.BeginObject();
    w.Key("mid");
    w.String("1");
    w.Key("state");
    w.String(document);
    w.Key("timestamp");
    w.Int(7);
    w.EndObject();
    const std::string frame = w.Take();
    EXPECT_EQ(frame, R"({"mid":"1","state":)" + EscapedByteByByte(document) + R"(,"timestamp":7})");
    // Cuts the state string out with its quotes: {"mid":"1","state": is 19 bytes long and
    // ,"timestamp":7} is 15. Changing a key or value of the frame changes these numbers.
    EXPECT_EQ(Read<std::string>(frame.substr(19, frame.size() - 19 - 15)), document);
}

// Reserving room changes no byte: before anything, between tokens, less or more than is written.
TEST(JsonWriter, ReservingRoomLeavesTheTextAsItIs) {
    const std::vector<int> values(300, 12345);
    const std::string expected = Write(values);
    // The array takes 300 * 5 digits, 299 commas and 2 brackets, 1801 bytes, so the sizes run from
    // nothing through an exact fit to far too much.
    for (size_t room : {size_t(0), size_t(1), size_t(100), expected.size(), expected.size() + 64, size_t(1) << 16}) {
        SCOPED_TRACE(testing::Message() << "room " << room);
        Writer w;
        w.Reserve(room);
        w.BeginArray();
        for (size_t i = 0; i < values.size(); ++i) {
            // Reserving again halfway may move the buffer, and the 150 numbers already in it must
            // survive.
            if (i == 150) w.Reserve(room * 2);
            w.Int(values[i]);
        }
        w.EndArray();
        EXPECT_EQ(w.Text(), expected);
        // Has to come after Text(), since Take() moves the string out and leaves the writer with
        // none.
        EXPECT_EQ(w.Take(), expected);
    }
}

TEST(JsonWriter, PutsCommasOnlyBetweenSiblings) {
    Writer w;
    w.BeginArray();
    w.Int(-1);
    w.BeginObject();
    w.Key("a");
    // Raw text counts as one value, so the next key gets its comma although the writer never
    // looked inside.
    w.Raw("[2]");
    w.Key("b\"");
    w.Null();
    w.Key("c");
    w.BeginArray();
    // Closing marks a value as written even when nothing was inside, and opening clears that mark,
    // so [] holds no stray comma.
    w.EndArray();
    w.EndObject();
    // Larger than the greatest signed 64-bit integer, so it needs the unsigned overload of the
    // digits.
    w.UInt(UINT64_MAX);
    w.Bool(false);
    w.String("s");
    w.EndArray();
    EXPECT_EQ(w.Text(), R"([-1,{"a":[2],"b\"":null,"c":[]},18446744073709551615,false,"s"])");
}

enum class Kind : int32_t { One = 1, Two = 2 };

struct Item {
    int64_t Id = 0;
    static constexpr auto JsonFields() { return std::make_tuple(Field("id", &Item::Id)); }
};

// One member for each kind of field the table has to handle, with defaults chosen so that a
// default object already covers the edge cases.
struct Everything {
    std::optional<std::string> Absent;
    std::shared_ptr<std::vector<Item>> NoList;
    std::string Text = "t";
    Kind K = Kind::Two;
    // No enumerator has the value 9; it is expected as the plain number, in both directions.
    std::optional<Kind> MaybeK = Kind(9);
    bool Flag = true;
    // An eight-bit integer is a character type in C++, yet it must appear as the number -8.
    int8_t Small = -8;
    uint32_t Big = 4000000000u;
    double D = 1;
    float F = 0.5f;
    std::vector<Item> Items{{1}, {2}};
    std::map<std::string, int32_t> ByName{{"b", 2}, {"a", 1}};
    // The map sorts by key, so -1 comes out before 2, and the keys become quoted numbers because
    // JSON names are strings.
    std::map<Kind, bool> ByKind{{Kind::Two, true}, {Kind(-1), false}};
    std::map<int64_t, std::optional<int32_t>> ById{{10, 1}, {-10, std::nullopt}};
    Value Raw = Value::Parse(R"({"z":[1]})");
    static constexpr auto JsonFields() {
        return std::make_tuple(
            Field("absent", &Everything::Absent), Field("noList", &Everything::NoList),
            Field("text", &Everything::Text), Field("k", &Everything::K),
            Field("maybeK", &Everything::MaybeK), Field("flag", &Everything::Flag),
            Field("small", &Everything::Small), Field("big", &Everything::Big),
            Field("d", &Everything::D), Field("f", &Everything::F),
            Field("items", &Everything::Items), Field("byName", &Everything::ByName),
            Field("byKind", &Everything::ByKind), Field("byId", &Everything::ById),
            Field("raw", &Everything::Raw));
    }
};

TEST(JsonWriter, WritesRecordsCompactlyInDeclarationOrder) {
    // Empty optionals and null pointers appear as null instead of being left out, and fields
    // follow the order of JsonFields. A new field in Everything has to be added here at the same
    // place.
    const char* kExpected =
        R"({"absent":null,"noList":null,"text":"t","k":2,"maybeK":9,"flag":true,"small":-8,)"
        R"("big":4000000000,"d":1.0,"f":0.5,"items":[{"id":1},{"id":2}],"byName":{"a":1,"b":2},)"
        R"("byKind":{"-1":false,"2":true},"byId":{"-10":null,"10":1},"raw":{"z":[1]}})";
    Everything e;
    EXPECT_EQ(Write(e), kExpected);
    // Comparing the texts checks every field at once without needing an equality operator on
    // Everything.
    EXPECT_EQ(Write(Read<Everything>(kExpected)), kExpected) << "what was written reads back";
}

TEST(JsonWriter, NamesThePathOfAValueItRefuses) {
    Everything e;
    e.Items.clear();
    struct Holder {
        std::vector<Everything> List;
        static constexpr auto JsonFields() { return std::make_tuple(Field("list", &Holder::List)); }
    } h;
    h.List.resize(2);
    // The second element is the bad one, so the path must carry a real index. The Writer itself
    // throws with an empty path; the names and the index have to be added by the code that walks
    // the value.
    h.List[1].D = std::nan("");
    try {
        Write(h);
        // Without this the test would pass silently if nothing were thrown.
        ADD_FAILURE() << "accepted";
    } catch (const JsonException& ex) {
        EXPECT_EQ(ex.Path(), ".list[1].d");
    }
}

struct Node {
    int32_t V = 0;
    std::shared_ptr<Node> Next;
    static constexpr auto JsonFields() {
        return std::make_tuple(Field("v", &Node::V), Field("next", &Node::Next));
    }
};

TEST(JsonWriter, RefusesAValueThatRefersBackToItself) {
    auto a = std::make_shared<Node>();
    auto b = std::make_shared<Node>();
    a->Next = b;
    EXPECT_EQ(Write(*a), R"({"v":0,"next":{"v":0,"next":null}})");
    b->Next = a;
    // With a and b pointing at each other, every step opens one more object until the 1101st
    // exceeds MaxDepth, so the write ends in an exception instead of a stack overflow.
    EXPECT_THROW(Write(*a), JsonException);
    b->Next.reset();  // break the cycle so both are freed
}

}  // namespace
