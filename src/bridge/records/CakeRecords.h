/*
 * Holds plain value records for a topic's learning content, with no behaviour beyond a JSON field
 * table and memberwise equality. They nest: a cake pack holds phonics, chunk selections and
 * meaning options, the AI data holds lists of explanations, phrases and read-along entries, and a
 * key point holds its sentences. A record is declared before the ones that contain it, because
 * std::optional needs a complete type. Most texts and lists have three states, absent, empty and
 * filled, and readers have to tell the first two apart before dereferencing.
 */
#pragma once
// The cake pack, the AI data and the spelling key points of a topic's content. Texts and lists
// whose default is "" or an empty list start present and empty; the others start absent (null).
// Both may be null on the wire; the defaults are what a missing key leaves.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/json/Json.h"

namespace Quovina::App::UBridge {

// For the input {"mean": null}, Mean becomes absent while Audio, whose key is missing, keeps its
// empty text.
struct MeanItem {
    std::optional<std::string> Mean = "";
    std::optional<std::string> Audio = "";

    // The using directive sits in the function body because a class body does not allow one, and
    // there it also stays out of the files that include this header.
    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        // Each key is tied to its member by pointer, so the key text and not the C++ name decides
        // what is read and written.
        return std::make_tuple(Field("mean", &MeanItem::Mean),
                               Field("audio", &MeanItem::Audio));
    }
    // Compares member by member, and an absent text is not equal to an empty one. A default
    // MeanItem therefore differs from one whose Mean was null.
    bool operator==(const MeanItem&) const = default;
};

// Only the first three lists start empty; the other ten start absent.
struct Phonics {
    // Both levels can be absent here, the list as a whole and each text in it. A reader has to
    // test the list first and then the element.
    std::optional<std::vector<std::optional<std::string>>> Chunk = std::vector<std::optional<std::string>>{};
    std::optional<std::vector<std::optional<std::string>>> ChunkColor = std::vector<std::optional<std::string>>{};
    std::optional<std::vector<std::optional<std::string>>> ChunkAudio = std::vector<std::optional<std::string>>{};
    // From here on the lists have no initialiser, so a missing key leaves them absent and not
    // empty. Code that loops over them must test for a value first, even on a default-built
    // record.
    std::optional<std::vector<std::optional<std::string>>> ChunkAudioUK;
    std::optional<std::vector<std::optional<std::string>>> SpecialChunk;
    std::optional<std::vector<std::optional<std::string>>> ChunkAccent;
    std::optional<std::vector<std::optional<std::string>>> ChunkAccentUK;
    std::optional<std::vector<std::optional<std::string>>> NormalChunk;
    std::optional<std::vector<std::optional<std::string>>> NormalChunkAudio;
    std::optional<std::vector<std::optional<std::string>>> NormalChunkAudioUK;
    std::optional<std::vector<std::optional<std::string>>> NormalChunkAccent;
    std::optional<std::vector<std::optional<std::string>>> NormalChunkAccentUK;
    std::optional<std::vector<std::optional<std::string>>> NormalSpecialChunk;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        // A member left out of this table would still take part in the equality below but would
        // not be offered to the JSON layer, so a new list has to be added in both places.
        return std::make_tuple(Field("chunk", &Phonics::Chunk),
                               Field("chunkColor", &Phonics::ChunkColor),
                               Field("chunkAudio", &Phonics::ChunkAudio),
                               Field("chunkAudioUK", &Phonics::ChunkAudioUK),
                               Field("specialChunk", &Phonics::SpecialChunk),
                               Field("chunkAccent", &Phonics::ChunkAccent),
                               Field("chunkAccentUK", &Phonics::ChunkAccentUK),
                               Field("normalChunk", &Phonics::NormalChunk),
                               Field("normalChunkAudio", &Phonics::NormalChunkAudio),
                               Field("normalChunkAudioUK", &Phonics::NormalChunkAudioUK),
                               Field("normalChunkAccent", &Phonics::NormalChunkAccent),
                               Field("normalChunkAccentUK", &Phonics::NormalChunkAccentUK),
                               Field("normalSpecialChunk", &Phonics::NormalSpecialChunk));
    }
    // Two lists are equal when they have the same length and equal elements in the same order, and
    // an absent list equals only another absent one.
    bool operator==(const Phonics&) const = default;
};

struct SelectChunk {
    // This Chunk belongs to the selection alone; nothing here ties its length to Options or to the
    // Chunk of Phonics.
    std::optional<std::vector<std::optional<std::string>>> Chunk = std::vector<std::optional<std::string>>{};
    std::optional<std::vector<std::optional<std::string>>> Options = std::vector<std::optional<std::string>>{};

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("chunk", &SelectChunk::Chunk),
                               Field("options", &SelectChunk::Options));
    }
    bool operator==(const SelectChunk&) const = default;
};

// Gathers the data of one cake: meaning, pictures, options, phonics and word audio. Only Phonics,
// ChunkOptions, WordAudioUK and SelectChunk start absent; the other members start present and
// empty.
struct AllInOneCakePack {
    std::optional<std::string> Mean = "";
    std::optional<std::string> MeanAudio = "";
    std::optional<std::vector<std::optional<std::string>>> Imgs = std::vector<std::optional<std::string>>{};
    std::optional<std::vector<std::optional<std::string>>> ImgOptions = std::vector<std::optional<std::string>>{};
    std::optional<std::string> ContrastImg = "";
    // The elements are whole MeanItem records and not optionals, so an entry can be empty in its
    // texts but not absent as a whole.
    std::optional<std::vector<MeanItem>> MeanOptions = std::vector<MeanItem>{};
    // The member has the same name as its type. The UBridge:: prefix names the type explicitly;
    // without it the name would change its meaning inside the class, which the language does not
    // permit.
    std::optional<UBridge::Phonics> Phonics;
    std::optional<std::vector<std::optional<std::string>>> ChunkOptions;
    std::optional<std::string> WordAudio = "";
    // Starts absent while WordAudio starts as an empty text, so testing for a value and testing
    // for emptiness give different answers on a default pack.
    std::optional<std::string> WordAudioUK;
    // Qualified for the same reason as Phonics above. An absent value means that no selection was
    // given, whereas a present one can still hold two empty lists.
    std::optional<UBridge::SelectChunk> SelectChunk;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("mean", &AllInOneCakePack::Mean),
                               Field("meanAudio", &AllInOneCakePack::MeanAudio),
                               Field("imgs", &AllInOneCakePack::Imgs),
                               Field("imgOptions", &AllInOneCakePack::ImgOptions),
                               Field("contrastImg", &AllInOneCakePack::ContrastImg),
                               Field("meanOptions", &AllInOneCakePack::MeanOptions),
                               Field("phonics", &AllInOneCakePack::Phonics),
                               Field("chunkOptions", &AllInOneCakePack::ChunkOptions),
                               Field("wordAudio", &AllInOneCakePack::WordAudio),
                               Field("wordAudioUK", &AllInOneCakePack::WordAudioUK),
                               Field("selectChunk", &AllInOneCakePack::SelectChunk));
    }
    // Relies on the equality of MeanItem, Phonics and SelectChunk. If a member's type had no
    // equality of its own, this defaulted operator would be deleted and comparing packs would no
    // longer compile.
    bool operator==(const AllInOneCakePack&) const = default;
};

// The chunk data of a word pack: four fields keyed like those of AllInOneCakePack.
struct CakeWordBasic {
    // The four members have the same types, defaults and keys as in AllInOneCakePack, but the two
    // structs are unrelated, so a change to one has to be carried over to the other by hand.
    std::optional<UBridge::Phonics> Phonics;
    std::optional<std::vector<std::optional<std::string>>> ChunkOptions;
    std::optional<std::string> WordAudio = "";
    std::optional<std::string> WordAudioUK;

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        // As the keys match those of the cake pack, one JSON object with these four keys can fill
        // either record.
        return std::make_tuple(Field("phonics", &CakeWordBasic::Phonics),
                               Field("chunkOptions", &CakeWordBasic::ChunkOptions),
                               Field("wordAudio", &CakeWordBasic::WordAudio),
                               Field("wordAudioUK", &CakeWordBasic::WordAudioUK));
    }
    bool operator==(const CakeWordBasic&) const = default;
};

// ErrorTipIds hold Id values of error-tip entries.
struct Explain {
    // A missing key leaves 0, so entries that came without an id share that value and cannot be
    // told apart by it.
    int64_t Id = 0;
    std::optional<std::string> Text = "";
    std::optional<std::string> Audio = "";
    std::optional<std::string> Pic = "";
    // Not optional, so a missing duration and a given 0 look alike.
    int32_t Duration = 0;
    // 64-bit to match Id, so an entry can be looked up by direct comparison. An empty list means
    // that no tips are linked, and an absent one comes from a null.
    std::optional<std::vector<int64_t>> ErrorTipIds = std::vector<int64_t>{};

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("id", &Explain::Id),
                               Field("text", &Explain::Text),
                               Field("audio", &Explain::Audio),
                               Field("pic", &Explain::Pic),
                               Field("duration", &Explain::Duration),
                               Field("errorTipIds", &Explain::ErrorTipIds));
    }
    bool operator==(const Explain&) const = default;
};

// One read-along text with two audio variants. AIData uses this record for three of its lists, so
// a change here reaches all of them.
struct FollowRead {
    int64_t Id = 0;
    std::optional<std::string> Text = "";
    // Both audio texts start empty, unlike WordAudioUK in the cake pack, which starts absent.
    std::optional<std::string> AudioUS = "";
    std::optional<std::string> AudioUK = "";

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("id", &FollowRead::Id),
                               Field("text", &FollowRead::Text),
                               Field("audioUS", &FollowRead::AudioUS),
                               Field("audioUK", &FollowRead::AudioUK));
    }
    bool operator==(const FollowRead&) const = default;
};

// Works like Explain with its Id and ErrorTipIds, but has separate US and UK members for audio and
// accent, and no duration.
struct AiPhrase {
    int64_t Id = 0;
    std::optional<std::string> Phrase = "";
    std::optional<std::string> Mean = "";
    std::optional<std::string> AudioUS = "";
    std::optional<std::string> AudioUK = "";
    std::optional<std::string> AccentUS = "";
    std::optional<std::string> AccentUK = "";
    std::optional<std::string> Pic = "";
    // Holds ids only, so the tip records have to be found elsewhere by their Id; nothing here
    // checks that each id has a match.
    std::optional<std::vector<int64_t>> ErrorTipIds = std::vector<int64_t>{};

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("id", &AiPhrase::Id),
                               Field("phrase", &AiPhrase::Phrase),
                               Field("mean", &AiPhrase::Mean),
                               Field("audioUS", &AiPhrase::AudioUS),
                               Field("audioUK", &AiPhrase::AudioUK),
                               Field("accentUS", &AiPhrase::AccentUS),
                               Field("accentUK", &AiPhrase::AccentUK),
                               Field("pic", &AiPhrase::Pic),
                               Field("errorTipIds", &AiPhrase::ErrorTipIds));
    }
    bool operator==(const AiPhrase&) const = default;
};

// All members start present and empty, so a default-built value can be looped over without a test.
// After reading JSON the test is needed again, because a null makes a member absent.
struct AIData {
    std::optional<std::string> AudioUS = "";
    std::optional<std::string> AudioUK = "";
    std::optional<std::vector<Explain>> Explains = std::vector<Explain>{};
    // Tips use the same record as the explanations, so each tip has an Id to be found by and also
    // an ErrorTipIds list of its own.
    std::optional<std::vector<Explain>> ErrorTips = std::vector<Explain>{};
    std::optional<std::vector<AiPhrase>> Phrases = std::vector<AiPhrase>{};
    // A second tip list next to ErrorTips. Ids are not checked to be unique across the two, so a
    // lookup has to know which list it means.
    std::optional<std::vector<Explain>> PhraseErrorTips = std::vector<Explain>{};
    std::optional<std::vector<FollowRead>> Follows = std::vector<FollowRead>{};
    std::optional<std::vector<FollowRead>> WordChecks = std::vector<FollowRead>{};
    std::optional<std::vector<FollowRead>> PhraseChecks = std::vector<FollowRead>{};

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        // The two tip lists and the two check lists have equal types, so a key paired with the
        // wrong member would compile and silently swap their content.
        return std::make_tuple(Field("audioUS", &AIData::AudioUS),
                               Field("audioUK", &AIData::AudioUK),
                               Field("explains", &AIData::Explains),
                               Field("errorTips", &AIData::ErrorTips),
                               Field("phrases", &AIData::Phrases),
                               Field("phraseErrorTips", &AIData::PhraseErrorTips),
                               Field("follows", &AIData::Follows),
                               Field("wordChecks", &AIData::WordChecks),
                               Field("phraseChecks", &AIData::PhraseChecks));
    }
    // Walks through the nested lists as well, so its cost grows with the content, and one
    // differing text deep inside makes the whole unequal.
    bool operator==(const AIData&) const = default;
};

struct ExplanationSentence {
    // Kept as a plain number, so values unknown to the reader can be stored too; 0 is also what a
    // missing key leaves.
    int32_t Type = 0;
    std::optional<std::string> Content = "";
    std::optional<std::string> AudioUrl = "";

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("type", &ExplanationSentence::Type),
                               Field("content", &ExplanationSentence::Content),
                               Field("audioUrl", &ExplanationSentence::AudioUrl));
    }
    bool operator==(const ExplanationSentence&) const = default;
};

// Joins one key point with its sentences, which stay in the order of the list; that order counts
// in the equality.
struct KeyPointItem {
    std::optional<std::string> KeyPoint = "";
    // A missing key gives 0, which cannot be told from a position sent as 0.
    int32_t Position = 0;
    std::optional<std::vector<ExplanationSentence>> Sentences = std::vector<ExplanationSentence>{};

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("keyPoint", &KeyPointItem::KeyPoint),
                               Field("position", &KeyPointItem::Position),
                               Field("sentences", &KeyPointItem::Sentences));
    }
    bool operator==(const KeyPointItem&) const = default;
};

}  // namespace Quovina::App::UBridge

// Registered after the namespace is closed, hence the full names. Each record above has one line
// here, and a record that is added or renamed has to be followed up by hand, since the text on the
// right is not checked against the type.
QVN_TYPE_NAME(Quovina::App::UBridge::MeanItem, "Quovina.App.UBridge.MeanItem");
QVN_TYPE_NAME(Quovina::App::UBridge::Phonics, "Quovina.App.UBridge.Phonics");
QVN_TYPE_NAME(Quovina::App::UBridge::SelectChunk, "Quovina.App.UBridge.SelectChunk");
QVN_TYPE_NAME(Quovina::App::UBridge::AllInOneCakePack, "Quovina.App.UBridge.AllInOneCakePack");
QVN_TYPE_NAME(Quovina::App::UBridge::CakeWordBasic, "Quovina.App.UBridge.CakeWordBasic");
QVN_TYPE_NAME(Quovina::App::UBridge::Explain, "Quovina.App.UBridge.Explain");
QVN_TYPE_NAME(Quovina::App::UBridge::FollowRead, "Quovina.App.UBridge.FollowRead");
QVN_TYPE_NAME(Quovina::App::UBridge::AiPhrase, "Quovina.App.UBridge.AiPhrase");
QVN_TYPE_NAME(Quovina::App::UBridge::AIData, "Quovina.App.UBridge.AIData");
QVN_TYPE_NAME(Quovina::App::UBridge::ExplanationSentence, "Quovina.App.UBridge.ExplanationSentence");
QVN_TYPE_NAME(Quovina::App::UBridge::KeyPointItem, "Quovina.App.UBridge.KeyPointItem");
