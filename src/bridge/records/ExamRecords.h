/*
 * These plain value records carry a JsonFields table that pairs wire keys with members, which is
 * what the shared JSON reader and writer work from. Statistics nest: ExamSearch maps a meaning to
 * an ExamMeanStat, which may hold one ExamSentence, while MeanExamPageRsp holds sections that list
 * the same sentence record. The question records are built from ExamWord and ExamOption instead. A
 * contained record is declared before its container, because std::optional members and defaulted
 * comparison need the complete type.
 */
#pragma once
// Exam statistics of a word and its meanings, pages of exam sentences for one meaning, and the
// exam question records the screens use. Texts and lists whose default is "" or an empty list
// start present and empty; the others start absent (null). Both may be null on the wire; the
// defaults are what a missing key leaves.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/json/Json.h"

namespace Quovina::App::UBridge {

// QuestionJson is a JSON text carried as it is.
struct ExamSentence {
    // A plain number has no way to be absent: a missing key leaves 0, and a JSON null is refused,
    // as the tests expect for the int32_t topicId of TopicResource.
    int32_t ExamArticleId = 0;
    std::optional<std::string> Exam = "";
    std::optional<std::string> Section = "";
    int32_t QuestionType = 0;
    std::optional<std::string> QuestionJson = "";

    // Table order is the key order of the written text, and the tests compare that text exactly,
    // so moving a line here changes the output. A member without a line here is neither read nor
    // written, though operator== still compares it.
    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("examArticleId", &ExamSentence::ExamArticleId),
                               Field("exam", &ExamSentence::Exam),
                               Field("section", &ExamSentence::Section),
                               Field("questionType", &ExamSentence::QuestionType),
                               Field("questionJson", &ExamSentence::QuestionJson));
    }
    // Compares member by member, so an absent text and a present empty one are unequal.
    bool operator==(const ExamSentence&) const = default;
};

struct ExamMeanStat {
    int32_t Recent = 0;
    int32_t Count = 0;
    std::optional<std::string> TopSection = "";
    int32_t TopSectionPercent = 0;
    std::optional<ExamSentence> Sentence;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("recent", &ExamMeanStat::Recent),
                               Field("count", &ExamMeanStat::Count),
                               Field("topSection", &ExamMeanStat::TopSection),
                               Field("topSectionPercent", &ExamMeanStat::TopSectionPercent),
                               Field("sentence", &ExamMeanStat::Sentence));
    }
    bool operator==(const ExamMeanStat&) const = default;
};

// MeanExamMap is keyed by a meaning's Id; on the wire its member names are the decimal ids.
struct ExamSearch {
    int32_t ExamId = 0;
    int32_t Recent = 0;
    int32_t Count = 0;
    // Keys are 64-bit because ids such as 5000000001 do not fit in 32 bits. The map keeps the
    // order received: "456" before "123" is written back that way, not sorted. An entry with a
    // null value is dropped, but its key must still be a decimal number, or the read fails.
    std::optional<Platform::OrderedMap<int64_t, ExamMeanStat>> MeanExamMap = Platform::OrderedMap<int64_t, ExamMeanStat>{};

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("examId", &ExamSearch::ExamId),
                               Field("recent", &ExamSearch::Recent),
                               Field("count", &ExamSearch::Count),
                               Field("meanExamMap", &ExamSearch::MeanExamMap));
    }
    bool operator==(const ExamSearch&) const = default;
};

struct ExamSection {
    std::optional<std::string> Section = "";
    int32_t Count = 0;
    // Without its key this list stays absent and is written as null, not [], so check it before
    // iterating.
    std::optional<std::vector<ExamSentence>> Sentences;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("section", &ExamSection::Section),
                               Field("count", &ExamSection::Count),
                               Field("sentences", &ExamSection::Sentences));
    }
    bool operator==(const ExamSection&) const = default;
};

// Unlike ExamMeanStat, Recent and TopSectionPercent may be missing (none, not 0).
struct MeanExamPageRsp {
    int32_t Count = 0;
    std::optional<int32_t> Recent;
    // Absent by default here but "" in ExamMeanStat, so code that handles both records has to
    // treat none and empty text separately.
    std::optional<std::string> TopSection;
    std::optional<int32_t> TopSectionPercent;
    std::optional<std::vector<ExamSection>> Sections;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("count", &MeanExamPageRsp::Count),
                               Field("recent", &MeanExamPageRsp::Recent),
                               Field("topSection", &MeanExamPageRsp::TopSection),
                               Field("topSectionPercent", &MeanExamPageRsp::TopSectionPercent),
                               Field("sections", &MeanExamPageRsp::Sections));
    }
    bool operator==(const MeanExamPageRsp&) const = default;
};

struct ExamWord {
    std::optional<std::string> W = "";
    int32_t I = 0;
    std::optional<std::string> Bf = "";
    // Holds three states, none, false and true, and they stay distinct when written (null, false,
    // true). Testing the optional itself only asks whether a value is present: it is true for a
    // stored false, so use *Hl for the value.
    std::optional<bool> Hl;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("w", &ExamWord::W),
                               Field("i", &ExamWord::I),
                               Field("bf", &ExamWord::Bf),
                               Field("hl", &ExamWord::Hl));
    }
    bool operator==(const ExamWord&) const = default;
};

struct ExamOption {
    // The vector type is spelled out on purpose: a bare = {} would leave the optional without a
    // value, and a missing key would then be written as null instead of [].
    std::optional<std::vector<ExamWord>> Content = std::vector<ExamWord>{};
    bool Correct = false;
    std::optional<std::string> Trans = "";

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("content", &ExamOption::Content),
                               Field("correct", &ExamOption::Correct),
                               Field("trans", &ExamOption::Trans));
    }
    bool operator==(const ExamOption&) const = default;
};

// The three question records are unrelated types that share their first three fields.
struct ExamQuestionBase {
    std::optional<std::vector<ExamWord>> Content = std::vector<ExamWord>{};
    std::optional<std::string> Trans = "";
    std::optional<std::string> Audio;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("content", &ExamQuestionBase::Content),
                               Field("trans", &ExamQuestionBase::Trans),
                               Field("audio", &ExamQuestionBase::Audio));
    }
    bool operator==(const ExamQuestionBase&) const = default;
};

// Nothing is inherited from ExamQuestionBase, so a change to the shared fields has to be repeated
// in the three structs and in their field tables.
struct ExamQuestionChoice {
    std::optional<std::vector<ExamWord>> Content = std::vector<ExamWord>{};
    std::optional<std::string> Trans = "";
    std::optional<std::string> Audio;
    std::optional<std::vector<ExamOption>> Options = std::vector<ExamOption>{};

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("content", &ExamQuestionChoice::Content),
                               Field("trans", &ExamQuestionChoice::Trans),
                               Field("audio", &ExamQuestionChoice::Audio),
                               Field("options", &ExamQuestionChoice::Options));
    }
    bool operator==(const ExamQuestionChoice&) const = default;
};

struct ExamQuestionFill {
    std::optional<std::vector<ExamWord>> Content = std::vector<ExamWord>{};
    std::optional<std::string> Trans = "";
    std::optional<std::string> Audio;
    // Elements are optional so that a null answer can keep its position: ["a",null,"b"] stays
    // three long with "b" at index 2. Options in ExamQuestionChoice has plain records as elements
    // and cannot hold such a gap.
    std::optional<std::vector<std::optional<std::string>>> Answer = std::vector<std::optional<std::string>>{};

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("content", &ExamQuestionFill::Content),
                               Field("trans", &ExamQuestionFill::Trans),
                               Field("audio", &ExamQuestionFill::Audio),
                               Field("answer", &ExamQuestionFill::Answer));
    }
    bool operator==(const ExamQuestionFill&) const = default;
};

}  // namespace Quovina::App::UBridge

// These lines stand outside the namespace and therefore name the types in full. The text repeats
// the same path with dots, so renaming a record means changing both arguments.
QVN_TYPE_NAME(Quovina::App::UBridge::ExamSentence, "Quovina.App.UBridge.ExamSentence");
QVN_TYPE_NAME(Quovina::App::UBridge::ExamMeanStat, "Quovina.App.UBridge.ExamMeanStat");
QVN_TYPE_NAME(Quovina::App::UBridge::ExamSearch, "Quovina.App.UBridge.ExamSearch");
QVN_TYPE_NAME(Quovina::App::UBridge::ExamSection, "Quovina.App.UBridge.ExamSection");
QVN_TYPE_NAME(Quovina::App::UBridge::MeanExamPageRsp, "Quovina.App.UBridge.MeanExamPageRsp");
QVN_TYPE_NAME(Quovina::App::UBridge::ExamWord, "Quovina.App.UBridge.ExamWord");
QVN_TYPE_NAME(Quovina::App::UBridge::ExamOption, "Quovina.App.UBridge.ExamOption");
QVN_TYPE_NAME(Quovina::App::UBridge::ExamQuestionBase, "Quovina.App.UBridge.ExamQuestionBase");
QVN_TYPE_NAME(Quovina::App::UBridge::ExamQuestionChoice, "Quovina.App.UBridge.ExamQuestionChoice");
QVN_TYPE_NAME(Quovina::App::UBridge::ExamQuestionFill, "Quovina.App.UBridge.ExamQuestionFill");
