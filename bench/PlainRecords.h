#pragma once
// The plain structs the other libraries decode into: the shapes of the reply frame's records and
// of a sentence with its chunks, with no field tables.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace BenchPlain {

namespace Plain {

struct Word {
    int64_t wordId = 0;
    std::string word;
    std::optional<std::string> mean;
    int32_t topicId = 0;
    double score = 0;
    bool done = false;
    int32_t gameType = 1;
    std::vector<std::string> tags;
    bool operator==(const Word&) const = default;
};

struct Results {
    int32_t code = 0;
    std::optional<std::string> message;
    std::optional<std::vector<Word>> data;
    bool operator==(const Results&) const = default;
};

struct Reply {
    std::optional<std::string> mid;
    int32_t type = 0;
    std::string command;
    std::optional<Results> payload;
    int32_t code = 0;
    int64_t timestamp = 0;
    bool operator==(const Reply&) const = default;
};

struct Chunk {
    std::optional<std::string> text = "";
    std::optional<std::string> kana = "";
    bool operator==(const Chunk&) const = default;
};

// The texts of a sentence in key order; ryhmeTopicId sits between the 11th and the 12th.
constexpr std::string_view kSentenceTexts[] = {
    "sentence",     "trans",          "audioUS",          "audioUK",         "sentenceTransAudio",
    "image",        "source",         "highlightPhrase",  "highlightTrans",  "deepVideo",
    "deepCover",    "ryhmeWord",      "ryhmeAudio",       "ryhmeSenAudio",   "ryhmeAudioConcat",
    "ryhmeAudioBlank", "contextVideo", "contextCover"};
constexpr size_t kTextCount = std::size(kSentenceTexts);

struct Sentence {
    int64_t id = 0;
    std::optional<std::string> texts[kTextCount] = {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""};
    int32_t ryhmeTopicId = 0;
    std::optional<std::vector<Chunk>> chunks = std::vector<Chunk>{};
    bool operator==(const Sentence&) const = default;
};

struct SentenceFamily {
    std::optional<std::vector<Sentence>> resourceSentences;
    std::optional<std::vector<Sentence>> packSentences;
    bool operator==(const SentenceFamily&) const = default;
};

inline int TextIndex(std::string_view key) {
    for (size_t i = 0; i < kTextCount; ++i) {
        if (kSentenceTexts[i] == key) return int(i);
    }
    return -1;
}

}  // namespace Plain

// simdjson On-Demand decoders, in a unit of their own built for this machine's CPU: On-Demand's
// iteration code is compiled for the kernel its unit's flags allow (its stage 1 and string
// unescaping are chosen at run time, as the DOM parser's are).
namespace OnDemand {
Plain::Reply Reply(const std::string& text);
Plain::SentenceFamily Sentences(const std::string& text);
}  // namespace OnDemand

}  // namespace BenchPlain
