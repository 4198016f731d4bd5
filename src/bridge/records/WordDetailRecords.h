/*
 * Declares value records that travel as JSON objects. A record pairs its keys with member pointers
 * in JsonFields and compares by content through ==; a member left out of JsonFields would still
 * count in == but not reach JSON. Records nest by value, so the small ones come first and
 * WordPackModel gathers them. The word-root replies carry packs in two forms, as JSON text inside
 * WordPackItemRaw and as parsed WordPackModel values, and can point at one Roots list.
 */
#pragma once
// The word-detail pack of a topic (WordPackModel) and the word-root replies. Texts and lists whose
// default is "" or an empty list start present and empty; the others start absent (null). Both may
// be null on the wire; the defaults are what a missing key leaves. The word-root reply records
// start with everything absent; their Roots list is shared by the raw reply and its conversion.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "bridge/records/CakeRecords.h"
#include "bridge/records/WordCoreRecords.h"
#include "platform/json/Json.h"

namespace Quovina::App::UBridge {

// Like WordInfo without Spellings, but its texts start empty.
struct WikiWordInfo {
    int32_t TopicId = 0;
    // Absent and empty stay apart in ==: a record read from "word": null has no Word and differs
    // from a new one, whose Word is "". Test for presence before reading a text, even though the
    // default is present.
    std::optional<std::string> Word = "";
    std::optional<std::string> AccentUs = "";
    std::optional<std::string> AccentUk = "";
    std::optional<std::string> AudioUs = "";
    std::optional<std::string> AudioUk = "";
    int32_t WordType = 0;

    // The compiler checks that a member exists, not that it fits its key: AudioUs listed under
    // "audioUk" would still compile, as both are optional texts.
    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("topicId", &WikiWordInfo::TopicId),
                               Field("word", &WikiWordInfo::Word),
                               Field("accentUs", &WikiWordInfo::AccentUs),
                               Field("accentUk", &WikiWordInfo::AccentUk),
                               Field("audioUs", &WikiWordInfo::AudioUs),
                               Field("audioUk", &WikiWordInfo::AudioUk),
                               Field("wordType", &WikiWordInfo::WordType));
    }
    // Defaulted, so it goes member by member and takes in a new member without an edit; two absent
    // texts are equal.
    bool operator==(const WikiWordInfo&) const = default;
};

// Unlike Mean, the meaning text is Mean, MeanType and Mean start empty and MeanEn absent.
struct WikiMean {
    int64_t Id = 0;
    std::optional<std::string> MeanType = "";
    std::optional<std::string> Mean = "";
    // The one text here with no default: a missing key and an explicit null both leave it absent,
    // whereas for Mean a missing key leaves "" and a null leaves nothing.
    std::optional<std::string> MeanEn;
    std::optional<std::vector<int64_t>> SenIds = std::vector<int64_t>{};

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("id", &WikiMean::Id),
                               Field("meanType", &WikiMean::MeanType),
                               Field("mean", &WikiMean::Mean),
                               Field("meanEn", &WikiMean::MeanEn),
                               Field("senIds", &WikiMean::SenIds));
    }
    bool operator==(const WikiMean&) const = default;
};

// Shares the keys rootId, rootEn and rootType with RootItem but starts its texts as "", so a
// missing rootEn reads as "" here and as absent there.
struct WordBaseRoot {
    int32_t RootId = 0;
    std::optional<std::string> RootEn = "";
    int32_t RootType = 0;
    int32_t DefinitionId = 0;
    std::optional<std::string> Definition = "";
    std::optional<std::string> Variation = "";

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("rootId", &WordBaseRoot::RootId),
                               Field("rootEn", &WordBaseRoot::RootEn),
                               Field("rootType", &WordBaseRoot::RootType),
                               Field("definitionId", &WordBaseRoot::DefinitionId),
                               Field("definition", &WordBaseRoot::Definition),
                               Field("variation", &WordBaseRoot::Variation));
    }
    bool operator==(const WordBaseRoot&) const = default;
};

// MeanId and SentenceId are 32-bit, unlike the 64-bit ids of Mean and Sentence.
struct WordRoot {
    int32_t MeanId = 0;
    int32_t SentenceId = 0;
    // Etymology and Mnemonic are absent until a key supplies them, while RootList below starts as
    // a present, empty list.
    std::optional<std::string> Etymology;
    std::optional<std::string> Mnemonic;
    std::optional<std::vector<WordBaseRoot>> RootList = std::vector<WordBaseRoot>{};
    int32_t SamePrefixCnt = 0;
    int32_t SameRootCnt = 0;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("meanId", &WordRoot::MeanId),
                               Field("sentenceId", &WordRoot::SentenceId),
                               Field("etymology", &WordRoot::Etymology),
                               Field("mnemonic", &WordRoot::Mnemonic),
                               Field("rootList", &WordRoot::RootList),
                               Field("samePrefixCnt", &WordRoot::SamePrefixCnt),
                               Field("sameRootCnt", &WordRoot::SameRootCnt));
    }
    bool operator==(const WordRoot&) const = default;
};

struct WordSynonymReplacementPhrase {
    std::optional<std::string> Phrase = "";
    std::optional<std::string> Translation = "";

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("phrase", &WordSynonymReplacementPhrase::Phrase),
                               Field("translation", &WordSynonymReplacementPhrase::Translation));
    }
    bool operator==(const WordSynonymReplacementPhrase&) const = default;
};

// Element type of both lists in WordSynonymReplacement; only the list an entry sits in tells a
// formal one from an informal one.
struct WordSynonymReplacementItem {
    std::optional<std::string> Word = "";
    std::optional<std::string> PosAndMeaning = "";
    std::optional<std::string> UsageNotes = "";
    std::optional<std::vector<WordSynonymReplacementPhrase>> Phrases = std::vector<WordSynonymReplacementPhrase>{};

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("word", &WordSynonymReplacementItem::Word),
                               Field("posAndMeaning", &WordSynonymReplacementItem::PosAndMeaning),
                               Field("usageNotes", &WordSynonymReplacementItem::UsageNotes),
                               Field("phrases", &WordSynonymReplacementItem::Phrases));
    }
    bool operator==(const WordSynonymReplacementItem&) const = default;
};

// Both lists start present, yet WordPackModel holds the whole record as absent by default. A
// reader of a pack checks SynonymReplacement first and then the list, since a null on the wire can
// still clear either one.
struct WordSynonymReplacement {
    std::optional<std::vector<WordSynonymReplacementItem>> FormalReplacements = std::vector<WordSynonymReplacementItem>{};
    std::optional<std::vector<WordSynonymReplacementItem>> InformalReplacements = std::vector<WordSynonymReplacementItem>{};

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("formalReplacements", &WordSynonymReplacement::FormalReplacements),
                               Field("informalReplacements", &WordSynonymReplacement::InformalReplacements));
    }
    bool operator==(const WordSynonymReplacement&) const = default;
};

// Starts with a new Word and eleven empty lists.
struct WordPackModel {
    // A new pack is not equal to one read from "word": null. Here Word is present with TopicId 0
    // and empty texts, there it is absent.
    std::optional<WikiWordInfo> Word = WikiWordInfo{};
    std::optional<std::vector<WikiMean>> Means = std::vector<WikiMean>{};
    std::optional<std::vector<Sentence>> Sentences = std::vector<Sentence>{};
    std::optional<std::vector<Tip>> Tips = std::vector<Tip>{};
    std::optional<std::vector<Phrase>> Phrases = std::vector<Phrase>{};
    std::optional<std::vector<Variant>> Variants = std::vector<Variant>{};
    std::optional<std::vector<Derivation>> Derivations = std::vector<Derivation>{};
    // Qualified because the member has the same name as its type; a bare TvInfo would change
    // meaning inside the class, which compilers may reject. WordRoot below needs the prefix for
    // the same reason.
    std::optional<UBridge::TvInfo> TvInfo;
    std::optional<std::vector<Similar>> Similars = std::vector<Similar>{};
    // Nullable at two levels: the list can be absent and an entry inside it can be null, so both
    // need a test. Antonyms and EnMeans have the same shape; ExamTags does not, its entries being
    // plain integers.
    std::optional<std::vector<std::optional<std::string>>> Synonyms = std::vector<std::optional<std::string>>{};
    std::optional<std::vector<std::optional<std::string>>> Antonyms = std::vector<std::optional<std::string>>{};
    std::optional<std::vector<std::optional<std::string>>> EnMeans = std::vector<std::optional<std::string>>{};
    std::optional<std::vector<int32_t>> ExamTags = std::vector<int32_t>{};
    std::optional<UBridge::WordRoot> WordRoot;
    std::optional<CakeWordBasic> Chunk;
    std::optional<WordSynonymReplacement> SynonymReplacement;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("word", &WordPackModel::Word),
                               Field("means", &WordPackModel::Means),
                               Field("sentences", &WordPackModel::Sentences),
                               Field("tips", &WordPackModel::Tips),
                               Field("phrases", &WordPackModel::Phrases),
                               Field("variants", &WordPackModel::Variants),
                               Field("derivations", &WordPackModel::Derivations),
                               Field("tvInfo", &WordPackModel::TvInfo),
                               Field("similars", &WordPackModel::Similars),
                               Field("synonyms", &WordPackModel::Synonyms),
                               Field("antonyms", &WordPackModel::Antonyms),
                               Field("enMeans", &WordPackModel::EnMeans),
                               Field("examTags", &WordPackModel::ExamTags),
                               Field("wordRoot", &WordPackModel::WordRoot),
                               Field("chunk", &WordPackModel::Chunk),
                               Field("synonymReplacement", &WordPackModel::SynonymReplacement));
    }
    bool operator==(const WordPackModel&) const = default;
};

// Element of the Roots list in both word-root replies. A missing key leaves RootEn or TopicIds
// absent, so test them even in an item just read.
struct RootItem {
    int32_t RootId = 0;
    std::optional<std::string> RootEn;
    int32_t RootType = 0;
    std::optional<std::vector<int32_t>> TopicIds;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("rootId", &RootItem::RootId),
                               Field("rootEn", &RootItem::RootEn),
                               Field("rootType", &RootItem::RootType),
                               Field("topicIds", &RootItem::TopicIds));
    }
    bool operator==(const RootItem&) const = default;
};

// WordPack holds the JSON text of a WordPackModel.
struct WordPackItemRaw {
    // Stands beside the text, so the topic is known without parsing WordPack. The parsed model has
    // no TopicId of its own and carries one in its Word.
    int32_t TopicId = 0;
    // A JSON string, not a nested object: it takes a second parse to become a WordPackModel. ==
    // compares characters, so two texts that differ only in spacing count as different.
    std::optional<std::string> WordPack;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("topicId", &WordPackItemRaw::TopicId),
                               Field("wordPack", &WordPackItemRaw::WordPack));
    }
    bool operator==(const WordPackItemRaw&) const = default;
};

// Copying this reply copies the pointer to Roots but duplicates WordPackList, so a change made to
// the root list through one copy shows in the other.
struct WordRootRawRsp {
    std::shared_ptr<std::vector<RootItem>> Roots;
    std::optional<std::vector<std::optional<WordPackItemRaw>>> WordPackList;  // items may be null

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("roots", &WordRootRawRsp::Roots),
                               Field("wordPackList", &WordRootRawRsp::WordPackList));
    }
    // Written by hand because a defaulted == would compare the Roots pointers, and equal replies
    // may hold separate lists.
    friend bool operator==(const WordRootRawRsp& a, const WordRootRawRsp& b) {
        // The first test settles a shared list and two null pointers; the second guards the
        // dereference, so a single null side gives false. Two separate lists that both hold just
        // one equal item with RootId 7 fail the first test and pass on content.
        return (a.Roots == b.Roots || (a.Roots && b.Roots && *a.Roots == *b.Roots)) &&
               a.WordPackList == b.WordPackList;
    }
};

struct WordRootRsp {
    std::shared_ptr<std::vector<RootItem>> Roots;  // the raw reply's own list
    // Entries have no null state, so a null entry of the raw list cannot be carried across as
    // null. Positions match between the two lists only if the conversion adds an entry for it.
    std::optional<std::vector<WordPackModel>> WordPackList;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("roots", &WordRootRsp::Roots),
                               Field("wordPackList", &WordRootRsp::WordPackList));
    }
    friend bool operator==(const WordRootRsp& a, const WordRootRsp& b) {
        // Same null handling as in WordRootRawRsp. When both sides share one list, equal pointers
        // end the Roots comparison without walking the items.
        return (a.Roots == b.Roots || (a.Roots && b.Roots && *a.Roots == *b.Roots)) &&
               a.WordPackList == b.WordPackList;
    }
};

}  // namespace Quovina::App::UBridge

// The dotted string is a literal of its own, so renaming the C++ type does not change it. The
// twelve records above each have a line here.
QVN_TYPE_NAME(Quovina::App::UBridge::WikiWordInfo, "Quovina.App.UBridge.WikiWordInfo");
QVN_TYPE_NAME(Quovina::App::UBridge::WikiMean, "Quovina.App.UBridge.WikiMean");
QVN_TYPE_NAME(Quovina::App::UBridge::WordBaseRoot, "Quovina.App.UBridge.WordBaseRoot");
QVN_TYPE_NAME(Quovina::App::UBridge::WordRoot, "Quovina.App.UBridge.WordRoot");
QVN_TYPE_NAME(Quovina::App::UBridge::WordSynonymReplacementPhrase, "Quovina.App.UBridge.WordSynonymReplacementPhrase");
QVN_TYPE_NAME(Quovina::App::UBridge::WordSynonymReplacementItem, "Quovina.App.UBridge.WordSynonymReplacementItem");
QVN_TYPE_NAME(Quovina::App::UBridge::WordSynonymReplacement, "Quovina.App.UBridge.WordSynonymReplacement");
QVN_TYPE_NAME(Quovina::App::UBridge::WordPackModel, "Quovina.App.UBridge.WordPackModel");
QVN_TYPE_NAME(Quovina::App::UBridge::RootItem, "Quovina.App.UBridge.RootItem");
QVN_TYPE_NAME(Quovina::App::UBridge::WordPackItemRaw, "Quovina.App.UBridge.WordPackItemRaw");
QVN_TYPE_NAME(Quovina::App::UBridge::WordRootRawRsp, "Quovina.App.UBridge.WordRootRawRsp");
QVN_TYPE_NAME(Quovina::App::UBridge::WordRootRsp, "Quovina.App.UBridge.WordRootRsp");
