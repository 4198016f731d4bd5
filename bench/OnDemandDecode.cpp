/*
 * Decodes reply and sentence JSON into the plain structs in one forward pass over the text. Reply
 * and Sentences each open a document on one shared parser, walk its fields and hand nested values
 * to the readers, which copy what they need into owning structs before the walk moves on. Keys
 * that match nothing are skipped, and absent keys leave the struct's default in place. A malformed
 * document or a value of the wrong type surfaces as a simdjson exception from the conversions, so
 * no partial struct is returned.
 */
#include <string>

#include <simdjson.h>

#include "PlainRecords.h"

// Decoders that a user of simdjson's On-Demand API would write: fields in any order, compared
// with their keys one by one.

namespace BenchPlain {

namespace OnDemand {

using simdjson::ondemand::value;

namespace {

// One parser lives across calls so that its buffers are reused. It serves one document at a time:
// a new iterate ends the use of the former document, and calls must not overlap.
simdjson::ondemand::parser& Parser() {
    static simdjson::ondemand::parser parser;
    return parser;
}

std::optional<std::string> OptText(value v) {
    if (v.is_null()) return std::nullopt;
    // The view points into the parser's string buffer, so the text is copied before it leaves.
    return std::string(std::string_view(v.get_string()));
}

Plain::Word ReadWord(value v) {
    Plain::Word w;
    for (auto field : v.get_object()) {
        std::string_view key = field.unescaped_key();
        value x = field.value();
        // Integers are read as 64-bit and narrowed for the int32 fields without a range check: a
        // topicId of 4294967297 would be stored as 1.
        if (key == "wordId") w.wordId = x.get_int64();
        else if (key == "word") w.word = std::string_view(x.get_string());
        else if (key == "mean") w.mean = OptText(x);
        else if (key == "topicId") w.topicId = int32_t(int64_t(x.get_int64()));
        else if (key == "score") w.score = x.get_double();
        else if (key == "done") w.done = x.get_bool();
        else if (key == "gameType") w.gameType = int32_t(int64_t(x.get_int64()));
        else if (key == "tags") {
            for (auto tag : x.get_array()) w.tags.emplace_back(std::string_view(tag.get_string()));
        }
    }
    return w;
}

Plain::Results ReadResults(value v) {
    Plain::Results r;
    for (auto field : v.get_object()) {
        std::string_view key = field.unescaped_key();
        value x = field.value();
        if (key == "code") r.code = int32_t(int64_t(x.get_int64()));
        else if (key == "message") r.message = OptText(x);
        else if (key == "data") {
            if (x.is_null()) continue;
            // Emplaced before the loop so that [] gives an empty list, while null or a missing key
            // leaves data unset.
            r.data.emplace();
            for (auto item : x.get_array()) r.data->push_back(ReadWord(item.value()));
        }
    }
    return r;
}

}  // namespace

Plain::Reply Reply(const std::string& text) {
    // The view takes the string's spare capacity as its padding, so the caller must reserve
    // simdjson's padding beyond the text.
    simdjson::ondemand::document doc = Parser().iterate(simdjson::padded_string_view(text));
    Plain::Reply r;
    for (auto field : doc.get_object()) {
        std::string_view key = field.unescaped_key();
        value x = field.value();
        if (key == "mid") r.mid = OptText(x);
        else if (key == "type") r.type = int32_t(int64_t(x.get_int64()));
        else if (key == "command") r.command = std::string_view(x.get_string());
        else if (key == "payload") {
            if (!x.is_null()) r.payload = ReadResults(x);
        } else if (key == "code") r.code = int32_t(int64_t(x.get_int64()));
        else if (key == "timestamp") r.timestamp = x.get_int64();
    }
    return r;
}

namespace {

Plain::Sentence ReadSentence(value v) {
    Plain::Sentence s;
    for (auto field : v.get_object()) {
        std::string_view key = field.unescaped_key();
        value x = field.value();
        if (key == "id") s.id = x.get_int64();
        else if (key == "ryhmeTopicId") s.ryhmeTopicId = int32_t(int64_t(x.get_int64()));
        else if (key == "chunks") {
            if (x.is_null()) {
                // Null unsets the list, which starts out engaged and empty; an absent key
                // therefore reads as an empty list.
                s.chunks.reset();
                continue;
            }
            for (auto c : x.get_array()) {
                Plain::Chunk chunk;
                for (auto cf : c.get_object()) {
                    std::string_view ck = cf.unescaped_key();
                    if (ck == "text") chunk.text = OptText(cf.value());
                    else if (ck == "kana") chunk.kana = OptText(cf.value());
                }
                s.chunks->push_back(std::move(chunk));
            }
        } else if (int i = Plain::TextIndex(key); i >= 0) {
            // The index is the key's place in kSentenceTexts, so "trans" fills texts[1]. Null
            // replaces the default empty string with nullopt.
            s.texts[i] = OptText(x);
        }
    }
    return s;
}

// A null parent, a missing "sentences" and a null "sentences" all give nullopt; only an array
// gives a list, even if empty.
std::optional<std::vector<Plain::Sentence>> SentencesOf(value v) {
    if (v.is_null()) return std::nullopt;
    std::optional<std::vector<Plain::Sentence>> out;
    for (auto field : v.get_object()) {
        if (field.unescaped_key().value() != "sentences") continue;
        value x = field.value();
        if (x.is_null()) continue;
        out.emplace();
        for (auto item : x.get_array()) out->push_back(ReadSentence(item.value()));
    }
    return out;
}

}  // namespace

Plain::SentenceFamily Sentences(const std::string& text) {
    simdjson::ondemand::document doc = Parser().iterate(simdjson::padded_string_view(text));
    Plain::SentenceFamily f;
    for (auto field : doc.get_object()) {
        std::string_view key = field.unescaped_key();
        if (key == "resource") f.resourceSentences = SentencesOf(field.value());
        else if (key == "wordPack") f.packSentences = SentencesOf(field.value());
    }
    return f;
}

}  // namespace OnDemand

}  // namespace BenchPlain
