// The project's JSON reading and writing side by side with the libraries a user would pick
// instead, on the same payloads: the reply frame of 700 word records, the full word-content tree
// read for its sentences only and read whole, and the request frame of 700 records written. The
// other libraries decode into plain structs of the same shape; every decoder and writer is
// checked once for giving the same values as ours before anything is timed.
//
// Repetitions are interleaved at random (7 by default); the closing table gives, per payload,
// our median throughput and each library's median time over ours (above 1 we are faster).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <simdjson.h>

#include "FrameRecords.h"
#include "PlainRecords.h"
#include "bridge/ReqProtocol.h"
#include "bridge/RspMsgProtocol.h"
#include "bridge/TypeMapper.h"
#include "bridge/records/TopicResource.h"

namespace {

using namespace Quovina::App::UBridge;
using BenchRecords::MakeResults;
using BenchRecords::ResultList;
using BenchRecords::WordResult;
using Platform::Json::Boxed;
using Platform::Json::Field;
namespace Plain = BenchPlain::Plain;
namespace OnDemand = BenchPlain::OnDemand;

// The benchmark names and table labels spell out 700 themselves, so a change here must be carried
// over to them.
constexpr size_t kRecords = 700;
// Both the reply frame and the type registration in TypedProtocol use this one name; if they
// differed, the payload would not be decoded as a ResultList.
const char* const kCommand = "biz.wordsgame.list";

// Throws, so that a mismatch found in CheckSameValues reaches the catch in main, which prints the
// text and ends with status 1 before any timing.
[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }


// ---- our side ----------------------------------------------------------------------------------

// The tree reduced to its sentences: our own Sentence records, the rest of the text skipped.
struct SentenceList {
    std::optional<std::vector<Sentence>> Sentences;
    static constexpr auto JsonFields() { return std::make_tuple(Field("sentences", &SentenceList::Sentences)); }
};
// Names only the two members that hold sentences. The plain SentenceFamily is filled from the same
// two keys by the other libraries, so the results can be compared.
struct SentenceFamily {
    std::optional<SentenceList> Resource;
    std::optional<SentenceList> WordPack;
    static constexpr auto JsonFields() {
        return std::make_tuple(Field("resource", &SentenceFamily::Resource), Field("wordPack", &SentenceFamily::WordPack));
    }
};

// The request frame read back with its payload typed, for checking what the writers wrote.
struct RequestFrame {
    std::string Mid;
    int32_t Type = 0;
    std::string Command;
    // Optional, so that WrittenValues can tell a frame without a payload from one whose payload
    // holds an empty list.
    std::optional<ResultList> Payload;
    int64_t TimeStamp = 0;
    static constexpr auto JsonFields() {
        return std::make_tuple(Field("mid", &RequestFrame::Mid), Field("type", &RequestFrame::Type),
                               Field("command", &RequestFrame::Command), Field("payload", &RequestFrame::Payload),
                               Field("timestamp", &RequestFrame::TimeStamp));
    }
};

// Copies our records into the neutral shape that the other decoders fill, so one comparison serves
// them all. A missing list stays missing and does not become an empty one, and the game type
// becomes its number, as the other readers see it.
Plain::Results ToPlain(const ResultList& list) {
    Plain::Results out{list.Code, list.Message, std::nullopt};
    if (list.Data) {
        out.data.emplace();
        for (const WordResult& w : *list.Data) {
            out.data->push_back({w.WordId, w.Word, w.Mean, w.TopicId, w.Score, w.Done, int32_t(w.Type), w.Tags});
        }
    }
    return out;
}

std::optional<std::vector<Plain::Sentence>> ToPlain(const std::optional<SentenceList>& list) {
    // A missing record and a record without sentences both become nullopt, as they do in the
    // SentencesOf functions of the other libraries.
    if (!list || !list->Sentences) return std::nullopt;
    std::vector<Plain::Sentence> out;
    for (const Sentence& s : *list->Sentences) {
        Plain::Sentence p;
        p.id = s.Id;
        // The order must be the one in which Plain::TextIndex numbers the keys, because the other
        // readers store each text at that index and the comparison goes by position. A new text
        // needs its place both here and there, and the array must have at least kTextCount
        // entries.
        const std::optional<std::string>* texts[] = {
            &s.SentenceText, &s.Trans, &s.AudioUS, &s.AudioUK, &s.SentenceTransAudio, &s.Image,
            &s.Source, &s.HighlightPhrase, &s.HighlightTrans, &s.DeepVideo, &s.DeepCover, &s.RyhmeWord,
            &s.RyhmeAudio, &s.RyhmeSenAudio, &s.RyhmeAudioConcat, &s.RyhmeAudioBlank, &s.ContextVideo,
            &s.ContextCover};
        for (size_t i = 0; i < Plain::kTextCount; ++i) p.texts[i] = *texts[i];
        p.ryhmeTopicId = s.RyhmeTopicId;
        if (s.Chunks) {
            p.chunks.emplace();
            for (const auto& c : *s.Chunks) p.chunks->push_back({c.Text, c.Kana});
        } else {
            // Clears the list explicitly, so that null chunks differ from an empty list whatever a
            // new Plain::Sentence starts with.
            p.chunks.reset();
        }
        out.push_back(std::move(p));
    }
    return out;
}

// ---- the payloads --------------------------------------------------------------------------------

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    // A failed open has already set the stream's fail state, so this one test after the copy
    // catches it too. An empty file passes and gives an empty text.
    if (!in) Fail("cannot read " + path);
    return s.str();
}

// Each text keeps room for simdjson's padding behind it, so that no library has to copy it.
std::string Padded(std::string text) {
    // Only the capacity grows; size() still gives the JSON length. The spare room belongs to this
    // string's buffer, and a copy of the string need not have it, so the payloads are handed
    // around by reference.
    text.reserve(text.size() + simdjson::SIMDJSON_PADDING);
    return text;
}

const std::string& ReplyText() {
    // Built on first use and kept for the whole run, so all the libraries read the same bytes and
    // references to the text stay valid.
    static const std::string text = [] {
        RspMsg msg;
        msg.Mid = "unity_1_1700000000000";
        msg.Type = MsgType::CallRsp;
        msg.Command = kCommand;
        msg.Payload = Boxed::Of(MakeResults(kRecords));
        msg.TimeStamp = 1700000000000;
        return Padded(RspMsgProtocol(std::make_shared<TypeMapper>()).Serialize(msg));
    }();
    return text;
}

const std::string& TreeText() {
    // The directory comes from a macro set by the build and must be a string, without a closing
    // slash, since one is added here.
    static const std::string text = Padded(ReadFile(std::string(QVN_TESTDATA_DIR) + "/topic_resource_full.json"));
    return text;
}

const ReqMsg& Request() {
    // Kept for the whole run, so that building 700 records is not part of any timed write and the
    // reference given by RequestPayload stays valid.
    static const ReqMsg msg{"unity_1_1700000000000", MsgType::Call, "biz.wordsgame.submit",
                            Boxed::Of(MakeResults(kRecords)), 1700000000000};
    return msg;
}
// The pointer can be followed without a test because Request boxes exactly this type. Boxing
// another type there means changing the type here as well.
const ResultList& RequestPayload() { return *Request().Payload.Get<ResultList>(); }

// ---- ours ------------------------------------------------------------------------------------------

const RspMsgProtocol& TypedProtocol() {
    // Made once, so the timed decodes do not pay for filling the mapper. The registration is what
    // lets OursReplyPlain take the payload out as a ResultList.
    static const RspMsgProtocol protocol = [] {
        auto mapper = std::make_shared<TypeMapper>();
        mapper->Register<void, ResultList>(kCommand);
        return RspMsgProtocol(mapper);
    }();
    return protocol;
}

std::optional<RspMsg> OursReply(const std::string& text) { return TypedProtocol().Deserialize(text); }
SentenceFamily OursSentences(const std::string& text) { return Platform::Json::Read<SentenceFamily>(text); }
TopicResource OursTree(const std::string& text) { return Platform::Json::Read<TopicResource>(text); }
// The protocol object is made anew for each call, so its construction counts in our writing time.
std::string OursWrite() { return ReqProtocol().Serialize(Request()); }

// ---- simdjson ------------------------------------------------------------------------------------

simdjson::dom::parser& DomParser() {
    // One parser serves all calls, as simdjson advises, so its buffers are reused and not
    // allocated on each pass. A later parse overwrites the earlier document, so no element may be
    // kept across calls.
    static simdjson::dom::parser parser;
    return parser;
}

// Measures the parse alone, with no struct filled, so its column shows what reading into a DOM
// costs before any value is taken out. The root's type is returned to give the benchmark a result
// that depends on the parse.
size_t DomParseOnly(const std::string& text) {
    simdjson::dom::element root;
    if (DomParser().parse(text).get(root) != simdjson::SUCCESS) Fail("DOM parse failed");
    return size_t(root.type());
}


// ---- RapidJSON -----------------------------------------------------------------------------------

namespace Rapid {

using Value = rapidjson::Value;

// The view points into the document's memory and is valid only while that document lives. The
// stored length is used, so a zero byte inside a key would not cut it short.
std::string_view Key(const Value& name) { return {name.GetString(), name.GetStringLength()}; }
std::string Text(const Value& v) {
    // RapidJSON checks types in its getters only by assertion, so the type is tested first and a
    // mismatch becomes an ordinary failure.
    if (!v.IsString()) Fail("expected a string");
    return {v.GetString(), v.GetStringLength()};
}
std::optional<std::string> OptText(const Value& v) {
    if (v.IsNull()) return std::nullopt;
    return Text(v);
}
int64_t Int(const Value& v) {
    if (!v.IsInt64()) Fail("expected an integer");
    return v.GetInt64();
}
int32_t Int32(const Value& v) {
    // IsInt also tests the range: 3000000000 is an integer but does not fit in 32 bits, so it
    // fails here and is not cut down.
    if (!v.IsInt()) Fail("expected a 32-bit integer");
    return v.GetInt();
}

// Members by index: comparing RapidJSON's iterators trips over C++20's rewritten comparisons.
template <class F>
void Members(const Value& object, F&& f) {
    if (!object.IsObject()) Fail("expected an object");
    auto first = object.MemberBegin();
    // Calls f with each key and value in the order of the text. The key is a view into the
    // document, so f has to copy what it keeps.
    for (rapidjson::SizeType i = 0; i < object.MemberCount(); ++i) f(Key(first[i].name), first[i].value);
}
template <class F>
void Elements(const Value& array, F&& f) {
    if (!array.IsArray()) Fail("expected an array");
    for (rapidjson::SizeType i = 0; i < array.Size(); ++i) f(array[i]);
}

// Goes through the members once and picks the field by key, so their order does not matter.
// Unknown keys are passed over and a missing key leaves the field's default, which shows up as a
// difference in CheckSameValues.
Plain::Word ReadWord(const Value& v) {
    Plain::Word w;
    Members(v, [&](std::string_view key, const Value& x) {
        if (key == "wordId") w.wordId = Int(x);
        else if (key == "word") w.word = Text(x);
        else if (key == "mean") w.mean = OptText(x);
        else if (key == "topicId") w.topicId = Int32(x);
        else if (key == "score") w.score = x.GetDouble();
        else if (key == "done") w.done = x.GetBool();
        else if (key == "gameType") w.gameType = Int32(x);
        else if (key == "tags") Elements(x, [&](const Value& t) { w.tags.push_back(Text(t)); });
    });
    return w;
}

Plain::Reply Reply(const std::string& text) {
    // The document lives until the function returns; the texts are copied into the plain structs,
    // so nothing in the result refers to it.
    rapidjson::Document d;
    if (d.Parse(text.data(), text.size()).HasParseError()) Fail("RapidJSON parse failed");
    Plain::Reply r;
    Members(d, [&](std::string_view key, const Value& x) {
        if (key == "mid") r.mid = OptText(x);
        else if (key == "type") r.type = Int32(x);
        else if (key == "command") r.command = Text(x);
        else if (key == "code") r.code = Int32(x);
        else if (key == "timestamp") r.timestamp = Int(x);
        else if (key == "payload" && !x.IsNull()) {
            // Filled separately and moved in at the end, so a null payload leaves r.payload empty,
            // as a reply without one does.
            Plain::Results p;
            Members(x, [&](std::string_view k, const Value& y) {
                if (k == "code") p.code = Int32(y);
                else if (k == "message") p.message = OptText(y);
                else if (k == "data" && !y.IsNull()) {
                    p.data.emplace();
                    // The array's length is known after the parse, so the list is allocated once
                    // and does not regrow while 700 words are added.
                    p.data->reserve(y.Size());
                    Elements(y, [&](const Value& item) { p.data->push_back(ReadWord(item)); });
                }
            });
            r.payload = std::move(p);
        }
    });
    return r;
}

Plain::Sentence ReadSentence(const Value& v) {
    Plain::Sentence s;
    Members(v, [&](std::string_view key, const Value& x) {
        if (key == "id") s.id = Int(x);
        else if (key == "ryhmeTopicId") s.ryhmeTopicId = Int32(x);
        else if (key == "chunks") {
            // Null must clear the list. The loop below pushes without creating one, so it counts
            // on a new Plain::Sentence already holding a list; an empty array therefore stays an
            // empty list.
            if (x.IsNull()) {
                s.chunks.reset();
                return;
            }
            Elements(x, [&](const Value& c) {
                Plain::Chunk chunk;
                Members(c, [&](std::string_view ck, const Value& y) {
                    if (ck == "text") chunk.text = OptText(y);
                    else if (ck == "kana") chunk.kana = OptText(y);
                });
                s.chunks->push_back(std::move(chunk));
            });
        } else if (int i = Plain::TextIndex(key); i >= 0) {
            // The slot is the same one that ToPlain fills from our records. A key that is not a
            // text gives a negative index and is passed over.
            s.texts[i] = OptText(x);
        }
    });
    return s;
}

std::optional<std::vector<Plain::Sentence>> SentencesOf(const Value& v) {
    if (v.IsNull()) return std::nullopt;
    std::optional<std::vector<Plain::Sentence>> out;
    Members(v, [&](std::string_view key, const Value& x) {
        // Sentences that are null leave the result empty, the same as a missing key, which matches
        // what ToPlain makes of our records.
        if (key != "sentences" || x.IsNull()) return;
        out.emplace();
        Elements(x, [&](const Value& item) { out->push_back(ReadSentence(item)); });
    });
    return out;
}

Plain::SentenceFamily Sentences(const std::string& text) {
    // The whole tree is parsed into a document although only the sentences are wanted, so this
    // path also pays for the parts our reader skips.
    rapidjson::Document d;
    if (d.Parse(text.data(), text.size()).HasParseError()) Fail("RapidJSON parse failed");
    Plain::SentenceFamily f;
    Members(d, [&](std::string_view key, const Value& x) {
        if (key == "resource") f.resourceSentences = SentencesOf(x);
        else if (key == "wordPack") f.packSentences = SentencesOf(x);
    });
    return f;
}

template <class W>
void WriteText(W& w, const std::string& s) {
    // Passing the length spares the writer a search for the terminator and keeps any zero byte
    // within the text.
    w.String(s.data(), rapidjson::SizeType(s.size()));
}
template <class W>
void WriteOpt(W& w, const std::optional<std::string>& s) {
    if (s) {
        WriteText(w, *s);
    } else {
        w.Null();
    }
}

// Writes the request frame by hand, key by key, in the order of RequestFrame's fields. The payload
// comes from list, while msg supplies only the envelope, so the caller must pass the list that msg
// holds.
std::string Write(const ReqMsg& msg, const ResultList& list) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("mid");
    WriteText(w, msg.Mid);
    w.Key("type");
    w.Int(int32_t(msg.Type));
    w.Key("command");
    WriteText(w, msg.Command);
    w.Key("payload");
    w.StartObject();
    w.Key("code");
    w.Int(list.Code);
    w.Key("message");
    WriteOpt(w, list.Message);
    w.Key("data");
    if (list.Data) {
        w.StartArray();
        for (const WordResult& r : *list.Data) {
            w.StartObject();
            w.Key("wordId");
            w.Int64(r.WordId);
            w.Key("word");
            WriteText(w, r.Word);
            w.Key("mean");
            WriteOpt(w, r.Mean);
            w.Key("topicId");
            w.Int(r.TopicId);
            w.Key("score");
            w.Double(r.Score);
            w.Key("done");
            w.Bool(r.Done);
            w.Key("gameType");
            w.Int(int32_t(r.Type));
            w.Key("tags");
            w.StartArray();
            for (const auto& t : r.Tags) WriteText(w, t);
            w.EndArray();
            w.EndObject();
        }
        w.EndArray();
    } else {
        // The key is already written and needs a value, so a missing list is written as null.
        w.Null();
    }
    w.EndObject();
    w.Key("timestamp");
    w.Int64(msg.TimeStamp);
    w.EndObject();
    // The copy out of the buffer is part of the timing; all three writers hand back a std::string
    // of their own.
    return {buffer.GetString(), buffer.GetSize()};
}

}  // namespace Rapid

// ---- nlohmann ------------------------------------------------------------------------------------

namespace Nlohmann {

using nlohmann::json;

std::optional<std::string> OptText(const json& v) {
    if (v.is_null()) return std::nullopt;
    // Throws if the value is not a string, which CheckSameValues passes on to main as a failure.
    return v.get<std::string>();
}

Plain::Word ReadWord(const json& v) {
    Plain::Word w;
    // The default json type keeps its members sorted by key, so they arrive in that order and not
    // in the order of the text. Picking the field by key makes this harmless.
    for (const auto& [key, x] : v.items()) {
        if (key == "wordId") w.wordId = x.get<int64_t>();
        else if (key == "word") w.word = x.get<std::string>();
        else if (key == "mean") w.mean = OptText(x);
        else if (key == "topicId") w.topicId = x.get<int32_t>();
        else if (key == "score") w.score = x.get<double>();
        else if (key == "done") w.done = x.get<bool>();
        else if (key == "gameType") w.gameType = x.get<int32_t>();
        else if (key == "tags") w.tags = x.get<std::vector<std::string>>();
    }
    return w;
}

Plain::Reply Reply(const std::string& text) {
    // parse throws on bad input, so no separate error test is needed. The document holds its own
    // copies of the texts, and the structs then copy them once more.
    json d = json::parse(text);
    Plain::Reply r;
    for (const auto& [key, x] : d.items()) {
        if (key == "mid") r.mid = OptText(x);
        else if (key == "type") r.type = x.get<int32_t>();
        else if (key == "command") r.command = x.get<std::string>();
        else if (key == "code") r.code = x.get<int32_t>();
        else if (key == "timestamp") r.timestamp = x.get<int64_t>();
        else if (key == "payload" && !x.is_null()) {
            Plain::Results p;
            for (const auto& [k, y] : x.items()) {
                if (k == "code") p.code = y.get<int32_t>();
                else if (k == "message") p.message = OptText(y);
                else if (k == "data" && !y.is_null()) {
                    p.data.emplace();
                    // Reserves as the RapidJSON reader does, so that list growth does not colour
                    // the comparison between the two.
                    p.data->reserve(y.size());
                    for (const auto& item : y) p.data->push_back(ReadWord(item));
                }
            }
            r.payload = std::move(p);
        }
    }
    return r;
}

Plain::Sentence ReadSentence(const json& v) {
    Plain::Sentence s;
    for (const auto& [key, x] : v.items()) {
        if (key == "id") s.id = x.get<int64_t>();
        else if (key == "ryhmeTopicId") s.ryhmeTopicId = x.get<int32_t>();
        else if (key == "chunks") {
            if (x.is_null()) {
                // As in the RapidJSON reader, null clears the list that the loop below would
                // otherwise push into.
                s.chunks.reset();
                continue;
            }
            for (const auto& c : x) {
                Plain::Chunk chunk;
                for (const auto& [ck, y] : c.items()) {
                    if (ck == "text") chunk.text = OptText(y);
                    else if (ck == "kana") chunk.kana = OptText(y);
                }
                s.chunks->push_back(std::move(chunk));
            }
        } else if (int i = Plain::TextIndex(key); i >= 0) {
            s.texts[i] = OptText(x);
        }
    }
    return s;
}

std::optional<std::vector<Plain::Sentence>> SentencesOf(const json& v) {
    // Tested before the loop, so a null record gives nullopt, as an absent one does on our side.
    if (v.is_null()) return std::nullopt;
    std::optional<std::vector<Plain::Sentence>> out;
    for (const auto& [key, x] : v.items()) {
        if (key != "sentences" || x.is_null()) continue;
        out.emplace();
        for (const auto& item : x) out->push_back(ReadSentence(item));
    }
    return out;
}

Plain::SentenceFamily Sentences(const std::string& text) {
    // Parses the full tree before any sentence is looked at, so its cost covers the whole text and
    // not just the sentences.
    json d = json::parse(text);
    Plain::SentenceFamily f;
    for (const auto& [key, x] : d.items()) {
        if (key == "resource") f.resourceSentences = SentencesOf(x);
        else if (key == "wordPack") f.packSentences = SentencesOf(x);
    }
    return f;
}

// Both branches are spelled as json because the conditional needs one common type.
json Opt(const std::optional<std::string>& s) { return s ? json(*s) : json(nullptr); }

std::string Write(const ReqMsg& msg, const ResultList& list) {
    // ordered_json keeps the keys in the order written, as the frame needs.
    nlohmann::ordered_json payload;
    payload["code"] = list.Code;
    // Opt gives the sorted json type, which is converted to the ordered one here, once per frame.
    // The records below build their meaning directly as ordered values and avoid that step for
    // each of them.
    payload["message"] = Opt(list.Message);
    if (list.Data) {
        // Made an array explicitly: a default value is null, so a list of no records would
        // otherwise be written as null and not as [].
        nlohmann::ordered_json data = nlohmann::ordered_json::array();
        for (const WordResult& r : *list.Data) {
            nlohmann::ordered_json item;
            item["wordId"] = r.WordId;
            item["word"] = r.Word;
            item["mean"] = r.Mean ? nlohmann::ordered_json(*r.Mean) : nlohmann::ordered_json(nullptr);
            item["topicId"] = r.TopicId;
            item["score"] = r.Score;
            item["done"] = r.Done;
            item["gameType"] = int32_t(r.Type);
            item["tags"] = r.Tags;
            // Moved, because a copy would duplicate every key and text of the record.
            data.push_back(std::move(item));
        }
        payload["data"] = std::move(data);
    } else {
        payload["data"] = nullptr;
    }
    nlohmann::ordered_json frame;
    frame["mid"] = msg.Mid;
    frame["type"] = int32_t(msg.Type);
    frame["command"] = msg.Command;
    frame["payload"] = std::move(payload);
    frame["timestamp"] = msg.TimeStamp;
    // Without an indent argument the text is compact, like the RapidJSON writer's.
    return frame.dump();
}

}  // namespace Nlohmann

// ---- checks ------------------------------------------------------------------------------------

Plain::Reply OursReplyPlain() {
    auto msg = OursReply(ReplyText());
    if (!msg) Fail("our reply decode gave no frame");
    // The values are given by position and must follow the order in which Plain::Reply declares
    // its fields. The payload starts empty and is set on the next line if the box holds a
    // ResultList; if not, CheckSameValues rejects the reply.
    Plain::Reply r{msg->Mid, int32_t(msg->Type), msg->Command, std::nullopt, int32_t(msg->Code), msg->TimeStamp};
    if (const auto* list = msg->Payload.Get<ResultList>()) r.payload = ToPlain(*list);
    return r;
}

Plain::SentenceFamily OursSentencesPlain() {
    // Uses the same call that is timed, so the check covers the code being measured.
    auto family = OursSentences(TreeText());
    return {ToPlain(family.Resource), ToPlain(family.WordPack)};
}

// A written request frame, read back by our reader, as the values it holds.
Plain::Results WrittenValues(const std::string& text) {
    // Compares values and not text, because two writers may spell the same double differently and
    // both be right.
    auto frame = Platform::Json::Read<RequestFrame>(text);
    if (frame.Mid != Request().Mid || frame.Command != Request().Command || frame.TimeStamp != Request().TimeStamp ||
        frame.Type != int32_t(Request().Type) || !frame.Payload) {
        // Also taken when the payload is missing, so that the optional below is never followed
        // while empty.
        Fail("a written frame's envelope differs");
    }
    return ToPlain(*frame.Payload);
}

// Takes our decoded values as the yardstick and holds each library's result against them, then
// does the same for the written frames. The first difference throws, so nothing after it is
// checked.
void CheckSameValues() {
    const Plain::Reply reply = OursReplyPlain();
    // The yardstick itself is tested first. If our decode gave no records and another library's
    // gave none either, the two would agree and the comparison would prove nothing.
    if (!reply.payload || !reply.payload->data || reply.payload->data->size() != kRecords) Fail("our reply decode");
    if (OnDemand::Reply(ReplyText()) != reply) Fail("On-Demand reply differs");
    if (Rapid::Reply(ReplyText()) != reply) Fail("RapidJSON reply differs");
    if (Nlohmann::Reply(ReplyText()) != reply) Fail("nlohmann reply differs");

    const Plain::SentenceFamily family = OursSentencesPlain();
    // The resource must have at least one sentence, while the word pack's list need only be
    // present.
    if (!family.resourceSentences || family.resourceSentences->empty() || !family.packSentences) Fail("our sentences");
    if (OnDemand::Sentences(TreeText()) != family) Fail("On-Demand sentences differ");
    if (Rapid::Sentences(TreeText()) != family) Fail("RapidJSON sentences differ");
    if (Nlohmann::Sentences(TreeText()) != family) Fail("nlohmann sentences differ");

    // No other library here reads the whole tree, so there is nothing to compare with. The tree is
    // written back instead, and a result under 8000 bytes is taken to mean that content was lost.
    if (Platform::Json::Write(OursTree(TreeText())).size() < 8000) Fail("our whole tree");
    // The result is not needed: DomParseOnly throws if the text does not parse.
    DomParseOnly(ReplyText());
    DomParseOnly(TreeText());

    const Plain::Results sent = ToPlain(RequestPayload());
    // Our own frame is read back first, so a fault in our writer or reader is reported as ours and
    // not as a difference in another library.
    if (WrittenValues(OursWrite()) != sent) Fail("our request frame");
    if (WrittenValues(Rapid::Write(Request(), RequestPayload())) != sent) Fail("RapidJSON Writer differs");
    if (WrittenValues(Nlohmann::Write(Request(), RequestPayload())) != sent) Fail("nlohmann writing differs");
}

// ---- benchmarks and the ratio table ---------------------------------------------------------------

struct Row {
    // The label printed in the table; it plays no part in finding the results.
    const char* path;
    const char* name;  // benchmark prefix
};
// Each name must be the part before the slash in the names given to Register. A row whose "/ours"
// result is missing is left out of the table.
const Row kRows[] = {
    {"reply frame of 700 records, typed", "reply700"},
    {"word-content tree, sentence family", "sentences"},
    {"word-content tree, whole", "tree"},
    {"request frame of 700 records, writing", "request700"},
};
// The part after the slash in the benchmark names. kHeadings must keep the same order and length,
// since headings and figures are printed by separate loops. Pairs that are not registered, such as
// tree/on_demand, show as a dash.
const char* const kColumns[] = {"dom_parse_only", "on_demand", "rapidjson", "nlohmann"};
const char* const kHeadings[] = {"simdjson DOM parse only", "On-Demand into plain structs", "RapidJSON into structs",
                                  "nlohmann into structs"};

// Filled by Register and read by PrintTable to turn our median time into a throughput.
std::map<std::string, size_t> g_bytes;  // per iteration, by benchmark name

template <class F>
void Register(const std::string& name, size_t bytes, F f) {
    g_bytes[name] = bytes;
    // The lambda holds copies of f and bytes, because it runs long after Register has returned.
    benchmark::RegisterBenchmark(name.c_str(), [bytes, f](benchmark::State& state) {
        for (auto _ : state) {
            // The result is destroyed at the end of each pass, so freeing the decoded structs or
            // the written text is timed along with making them.
            auto result = f();
            benchmark::DoNotOptimize(result);
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    });
}

void RegisterAll() {
    // The lambdas below capture by reference and run after this function has returned. That works
    // because reply and tree refer to static strings; a local string captured this way would be
    // gone by then.
    const std::string& reply = ReplyText();
    const std::string& tree = TreeText();
    // All three writers are credited with the length of our frame, so their throughputs differ
    // only by time, even if one spells a number with more characters.
    const size_t written = OursWrite().size();
    Register("reply700/ours", reply.size(), [&] { return OursReply(reply); });
    Register("reply700/dom_parse_only", reply.size(), [&] { return DomParseOnly(reply); });
    Register("reply700/on_demand", reply.size(), [&] { return OnDemand::Reply(reply); });
    Register("reply700/rapidjson", reply.size(), [&] { return Rapid::Reply(reply); });
    Register("reply700/nlohmann", reply.size(), [&] { return Nlohmann::Reply(reply); });
    Register("sentences/ours", tree.size(), [&] { return OursSentences(tree); });
    Register("sentences/on_demand", tree.size(), [&] { return OnDemand::Sentences(tree); });
    Register("sentences/rapidjson", tree.size(), [&] { return Rapid::Sentences(tree); });
    Register("sentences/nlohmann", tree.size(), [&] { return Nlohmann::Sentences(tree); });
    Register("tree/ours", tree.size(), [&] { return OursTree(tree); });
    Register("tree/dom_parse_only", tree.size(), [&] { return DomParseOnly(tree); });
    Register("request700/ours", written, [] { return OursWrite(); });
    Register("request700/rapidjson", written, [] { return Rapid::Write(Request(), RequestPayload()); });
    Register("request700/nlohmann", written, [] { return Nlohmann::Write(Request(), RequestPayload()); });
}

// Keeps every repetition's time per iteration, by benchmark name, beside the usual console output.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // With repetitions the library also reports means, medians and the like as runs of
            // their own. Those are left out, as are failed runs, so that Median works on single
            // measurements only.
            if (run.run_type != Run::RT_Iteration || run.iterations == 0 || run.error_occurred) continue;
            // The function name is the name as registered, without suffixes such as the repetition
            // count, so it matches "reply700/ours". The accumulated time covers all iterations:
            // 0.2 s over 400 of them is 0.0005 s each.
            _seconds[run.run_name.function_name].push_back(run.real_accumulated_time / double(run.iterations));
        }
        // Hands the runs on to the base class, which prints the usual lines.
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintTable() const {
        size_t reps = 0;
        // The largest count is printed, since a command-line filter can leave some benchmarks with
        // no entry at all.
        for (const auto& [name, times] : _seconds) reps = std::max(reps, times.size());
        std::printf("\nRatios of medians over %zu interleaved repetitions (their time / ours; above 1 we are faster):\n\n",
                    reps);
        std::printf("| path | ours |");
        for (const char* h : kHeadings) std::printf(" %s |", h);
        std::printf("\n|---|---|");
        for (size_t i = 0; i < std::size(kHeadings); ++i) std::printf("---|");
        std::printf("\n");
        for (const Row& row : kRows) {
            const std::string ours = std::string(row.name) + "/ours";
            auto o = Median(ours);
            // Without our time there is nothing to divide by, as when a filter on the command line
            // excludes it.
            if (!o) continue;
            // Bytes over seconds, in millions: 100,000 bytes in 0.0005 s give 200 MB/s.
            double mbps = double(g_bytes[ours]) / *o / 1e6;
            std::printf("| %s | %.0f MB/s |", row.path, mbps);
            for (const char* column : kColumns) {
                auto t = Median(std::string(row.name) + "/" + column);
                if (t) {
                    // Their time over ours: 0.6 ms against 0.2 ms prints 3.00.
                    std::printf(" %.2f |", *t / *o);
                } else {
                    std::printf(" - |");
                }
            }
            std::printf("\n");
        }
    }

private:
    std::optional<double> Median(const std::string& name) const {
        auto it = _seconds.find(name);
        if (it == _seconds.end() || it->second.empty()) return std::nullopt;
        // Sorts a copy, which lets the method stay const and leaves the recorded order alone.
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        size_t n = v.size();
        // Seven times give v[3], the middle one; four give the mean of v[1] and v[2]. The empty
        // case has returned above, so the indexes stay in range.
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }

    std::map<std::string, std::vector<double>> _seconds;
};

}  // namespace

int main(int argc, char** argv) {
    try {
        // Runs before the timing and also builds the static payloads and the typed protocol, so no
        // benchmark pays for their first use.
        CheckSameValues();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the libraries disagree: %s\n", e.what());
        return 1;
    }
    // Interleaved repetitions unless the command line says otherwise.
    std::vector<char*> args(argv, argv + argc);
    // args keeps pointers into these three strings, so they must live until Initialize has read
    // them.
    std::string reps = "--benchmark_repetitions=7";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::string minTime = "--benchmark_min_time=0.2";
    auto given = [&](std::string_view flag) {
        // Compares beginnings, so "--benchmark_repetitions=3" counts as given whatever its value.
        // The search starts after the program name and uses the original arguments, not the list
        // being extended.
        return std::any_of(argv + 1, argv + argc, [&](const char* a) { return std::string_view(a).starts_with(flag); });
    };
    // Inserted just after the program name, which has to stay first.
    if (!given("--benchmark_repetitions")) args.insert(args.begin() + 1, reps.data());
    if (!given("--benchmark_enable_random_interleaving")) args.insert(args.begin() + 1, interleave.data());
    if (!given("--benchmark_min_time")) args.insert(args.begin() + 1, minTime.data());
    int count = int(args.size());
    // Initialize takes out the flags it knows and lowers count to match, which is why it gets a
    // variable of its own.
    benchmark::Initialize(&count, args.data());
    RegisterAll();
    RatioReporter reporter;
    // The reporter passed here takes the place of the default one; as it extends ConsoleReporter,
    // the normal output still appears.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Comes after the run, because the medians need all the repetitions.
    reporter.PrintTable();
    benchmark::Shutdown();
    return 0;
}
