/*
 * MakeResults fills a ResultList from the loop index alone, so equal counts give equal records and
 * benchmark runs can be compared. Each struct's JsonFields pairs the JSON keys with member
 * pointers, and that table is what ties the C++ names to the keys on the wire.
 */
#pragma once
// The records of the frame benchmarks: a reply or request payload holding a long list of word
// results, and the list itself for a given count.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/Json.h"

namespace BenchRecords {

using Platform::Json::Field;

enum class GameType : int32_t { NewLearning = 1, NewLearnSpelling = 2, Review = 3 };

struct WordResult {
    int64_t WordId = 0;
    std::string Word;
    std::optional<std::string> Mean;
    int32_t TopicId = 0;
    double Score = 0;
    bool Done = false;
    GameType Type = GameType::NewLearning;
    std::vector<std::string> Tags;
    static constexpr auto JsonFields() {
        return std::make_tuple(Field("wordId", &WordResult::WordId), Field("word", &WordResult::Word),
                               Field("mean", &WordResult::Mean), Field("topicId", &WordResult::TopicId),
                               Field("score", &WordResult::Score), Field("done", &WordResult::Done),
                               Field("gameType", &WordResult::Type), Field("tags", &WordResult::Tags));
    }
};

struct ResultList {
    int32_t Code = 0;
    std::optional<std::string> Message;
    std::optional<std::vector<WordResult>> Data;
    static constexpr auto JsonFields() {
        return std::make_tuple(Field("code", &ResultList::Code), Field("message", &ResultList::Message),
                               Field("data", &ResultList::Data));
    }
};

ResultList MakeResults(size_t count) {
    // Data starts as a present but empty list, so a count of 0 gives an empty array and not a
    // missing one.
    ResultList list{0, "ok", std::vector<WordResult>()};
    for (size_t i = 0; i < count; ++i) {
        // Index 4 gives id 100004, "word4", a meaning whose quotes need escaping, topic 4, score
        // 1.0, done, and type 1 + 4 % 3 = 2; index 3 has no meaning. Scores are multiples of 0.25,
        // which a double holds exactly.
        list.Data->push_back({int64_t(100000 + i), "word" + std::to_string(i),
                              i % 3 ? std::optional<std::string>("n. a meaning, \"quoted\"") : std::nullopt,
                              int32_t(i % 50), 0.25 * double(i), i % 2 == 0, GameType(1 + i % 3),
                              {"cet4", "core"}});
    }
    return list;
}

}  // namespace BenchRecords
