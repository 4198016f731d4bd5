/*
 * Fixes the JSON text of request and reply frames, both as written and as read back, together with
 * the message ids and the table that maps a command to its payload types. A reply's command picks
 * the type through TypeMapper, and the payload then arrives as that record or, for an unregistered
 * command, as a plain JSON value. Writing is compared byte for byte, and refusals mostly by their
 * exact message, which names the path of the bad value. Further tests hold the one-pass reply
 * reader against the full reader on damaged texts, and run the id counter and the type table from
 * several threads at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <latch>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "bridge/IdGenerator.h"
#include "bridge/ReqProtocol.h"
#include "bridge/RspMsgProtocol.h"
#include "bridge/TypeMapper.h"

namespace {

using namespace Quovina::App::UBridge;
using Platform::Json::Boxed;
using Platform::Json::Field;
using Platform::Json::JsonException;
using Platform::Json::Value;

// The values leave gaps, so a test can use a number without a name, such as 7.
enum class GameType : int32_t { NewLearning = 1, Review = 3 };

// The order in JsonFields is the order in which the keys are written. The optional members can
// hold null, which the writer puts out as null instead of dropping the key.
struct GameRecord {
    std::optional<std::string> GameId;
    GameType Type = GameType::NewLearning;
    double Score = 0;
    std::optional<std::vector<int64_t>> Words;
    static constexpr auto JsonFields() {
        return std::make_tuple(Field("gameId", &GameRecord::GameId), Field("gameType", &GameRecord::Type),
                               Field("score", &GameRecord::Score), Field("words", &GameRecord::Words));
    }
};

struct Envelope {
    int32_t Code = 0;
    std::optional<std::string> Message;
    std::optional<GameRecord> Data;
    static constexpr auto JsonFields() {
        return std::make_tuple(Field("code", &Envelope::Code), Field("message", &Envelope::Message),
                               Field("data", &Envelope::Data));
    }
};

// True when text has a blank outside its string values.
bool HasBlankOutsideStrings(std::string_view text) {
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Steps over the escaped character, so in "a\" b" the quote after the backslash does
            // not end the string and the blank still counts as inside.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            return true;
        }
    }
    return false;
}

TEST(ReqProtocol, WritesFramesByteExactInKeyOrder) {
    // Brings three writer rules into one payload: an enum without a name is written as its number
    // 7, the whole double 1 as 1.0, and the missing list as null.
    GameRecord record{"g\"1", GameType(7), 1, std::nullopt};
    struct Case {
        const char* name;
        Boxed payload;
        const char* text;
    };
    // The string case shows that line breaks and quotes are escaped while the slash and the two
    // UTF-8 bytes pass unchanged. The plain value is parsed from a text with blanks and comes out
    // compact, as {"k":[1]}.
    const Case kCases[] = {
        {"no argument", Boxed(),
         R"({"mid":"unity_1_1700000000000","type":1,"command":"biz.test.get","payload":null,"timestamp":1700000000000})"},
        {"string argument", Boxed::Of("a b\n\"c\"/\xc3\xa9"),
         R"({"mid":"unity_1_1700000000000","type":1,"command":"biz.test.get","payload":"a b\n\"c\"/)"
         "\xc3\xa9"
         R"(","timestamp":1700000000000})"},
        {"record argument", Boxed::Of(record),
         R"({"mid":"unity_1_1700000000000","type":1,"command":"biz.test.get","payload":{"gameId":"g\"1","gameType":7,"score":1.0,"words":null},"timestamp":1700000000000})"},
        {"plain value argument", Boxed::Of(Value::Parse(R"( { "k" : [ 1 ] } )")),
         R"({"mid":"unity_1_1700000000000","type":1,"command":"biz.test.get","payload":{"k":[1]},"timestamp":1700000000000})"},
        {"list argument", Boxed::Of(std::vector<int32_t>{1, 2}),
         R"({"mid":"unity_1_1700000000000","type":1,"command":"biz.test.get","payload":[1,2],"timestamp":1700000000000})"},
    };
    ReqProtocol protocol;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ReqMsg msg{"unity_1_1700000000000", MsgType::Call, "biz.test.get", c.payload, 1700000000000};
        std::string text = protocol.Serialize(msg);
        EXPECT_EQ(text, c.text);
        // Checked apart from the exact text, so a stray blank gets a failure of its own. Blanks
        // inside the string payload are allowed.
        EXPECT_FALSE(HasBlankOutsideStrings(text));
    }
}

// The writer does not check the type against the known members: 9 goes out as 9, and a negative
// timestamp keeps its sign.
TEST(ReqProtocol, WritesTheTypeAsItsIntegerWhateverItIs) {
    ReqProtocol protocol;
    ReqMsg msg{"m", MsgType(9), "c", Boxed(), -1};
    EXPECT_EQ(protocol.Serialize(msg), R"({"mid":"m","type":9,"command":"c","payload":null,"timestamp":-1})");
    msg.Type = MsgType::OneWay;
    EXPECT_EQ(protocol.Serialize(msg), R"({"mid":"m","type":3,"command":"c","payload":null,"timestamp":-1})");
}

TEST(ReqProtocol, SendFailsForAPayloadTheWriterRefuses) {
    ReqProtocol protocol;
    // NaN has no form in JSON, so Serialize throws instead of giving out a frame no reader could
    // take.
    ReqMsg msg{"m", MsgType::Call, "c", Boxed::Of(std::nan("")), 0};
    EXPECT_THROW(protocol.Serialize(msg), JsonException);
}

TEST(ReqProtocol, ReadsRequestFramesWithTheGeneralReader) {
    ReqProtocol protocol;
    // The key "MID" still fills Mid, so this reader matches keys without regard to case. The
    // payload comes back as a plain value, since ReqProtocol is given no type table.
    auto msg = protocol.Deserialize(R"({"MID":"m","type":3,"command":"c","payload":{"a":1},"timestamp":5})");
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->Mid, "m");
    EXPECT_EQ(msg->Type, MsgType::OneWay);
    ASSERT_NE(msg->Payload.Get<Value>(), nullptr);
    EXPECT_EQ(msg->Payload.Get<Value>()->Text(), R"({"a":1})");
    EXPECT_EQ(msg->TimeStamp, 5);

    // A blank text is no frame and no error either: the result is simply empty.
    EXPECT_FALSE(protocol.Deserialize(" \n"));
    // The type has to be an integer literal; a digit in quotes, a member's name, 1.0 and null are
    // each refused.
    for (const char* bad : {R"({"type":"1"})", R"({"type":"Call"})", R"({"type":1.0})", R"({"type":null})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(protocol.Deserialize(bad), JsonException);
    }
}

class RspMsgProtocolTest : public ::testing::Test {
protected:
    // Registered through the shared mapper after protocol was built on it, so protocol must see
    // registrations made later. The first type is void because only the reply side matters here.
    RspMsgProtocolTest() { mapper->Register<void, Envelope>("biz.test.get"); }

    // A well-formed reply frame; value replaces the value of key, and nullptr drops the key.
    static std::string Frame(std::string_view key = "", const char* value = "") {
        // Values are raw JSON pasted in as they are. A caller can therefore smuggle in more keys
        // after a value, as in {"code":1},"extra":[...].
        const std::pair<std::string_view, std::string_view> kParts[] = {
            {"mid", R"("unity_1_5")"}, {"type", "2"},
            {"command", R"("biz.test.get")"},
            {"payload", R"({"code":0,"message":"ok","data":{"gameId":"g","gameType":3,"score":2.5}})"},
            {"code", "0"},
            {"timestamp", "5"},
        };
        std::string out = "{";
        for (auto [k, v] : kParts) {
            // Also keeps the null pointer away from the string_view made from value below.
            if (k == key && value == nullptr) continue;
            // Goes by what has been written, not by the index, so dropping "mid", the first key,
            // leaves no comma after the brace.
            if (out.size() > 1) out += ",";
            out += "\"" + std::string(k) + "\":" + std::string(k == key ? std::string_view(value) : v);
        }
        return out + "}";
    }

    // Must stay declared before protocol, which is initialised from it.
    std::shared_ptr<TypeMapper> mapper = std::make_shared<TypeMapper>();
    RspMsgProtocol protocol{mapper};
};

TEST_F(RspMsgProtocolTest, ReadsARegisteredCommandsPayloadAsItsRecord) {
    auto msg = protocol.Deserialize(Frame());
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->Mid, "unity_1_5");
    EXPECT_EQ(msg->Type, MsgType::CallRsp);
    EXPECT_EQ(msg->Command, "biz.test.get");
    EXPECT_EQ(msg->Code, MsgCode::Success);
    EXPECT_EQ(msg->TimeStamp, 5);
    // Get gives null when the payload holds another type, so this also proves that the registered
    // record was used.
    const Envelope* env = msg->Payload.Get<Envelope>();
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env->Message, "ok");
    ASSERT_TRUE(env->Data);
    EXPECT_EQ(env->Data->GameId, "g");
    EXPECT_EQ(env->Data->Type, GameType::Review);
    EXPECT_EQ(env->Data->Score, 2.5);
    // The frame has no "words" key, and a missing payload key leaves the member at its default.
    EXPECT_FALSE(env->Data->Words);
}

TEST_F(RspMsgProtocolTest, ReadsWellFormedVariations) {
    struct Case {
        const char* name;
        std::string text;
        // A plain function pointer is enough, because the checks capture nothing.
        void (*check)(const RspMsg&);
    };
    // What a reply may vary without being refused. Type and code take integers without a name and
    // keep them, keys may come in any order, and unknown keys are skipped. The last case builds
    // "code":1,"code":400, and the later value wins.
    const Case kCases[] = {
        {"null payload", Frame("payload", "null"), [](const RspMsg& m) { EXPECT_FALSE(m.Payload.Has()); }},
        {"null mid", Frame("mid", "null"), [](const RspMsg& m) { EXPECT_FALSE(m.Mid); }},
        {"extra key", Frame("payload", R"({"code":1},"extra":[{"x":null}])"),
         [](const RspMsg& m) { EXPECT_EQ(m.Payload.Get<Envelope>()->Code, 1); }},
        {"type 1", Frame("type", "1"), [](const RspMsg& m) { EXPECT_EQ(m.Type, MsgType::Call); }},
        {"type 3", Frame("type", "3"), [](const RspMsg& m) { EXPECT_EQ(m.Type, MsgType::OneWay); }},
        {"unnamed type", Frame("type", "-7"), [](const RspMsg& m) { EXPECT_EQ(int32_t(m.Type), -7); }},
        {"code 401", Frame("code", "401"),
         [](const RspMsg& m) {
             // 401 has no name, so ToString falls back to the digits.
             EXPECT_EQ(int32_t(m.Code), 401);
             EXPECT_EQ(ToString(m.Code), "401");
         }},
        {"code 404", Frame("code", "404"),
         [](const RspMsg& m) { EXPECT_EQ(ToString(m.Code), "CommandNotFound"); }},
        {"largest timestamp", Frame("timestamp", "9223372036854775807"),
         [](const RspMsg& m) { EXPECT_EQ(m.TimeStamp, INT64_MAX); }},
        {"unknown payload keys", Frame("payload", R"({"zzz":{"a":[]},"CODE":3})"),
         [](const RspMsg& m) {
             // "CODE" fills Code, since payload keys match in any case, while "zzz" is passed over
             // with all that is nested in it.
             EXPECT_EQ(m.Payload.Get<Envelope>()->Code, 3);
             EXPECT_FALSE(m.Payload.Get<Envelope>()->Data);
         }},
        {"whitespace around", " \r\n" + Frame() + "\t\n ",
         [](const RspMsg& m) { EXPECT_NE(m.Payload.Get<Envelope>(), nullptr); }},
        {"keys in another order",
         R"({"timestamp":1,"payload":null,"code":500,"command":"biz.test.get","type":2,"mid":"m"})",
         [](const RspMsg& m) {
             EXPECT_EQ(m.Code, MsgCode::InnerError);
             EXPECT_EQ(m.Mid, "m");
         }},
        {"a key given twice counts last", Frame("code", R"(1,"code":400)"),
         [](const RspMsg& m) { EXPECT_EQ(m.Code, MsgCode::DataError); }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        auto msg = protocol.Deserialize(c.text);
        ASSERT_TRUE(msg);
        c.check(*msg);
    }
}

// Without a registered type any kind of JSON value is accepted as payload, including a bare number
// or text that a record type would refuse.
TEST_F(RspMsgProtocolTest, ReadsAnUnregisteredCommandsPayloadAsAPlainValue) {
    struct Case {
        const char* payload;
        Platform::Json::ValueKind kind;
        const char* text;
    };
    // Integers and doubles stay apart: the smallest 64-bit integer keeps its exact digits as Int,
    // and 2.0 is written back as 2.0, not 2. Blanks between tokens are gone in the text given
    // back.
    const Case kCases[] = {
        {R"({ "code" : "x" , "data" : [1, 2.0] })", Platform::Json::ValueKind::Object, R"({"code":"x","data":[1,2.0]})"},
        {"[null]", Platform::Json::ValueKind::Array, "[null]"},
        {R"("text")", Platform::Json::ValueKind::String, R"("text")"},
        {"-9223372036854775808", Platform::Json::ValueKind::Int, "-9223372036854775808"},
        {"0.5", Platform::Json::ValueKind::Double, "0.5"},
        {"false", Platform::Json::ValueKind::Bool, "false"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.payload);
        std::string text = Frame("payload", c.payload);
        // 12 is the length of "biz.test.get". The first match is the command, which comes before
        // the payload in the frame.
        text.replace(text.find("biz.test.get"), 12, "biz.other");
        auto msg = protocol.Deserialize(text);
        ASSERT_TRUE(msg);
        const Value* v = msg->Payload.Get<Value>();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->Kind(), c.kind);
        EXPECT_EQ(v->Text(), c.text);
    }
}

TEST_F(RspMsgProtocolTest, RefusesUnreadableFrames) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;  // nullptr: any JsonException
    };
    // Messages begin with the path of the bad value: $ is the frame itself, and
    // $.payload.data.words[1] the second word, counting from zero. The range cases sit just past
    // the limits, such as 2147483648 for int32 and 9223372036854775808 for int64. A null message
    // is used where the wording belongs to the JSON parser.
    const Case kCases[] = {
        {"not JSON", R"({"command":)", nullptr},
        {"single quotes", R"({'command':'x'})", nullptr},
        {"array", "[]", "$: expected an object, got array"},
        {"string", R"("frame")", "$: expected an object, got string"},
        {"null", "null", "$: expected an object, got null"},
        {"text after the object", Frame() + " x", nullptr},
        {"second object", Frame() + "{}", nullptr},
        {"no command", Frame("command", nullptr), "$: the frame has no key \"command\""},
        {"no type", Frame("type", nullptr), "$: the frame has no key \"type\""},
        {"no timestamp", Frame("timestamp", nullptr), "$: the frame has no key \"timestamp\""},
        {"no mid", Frame("mid", nullptr), "$: the frame has no key \"mid\""},
        {"no code", Frame("code", nullptr), "$: the frame has no key \"code\""},
        {"no payload", Frame("payload", nullptr), "$: the frame has no key \"payload\""},
        {"command in other case", Frame("command", nullptr) + R"(,"Command":"biz.test.get"})", nullptr},
        {"null command", Frame("command", "null"), "$.command: expected a string, got null"},
        {"numeric command", Frame("command", "5"), "$.command: expected a string, got integer"},
        {"numeric mid", Frame("mid", "5"), "$.mid: expected a string, got integer"},
        {"null type", Frame("type", "null"), "$.type: expected an integer, got null"},
        {"object type", Frame("type", "{}"), "$.type: expected an integer, got object"},
        {"array type", Frame("type", "[2]"), "$.type: expected an integer, got array"},
        {"text type", Frame("type", R"("2")"), "$.type: expected an integer, got string"},
        {"named type", Frame("type", R"("CallRsp")"), "$.type: expected an integer, got string"},
        {"float type", Frame("type", "2.0"), "$.type: expected an integer, got float"},
        {"type beyond 32 bits", Frame("type", "2147483648"), "$.type: 2147483648 is out of range for int32"},
        {"null code", Frame("code", "null"), "$.code: expected an integer, got null"},
        {"text code", Frame("code", R"("0")"), "$.code: expected an integer, got string"},
        {"code beyond 32 bits", Frame("code", "-2147483649"), "$.code: -2147483649 is out of range for int32"},
        {"null timestamp", Frame("timestamp", "null"), "$.timestamp: expected an integer, got null"},
        {"float timestamp", Frame("timestamp", "1.5"), "$.timestamp: expected an integer, got float"},
        {"timestamp beyond 64 bits", Frame("timestamp", "9223372036854775808"),
         "$.timestamp: 9223372036854775808 is out of range for int64"},
        {"envelope code as text", Frame("payload", R"({"code":"0"})"),
         "$.payload.code: expected an integer, got string"},
        {"envelope code null", Frame("payload", R"({"code":null})"),
         "$.payload.code: expected an integer, got null"},
        {"list for a record", Frame("payload", "[]"), "$.payload: expected an object, got array"},
        {"text for a record", Frame("payload", R"("{}")"), "$.payload: expected an object, got string"},
        {"nested wrong kind", Frame("payload", R"({"data":{"words":[1,"2"]}})"),
         "$.payload.data.words[1]: expected an integer, got string"},
        {"nested enum by bad name", Frame("payload", R"({"data":{"gameType":"Review"}})"),
         "$.payload.data.gameType: 'Review' names no member"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        try {
            protocol.Deserialize(c.text);
            // Reached only when Deserialize returned, which is the failure here.
            ADD_FAILURE() << "read " << c.text;
        } catch (const JsonException& e) {
            if (c.message) {
                // Compared whole, so a change to the wording or to a path shows up as a failed
                // case.
                EXPECT_STREQ(e.what(), c.message);
            }
        }
    }
}

// The one-pass reader of reply frames answers only as the full reader would: on the frame, on
// frames with keys given twice, moved or missing, and on many damaged copies.
TEST_F(RspMsgProtocolTest, TheOnePassReaderAgreesWithTheFullReader) {
    // Used directly rather than through the protocol, so that each of the two readers can be
    // called by itself on the same text.
    MessageConverter converter(mapper);
    // Returns whether the one-pass reader took the text. Declining is never a failure inside this
    // helper; accepting obliges it to match the full reader.
    auto agree = [&](const std::string& text) {
        auto fast = Platform::Json::TryReadFast<RspMsg>(
            text, [&](Platform::Json::Detail::FastElement e) { return converter.ReadFast(e); });
        if (!fast) return false;
        try {
            RspMsg full = Platform::Json::WithElement(text, [&](simdjson::dom::element e) { return converter.ReadJson(e); });
            // Compares the two messages through their written form, which covers every key of the
            // frame and the nested payload in one step.
            EXPECT_EQ(protocol.Serialize(*fast), protocol.Serialize(full)) << text;
        } catch (const JsonException& e) {
            // The full reader sets the standard: a text it refuses must not get through the
            // quicker path.
            ADD_FAILURE() << "the one-pass reader accepted what the full reader refuses (" << e.what() << "): " << text;
        }
        return true;
    };
    // These must be taken in one pass, or the comparison would prove nothing: the usual frame,
    // blanks after it, and an unknown key with null id and payload.
    EXPECT_TRUE(agree(Frame()));
    EXPECT_TRUE(agree(Frame() + " \n"));
    EXPECT_TRUE(agree(R"({"extra":1,"timestamp":5,"code":0,"type":2,"mid":null,"command":"biz.test.get","payload":null})"));
    // Well-formed or not, these must be left to the full reader: a payload that comes before its
    // command, an id given more than once, a missing key, and a command without a registered type.
    const std::string kFullReaderOnly[] = {
        R"({"payload":{"code":1},"mid":"m","type":2,"command":"biz.test.get","code":0,"timestamp":5})",
        R"({"mid":"a","mid":"b",)" + Frame().substr(1), Frame("timestamp", nullptr),
        R"({"mid":"m","type":2,"command":"biz.other","payload":{"a":1},"code":0,"timestamp":5})",
    };
    for (const std::string& text : kFullReaderOnly) EXPECT_FALSE(agree(text)) << text;

    const std::string base = Frame("payload", R"({"code":-1,"message":"a \"b\" \u00e9","data":{"gameId":null,"gameType":3,"score":1e2,"words":[1,-2,3]}})");
    ASSERT_TRUE(agree(base));
    // Characters with a meaning in JSON, which give texts that are nearly valid far more often
    // than random bytes would.
    const std::string pieces = "{}[],:\"\\ 0-1e.tfnu";
    // The fixed seed gives the same damaged texts on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 5000; ++i) {
        std::string text = base;
        size_t at = random() % text.size();
        // Removes, inserts or overwrites one character. The position is below the size of the
        // text, so each of the three is valid there.
        switch (random() % 3) {
            case 0: text.erase(at, 1); break;
            case 1: text.insert(at, 1, pieces[random() % pieces.size()]); break;
            default: text[at] = pieces[random() % pieces.size()]; break;
        }
        // The result is not used, since a damaged text may rightly be taken or declined; a
        // disagreement is reported inside agree.
        agree(text);
    }
}

TEST_F(RspMsgProtocolTest, GivesNothingForABlankText) {
    for (const char* text : {"", " ", "\r\n\t "}) {
        // PrintToString shows the control characters as escapes; the raw blanks would be invisible
        // in a trace.
        SCOPED_TRACE(testing::PrintToString(text));
        EXPECT_FALSE(protocol.Deserialize(std::string(text)));
    }
    // A vertical tab is not among the four blanks JSON knows, so this text goes to the parser and
    // is refused.
    EXPECT_THROW(protocol.Deserialize(std::string("\v")), JsonException) << "not JSON whitespace";
}

TEST_F(RspMsgProtocolTest, TheRepliesOwnCommandDecidesThePayloadType) {
    mapper->Register<void, std::vector<int32_t>>("biz.test.list");
    std::string text = Frame("payload", "[1,2]");
    // The same payload fails under "biz.test.get", whose record needs an object, and is read once
    // the frame names the command registered for a list.
    EXPECT_THROW(protocol.Deserialize(text), JsonException);
    text.replace(text.find("biz.test.get"), 12, "biz.test.list");
    auto msg = protocol.Deserialize(text);
    ASSERT_TRUE(msg);
    ASSERT_NE(msg->Payload.Get<std::vector<int32_t>>(), nullptr);
    EXPECT_EQ(*msg->Payload.Get<std::vector<int32_t>>(), (std::vector<int32_t>{1, 2}));
}

TEST_F(RspMsgProtocolTest, WritesReplyFramesInKeyOrderAndReadsThemBack) {
    RspMsg msg;
    msg.Mid = "unity_2_9";
    msg.Type = MsgType::CallRsp;
    msg.Command = "biz.test.get";
    msg.Payload = Boxed::Of(Envelope{0, "ok", GameRecord{"g", GameType::Review, 0.5, std::vector<int64_t>{7}}});
    // A code without a name has to survive both directions as its number.
    msg.Code = MsgCode(401);
    msg.TimeStamp = 9;
    const char* kText =
        R"({"mid":"unity_2_9","type":2,"command":"biz.test.get","payload":{"code":0,"message":"ok",)"
        R"("data":{"gameId":"g","gameType":3,"score":0.5,"words":[7]}},"code":401,"timestamp":9})";
    EXPECT_EQ(protocol.Serialize(msg), kText);

    auto back = protocol.Deserialize(std::string(kText));
    ASSERT_TRUE(back);
    // The read message is compared through its text, which must come out identical to the text it
    // was read from.
    EXPECT_EQ(protocol.Serialize(*back), kText);

    // An empty id and payload are written as null and not left out, as the reader insists on
    // finding both keys.
    msg.Mid.reset();
    msg.Payload = Boxed();
    EXPECT_EQ(protocol.Serialize(msg),
              R"({"mid":null,"type":2,"command":"biz.test.get","payload":null,"code":401,"timestamp":9})");
}

TEST(MsgCode, PrintsNamesForNamedValuesAndNumbersOtherwise) {
    struct Case {
        int32_t code;
        const char* text;
    };
    // Unnamed codes are printed as plain decimal numbers, negative ones and the smallest 32-bit
    // value included.
    const Case kCases[] = {{0, "Success"},         {400, "DataError"}, {404, "CommandNotFound"},
                           {500, "InnerError"},    {401, "401"},       {-1, "-1"},
                           {INT32_MIN, "-2147483648"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ToString(MsgCode(c.code)), c.text);
    }
    EXPECT_EQ(ToString(MsgType::OneWay), "OneWay");
}

TEST(IdGenerator, CountsFromTheStartValueForEveryFrame) {
    // The counter is raised before it is used, so a start of 0 gives 1 first. It moves on for
    // every id, whatever time is passed in.
    IdGenerator ids(0);
    EXPECT_EQ(ids.GetNextId(1700000000123), "unity_1_1700000000123");
    EXPECT_EQ(ids.GetNextId(5), "unity_2_5");
    EXPECT_EQ(ids.GetNextId(-5), "unity_3_-5");
}

TEST(IdGenerator, WrapsAfterTheLargestSigned32BitValue) {
    // Starts at 2147483646: the first id takes 2147483647, and the next continues at -2147483648
    // and counts upwards from there.
    IdGenerator ids(INT32_MAX - 1);
    EXPECT_EQ(ids.GetNextId(7), "unity_2147483647_7");
    EXPECT_EQ(ids.GetNextId(7), "unity_-2147483648_7");
    EXPECT_EQ(ids.GetNextId(7), "unity_-2147483647_7");
}

TEST(IdGenerator, GivesEveryThreadDistinctIds) {
    constexpr int kThreads = 8, kEach = 2000;
    // 8 threads with 2000 ids each make 16000. Starting 8000 below the maximum puts the wrap
    // halfway through, while the threads are competing.
    IdGenerator ids(INT32_MAX - kThreads * kEach / 2);  // crosses the wrap too
    std::vector<std::vector<std::string>> got(kThreads);
    // Holds every thread until all eight have arrived, so that they really overlap.
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            // Each thread writes to its own list and needs no lock. The time is the same
            // everywhere, so only the counter can make the ids differ.
            for (int i = 0; i < kEach; ++i) got[t].push_back(ids.GetNextId(1));
        });
    }
    for (auto& th : threads) th.join();
    std::set<std::string> all;
    for (auto& v : got) all.insert(v.begin(), v.end());
    // The set folds duplicates together, so one id given out twice makes it smaller than 16000.
    EXPECT_EQ(all.size(), size_t(kThreads * kEach));
}

// Gives a separate type for each N with the same JSON shape, so the mapper tests can tell
// registrations apart by type alone.
template <int N>
struct Tag {
    int32_t V = N;
    static constexpr auto JsonFields() { return std::make_tuple(Field("v", &Tag::V)); }
};

TEST(TypeMapper, GivesThePlainValueTypeForUnregisteredCommands) {
    TypeMapper mapper;
    // Types are compared by address: each one is described by a single TypeInfo object.
    EXPECT_EQ(&mapper.GetTypeEncode("x"), &Platform::Json::PlainValueType());
    EXPECT_EQ(&mapper.GetTypeDecode("x"), &Platform::Json::PlainValueType());
    // Registering Value itself must lead to the same object that an unregistered command gets.
    mapper.Register<void, Value>("y");
    EXPECT_EQ(&mapper.GetTypeDecode("y"), &Platform::Json::PlainValueType());
}

TEST(TypeMapper, KeepsTheFirstRegistrationInEachMap) {
    TypeMapper mapper;
    mapper.Register<Tag<1>, Tag<2>>("x");
    // Ignored in both maps, since "x" is already taken. A later command still registers normally
    // and leaves "x" as it was.
    mapper.Register<Tag<3>, Tag<4>>("x");
    EXPECT_EQ(&mapper.GetTypeEncode("x"), &Platform::Json::TypeOf<Tag<1>>());
    EXPECT_EQ(&mapper.GetTypeDecode("x"), &Platform::Json::TypeOf<Tag<2>>());
    mapper.Register<Tag<5>, Tag<6>>("other");
    EXPECT_EQ(&mapper.GetTypeDecode("other"), &Platform::Json::TypeOf<Tag<6>>());
    EXPECT_EQ(&mapper.GetTypeDecode("x"), &Platform::Json::TypeOf<Tag<2>>());
}

TEST(TypeMapper, LeavesOneWinnerWhenThreadsRegisterAtOnce) {
    using Platform::Json::TypeOf;
    const Platform::Json::TypeInfo* kCandidates[] = {&TypeOf<Tag<0>>(), &TypeOf<Tag<1>>(), &TypeOf<Tag<2>>(),
                                                     &TypeOf<Tag<3>>()};
    // A race may not show in a single round, so each of the 50 starts again with an empty mapper.
    for (int round = 0; round < 50; ++round) {
        TypeMapper mapper;
        std::latch start(4);
        std::vector<const Platform::Json::TypeInfo*> seen(4);
        // N comes in as a compile-time constant because Register takes its types as template
        // arguments.
        auto run = [&]<int N>(std::integral_constant<int, N>) {
            return std::thread([&] {
                start.arrive_and_wait();
                mapper.Register<Tag<N>, Tag<N>>("x");
                // Looked up right after the thread's own Register, in a slot no other thread
                // writes.
                seen[N] = &mapper.GetTypeDecode("x");
            });
        };
        std::thread threads[] = {run(std::integral_constant<int, 0>{}), run(std::integral_constant<int, 1>{}),
                                 run(std::integral_constant<int, 2>{}), run(std::integral_constant<int, 3>{})};
        for (auto& t : threads) t.join();
        const auto* winner = &mapper.GetTypeDecode("x");
        EXPECT_NE(std::find(std::begin(kCandidates), std::end(kCandidates), winner), std::end(kCandidates));
        // Every thread must already have seen the final type when its Register returned; an entry
        // that was replaced later would show up here as a different address.
        for (const auto* s : seen) EXPECT_EQ(s, winner) << "every thread saw the one winner";
        const auto* encoded = &mapper.GetTypeEncode("x");
        // The encode entry only has to be one of the four candidates. It is not required to come
        // from the thread that won the decode map.
        EXPECT_NE(std::find(std::begin(kCandidates), std::end(kCandidates), encoded), std::end(kCandidates));
    }
}

TEST(RspMsgProtocolSuite, RefusesOrIgnoresEveryMalformedText) {
    namespace fs = std::filesystem;
    // The corpus is optional: without its directory the test is skipped and does not fail.
    if (!fs::is_directory(QVN_JSON_TEST_SUITE_DIR)) GTEST_SKIP() << "no test suite corpus";
    auto mapper = std::make_shared<TypeMapper>();
    RspMsgProtocol protocol(mapper);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(QVN_JSON_TEST_SUITE_DIR)) {
        std::string name = entry.path().filename().string();
        // In the JSON test suite the prefix n_ marks texts that a parser must reject.
        if (!name.starts_with("n_")) continue;
        SCOPED_TRACE(name);
        // Binary mode hands over the bytes as stored, which matters for files with control
        // characters or broken encodings.
        std::ifstream in(entry.path(), std::ios::binary);
        std::string text(std::istreambuf_iterator<char>(in), {});
        try {
            // Two endings are accepted: an empty result, as for a blank text, or a JsonException.
            // Any other exception leaves the try block and fails the test.
            EXPECT_FALSE(protocol.Deserialize(text));
        } catch (const JsonException&) {
        }
        ++files;
    }
    // Keeps an empty or partly copied corpus from passing with hardly anything checked.
    EXPECT_GT(files, 150);
}

}  // namespace
