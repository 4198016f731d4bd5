#pragma once
// One word's whole content: the root of the word-content tree and its word core. Texts and lists
// whose default is "" or an empty list start present and empty; the others start absent (null).
// Both may be null on the wire; the defaults are what a missing key leaves.
//
// Null elements: every list of texts in the tree (here and in the records it includes) keeps one
// as an absent element, because such lists run index by index beside each other (a cake's
// chunks, colours and audio); a null in a list of records, or a null map value, is skipped, since
// the records are found by their ids and a null one carries nothing to show.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "bridge/records/CakeRecords.h"
#include "bridge/records/ExamRecords.h"
#include "bridge/records/WordCoreRecords.h"
#include "bridge/records/WordDetailRecords.h"
#include "platform/json/Json.h"

namespace Quovina::App::UBridge {

// The word core.
struct Resource {
    std::optional<WordInfo> Word;
    std::optional<std::vector<Mean>> Means = std::vector<Mean>{};
    std::optional<std::vector<Sentence>> Sentences = std::vector<Sentence>{};
    std::optional<std::vector<int64_t>> WikiSenIds = std::vector<int64_t>{};
    std::optional<std::vector<Tip>> Tips = std::vector<Tip>{};
    std::optional<std::vector<Phrase>> Phrases = std::vector<Phrase>{};
    std::optional<std::vector<Variant>> Variants = std::vector<Variant>{};
    std::optional<std::vector<Derivation>> Derivations = std::vector<Derivation>{};
    std::optional<UBridge::TvInfo> TvInfo;
    std::optional<std::vector<Similar>> Similars = std::vector<Similar>{};
    std::optional<std::vector<std::optional<std::string>>> Synonyms = std::vector<std::optional<std::string>>{};
    std::optional<std::vector<std::optional<std::string>>> Antonyms = std::vector<std::optional<std::string>>{};
    std::optional<std::vector<std::optional<std::string>>> EnMeans = std::vector<std::optional<std::string>>{};
    std::optional<std::vector<RandomItem>> Randoms = std::vector<RandomItem>{};
    std::optional<AIData> AiData;
    std::optional<std::vector<AssociatedWordPack>> AssociatedWords = std::vector<AssociatedWordPack>{};
    std::optional<std::vector<KeyPointItem>> SpellingKeyPoints = std::vector<KeyPointItem>{};
    std::optional<UBridge::ExamSearch> ExamSearch;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("word", &Resource::Word),
                               Field("means", &Resource::Means),
                               Field("sentences", &Resource::Sentences),
                               Field("wikiSenIds", &Resource::WikiSenIds),
                               Field("tips", &Resource::Tips),
                               Field("phrases", &Resource::Phrases),
                               Field("variants", &Resource::Variants),
                               Field("derivations", &Resource::Derivations),
                               Field("tvInfo", &Resource::TvInfo),
                               Field("similars", &Resource::Similars),
                               Field("synonyms", &Resource::Synonyms),
                               Field("antonyms", &Resource::Antonyms),
                               Field("enMeans", &Resource::EnMeans),
                               Field("randoms", &Resource::Randoms),
                               Field("aiData", &Resource::AiData),
                               Field("associatedWords", &Resource::AssociatedWords),
                               Field("spellingKeyPoints", &Resource::SpellingKeyPoints),
                               Field("examSearch", &Resource::ExamSearch));
    }
    bool operator==(const Resource&) const = default;
};

struct TopicResource {
    int32_t TopicId = 0;
    std::optional<std::string> Word;
    std::optional<std::vector<Mode>> Modes = std::vector<Mode>{};
    std::optional<UBridge::Resource> Resource;
    std::optional<std::string> ProExplanation;
    std::optional<std::vector<Concept>> ConfusingConcept = std::vector<Concept>{};
    std::optional<std::vector<ProPhrase>> ProPhrases = std::vector<ProPhrase>{};
    std::optional<std::string> AdditionalExplanation;
    std::optional<std::string> WordConjugation;
    std::optional<WordPackModel> WordPack;
    std::optional<AllInOneCakePack> Cake;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("topicId", &TopicResource::TopicId),
                               Field("word", &TopicResource::Word),
                               Field("modes", &TopicResource::Modes),
                               Field("resource", &TopicResource::Resource),
                               Field("proExplanation", &TopicResource::ProExplanation),
                               Field("confusingConcept", &TopicResource::ConfusingConcept),
                               Field("proPhrases", &TopicResource::ProPhrases),
                               Field("additionalExplanation", &TopicResource::AdditionalExplanation),
                               Field("wordConjugation", &TopicResource::WordConjugation),
                               Field("wordPack", &TopicResource::WordPack),
                               Field("cake", &TopicResource::Cake));
    }
    bool operator==(const TopicResource&) const = default;
};

}  // namespace Quovina::App::UBridge

QVN_TYPE_NAME(Quovina::App::UBridge::Resource, "Quovina.App.UBridge.Resource");
QVN_TYPE_NAME(Quovina::App::UBridge::TopicResource, "Quovina.App.UBridge.TopicResource");
