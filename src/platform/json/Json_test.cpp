/*
 * Checks the JSON layer from end to end: reading into records and containers, writing back,
 * enumeration names, untyped values, boxed values and type descriptions. Most tests walk a table
 * of cases and put the case's text or label in the trace, so a failure tells which row broke. Many
 * reading cases go into one record, Sample, whose members start with telling values, so that a
 * kept, a cleared and a replaced member look different. Refusals are compared by message, which is
 * "$", the path to the offending element, a colon and the reason.
 */
#include "platform/json/Json.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Platform::Json;

// The fixed underlying type lets a GameType hold any int32, so numbers that name no member, such
// as 7 or -1, can be read and kept.
enum class GameType : int32_t { NewLearning = 1, NewLearnSpelling = 2, Review = 3 };
// These names are what "Review" in a text is matched against. Bare goes without them, so "A" is
// refused for it while the number 5 is accepted.
QVN_JSON_ENUM_NAMES(GameType, NewLearning, NewLearnSpelling, Review)

enum class Bare : int32_t { A = 0 };  // declares no names

// The nested record of most tests. Its optional Name is written as null when empty, so a default
// Inner gives {"id":0,"name":null}.
struct Inner {
    int32_t Id = 0;
    std::optional<std::string> Name;
    static constexpr auto JsonFields() {
        return std::make_tuple(Field("id", &Inner::Id), Field("name", &Inner::Name));
    }
};

// Has a declared type name, unlike Inner, so the type description test can tell a declared name
// from a demangled one.
struct Named {
    int32_t X = 0;
    static constexpr auto JsonFields() { return std::make_tuple(Field("x", &Named::X)); }
};

enum class Color : int32_t { Red = 1, Green = 2 };

}  // namespace

// Color and Named stay visible here, since an unnamed namespace's members can be used from the
// scope around it.
QVN_TYPE_NAME(Named, "Test.Records.Named");

// A specialisation must stand in a namespace that encloses the template, so it can't be put inside
// the unnamed namespace. That is why the namespace is closed above and opened again below.
template <>
struct Platform::Json::EnumNames<Color> {
    static constexpr std::pair<Color, std::string_view> Items[] = {{Color::Red, "Red"}, {Color::Green, "Green"}};
};

namespace {

// One member for each kind of type the reader handles. The JSON keys differ from the member names
// in case or in wording, and a key absent from a text leaves its member's initial value alone.
struct Sample {
    bool Flag = false;
    int8_t I8 = 0;
    int32_t I32 = 7;
    int64_t I64 = 0;
    uint8_t U8 = 0;
    uint32_t U32 = 0;
    uint64_t U64 = 0;
    float F = 0;
    double D = 0;
    std::string Text = "init";
    // Starts filled, so that an explicit null has something to clear; with an empty start, a null
    // that was ignored would pass unnoticed.
    std::optional<std::string> Note = "preset";
    std::optional<int32_t> MaybeNum = 1;
    // Starts with two elements to show that reading an array replaces the list: [] must leave it
    // empty, not at {9, 9}.
    std::vector<int32_t> List{9, 9};
    std::optional<std::vector<Inner>> Items;
    std::shared_ptr<std::vector<int32_t>> Shared;
    std::map<std::string, int32_t> ByName;
    // Enumeration keys arrive as JSON strings, holding either a member name or a decimal number,
    // so two different keys can mean the same entry.
    std::map<GameType, int32_t> ByGame;
    std::map<int64_t, std::string> ById;
    GameType Game = GameType::NewLearning;
    Bare Plain = Bare::A;
    // Starts with a name, so that reading {"id":2} shows whether the old name survives. It must
    // not.
    Inner Nested{5, "five"};
    Value Raw;
    static constexpr auto JsonFields() {
        return std::make_tuple(
            Field("flag", &Sample::Flag), Field("i8", &Sample::I8), Field("i32", &Sample::I32),
            Field("i64", &Sample::I64), Field("u8", &Sample::U8), Field("u32", &Sample::U32),
            Field("u64", &Sample::U64), Field("f", &Sample::F), Field("d", &Sample::D),
            Field("text", &Sample::Text), Field("note", &Sample::Note),
            Field("maybeNum", &Sample::MaybeNum), Field("list", &Sample::List),
            Field("items", &Sample::Items), Field("shared", &Sample::Shared),
            Field("byName", &Sample::ByName), Field("byGame", &Sample::ByGame),
            Field("byId", &Sample::ById), Field("game", &Sample::Game), Field("plain", &Sample::Plain),
            Field("nested", &Sample::Nested), Field("raw", &Sample::Raw));
    }
};

// Gives the message of the refusal. The text for an accepted input equals no expected message, so
// a case that wrongly passes fails the comparison and says why.
std::string ErrorOf(std::string_view json) {
    try {
        Read<Sample>(json);
    } catch (const JsonException& e) {
        return e.what();
    }
    return "(accepted)";
}

TEST(JsonRead, RefusesWrongKindsNullsAndOutOfRangeNumbersNamingThePath) {
    struct Case {
        const char* json;
        // The whole of what(), path included, so changing the wording of a message means changing
        // this table.
        const char* message;
    };
    // Numbers sit one step beyond a limit where they can: 2147483648 is the int32 maximum plus
    // one, 256 the uint8 maximum plus one. A negative number for an unsigned member is out of
    // range, not a wrong kind, while 1.0 is a wrong kind for an integer even though it is whole.
    // An empty map key still adds its dot to the path, so {"byId":{"":"a"}} is reported at
    // "$.byId.".
    const Case kCases[] = {
        {R"({"i32":"5"})", "$.i32: expected an integer, got string"},
        {R"({"i32":1.0})", "$.i32: expected an integer, got float"},
        {R"({"i32":null})", "$.i32: expected an integer, got null"},
        {R"({"i32":true})", "$.i32: expected an integer, got flag"},
        {R"({"i32":2147483648})", "$.i32: 2147483648 is out of range for int32"},
        {R"({"i32":-2147483649})", "$.i32: -2147483649 is out of range for int32"},
        {R"({"i8":128})", "$.i8: 128 is out of range for int8"},
        {R"({"i64":9223372036854775808})", "$.i64: 9223372036854775808 is out of range for int64"},
        {R"({"u8":-1})", "$.u8: -1 is out of range for uint8"},
        {R"({"u8":256})", "$.u8: 256 is out of range for uint8"},
        {R"({"u32":4294967296})", "$.u32: 4294967296 is out of range for uint32"},
        {R"({"u64":-1})", "$.u64: -1 is out of range for uint64"},
        {R"({"f":1e39})", "$.f: 1e+39 is out of range for float"},
        {R"({"f":-3.4028236e38})", "$.f: -3.4028236e+38 is out of range for float"},
        {R"({"d":"1.5"})", "$.d: expected a number, got string"},
        {R"({"d":null})", "$.d: expected a number, got null"},
        {R"({"flag":1})", "$.flag: expected a flag, got integer"},
        {R"({"flag":null})", "$.flag: expected a flag, got null"},
        {R"({"text":null})", "$.text: expected a string, got null"},
        {R"({"text":5})", "$.text: expected a string, got integer"},
        {R"({"note":[]})", "$.note: expected a string, got array"},
        {R"({"list":{}})", "$.list: expected an array, got object"},
        {R"({"list":null})", "$.list: expected an array, got null"},
        {R"({"list":[1,"x"]})", "$.list[1]: expected an integer, got string"},
        {R"({"items":[{"id":1},{"id":"2"}]})", "$.items[1].id: expected an integer, got string"},
        {R"({"items":{}})", "$.items: expected an array, got object"},
        {R"({"nested":[]})", "$.nested: expected an object, got array"},
        {R"({"nested":null})", "$.nested: expected an object, got null"},
        {R"({"nested":{"name":1}})", "$.nested.name: expected a string, got integer"},
        {R"({"byName":[]})", "$.byName: expected an object, got array"},
        {R"({"byName":{"a":"1"}})", "$.byName.a: expected an integer, got string"},
        {R"({"byGame":{"Nope":1}})",
         "$.byGame.Nope: key 'Nope' is neither a member name nor a decimal integer in range"},
        {R"({"byGame":{"2147483648":1}})",
         "$.byGame.2147483648: key '2147483648' is neither a member name nor a decimal integer in range"},
        {R"({"byGame":{" 1":1}})",
         "$.byGame. 1: key ' 1' is neither a member name nor a decimal integer in range"},
        {R"({"byId":{"1x":"a"}})", "$.byId.1x: key '1x' is not a decimal int64"},
        {R"({"byId":{"":"a"}})", "$.byId.: key '' is not a decimal int64"},
        {R"({"game":"Nope"})", "$.game: 'Nope' names no member"},
        {R"({"game":"1"})", "$.game: '1' names no member"},
        {R"({"game":2147483648})", "$.game: 2147483648 is out of range for int32"},
        {R"({"game":1.5})", "$.game: expected an integer or a member name, got float"},
        {R"({"game":null})", "$.game: expected an integer or a member name, got null"},
        {R"({"plain":"A"})", "$.plain: 'A' names no member"},
        {R"([1])", "$: expected an object, got array"},
        {R"(null)", "$: expected an object, got null"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(ErrorOf(c.json), c.message);
    }
}

TEST(JsonRead, RefusesTextThatIsNotExactlyOneValue) {
    // Covers empty and blank texts, a second value after the first, a trailing comma, single
    // quotes, a raw control character inside a string and a byte that is not valid UTF-8.
    const char* kCases[] = {"", "   ", R"({"i32":1} x)", R"({"i32":1}{})", R"({"i32":1,})",
                            R"({'i32':1})", "{\"text\":\"a\x01\"}", "{\"text\":\"\xff\"}"};
    for (const char* json : kCases) {
        SCOPED_TRACE(json);
        try {
            Read<Sample>(json);
            ADD_FAILURE() << "accepted";
        } catch (const JsonException& e) {
            // A syntax error belongs to the text as a whole, so it carries no path, and what()
            // shows the bare "$".
            EXPECT_EQ(e.Path(), "");
            // Only the start is compared, because the rest of the message is simdjson's own
            // wording.
            EXPECT_TRUE(std::string_view(e.what()).starts_with("$: not one valid JSON value"));
        }
    }
}

TEST(JsonRead, AcceptsTheValuesTheRulesAllow) {
    struct Case {
        const char* json;
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*check)(const Sample&);
    };
    // Keys match without regard to case, unknown keys are passed over with all that is nested in
    // them, and of two keys for the same member the later one wins: {"i32":5,"I32":6} gives 6.
    const Case kCases[] = {
        {R"({})",
         [](const Sample& s) {
             // An empty object changes nothing, so the initial values of Sample are expected here,
             // among them the two nines and the nested "five".
             EXPECT_EQ(s.I32, 7);
             EXPECT_EQ(s.Text, "init");
             EXPECT_EQ(s.Note, "preset");
             EXPECT_EQ(s.List, (std::vector<int32_t>{9, 9}));
             EXPECT_EQ(s.Nested.Name, "five");
         }},
        {R"({"I32":5})", [](const Sample& s) { EXPECT_EQ(s.I32, 5); }},
        {R"({"BYNAME":{"K":1}})", [](const Sample& s) { EXPECT_EQ(s.ByName.at("K"), 1); }},
        {R"({"i32":5,"I32":6})", [](const Sample& s) { EXPECT_EQ(s.I32, 6); }},
        {R"({"unknown":{"deep":[1,{"x":null}]},"i32":3,"zzz":null})",
         [](const Sample& s) { EXPECT_EQ(s.I32, 3); }},
        {R"({"note":null,"maybeNum":null,"items":null,"shared":null})",
         [](const Sample& s) {
             // Null empties an optional or a shared pointer. Note and MaybeNum were filled before,
             // so this shows a real change and not just an untouched default.
             EXPECT_FALSE(s.Note);
             EXPECT_FALSE(s.MaybeNum);
             EXPECT_FALSE(s.Items);
             EXPECT_FALSE(s.Shared);
         }},
        {R"({"maybeNum":-3,"note":"n"})",
         [](const Sample& s) {
             EXPECT_EQ(s.MaybeNum, -3);
             EXPECT_EQ(s.Note, "n");
         }},
        {R"({"i64":-9223372036854775808,"u64":18446744073709551615,"u8":255,"i8":-128})",
         [](const Sample& s) {
             // The exact limits must be accepted; the refusal table holds their neighbours just
             // outside.
             EXPECT_EQ(s.I64, INT64_MIN);
             EXPECT_EQ(s.U64, UINT64_MAX);
             EXPECT_EQ(s.U8, 255);
             EXPECT_EQ(s.I8, -128);
         }},
        {R"({"d":5,"f":-2})",
         [](const Sample& s) {
             // A floating member takes a JSON integer, though an integer member does not take a
             // float.
             EXPECT_EQ(s.D, 5.0);
             EXPECT_EQ(s.F, -2.0f);
         }},
        {R"({"d":18446744073709551615,"f":0.1})",
         [](const Sample& s) {
             // This integer is beyond what a double holds exactly. The literal on the right rounds
             // in the same way, to 2 to the power 64.
             EXPECT_EQ(s.D, 18446744073709551615.0);
             EXPECT_EQ(s.F, 0.1f);
         }},
        {R"({"text":"a\"\\\/\u00e9\ud83d\ude00"})",
         [](const Sample& s) { EXPECT_EQ(s.Text, "a\"\\/\xc3\xa9\xf0\x9f\x98\x80"); }},
        {R"({"list":[],"shared":[4,5]})",
         [](const Sample& s) {
             // The two initial elements are gone, while the shared pointer, null at first, now
             // owns a new vector.
             EXPECT_TRUE(s.List.empty());
             ASSERT_TRUE(s.Shared);
             EXPECT_EQ(*s.Shared, (std::vector<int32_t>{4, 5}));
         }},
        {R"({"game":7})", [](const Sample& s) { EXPECT_EQ(static_cast<int32_t>(s.Game), 7); }},
        {R"({"game":-1})", [](const Sample& s) { EXPECT_EQ(static_cast<int32_t>(s.Game), -1); }},
        {R"({"game":"Review"})", [](const Sample& s) { EXPECT_EQ(s.Game, GameType::Review); }},
        {R"({"game":"newLEARNspelling"})",
         [](const Sample& s) { EXPECT_EQ(s.Game, GameType::NewLearnSpelling); }},
        {R"({"plain":5})", [](const Sample& s) { EXPECT_EQ(static_cast<int32_t>(s.Plain), 5); }},
        {R"({"byGame":{"Review":1,"1":2,"review":3,"7":4,"-2":5}})",
         [](const Sample& s) {
             // "Review" and "review" are the same key, so the later value 3 replaces 1. "1" is the
             // number of NewLearning, and 7 and -2 are kept as keys though they name no member.
             EXPECT_EQ(s.ByGame, (std::map<GameType, int32_t>{{GameType::NewLearning, 2},
                                                              {GameType::Review, 3},
                                                              {GameType(7), 4},
                                                              {GameType(-2), 5}}));
         }},
        {R"({"byId":{"-5":"a","9000000000":"b"}})",
         [](const Sample& s) {
             // 9000000000 does not fit in 32 bits, so the key has to be parsed at the full width
             // of its type.
             EXPECT_EQ(s.ById, (std::map<int64_t, std::string>{{-5, "a"}, {9000000000, "b"}}));
         }},
        {R"({"nested":{"id":2}})",
         [](const Sample& s) {
             EXPECT_EQ(s.Nested.Id, 2);
             EXPECT_FALSE(s.Nested.Name) << "a nested object is a new record";
         }},
        {R"({"items":[{"id":1,"name":"a"},{}]})",
         [](const Sample& s) {
             ASSERT_TRUE(s.Items);
             ASSERT_EQ(s.Items->size(), 2u);
             EXPECT_EQ((*s.Items)[0].Name, "a");
             // The empty object {} gives an element with default members; it is not skipped as a
             // null would be.
             EXPECT_EQ((*s.Items)[1].Id, 0);
         }},
        {R"({"raw":{ "a" : [1, 2.50, "x\n", null, true, 1e2, -0.0] }})",
         [](const Sample& s) {
             EXPECT_EQ(s.Raw.Kind(), ValueKind::Object);
             // The text is rewritten, not copied: spaces go and 2.50 becomes 2.5. A float keeps a
             // mark of its kind, so 1e2 becomes 100.0, and -0.0 keeps its sign.
             EXPECT_EQ(s.Raw.Text(), R"({"a":[1,2.5,"x\n",null,true,100.0,-0.0]})");
         }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.json);
        c.check(Read<Sample>(c.json));
    }
}

// Two keys that differ only in case, so a match that ignores case fits both and the choice between
// them can be seen.
struct TwoKeys {
    int32_t Lower = 0;
    int32_t Upper = 0;
    static constexpr auto JsonFields() {
        // The order counts: "VALUE" equals neither key exactly and goes to the first that matches
        // ignoring case, which is Lower.
        return std::make_tuple(Field("value", &TwoKeys::Lower), Field("Value", &TwoKeys::Upper));
    }
};

TEST(JsonRead, PrefersAnExactKeyOverACaseInsensitiveOne) {
    struct Case {
        const char* json;
        int32_t lower, upper;
    };
    // In {"VALUE":5,"Value":2} the first key has no exact match and falls to Lower, giving 5; the
    // second matches Upper exactly, giving 2. Looking for an exact match through all fields before
    // trying one that ignores case gives this result in either order.
    const Case kCases[] = {
        {R"({"Value":1})", 0, 1},
        {R"({"value":1})", 1, 0},
        {R"({"VALUE":1})", 1, 0},  // the first field that matches ignoring case
        // Whatever order the keys come in, and whichever key was matched before.
        {R"({"Value":2,"value":1})", 1, 2},
        {R"({"VALUE":5,"Value":2})", 5, 2},
        {R"({"Value":2,"VALUE":5})", 5, 2},
        {R"({"value":1,"Value":2,"value":3})", 3, 2},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.json);
        auto r = Read<TwoKeys>(c.json);
        EXPECT_EQ(r.Lower, c.lower);
        EXPECT_EQ(r.Upper, c.upper);
    }
}

TEST(JsonRead, ReadIntoKeepsTheMembersWhoseKeysAreMissing) {
    Sample s;
    s.I32 = 42;
    s.Text = "kept";
    // Reads over an existing object, where Read starts from a new one. I32 and Text therefore keep
    // the values set above, not the initial ones of Sample.
    ReadInto(s, R"({"i64":3})");
    EXPECT_EQ(s.I32, 42);
    EXPECT_EQ(s.Text, "kept");
    EXPECT_EQ(s.I64, 3);
}

TEST(JsonRead, ReadsScalarsAndContainersAtTheRoot) {
    // Blanks around the one value are allowed, and a root need not be an object or an array.
    EXPECT_EQ(Read<int32_t>(" 12 "), 12);
    EXPECT_EQ(Read<std::string>(R"("x")"), "x");
    EXPECT_EQ(Read<std::vector<std::optional<int32_t>>>("[1,null]"),
              (std::vector<std::optional<int32_t>>{1, std::nullopt}));
    // Each number is valid alone, but a text must hold exactly one value.
    EXPECT_THROW(Read<int32_t>("12 13"), JsonException);
    EXPECT_THROW(Read<std::vector<int32_t>>("[1,null]"), JsonException);
}

// Written back, so that a kept hole shows as null and a skipped one not at all.
template <class T>
std::string Reread(std::string_view json) {
    // A refusal is returned as its message, so a single table can expect either the rewritten JSON
    // or an error.
    try {
        return Write(Read<T>(json));
    } catch (const JsonException& e) {
        return e.what();
    }
}

// The element type decides: an optional keeps the null, texts, records and lists drop it, and
// numbers, flags and enumerations refuse it. Map values follow the same rule, with the entry as
// the thing dropped.
TEST(JsonRead, NullElementsAreKeptSkippedOrRefusedByTheElementType) {
    struct Case {
        const char* what;
        // Points to one instance of Reread, which lets each row choose its own type.
        std::string (*run)(std::string_view);
        const char* json;
        const char* expected;
    };
    // Paths count positions in the text, not in the result: in [null,{"id":"x"}] the bad element
    // is reported as $[1], although nothing has been stored before it. A dropped map entry does
    // not excuse its key, so "x" is still refused as an int64.
    const Case kCases[] = {
        {"optional texts keep the hole", Reread<std::vector<std::optional<std::string>>>, R"(["a",null])",
         R"(["a",null])"},
        {"texts skip it", Reread<std::vector<std::string>>, R"([null,"a",null])", R"(["a"])"},
        {"records skip it", Reread<std::vector<Inner>>, R"([{"id":1},null,{"id":2}])",
         R"([{"id":1,"name":null},{"id":2,"name":null}])"},
        {"lists skip it", Reread<std::vector<std::vector<int32_t>>>, R"([[1],null])", "[[1]]"},
        {"paths after a skipped hole keep the element's index", Reread<std::vector<Inner>>,
         R"([null,{"id":"x"}])", "$[1].id: expected an integer, got string"},
        {"text map values skip the entry", Reread<Platform::OrderedMap<std::string, std::string>>,
         R"({"b":"1","a":null,"c":"3"})", R"({"b":"1","c":"3"})"},
        {"record map values skip the entry", Reread<std::map<int64_t, Inner>>, R"({"7":null,"8":{}})",
         R"({"8":{"id":0,"name":null}})"},
        {"a skipped entry's key is still read", Reread<std::map<int64_t, Inner>>, R"({"x":null})",
         "$.x: key 'x' is not a decimal int64"},
        {"numbers refuse it", Reread<std::vector<int64_t>>, "[1,null]", "$[1]: expected an integer, got null"},
        {"floats refuse it", Reread<std::vector<double>>, "[null]", "$[0]: expected a number, got null"},
        {"flags refuse it", Reread<std::vector<bool>>, "[true,null]", "$[1]: expected a flag, got null"},
        {"enumerations refuse it", Reread<std::vector<GameType>>, "[null]",
         "$[0]: expected an integer or a member name, got null"},
        {"flag map values refuse it", Reread<Platform::OrderedMap<std::string, bool>>, R"({"a":null})",
         "$.a: expected a flag, got null"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.run(c.json), c.expected);
    }
}

struct Base {
    int32_t A = 0;
    static constexpr auto JsonFields() { return std::make_tuple(Field("a", &Base::A)); }
};
// Puts the base's fields ahead of its own. Without the tuple_cat only "b" would be known, as this
// JsonFields hides the one in Base.
struct Derived : Base {
    std::string B;
    static constexpr auto JsonFields() {
        return std::tuple_cat(Base::JsonFields(), std::make_tuple(Field("b", &Derived::B)));
    }
};

TEST(JsonRecord, DerivedRecordsReuseTheBaseFields) {
    auto d = Read<Derived>(R"({"b":"x","A":3})");
    EXPECT_EQ(d.A, 3);
    EXPECT_EQ(d.B, "x");
    // Writing follows the order of the fields, not of the text read: "b" came first in the input,
    // yet "a" is written first, and under its declared key rather than as "A".
    EXPECT_EQ(Write(d), R"({"a":3,"b":"x"})");
}

// Reads and writes an integer carried as decimal text.
struct IntAsText {
    // Throws with an empty path, since a converter doesn't know which field it serves. The
    // "$.count" in the final message is added on the way out.
    static void Read(simdjson::dom::element e, int32_t& out) {
        std::string_view s;
        if (e.get(s) != simdjson::SUCCESS) throw JsonException("", "expected decimal text");
        // std::stoi takes a std::string, so the view is copied first.
        out = std::stoi(std::string(s));
    }
    static void Write(Writer& w, int32_t v) { w.String(std::to_string(v)); }
};

// Reads an Inner from a string holding its JSON text, while the outer document is still open.
struct Embedded {
    // Starts a second, complete read while the outer one is still walking its document. The inner
    // read needs a parser of its own, because a simdjson parser that parses again invalidates the
    // elements it gave out before.
    static void Read(simdjson::dom::element e, Inner& out) {
        // The full qualification is needed: inside this struct a bare Read would find the
        // converter's own member and hide the library function. The same holds for Write below.
        out = Platform::Json::Read<Inner>(ReadElement<std::string>(e));
    }
    static void Write(Writer& w, const Inner& v) { w.String(Platform::Json::Write(v)); }
};

// Before and After surround the embedded record on purpose: After is read once the inner read is
// over, so it would come out wrong if that read had disturbed the outer document.
struct Converted {
    int32_t Count = 0;
    std::string Before;
    Inner Packed;
    std::string After;
    static constexpr auto JsonFields() {
        // A converter is passed as the third argument of Field and applies to that field alone;
        // Before and After keep the rules of std::string.
        return std::make_tuple(Field("count", &Converted::Count, IntAsText{}),
                               Field("before", &Converted::Before),
                               Field("packed", &Converted::Packed, Embedded{}),
                               Field("after", &Converted::After));
    }
};

TEST(JsonRecord, FieldConvertersReplaceTheRulesOfTheirType) {
    const std::string json =
        R"({"count":"12","before":"b","packed":"{\"id\":4,\"name\":\"n\"}","after":"a"})";
    auto c = Read<Converted>(json);
    EXPECT_EQ(c.Count, 12);
    EXPECT_EQ(c.Before, "b");
    EXPECT_EQ(c.Packed.Id, 4);
    EXPECT_EQ(c.Packed.Name, "n");
    EXPECT_EQ(c.After, "a") << "the inner read must not reuse the outer document's parser";
    // The input is already compact and in field order, so the written text must equal it exactly,
    // with the escaped quotes of the embedded JSON.
    EXPECT_EQ(Write(c), json);

    try {
        // A plain 12 would suit an int32_t member, so its refusal shows that the converter
        // replaces the usual rule and does not merely add to it.
        Read<Converted>(R"({"count":12})");
        ADD_FAILURE() << "accepted";
    } catch (const JsonException& e) {
        EXPECT_STREQ(e.what(), "$.count: expected decimal text");
    }
}

TEST(JsonEnum, PrintsNamesOrNumbersAndParsesBoth) {
    EXPECT_EQ(EnumToString(GameType::Review), "Review");
    // A value without a name prints as its number, which TryParseEnum accepts again, so no value
    // is lost on the way through text.
    EXPECT_EQ(EnumToString(GameType(7)), "7");
    EXPECT_EQ(EnumToString(Bare::A), "0");
    EXPECT_EQ(EnumToString(Color::Green), "Green") << "names declared by specialising the trait";
    // Names and numbers may be mixed in one array. 9 names no Color and is kept as it is.
    EXPECT_EQ(Read<std::vector<Color>>(R"(["green",1,9])"), (std::vector<Color>{Color::Green, Color::Red, Color(9)}));

    struct Case {
        const char* text;
        bool ok;
        int32_t value;
    };
    // The whole text must match: a plus sign, a trailing space or part of a name is refused.
    // 4294967296 is 2 to the power 32, which would turn into 0 if it were cut to 32 bits instead
    // of checked.
    const Case kCases[] = {
        {"Review", true, 3}, {"REVIEW", true, 3}, {"2", true, 2},          {"-7", true, -7},
        {"+2", false, 0},    {"2 ", false, 0},    {"", false, 0},           {"Revie", false, 0},
        {"4294967296", false, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        GameType g{};
        EXPECT_EQ(TryParseEnum(c.text, g), c.ok);
        // The output is looked at only after a success; nothing is claimed about it after a
        // refusal.
        if (c.ok) {
            EXPECT_EQ(static_cast<int32_t>(g), c.value);
        }
    }
}

TEST(JsonValue, KnowsItsKindAndCompactText) {
    struct Case {
        const char* json;
        ValueKind kind;
        const char* text;
    };
    // The kind comes from how the number is written and how large it is: 1E3 is a Double though
    // whole, and 18446744073709551615 is a UInt as it exceeds int64. Text keeps the kind, hence
    // 1000.0 and not 1000.
    const Case kCases[] = {
        {" null ", ValueKind::Null, "null"},
        {"true", ValueKind::Bool, "true"},
        {"-12", ValueKind::Int, "-12"},
        {"18446744073709551615", ValueKind::UInt, "18446744073709551615"},
        {"1.50", ValueKind::Double, "1.5"},
        {"1E3", ValueKind::Double, "1000.0"},
        {R"("a/b\u0001")", ValueKind::String, R"("a/b\u0001")"},
        {"[ 1 , [ ] ]", ValueKind::Array, "[1,[]]"},
        {R"({ "k" : { } })", ValueKind::Object, R"({"k":{}})"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.json);
        auto v = Value::Parse(c.json);
        EXPECT_EQ(v.Kind(), c.kind);
        EXPECT_EQ(v.Text(), c.text);
        // Writing a Value puts its JSON in place as it is, without quoting it as a string.
        EXPECT_EQ(Write(v), c.text);
    }
}

TEST(JsonValue, AccessorsAnswerOnlyForTheirKind) {
    EXPECT_EQ(Value::Parse("-3").AsInt64(), -3);
    // A whole number answers to more than one accessor if it fits: 3 is given as unsigned and as a
    // double. -3 has no unsigned form and 18446744073709551615 no signed one, so those throw
    // below.
    EXPECT_EQ(Value::Parse("3").AsUInt64(), 3u);
    EXPECT_EQ(Value::Parse("3").AsDouble(), 3.0);
    EXPECT_EQ(Value::Parse(R"("\u00e9")").AsString(), "\xc3\xa9");
    EXPECT_TRUE(Value::Parse("true").AsBool());
    // Asking for the wrong kind is an error of the caller, not of the text, so the exception is
    // not a JsonException.
    EXPECT_THROW(Value::Parse("-3").AsUInt64(), Platform::InvalidOperationException);
    EXPECT_THROW(Value::Parse("1.5").AsInt64(), Platform::InvalidOperationException);
    EXPECT_THROW(Value::Parse("18446744073709551615").AsInt64(), Platform::InvalidOperationException);
    EXPECT_THROW(Value::Parse("1").AsString(), Platform::InvalidOperationException);
    EXPECT_THROW(Value::Parse("null").AsBool(), Platform::InvalidOperationException);

    EXPECT_EQ(Value::Parse("[1, 2.0]"), Value::Parse("[1,2.00]"));
    // Equality goes by kind as well as amount: 1 and 1.0 differ, while 2.0 and 2.00 above are the
    // same.
    EXPECT_FALSE(Value::Parse("[1]") == Value::Parse("[1.0]"));
    EXPECT_EQ(Value(), Value::Parse("null"));
    EXPECT_EQ(Value::OfString("a\"b"), Value::Parse(R"("a\"b")"));
    EXPECT_EQ(Value::OfInt(-1).Text(), "-1");
    // The added ".0" makes the text read back as a Double; a bare 2 would come back as an integer.
    EXPECT_EQ(Value::OfDouble(2).Text(), "2.0");
    EXPECT_EQ(Value::OfBool(false).Text(), "false");
}

TEST(JsonBoxed, HoldsOneTypedValueAndWritesIt) {
    Boxed empty;
    EXPECT_FALSE(empty.Has());
    // An empty box has no type of its own and answers with typeid(void), so Type can be called
    // without asking Has first.
    EXPECT_EQ(empty.Type(), typeid(void));
    EXPECT_EQ(Write(empty), "null");

    auto inner = Boxed::Of(Inner{3, std::nullopt});
    EXPECT_TRUE(inner.Has());
    EXPECT_EQ(inner.Type(), typeid(Inner));
    ASSERT_NE(inner.Get<Inner>(), nullptr);
    EXPECT_EQ(inner.Get<Inner>()->Id, 3);
    // Asking for a type other than the held one gives null and does not throw or convert.
    EXPECT_EQ(inner.Get<Sample>(), nullptr);
    EXPECT_EQ(Write(inner), R"({"id":3,"name":null})");

    EXPECT_EQ(Write(Boxed::Of("te\"xt")), R"("te\"xt")");
    // A boxed Value is written as the JSON it holds, so the result is an array and not a quoted
    // text.
    EXPECT_EQ(Write(Boxed::Of(Value::Parse("[1]"))), "[1]");
    EXPECT_EQ(Write(std::vector<Boxed>{Boxed::Of(1), Boxed(), Boxed::Of(true)}), "[1,null,true]");
}

TEST(JsonBoxed, CopiesShareTheValueAndAChangeByOneLeavesTheOthersTheirs) {
    Boxed a = Boxed::Of(std::string("shared"));
    Boxed b = a;
    // Compares addresses, not contents: copying a box must not copy the value in it.
    EXPECT_EQ(a.Get<std::string>(), b.Get<std::string>()) << "one value, not two";
    // The value is still shared with a, so asking for a changeable pointer gives b a copy of its
    // own first. Without that, the write below would change a as well.
    std::string* mine = b.GetMut<std::string>();
    ASSERT_NE(mine, nullptr);
    *mine = "changed";
    EXPECT_EQ(*a.Get<std::string>(), "shared");
    EXPECT_EQ(*b.Get<std::string>(), "changed");
    // Now b is the only holder, so no further copy is made and the earlier pointer remains good.
    EXPECT_EQ(b.GetMut<std::string>(), mine) << "a value held alone is changed in place";
    EXPECT_EQ(b.GetMut<int>(), nullptr);

    Boxed taken = std::move(b);
    // A moved-from box counts as empty in every respect checked here: it has no value, reports
    // typeid(void) and writes null.
    EXPECT_FALSE(b.Has());  // NOLINT(bugprone-use-after-move): a moved-from box is empty
    EXPECT_EQ(b.Type(), typeid(void));
    EXPECT_EQ(Write(b), "null");
    EXPECT_EQ(Write(taken), R"("changed")");
}

TEST(JsonTypeInfo, DescribesTypesAndReadsElementsBoxed) {
    const TypeInfo& inner = TypeOf<Inner>();
    // There is one description per type, so the same address comes back on each call.
    EXPECT_EQ(&inner, &TypeOf<Inner>());
    // Inner declares no name, so its name is the demangled C++ one. It is compared with Demangle's
    // result, not with a literal, because the spelling depends on the compiler.
    EXPECT_EQ(inner.Name, Platform::Json::Detail::Demangle(typeid(Inner).name()));
    EXPECT_EQ(TypeOf<std::string>().Name, "System.String");
    EXPECT_EQ(TypeOf<Named>().Name, "Test.Records.Named");
    EXPECT_FALSE(TypeOf<Named>() == inner);
    // Asking for void means that no particular type is wanted, so it shares the description of
    // Value, and both read an element as it stands.
    EXPECT_EQ(&TypeOf<void>(), &PlainValueType());
    EXPECT_EQ(&TypeOf<Value>(), &PlainValueType());

    // The elements point into the parser's document, so all the work on them is done inside the
    // callback. The array holds a good record, a null and a record with a wrong id.
    WithElement(R"([{"id":8},null,{"id":"x"}])", [&](simdjson::dom::element root) {
        auto items = simdjson::dom::array(root);
        auto it = items.begin();
        Boxed first = inner.Read(*it);
        ASSERT_NE(first.Get<Inner>(), nullptr);
        EXPECT_EQ(first.Get<Inner>()->Id, 8);
        ++it;
        // A null gives an empty box instead of an error or a default Inner, and the untyped reader
        // in the next line does the same, rather than boxing a null Value.
        EXPECT_FALSE(inner.Read(*it).Has());
        EXPECT_FALSE(PlainValueType().Read(*it).Has());
        ++it;
        EXPECT_THROW(inner.Read(*it), JsonException);
        // The element just refused as an Inner can still be read as a plain value, since reading
        // leaves the parsed document unchanged.
        Boxed plain = PlainValueType().Read(*it);
        ASSERT_NE(plain.Get<Value>(), nullptr);
        EXPECT_EQ(plain.Get<Value>()->Text(), R"({"id":"x"})");
    });
}

}  // namespace

