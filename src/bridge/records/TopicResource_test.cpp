/*
 * Checks how the content records read and write JSON, mostly through tables of input and exact
 * expected text. A row carries a function, often Echo for one record type, and the test loops pass
 * it to Outcome, which gives back the function's text or, for a refused input, "!$" and the key
 * path. Successes and refusals can therefore share one table and one string comparison. Two
 * further tests stand apart: one sends a large fixture file through the whole tree and looks at
 * single leaves, the other builds records in memory without any JSON.
 */
#include "bridge/records/TopicResource.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "bridge/records/ResourceServerRecords.h"
#include "bridge/records/RecordTestSupport.h"
#include "platform/json/Json.h"

namespace Quovina::App::UBridge {
namespace {

using Platform::Json::JsonException;
using Platform::Json::Read;
using Platform::Json::Write;

using RecordTest::Echo;
using RecordTest::Outcome;
// Returns the whole file as bytes. A file that cannot be opened gives an empty string and no
// exception, so the caller has to check for empty before parsing.
std::string ReadFile(const std::string& path) {
    // Binary mode keeps line ends and UTF-8 bytes as they are on platforms that would otherwise
    // translate text files.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // If nothing can be copied, this sets the fail state of s, but s.str() still works and returns
    // "".
    s << in.rdbuf();
    return s.str();
}

// One row of the defaults table. It has no input of its own because the test feeds "{}" to each
// row.
struct Case {
    const char* what;
    // A plain function pointer, so it takes an instance of Echo or a lambda without captures. A
    // lambda that captures something would not convert.
    std::string (*run)(std::string_view);
    // Must match the writer's output byte for byte: no spaces, keys in the order of the record's
    // field table, and absent members spelled out as null.
    const char* expected;
};

// What an empty object reads as, written back: "" and [] where a record starts with an empty text
// or list, null where it starts absent.
const Case kDefaults[] = {
    {"TopicResource", Echo<TopicResource>,
     R"({"topicId":0,"word":null,"modes":[],"resource":null,"proExplanation":null,"confusingConcept":[],)"
     R"("proPhrases":[],"additionalExplanation":null,"wordConjugation":null,"wordPack":null,"cake":null})"},
    {"Mode", Echo<Mode>,
     R"({"mode":0,"meanIds":[],"senIds":[],"explainIds":[],"aiPhraseIds":[]})"},
    {"Concept", Echo<Concept>,
     R"({"en":null,"chnMean":null,"meanType":null})"},
    {"ProPhrase", Echo<ProPhrase>,
     R"({"phrase":null,"mean":null})"},
    {"Resource", Echo<Resource>,
     R"({"word":null,"means":[],"sentences":[],"wikiSenIds":[],"tips":[],"phrases":[],"variants":[],)"
     R"("derivations":[],"tvInfo":null,"similars":[],"synonyms":[],"antonyms":[],"enMeans":[],)"
     R"("randoms":[],"aiData":null,"associatedWords":[],"spellingKeyPoints":[],"examSearch":null})"},
    {"WordInfo", Echo<WordInfo>,
     R"({"topicId":0,"word":null,"accentUs":null,"accentUk":null,"audioUs":null,"audioUk":null,)"
     R"("wordType":0,"spellings":[]})"},
    {"Mean", Echo<Mean>,
     R"({"id":0,"meanType":null,"mean":null,"meanEn":"","senIds":[],"explainIds":[],"aiPhraseIds":[],)"
     R"("exams":[]})"},
    {"ExamInfo", Echo<ExamInfo>,
     R"({"recent":0,"examName":null,"nums":0})"},
    {"Sentence", Echo<Sentence>,
     R"({"id":0,"sentence":"","trans":"","audioUS":"","audioUK":"","sentenceTransAudio":"","image":"",)"
     R"("source":"","highlightPhrase":"","highlightTrans":"","deepVideo":"","deepCover":"",)"
     R"("ryhmeTopicId":0,"ryhmeWord":"","ryhmeAudio":"","ryhmeSenAudio":"","ryhmeAudioConcat":"",)"
     R"("ryhmeAudioBlank":"","contextVideo":"","contextCover":"","chunks":[]})"},
    {"SentenceChunkItem", Echo<SentenceChunkItem>,
     R"({"text":"","kana":""})"},
    {"Tip", Echo<Tip>,
     R"({"type":0,"content":null})"},
    {"Phrase", Echo<Phrase>,
     R"({"phrase":null,"mean":null,"phraseTag":0,"examTag":""})"},
    {"Variant", Echo<Variant>,
     R"({"type":0,"word":null})"},
    {"Derivation", Echo<Derivation>,
     R"({"word":null,"mean":null})"},
    {"TvInfo", Echo<TvInfo>,
     R"({"tvPath":null,"tvSnapshot":null})"},
    {"Similar", Echo<Similar>,
     R"({"topicId":0,"word":null,"meanType":null,"mean":null,"image":null,"audioUS":null,"audioUK":null,)"
     R"("choose":false})"},
    {"RandomItem", Echo<RandomItem>,
     R"({"topicId":0,"word":null,"mean":null,"image":null})"},
    {"AssociatedWordPack", Echo<AssociatedWordPack>,
     R"({"topicId":0,"word":"","type":0,"meaning":"","accentUs":""})"},
    {"ExamSearch", Echo<ExamSearch>,
     R"({"examId":0,"recent":0,"count":0,"meanExamMap":{}})"},
    {"ExamMeanStat", Echo<ExamMeanStat>,
     R"({"recent":0,"count":0,"topSection":"","topSectionPercent":0,"sentence":null})"},
    {"ExamSentence", Echo<ExamSentence>,
     R"({"examArticleId":0,"exam":"","section":"","questionType":0,"questionJson":""})"},
    {"MeanExamPageRsp", Echo<MeanExamPageRsp>,
     R"({"count":0,"recent":null,"topSection":null,"topSectionPercent":null,"sections":null})"},
    {"ExamSection", Echo<ExamSection>,
     R"({"section":"","count":0,"sentences":null})"},
    {"ExamWord", Echo<ExamWord>,
     R"({"w":"","i":0,"bf":"","hl":null})"},
    {"ExamOption", Echo<ExamOption>,
     R"({"content":[],"correct":false,"trans":""})"},
    {"ExamQuestionBase", Echo<ExamQuestionBase>,
     R"({"content":[],"trans":"","audio":null})"},
    {"ExamQuestionChoice", Echo<ExamQuestionChoice>,
     R"({"content":[],"trans":"","audio":null,"options":[]})"},
    {"ExamQuestionFill", Echo<ExamQuestionFill>,
     R"({"content":[],"trans":"","audio":null,"answer":[]})"},
    {"WordPackModel", Echo<WordPackModel>,
     R"({"word":{"topicId":0,"word":"","accentUs":"","accentUk":"","audioUs":"","audioUk":"",)"
     R"("wordType":0},"means":[],"sentences":[],"tips":[],"phrases":[],"variants":[],"derivations":[],)"
     R"("tvInfo":null,"similars":[],"synonyms":[],"antonyms":[],"enMeans":[],"examTags":[],)"
     R"("wordRoot":null,"chunk":null,"synonymReplacement":null})"},
    {"WikiWordInfo", Echo<WikiWordInfo>,
     R"({"topicId":0,"word":"","accentUs":"","accentUk":"","audioUs":"","audioUk":"","wordType":0})"},
    {"WikiMean", Echo<WikiMean>,
     R"({"id":0,"meanType":"","mean":"","meanEn":null,"senIds":[]})"},
    {"WordRoot", Echo<WordRoot>,
     R"({"meanId":0,"sentenceId":0,"etymology":null,"mnemonic":null,"rootList":[],"samePrefixCnt":0,)"
     R"("sameRootCnt":0})"},
    {"WordBaseRoot", Echo<WordBaseRoot>,
     R"({"rootId":0,"rootEn":"","rootType":0,"definitionId":0,"definition":"","variation":""})"},
    {"WordSynonymReplacement", Echo<WordSynonymReplacement>,
     R"({"formalReplacements":[],"informalReplacements":[]})"},
    {"WordSynonymReplacementItem", Echo<WordSynonymReplacementItem>,
     R"({"word":"","posAndMeaning":"","usageNotes":"","phrases":[]})"},
    {"WordSynonymReplacementPhrase", Echo<WordSynonymReplacementPhrase>,
     R"({"phrase":"","translation":""})"},
    {"WordRootRawRsp", Echo<WordRootRawRsp>,
     R"({"roots":null,"wordPackList":null})"},
    {"RootItem", Echo<RootItem>,
     R"({"rootId":0,"rootEn":null,"rootType":0,"topicIds":null})"},
    {"WordPackItemRaw", Echo<WordPackItemRaw>,
     R"({"topicId":0,"wordPack":null})"},
    {"WordRootRsp", Echo<WordRootRsp>,
     R"({"roots":null,"wordPackList":null})"},
    {"AllInOneCakePack", Echo<AllInOneCakePack>,
     R"({"mean":"","meanAudio":"","imgs":[],"imgOptions":[],"contrastImg":"","meanOptions":[],)"
     R"("phonics":null,"chunkOptions":null,"wordAudio":"","wordAudioUK":null,"selectChunk":null})"},
    {"MeanItem", Echo<MeanItem>,
     R"({"mean":"","audio":""})"},
    {"Phonics", Echo<Phonics>,
     R"({"chunk":[],"chunkColor":[],"chunkAudio":[],"chunkAudioUK":null,"specialChunk":null,)"
     R"("chunkAccent":null,"chunkAccentUK":null,"normalChunk":null,"normalChunkAudio":null,)"
     R"("normalChunkAudioUK":null,"normalChunkAccent":null,"normalChunkAccentUK":null,)"
     R"("normalSpecialChunk":null})"},
    {"SelectChunk", Echo<SelectChunk>,
     R"({"chunk":[],"options":[]})"},
    {"CakeWordBasic", Echo<CakeWordBasic>,
     R"({"phonics":null,"chunkOptions":null,"wordAudio":"","wordAudioUK":null})"},
    {"AIData", Echo<AIData>,
     R"({"audioUS":"","audioUK":"","explains":[],"errorTips":[],"phrases":[],"phraseErrorTips":[],)"
     R"("follows":[],"wordChecks":[],"phraseChecks":[]})"},
    {"Explain", Echo<Explain>,
     R"({"id":0,"text":"","audio":"","pic":"","duration":0,"errorTipIds":[]})"},
    {"FollowRead", Echo<FollowRead>,
     R"({"id":0,"text":"","audioUS":"","audioUK":""})"},
    {"AiPhrase", Echo<AiPhrase>,
     R"({"id":0,"phrase":"","mean":"","audioUS":"","audioUK":"","accentUS":"","accentUK":"","pic":"",)"
     R"("errorTipIds":[]})"},
    {"KeyPointItem", Echo<KeyPointItem>,
     R"({"keyPoint":"","position":0,"sentences":[]})"},
    {"ExplanationSentence", Echo<ExplanationSentence>,
     R"({"type":0,"content":"","audioUrl":""})"},
};

// Guards the member initializers of the records. Changing a default from "" to absent turns ""
// into null in the output, and adding a field adds a key, so either change needs the matching row
// updated too.
TEST(ContentRecords, an_empty_object_reads_as_the_constructor_defaults) {
    for (const auto& c : kDefaults) {
        // Rows share one EXPECT line, so without this a failure would not say which record it
        // belongs to.
        SCOPED_TRACE(c.what);
        // EXPECT rather than ASSERT lets the loop go on, so one run reports all the rows that
        // differ. A JsonException arrives here as text such as "!$.id" and simply fails to match;
        // another kind of exception is not caught by Outcome and would leave the loop.
        EXPECT_EQ(Outcome(c.run, "{}"), c.expected);
    }
}

// A row with its own input. The function often writes a single member instead of the whole record,
// which keeps the expected text short.
struct ReadCase {
    const char* what;
    std::string (*run)(std::string_view);
    const char* json;
    // Either JSON text or a refusal. Texts keep their JSON quotes, so R"("")" means present and
    // empty while null means absent. A refusal starts with "!", which JSON text never does, so the
    // two cannot be confused.
    const char* expected;
};

// Several inputs contain a decoy key. In {"meanText":"a","mean":"b"} the result has to be "b": the
// C++ member name is no wire key, and an unknown key is passed over without an error. Letter case,
// however, is ignored, so "TOPICID" still sets topicId. Other rows set a missing key against a
// null one, since {"id":1} leaves MeanEn as "" but {"meanEn":null} makes it absent.
const ReadCase kReadingCases[] = {
    {"\"mean\" sets MeanText; meanText matches nothing",
     [](std::string_view j) { return Write(Read<Mean>(j).MeanText); }, R"({"meanText":"a","mean":"b"})", R"("b")"},
    {"\"sentence\" sets SentenceText", [](std::string_view j) { return Write(Read<Sentence>(j).SentenceText); },
     R"({"sentence":"It rains."})", R"("It rains.")"},
    {"\"phrase\" sets PhraseText", [](std::string_view j) { return Write(Read<Phrase>(j).PhraseText); },
     R"({"phrase":"give up","phraseText":"x"})", R"("give up")"},
    {"\"mode\" sets ModeType", [](std::string_view j) { return Write(Read<Mode>(j).ModeType); },
     R"({"mode":5,"modeType":9})", "5"},
    {"only ryhmeWord sets RyhmeWord", [](std::string_view j) { return Write(Read<Sentence>(j).RyhmeWord); },
     R"({"rhymeWord":"x"})", R"("")"},
    {"a key in capitals still matches", [](std::string_view j) { return Write(Read<TopicResource>(j).TopicId); },
     R"({"TOPICID":10452})", "10452"},
    {"null modes are absent, not empty", [](std::string_view j) { return Write(Read<TopicResource>(j).Modes); },
     R"({"modes":null})", "null"},
    {"a null topic id fails", Echo<TopicResource>, R"({"topicId":null})", "!$.topicId"},
    {"a null empty-by-default text is absent", [](std::string_view j) { return Write(Read<Mean>(j).MeanEn); },
     R"({"meanEn":null})", "null"},
    {"a missing empty-by-default text stays empty", [](std::string_view j) { return Write(Read<Mean>(j).MeanEn); },
     R"({"id":1})", R"("")"},
    {"a missing absent-by-default text stays absent",
     [](std::string_view j) { return Write(Read<Mean>(j).MeanType); }, R"({"id":1})", "null"},
    {"WordInfo texts start absent", [](std::string_view j) { return Write(Read<WordInfo>(j).AccentUs); }, "{}",
     "null"},
    {"WikiWordInfo texts start empty", [](std::string_view j) { return Write(Read<WikiWordInfo>(j).AccentUs); },
     "{}", R"("")"},
    {"a null pack word is absent", [](std::string_view j) { return Write(Read<WordPackModel>(j).Word); },
     R"({"word":null})", "null"},
    {"a mean-exam page without recent has none, not 0", Echo<MeanExamPageRsp>, R"({"count":2})",
     R"({"count":2,"recent":null,"topSection":null,"topSectionPercent":null,"sections":null})"},
    {"an exam statistic without recent has 0", [](std::string_view j) { return Write(Read<ExamMeanStat>(j).Recent); },
     R"({"count":2})", "0"},
    {"an exam word with hl true", [](std::string_view j) { return Write(Read<ExamWord>(j).Hl); }, R"({"hl":true})",
     "true"},
    {"mean-exam map keys are decimal longs, written back in the order received",
     [](std::string_view j) { return Write(Read<ExamSearch>(j).MeanExamMap); },
     R"({"meanExamMap":{"456":{"count":1},"123":{"count":2}}})",
     R"({"456":{"recent":0,"count":1,"topSection":"","topSectionPercent":0,"sentence":null},)"
     R"("123":{"recent":0,"count":2,"topSection":"","topSectionPercent":0,"sentence":null}})"},
    {"a mean-exam map key beyond 32 bits", [](std::string_view j) {
         // Looks at the parsed key itself instead of the rewritten JSON. 5000000001 is above
         // 4294967295, so a key cut to 32 bits would come out as 705032705. The map may be
         // dereferenced directly because the row's input supplies it, and the temporary record
         // lives until the end of the expression.
         return std::to_string(Read<ExamSearch>(j).MeanExamMap->begin()->first); },
     R"({"meanExamMap":{"5000000001":{}}})", "5000000001"},
    {"a mean-exam map key that is no number fails", Echo<ExamSearch>, R"({"meanExamMap":{"12a":{}}})",
     "!$.meanExamMap.12a"},
    {"an array is no record", Echo<Resource>, R"({"tvInfo":[]})", "!$.tvInfo"},
    {"an object is no list", Echo<Resource>, R"({"means":{}})", "!$.means"},
    {"a number is no record", Echo<TopicResource>, R"({"resource":1})", "!$.resource"},
    {"an object is no text", Echo<Sentence>, R"({"trans":{}})", "!$.trans"},
    {"an id beyond 64 bits fails", Echo<Sentence>, R"({"id":18446744073709551615})", "!$.id"},
    {"a deep refusal names its whole path", Echo<TopicResource>,
     R"({"resource":{"means":[{},{"exams":[{"nums":"x"}]}]}})", "!$.resource.means[1].exams[0].nums"},
    {"accentUS and accentUs read either form and write their own",
     [](std::string_view j) {
         // Reads the same input as two record types and joins the results, hence the two quoted
         // texts side by side. For AiPhrase the key differs from the table's accentUS in case only
         // and still matches. Only values are written here; the spelling each record uses for its
         // own key is pinned by the AiPhrase and WordInfo rows of kDefaults.
         return Write(Read<AiPhrase>(j).AccentUS) + Write(Read<WordInfo>(j).AccentUs);
     },
     R"({"accentUs":"a"})", R"("a""a")"},
    {"a null text in a list keeps its place as an absent element",
     [](std::string_view j) { return Write(Read<Resource>(j).Synonyms); }, R"({"synonyms":["lamp",null]})",
     R"(["lamp",null])"},
    {"parallel cake lists stay aligned around a null",
     [](std::string_view j) { auto p = Read<Phonics>(j); return Write(p.Chunk) + Write(p.ChunkAudio); },
     R"({"chunk":["a",null,"c"],"chunkAudio":["1","2","3"]})", R"(["a",null,"c"]["1","2","3"])"},
    {"a null record in a list is skipped", [](std::string_view j) { return Write(Read<TopicResource>(j).Modes); },
     R"({"modes":[null,{"mode":5}]})", R"([{"mode":5,"meanIds":[],"senIds":[],"explainIds":[],"aiPhraseIds":[]}])"},
    {"a null mean-exam statistic is skipped", [](std::string_view j) { return Write(Read<ExamSearch>(j).MeanExamMap); },
     R"({"meanExamMap":{"123":null,"456":{"count":1}}})",
     R"({"456":{"recent":0,"count":1,"topSection":"","topSectionPercent":0,"sentence":null}})"},
    {"a null key of a skipped statistic is still checked", Echo<ExamSearch>, R"({"meanExamMap":{"x":null}})",
     "!$.meanExamMap.x"},
    {"a null in a list of ids fails", Echo<TopicResource>, R"({"modes":[{"meanIds":[1,null]}]})",
     "!$.modes[0].meanIds[1]"},
    {"a topic-resource item without a pack has it absent", Echo<TopicResourceData>,
     R"({"bookId":1,"topicId":2,"content":"{}"})", R"({"bookId":1,"topicId":2,"content":"{}","wordPack":null})"},
};

// Covers both accepted and refused input. Null handling depends on the element type: a null text
// stays in its list as an absent element, a null record or map value is skipped, and a null in a
// list of plain integers fails the whole read.
TEST(ContentRecords, reading_follows_the_record_rules) {
    for (const auto& c : kReadingCases) {
        SCOPED_TRACE(c.what);
        // For a refusal, the "$" added by Outcome stands for the root and the exception's path
        // follows it. Indexes count from zero: "!$.resource.means[1].exams[0].nums" is the first
        // exam of the second mean. A change in how paths are built would show up here.
        EXPECT_EQ(Outcome(c.run, c.json), c.expected);
    }
}

// Has no expected text, because the input itself is what must come back.
struct RoundTrip {
    const char* what;
    std::string (*run)(std::string_view);
    // Has to list all keys of the record in table order, nulls included. {"bookId":42} would read
    // without error as AllInOneResourceRequest but come back with "topicIds":null added, and the
    // row would fail.
    const char* json;
};

// Records outside the tree, each in its canonical compact form.
const RoundTrip kRoundTrips[] = {
    {"MeanExamPageRsp", Echo<MeanExamPageRsp>,
     R"({"count":3,"recent":2022,"topSection":"Listening","topSectionPercent":40,"sections":[{"section":"Listening",)"
     R"("count":2,"sentences":[{"examArticleId":9,"exam":"CET-6","section":"Listening","questionType":1,)"
     R"("questionJson":"{\"answer\":[\"a\"]}"}]},{"section":"","count":0,"sentences":null}]})"},
    {"ExamQuestionBase", Echo<ExamQuestionBase>,
     R"({"content":[{"w":"He","i":0,"bf":"he","hl":null},{"w":"abandoned","i":1,"bf":"abandon","hl":true}],)"
     R"("trans":"他放弃了","audio":null})"},
    {"ExamQuestionChoice", Echo<ExamQuestionChoice>,
     R"({"content":[],"trans":"","audio":"https://media.example.test/q.mp3","options":[{"content":[{"w":"left",)"
     R"("i":0,"bf":"leave","hl":false}],"correct":true,"trans":"离开"}]})"},
    {"ExamQuestionFill", Echo<ExamQuestionFill>,
     R"({"content":[{"w":"___","i":3,"bf":"","hl":null}],"trans":"填空","audio":null,"answer":["abandoned","gave up"]})"},
    {"WordRootRawRsp", Echo<WordRootRawRsp>,
     R"({"roots":[{"rootId":301,"rootEn":"a-","rootType":1,"topicIds":[10452,11020]}],)"
     R"("wordPackList":[{"topicId":10452,"wordPack":"{\"word\":null}"},null]})"},
    {"WordRootRsp", Echo<WordRootRsp>,
     R"({"roots":null,"wordPackList":[{"word":{"topicId":1,"word":"","accentUs":"","accentUk":"","audioUs":"",)"
     R"("audioUk":"","wordType":0},"means":[],"sentences":[],"tips":[],"phrases":[],"variants":[],)"
     R"("derivations":[],"tvInfo":null,"similars":[],"synonyms":[],"antonyms":[],"enMeans":[],"examTags":[],)"
     R"("wordRoot":null,"chunk":null,"synonymReplacement":null}]})"},
    {"AllInOneResourceRequest", Echo<AllInOneResourceRequest>, R"({"bookId":42,"topicIds":[10452,10987]})"},
    {"AllInOneResourceResponse of topic items", Echo<AllInOneResourceResponse<std::vector<TopicResourceData>>>,
     R"({"message":"ok","code":1,"data":[{"bookId":42,"topicId":10452,"content":"{\"topicId\":10452}",)"
     R"("wordPack":""}]})"},
    {"AllInOneResourceResponse of word roots", Echo<AllInOneResourceResponse<WordRootRawRsp>>,
     R"({"message":"not found","code":0,"data":null})"},
    {"AllInOneResourceResponse of a mean-exam page", Echo<AllInOneResourceResponse<MeanExamPageRsp>>,
     R"({"message":null,"code":1,"data":{"count":0,"recent":null,"topSection":null,"topSectionPercent":null,)"
     R"("sections":null}})"},
    {"WordRootsResponse", Echo<WordRootsResponse>,
     R"({"message":"ok","code":1,"data":{"meanId":1,"sentenceId":2,"etymology":null,"mnemonic":"m","rootList":[],)"
     R"("samePrefixCnt":0,"sameRootCnt":5}})"},
};

// A key misspelled in a field table shows up here, since the value is not picked up and a default
// is written under the wrong name. The WordRootRawRsp row also ends its wordPackList with a null
// and expects it back, so that list keeps null entries while the modes list in the reading cases
// drops them.
TEST(ContentRecords, canonical_texts_read_and_write_back_unchanged) {
    for (const auto& c : kRoundTrips) {
        SCOPED_TRACE(c.what);
        // The same text serves as input and expectation, so nothing may be added, dropped or
        // reordered on the way through.
        EXPECT_EQ(Outcome(c.run, c.json), c.json);
    }
}

// Exercises the nested records together on one large document, where the tables above mostly take
// one record at a time.
TEST(ContentRecords, a_full_topic_tree_reads_and_writes_back_losslessly) {
    const std::string text = ReadFile(std::string(QVN_TESTDATA_DIR) + "/topic_resource_full.json");
    // Stops here if the fixture was not found or is empty, so the failure points to the file and
    // not to a JSON error further down.
    ASSERT_FALSE(text.empty());
    // Takes the reference text through the generic JSON value and not through the records, so a
    // field the records lose cannot vanish from both sides. It also removes the layout, which lets
    // the fixture be indented.
    const std::string compact = Platform::Json::Value::Parse(text).Text();

    // The fixture needs the records' own key order and explicit nulls, because the next line
    // compares text and not meaning.
    TopicResource tree = Read<TopicResource>(text);
    EXPECT_EQ(Write(tree), compact);
    // Compares objects with the defaulted operator==, which tells absent from empty at each level.
    // Together with the text comparison this shows that reading what was written loses nothing.
    EXPECT_EQ(Read<TopicResource>(Write(tree)), tree);

    // A few leaves, to be sure the text was not just carried through.
    ASSERT_TRUE(tree.Resource && tree.Resource->ExamSearch && tree.WordPack && tree.Cake);
    // The assert above covers the optionals at the top of the tree; the lists and maps below them
    // have to be present in the fixture. at() throws if the list is too short. The id is beyond 32
    // bits on purpose.
    EXPECT_EQ(tree.Resource->Means->at(0).Id, 5000000001);
    // Uses the Id of the first mean as the key, which is how a meaning leads to its exam
    // statistic.
    EXPECT_EQ(tree.Resource->ExamSearch->MeanExamMap->at(5000000001).TopSectionPercent, 58);
    // Tests for absence and not for emptiness: a present "" would convert to true and fail. In
    // WikiMean this text starts absent, whereas in Mean it starts as "".
    EXPECT_FALSE(tree.WordPack->Means->at(1).MeanEn);
    // The accent marks take several bytes each in UTF-8, so this also shows that text beyond ASCII
    // arrives intact. It relies on this source file being compiled as UTF-8.
    EXPECT_EQ(*tree.WordPack->Word->AccentUs, "əˈbændən");
    EXPECT_EQ(tree.Cake->SelectChunk->Options->size(), 4u);
}

// No reader is involved, so this pins what code gets when it creates the records itself. The two
// types differ: the pack can be filled straight away, while the raw reply must be given its lists
// first.
TEST(ContentRecords, a_fresh_pack_has_its_word_and_empty_lists) {
    WordPackModel pack;
    // An ASSERT, because the next line dereferences Word.
    ASSERT_TRUE(pack.Word);
    // Comparing an optional with a text is true only when a value is present, so an absent inner
    // word would fail here too.
    EXPECT_EQ(pack.Word->Word, "");
    // Both halves matter: the list must exist and hold nothing. The && also keeps empty() from
    // being called on an absent list.
    EXPECT_TRUE(pack.Means && pack.Means->empty());
    EXPECT_FALSE(pack.WordRoot);
    WordRootRawRsp raw;
    // Absent here means no list at all, which is written as null and not as [].
    EXPECT_FALSE(raw.Roots);
    EXPECT_FALSE(raw.WordPackList);
}

}  // namespace
}  // namespace Quovina::App::UBridge
