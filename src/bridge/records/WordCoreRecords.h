/*
 * Holds the value records that describe one word and the material around it, each with its own
 * JSON key list and member-by-member equality. Records are tied together in two ways: small parts
 * such as exams and sentence chunks are stored inside their owner, while meanings and study modes
 * refer to sentences and other entries by 64-bit id. Those ids are plain numbers, so whoever
 * assembles or edits the content has to keep both ends in step. Copying a record copies its nested
 * lists, but not the entries its ids refer to.
 */
#pragma once
// The word core of a topic's content: the word, its meanings, sentences, phrases, variants,
// derivations, similar and random words. Texts and lists whose default is "" or an empty list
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

// Which meanings, sentences, explanations and AI phrases of the resource a study mode uses;
// ModeType is a study mode number.
struct Mode {
    // Travels under the key "mode", not "modeType".
    int32_t ModeType = 0;
    // Nothing here checks that an id in these lists exists in the resource, so a lookup has to
    // cope with no match. The lists start present but can become null, so test them before
    // looping.
    std::optional<std::vector<int64_t>> MeanIds = std::vector<int64_t>{};
    std::optional<std::vector<int64_t>> SenIds = std::vector<int64_t>{};
    std::optional<std::vector<int64_t>> ExplainIds = std::vector<int64_t>{};
    std::optional<std::vector<int64_t>> AiPhraseIds = std::vector<int64_t>{};

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("mode", &Mode::ModeType),
                               Field("meanIds", &Mode::MeanIds),
                               Field("senIds", &Mode::SenIds),
                               Field("explainIds", &Mode::ExplainIds),
                               Field("aiPhraseIds", &Mode::AiPhraseIds));
    }
    // The id lists are compared in order and with duplicates: {1, 2} differs from {2, 1}, and {1,
    // 1} differs from {1}.
    bool operator==(const Mode&) const = default;
};

// The three texts start null and are filled independently, so one being present says nothing about
// the others.
struct Concept {
    std::optional<std::string> En;
    std::optional<std::string> ChnMean;
    std::optional<std::string> MeanType;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("en", &Concept::En),
                               Field("chnMean", &Concept::ChnMean),
                               Field("meanType", &Concept::MeanType));
    }
    bool operator==(const Concept&) const = default;
};

// Uses the same two keys as Phrase but has no tags. The two are separate types with no conversion
// between them, so moving data across means copying member by member.
struct ProPhrase {
    std::optional<std::string> Phrase;
    std::optional<std::string> Mean;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("phrase", &ProPhrase::Phrase),
                               Field("mean", &ProPhrase::Mean));
    }
    bool operator==(const ProPhrase&) const = default;
};

struct WordInfo {
    // 32 bits wide, as in the other word records here, while the ids of meanings and sentences are
    // 64-bit.
    int32_t TopicId = 0;
    std::optional<std::string> Word;
    std::optional<std::string> AccentUs;
    std::optional<std::string> AccentUk;
    // The key is "audioUs" here but "audioUS" in Sentence and Similar. The difference in case is
    // part of the wire form, so a key list cannot be copied from one record to another unchanged.
    std::optional<std::string> AudioUs;
    std::optional<std::string> AudioUk;
    int32_t WordType = 0;
    // Null can occur at two levels: the list itself and each entry in it. A list of "colour" and
    // null has size 2, so test the list first and then every entry before using its text.
    std::optional<std::vector<std::optional<std::string>>> Spellings = std::vector<std::optional<std::string>>{};

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("topicId", &WordInfo::TopicId),
                               Field("word", &WordInfo::Word),
                               Field("accentUs", &WordInfo::AccentUs),
                               Field("accentUk", &WordInfo::AccentUk),
                               Field("audioUs", &WordInfo::AudioUs),
                               Field("audioUk", &WordInfo::AudioUk),
                               Field("wordType", &WordInfo::WordType),
                               Field("spellings", &WordInfo::Spellings));
    }
    bool operator==(const WordInfo&) const = default;
};

struct ExamInfo {
    // An integer rather than a bool, so values other than 0 and 1 can be stored.
    int32_t Recent = 0;
    std::optional<std::string> ExamName;
    int32_t Nums = 0;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("recent", &ExamInfo::Recent),
                               Field("examName", &ExamInfo::ExamName),
                               Field("nums", &ExamInfo::Nums));
    }
    bool operator==(const ExamInfo&) const = default;
};

// SenIds, ExplainIds and AiPhraseIds hold Id values of the resource's Sentence, Explain and
// AiPhrase entries.
struct Mean {
    // Every new Mean has id 0. Assign real ids before building an index by id, or the entries
    // collide on one key.
    int64_t Id = 0;
    std::optional<std::string> MeanType;
    // Travels under the key "mean". It starts null, while MeanEn below starts as "", so a presence
    // test alone does not show that MeanEn has any text.
    std::optional<std::string> MeanText;
    std::optional<std::string> MeanEn = "";
    // The link runs one way: a Mean listing 5 here refers to the Sentence whose Id is 5, but that
    // Sentence holds no meaning id. Going from a sentence back to its meanings takes a scan of
    // these lists.
    std::optional<std::vector<int64_t>> SenIds = std::vector<int64_t>{};
    std::optional<std::vector<int64_t>> ExplainIds = std::vector<int64_t>{};
    std::optional<std::vector<int64_t>> AiPhraseIds = std::vector<int64_t>{};
    // Stored inside the meaning rather than referred to by id, so two meanings with the same exam
    // each carry their own copy.
    std::optional<std::vector<ExamInfo>> Exams = std::vector<ExamInfo>{};

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("id", &Mean::Id),
                               Field("meanType", &Mean::MeanType),
                               Field("mean", &Mean::MeanText),
                               Field("meanEn", &Mean::MeanEn),
                               Field("senIds", &Mean::SenIds),
                               Field("explainIds", &Mean::ExplainIds),
                               Field("aiPhraseIds", &Mean::AiPhraseIds),
                               Field("exams", &Mean::Exams));
    }
    bool operator==(const Mean&) const = default;
};

// One piece of a sentence. Text and Kana are independent, and nothing ties their lengths or
// requires either to be filled.
struct SentenceChunkItem {
    std::optional<std::string> Text = "";
    std::optional<std::string> Kana = "";

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("text", &SentenceChunkItem::Text),
                               Field("kana", &SentenceChunkItem::Kana));
    }
    bool operator==(const SentenceChunkItem&) const = default;
};

// Every text starts empty.
struct Sentence {
    // This is the number that SenIds in Mode and Mean refer to. Changing it without changing those
    // lists breaks the link silently.
    int64_t Id = 0;
    // Travels under the key "sentence".
    std::optional<std::string> SentenceText = "";
    std::optional<std::string> Trans = "";
    std::optional<std::string> AudioUS = "";
    std::optional<std::string> AudioUK = "";
    std::optional<std::string> SentenceTransAudio = "";
    std::optional<std::string> Image = "";
    std::optional<std::string> Source = "";
    std::optional<std::string> HighlightPhrase = "";
    std::optional<std::string> HighlightTrans = "";
    // DeepVideo and DeepCover are separate from ContextVideo and ContextCover below; filling one
    // pair leaves the other as it was.
    std::optional<std::string> DeepVideo = "";
    std::optional<std::string> DeepCover = "";
    // The only number among the Ryhme members. Its default 0 cannot be told from a received 0,
    // while the texts beside it can also be null. The spelling Ryhme is repeated in the wire keys,
    // so renaming a member leaves the key unchanged, but editing the key string changes the wire
    // form.
    int32_t RyhmeTopicId = 0;
    std::optional<std::string> RyhmeWord = "";
    std::optional<std::string> RyhmeAudio = "";
    std::optional<std::string> RyhmeSenAudio = "";
    std::optional<std::string> RyhmeAudioConcat = "";
    std::optional<std::string> RyhmeAudioBlank = "";
    std::optional<std::string> ContextVideo = "";
    std::optional<std::string> ContextCover = "";
    // The order of the chunks is kept and counts in ==. Nothing here checks that their texts
    // joined together give SentenceText, so an edit to one has to be carried to the other by hand.
    std::optional<std::vector<SentenceChunkItem>> Chunks = std::vector<SentenceChunkItem>{};

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        // Nearly all of these members share one type, so the compiler cannot catch a key paired
        // with the wrong one: "audioUK" with &Sentence::AudioUS would still build. Check both
        // halves of each pair when adding a line.
        return std::make_tuple(Field("id", &Sentence::Id),
                               Field("sentence", &Sentence::SentenceText),
                               Field("trans", &Sentence::Trans),
                               Field("audioUS", &Sentence::AudioUS),
                               Field("audioUK", &Sentence::AudioUK),
                               Field("sentenceTransAudio", &Sentence::SentenceTransAudio),
                               Field("image", &Sentence::Image),
                               Field("source", &Sentence::Source),
                               Field("highlightPhrase", &Sentence::HighlightPhrase),
                               Field("highlightTrans", &Sentence::HighlightTrans),
                               Field("deepVideo", &Sentence::DeepVideo),
                               Field("deepCover", &Sentence::DeepCover),
                               Field("ryhmeTopicId", &Sentence::RyhmeTopicId),
                               Field("ryhmeWord", &Sentence::RyhmeWord),
                               Field("ryhmeAudio", &Sentence::RyhmeAudio),
                               Field("ryhmeSenAudio", &Sentence::RyhmeSenAudio),
                               Field("ryhmeAudioConcat", &Sentence::RyhmeAudioConcat),
                               Field("ryhmeAudioBlank", &Sentence::RyhmeAudioBlank),
                               Field("contextVideo", &Sentence::ContextVideo),
                               Field("contextCover", &Sentence::ContextCover),
                               Field("chunks", &Sentence::Chunks));
    }
    // Compares the whole content, media texts and chunks included. To ask whether two records
    // stand for the same sentence, compare Id instead.
    bool operator==(const Sentence&) const = default;
};

struct Tip {
    // A plain integer with no enum behind it, so a switch on it needs a default branch.
    int32_t Type = 0;
    std::optional<std::string> Content;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("type", &Tip::Type),
                               Field("content", &Tip::Content));
    }
    bool operator==(const Tip&) const = default;
};

struct Phrase {
    // Travels under the key "phrase".
    std::optional<std::string> PhraseText;
    std::optional<std::string> Mean;
    int32_t PhraseTag = 0;
    // Starts as "" while PhraseText and Mean start null. A Phrase received with a null examTag is
    // therefore not equal to a new one, even if nothing else was set.
    std::optional<std::string> ExamTag = "";

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("phrase", &Phrase::PhraseText),
                               Field("mean", &Phrase::Mean),
                               Field("phraseTag", &Phrase::PhraseTag),
                               Field("examTag", &Phrase::ExamTag));
    }
    bool operator==(const Phrase&) const = default;
};

// Carries only a type number and the word's text. With no topic id, it can be matched to other
// records by spelling alone.
struct Variant {
    int32_t Type = 0;
    std::optional<std::string> Word;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("type", &Variant::Type),
                               Field("word", &Variant::Word));
    }
    bool operator==(const Variant&) const = default;
};

// Like Variant, it has no topic id, so a derived word cannot be looked up by number as a Similar
// or RandomItem can.
struct Derivation {
    std::optional<std::string> Word;
    std::optional<std::string> Mean;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("word", &Derivation::Word),
                               Field("mean", &Derivation::Mean));
    }
    bool operator==(const Derivation&) const = default;
};

// Both texts start null, unlike the video and cover texts of Sentence, which start as "". Code
// that handles both records has to accept either form of nothing.
struct TvInfo {
    std::optional<std::string> TvPath;
    std::optional<std::string> TvSnapshot;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("tvPath", &TvInfo::TvPath),
                               Field("tvSnapshot", &TvInfo::TvSnapshot));
    }
    bool operator==(const TvInfo&) const = default;
};

// Has the four members of RandomItem, with the same keys and types, plus the meaning type, two
// audio texts and a flag. There is no shared base, so a change to a common member has to be made
// in both.
struct Similar {
    int32_t TopicId = 0;
    std::optional<std::string> Word;
    std::optional<std::string> MeanType;
    std::optional<std::string> Mean;
    std::optional<std::string> Image;
    std::optional<std::string> AudioUS;
    std::optional<std::string> AudioUK;
    // Takes part in ==, so two entries for the same word become unequal once only one of them is
    // flagged. Compare TopicId to find the same word whatever its flag.
    bool Choose = false;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("topicId", &Similar::TopicId),
                               Field("word", &Similar::Word),
                               Field("meanType", &Similar::MeanType),
                               Field("mean", &Similar::Mean),
                               Field("image", &Similar::Image),
                               Field("audioUS", &Similar::AudioUS),
                               Field("audioUK", &Similar::AudioUK),
                               Field("choose", &Similar::Choose));
    }
    bool operator==(const Similar&) const = default;
};

// Without audio or a meaning type, so a RandomItem turned into a Similar leaves those members at
// their defaults.
struct RandomItem {
    int32_t TopicId = 0;
    std::optional<std::string> Word;
    std::optional<std::string> Mean;
    std::optional<std::string> Image;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("topicId", &RandomItem::TopicId),
                               Field("word", &RandomItem::Word),
                               Field("mean", &RandomItem::Mean),
                               Field("image", &RandomItem::Image));
    }
    bool operator==(const RandomItem&) const = default;
};

struct AssociatedWordPack {
    int32_t TopicId = 0;
    std::optional<std::string> Word = "";
    int32_t Type = 0;
    // The key is "meaning" here, where the other records use "mean" for the same kind of text.
    std::optional<std::string> Meaning = "";
    // Shares its key with WordInfo::AccentUs but starts as "" instead of null. Copying from a
    // WordInfo can therefore bring a null in, so the default does not guarantee a value.
    std::optional<std::string> AccentUs = "";

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("topicId", &AssociatedWordPack::TopicId),
                               Field("word", &AssociatedWordPack::Word),
                               Field("type", &AssociatedWordPack::Type),
                               Field("meaning", &AssociatedWordPack::Meaning),
                               Field("accentUs", &AssociatedWordPack::AccentUs));
    }
    bool operator==(const AssociatedWordPack&) const = default;
};

}  // namespace Quovina::App::UBridge

// One line for each record above, after the namespace is closed and with the full name. A new
// record needs its own line to get a name, and the text has to follow any rename of the type.
QVN_TYPE_NAME(Quovina::App::UBridge::Mode, "Quovina.App.UBridge.Mode");
QVN_TYPE_NAME(Quovina::App::UBridge::Concept, "Quovina.App.UBridge.Concept");
QVN_TYPE_NAME(Quovina::App::UBridge::ProPhrase, "Quovina.App.UBridge.ProPhrase");
QVN_TYPE_NAME(Quovina::App::UBridge::WordInfo, "Quovina.App.UBridge.WordInfo");
QVN_TYPE_NAME(Quovina::App::UBridge::ExamInfo, "Quovina.App.UBridge.ExamInfo");
QVN_TYPE_NAME(Quovina::App::UBridge::Mean, "Quovina.App.UBridge.Mean");
QVN_TYPE_NAME(Quovina::App::UBridge::SentenceChunkItem, "Quovina.App.UBridge.SentenceChunkItem");
QVN_TYPE_NAME(Quovina::App::UBridge::Sentence, "Quovina.App.UBridge.Sentence");
QVN_TYPE_NAME(Quovina::App::UBridge::Tip, "Quovina.App.UBridge.Tip");
QVN_TYPE_NAME(Quovina::App::UBridge::Phrase, "Quovina.App.UBridge.Phrase");
QVN_TYPE_NAME(Quovina::App::UBridge::Variant, "Quovina.App.UBridge.Variant");
QVN_TYPE_NAME(Quovina::App::UBridge::Derivation, "Quovina.App.UBridge.Derivation");
QVN_TYPE_NAME(Quovina::App::UBridge::TvInfo, "Quovina.App.UBridge.TvInfo");
QVN_TYPE_NAME(Quovina::App::UBridge::Similar, "Quovina.App.UBridge.Similar");
QVN_TYPE_NAME(Quovina::App::UBridge::RandomItem, "Quovina.App.UBridge.RandomItem");
QVN_TYPE_NAME(Quovina::App::UBridge::AssociatedWordPack, "Quovina.App.UBridge.AssociatedWordPack");
