/*
 * Checks both conversions by their result and by the exact console lines they leave. A
 * CapturingConsole is created before the call under test, and Logged turns its entries into
 * strings with a letter for the level. Reader errors are not spelled out: ReaderMessage provokes
 * the same refusal directly, and the expected line is built from its text. Whole packs are
 * compared in written form, which also shows the defaults of unset fields.
 */
#include "bridge/ResourceConvert.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/base/Console.h"
#include "platform/json/Json.h"

namespace Quovina::App::UBridge::utils {
namespace {

using Platform::LogLevel;
using Platform::Json::Read;
using Platform::Json::Write;

// The reader's own message for a text it refuses as a T.
template <class T>
std::string ReaderMessage(std::string_view text) {
    try {
        Read<T>(text);
    } catch (const Platform::Json::JsonException& e) {
        return e.what();
    }
    // Reached only when the reader accepts the text. The test is marked failed here, because the
    // case would then no longer be about a refusal.
    ADD_FAILURE() << "the reader took " << text;
    return "";
}

// Level and text of every console entry, one string each ("E [UBridge] ...", "D [UBridge] ...").
std::vector<std::string> Logged(const Platform::CapturingConsole& console) {
    std::vector<std::string> out;
    for (const auto& e : console.Entries()) {
        // A level other than Error or Log shows as "?", so an unexpected one breaks the
        // comparison.
        out.push_back((e.Level == LogLevel::Error ? "E " : e.Level == LogLevel::Log ? "D " : "? ") + e.Text);
    }
    return out;
}

// The word inside the pack is "inner" and the outer one "lantern", so a result shows whether its
// pack came from this content.
constexpr const char* kContent = R"({"topicId":12,"word":"lantern","wordPack":{"word":{"topicId":12,"word":"inner"}}})";
// The pack of kContent as the writer gives it: topicId and word as set there, the rest at their
// defaults.
constexpr const char* kPackOfContent =
    R"({"word":{"topicId":12,"word":"inner","accentUs":"","accentUk":"","audioUs":"","audioUk":"","wordType":0},)"
    R"("means":[],"sentences":[],"tips":[],"phrases":[],"variants":[],"derivations":[],"tvInfo":null,"similars":[],)"
    R"("synonyms":[],"antonyms":[],"enMeans":[],"examTags":[],"wordRoot":null,"chunk":null,)"
    R"("synonymReplacement":null})";
// What the empty object {} reads as; topicId 0 and an empty word tell it from kPackOfContent.
constexpr const char* kDefaultPack =
    R"({"word":{"topicId":0,"word":"","accentUs":"","accentUk":"","audioUs":"","audioUk":"","wordType":0},)"
    R"("means":[],"sentences":[],"tips":[],"phrases":[],"variants":[],"derivations":[],"tvInfo":null,"similars":[],)"
    R"("synonyms":[],"antonyms":[],"enMeans":[],"examTags":[],"wordRoot":null,"chunk":null,)"
    R"("synonymReplacement":null})";

// The overload for an optional passes on a null pointer, so both calls log the same line.
TEST(ResourceConvert, a_null_item_gives_no_tree) {
    Platform::CapturingConsole console;
    EXPECT_FALSE(ResourceConvert::ConvertToTopicResource(nullptr));
    EXPECT_FALSE(ResourceConvert::ConvertToTopicResource(std::optional<TopicResourceData>()));
    EXPECT_EQ(Logged(console), (std::vector<std::string>{"E [UBridge] [ResourceConvert] TopicResourceData is null",
                                                         "E [UBridge] [ResourceConvert] TopicResourceData is null"}));
}

TEST(ResourceConvert, converts_topic_items_and_logs_what_it_drops) {
    struct Case {
        const char* what;
        std::optional<std::string> content;
        std::optional<std::string> wordPack;
        bool tree;                    // a tree is returned
        std::optional<std::string> pack;  // its WordPack, written
        std::vector<std::string> lines;
    };
    // The value after the colon is missing, so the reader refuses this text both as content and as
    // a pack.
    const std::string malformed = R"({"word": )";
    // Seven cases lose the tree, six of them with the readable pack "{}" to show that a good pack
    // cannot save the conversion. The other seven keep the tree: an absent or empty pack text is
    // silent, "{}" replaces the pack with defaults, and a null or refused one logs an error and
    // leaves the content's pack as it was.
    const Case cases[] = {
        {"absent content; the pack is not looked at", std::nullopt, malformed, false, std::nullopt,
         {"E [UBridge] [ResourceConvert] TopicResourceData.Content is null or empty for topicId=12"}},
        {"empty content", "", "{}", false, std::nullopt,
         {"E [UBridge] [ResourceConvert] TopicResourceData.Content is null or empty for topicId=12"}},
        {"content that is JSON null", "null", "{}", false, std::nullopt,
         {"E [UBridge] [ResourceConvert] Failed to deserialize Content for topicId=12"}},
        {"content of white space alone", " \n\t", "{}", false, std::nullopt,
         {"E [UBridge] [ResourceConvert] Failed to deserialize Content for topicId=12"}},
        {"malformed content", malformed, "{}", false, std::nullopt,
         {"E [UBridge] [ResourceConvert] JSON deserialization error for topicId=12: " +
          ReaderMessage<TopicResource>(malformed)}},
        {"content of the wrong kind", R"({"topicId":"12"})", "{}", false, std::nullopt,
         {"E [UBridge] [ResourceConvert] JSON deserialization error for topicId=12: " +
          ReaderMessage<TopicResource>(R"({"topicId":"12"})")}},
        {"content with something after it", "{} {}", "{}", false, std::nullopt,
         {"E [UBridge] [ResourceConvert] JSON deserialization error for topicId=12: " +
          ReaderMessage<TopicResource>("{} {}")}},
        {"absent pack keeps the content's pack", kContent, std::nullopt, true, kPackOfContent, {}},
        {"empty pack keeps the content's pack", kContent, "", true, kPackOfContent, {}},
        {"empty pack and no pack in the content", "{}", "", true, std::nullopt, {}},
        {"an empty pack object replaces the content's pack", kContent, "{}", true, kDefaultPack,
         {"D [UBridge] [ResourceConvert] Successfully set WordPack for topicId=12"}},
        {"a pack that is JSON null", kContent, "null", true, kPackOfContent,
         {"E [UBridge] [ResourceConvert] WordPack deserialization returned null for topicId=12"}},
        {"a malformed pack", kContent, malformed, true, kPackOfContent,
         {"E [UBridge] [ResourceConvert] Failed to deserialize WordPack for topicId=12: " +
          ReaderMessage<WordPackModel>(malformed)}},
        {"a pack of the wrong kind", "{}", "[]", true, std::nullopt,
         {"E [UBridge] [ResourceConvert] Failed to deserialize WordPack for topicId=12: " +
          ReaderMessage<WordPackModel>("[]")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new console for each case keeps the lines of earlier cases out of the comparison.
        Platform::CapturingConsole console;
        TopicResourceData data;
        data.BookId = 3;
        data.TopicId = 12;
        data.Content = c.content;
        data.WordPack = c.wordPack;
        auto tree = ResourceConvert::ConvertToTopicResource(data);
        ASSERT_EQ(tree.has_value(), c.tree);
        if (tree) {
            EXPECT_EQ(tree->WordPack ? Write(*tree->WordPack) : "null", c.pack.value_or("null"));
        }
        EXPECT_EQ(Logged(console), c.lines);
    }
}

TEST(ResourceConvert, a_server_item_converts_to_its_whole_tree) {
    // Content and wordPack are JSON held as strings within JSON, so they are decoded twice: their
    // escapes by this read, their fields by the conversion. The id 5000000001 does not fit in 32
    // bits, which shows that the wide ids survive.
    auto items = Read<std::vector<TopicResourceData>>(
        R"([{"bookId":3,"topicId":12,"content":"{\"topicId\":12,\"resource\":{\"means\":[{\"id\":5000000001}]}}",)"
        R"("wordPack":"{\"word\":{\"topicId\":12,\"word\":\"lantern\"},\"examTags\":[4]}"}])");
    Platform::CapturingConsole console;
    auto tree = ResourceConvert::ConvertToTopicResource(items.at(0));
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->TopicId, 12);
    EXPECT_EQ(tree->Resource->Means->at(0).Id, 5000000001);
    EXPECT_EQ(tree->WordPack->Word->Word, "lantern");
    EXPECT_EQ(tree->WordPack->ExamTags, std::vector<int32_t>{4});
}

TEST(ResourceConvert, null_list_elements_in_the_content_keep_the_tree) {
    TopicResourceData data;
    data.TopicId = 12;
    // Nulls stand among good elements in three kinds of container: a list of records, a list of
    // strings and a map.
    data.Content = R"({"topicId":12,"modes":[null,{"mode":5}],"resource":{"synonyms":["lamp",null],)"
                   R"("examSearch":{"meanExamMap":{"123":null}}}})";
    data.WordPack = R"({"synonyms":[null],"sentences":[null,{"id":3}]})";
    Platform::CapturingConsole console;
    auto tree = ResourceConvert::ConvertToTopicResource(data);
    ASSERT_TRUE(tree);
    // The null mode is dropped, and the one kept has its unset lists written as empty.
    EXPECT_EQ(Write(tree->Modes), R"([{"mode":5,"meanIds":[],"senIds":[],"explainIds":[],"aiPhraseIds":[]}])");
    // Unlike the list of records, a list of strings keeps its null element.
    EXPECT_EQ(Write(tree->Resource->Synonyms), R"(["lamp",null])");
    EXPECT_EQ(Write(tree->Resource->ExamSearch->MeanExamMap), "{}");
    EXPECT_EQ(Write(tree->WordPack->Synonyms), "[null]");
    // Two elements went in and the null one is dropped, so id 3 is found at index 0.
    ASSERT_EQ(tree->WordPack->Sentences->size(), 1u);
    EXPECT_EQ(tree->WordPack->Sentences->at(0).Id, 3);
    EXPECT_EQ(Logged(console), std::vector<std::string>{
                                   "D [UBridge] [ResourceConvert] Successfully set WordPack for topicId=12"});
}

TEST(ResourceConvert, an_absent_word_root_reply_converts_to_nothing_silently) {
    Platform::CapturingConsole console;
    EXPECT_FALSE(ResourceConvert::ConvertToWordRootRsp(nullptr));
    EXPECT_FALSE(ResourceConvert::ConvertToWordRootRsp(std::optional<WordRootRawRsp>()));
    // Unlike a null topic item, an absent reply leaves no console line.
    EXPECT_TRUE(console.Entries().empty());
}

TEST(ResourceConvert, skips_word_packs_it_cannot_read_and_keeps_the_order_of_the_rest) {
    const std::string malformed = "{\"word\":";
    // Of seven elements only 8 and 12 hold a readable pack. The others are null, empty, JSON null,
    // cut short and absent. The pack of 12 has blanks around its object, which the reader accepts.
    WordRootRawRsp raw = Read<WordRootRawRsp>(
        R"({"wordPackList":[null,{"topicId":7,"wordPack":""},{"topicId":8,"wordPack":"{\"word\":{\"topicId\":8}}"},)"
        R"({"topicId":9,"wordPack":"null"},{"topicId":10,"wordPack":"{\"word\":"},{"topicId":11,"wordPack":null},)"
        R"({"topicId":12,"wordPack":" {\"examTags\":[1]} "}]})");
    Platform::CapturingConsole console;
    auto rsp = ResourceConvert::ConvertToWordRootRsp(raw);
    ASSERT_TRUE(rsp);
    // The raw reply has no roots, and that stays absent although the pack list is always made.
    EXPECT_FALSE(rsp->Roots);
    ASSERT_TRUE(rsp->WordPackList);
    ASSERT_EQ(rsp->WordPackList->size(), 2u);
    EXPECT_EQ(rsp->WordPackList->at(0).Word->TopicId, 8);
    EXPECT_EQ(rsp->WordPackList->at(1).ExamTags, std::vector<int32_t>{1});
    // The lines follow the order of the input. The null element has no id to print, so its line
    // ends after the equals sign.
    EXPECT_EQ(Logged(console),
              (std::vector<std::string>{
                  "E [UBridge] [ResourceConvert] Skip null or empty WordPackItemRaw for topicId=",
                  "E [UBridge] [ResourceConvert] Skip null or empty WordPackItemRaw for topicId=7",
                  "E [UBridge] [ResourceConvert] Failed to deserialize WordPack for topicId=9",
                  "E [UBridge] [ResourceConvert] JSON deserialization error for topicId=10: " +
                      ReaderMessage<WordPackModel>(malformed),
                  "E [UBridge] [ResourceConvert] Skip null or empty WordPackItemRaw for topicId=11",
                  "D [UBridge] [ResourceConvert] Converted WordRootRawRsp: 0 roots, 2 wordPacks",
              }));
}

TEST(ResourceConvert, a_reply_without_packs_gives_an_empty_list) {
    Platform::CapturingConsole console;
    // This reply lacks wordPackList altogether, and the result still has a list.
    auto rsp = ResourceConvert::ConvertToWordRootRsp(Read<WordRootRawRsp>(R"({"roots":[]})"));
    ASSERT_TRUE(rsp && rsp->WordPackList);
    EXPECT_TRUE(rsp->WordPackList->empty());
    ASSERT_TRUE(rsp->Roots);
    EXPECT_EQ(Logged(console),
              std::vector<std::string>{"D [UBridge] [ResourceConvert] Converted WordRootRawRsp: 0 roots, 0 wordPacks"});
}

TEST(ResourceConvert, the_converted_reply_shares_the_raw_roots_list) {
    WordRootRawRsp raw = Read<WordRootRawRsp>(
        R"({"roots":[{"rootId":301,"rootEn":"a-","rootType":1,"topicIds":[12]},{"rootId":302}],"wordPackList":[]})");
    Platform::CapturingConsole console;
    auto rsp = ResourceConvert::ConvertToWordRootRsp(raw);
    ASSERT_TRUE(rsp && rsp->Roots);
    EXPECT_EQ(rsp->Roots, raw.Roots);
    // A change and an addition made through the result must show in the raw reply: two roots and
    // one more give 3. A copied list would still hold 2 and "a-".
    rsp->Roots->at(0).RootEn = "ab-";
    rsp->Roots->push_back(RootItem{});
    EXPECT_EQ(raw.Roots->at(0).RootEn, "ab-");
    EXPECT_EQ(raw.Roots->size(), 3u);
    // The line was logged during the conversion, before the third root was added, hence 2 roots.
    EXPECT_EQ(Logged(console),
              std::vector<std::string>{"D [UBridge] [ResourceConvert] Converted WordRootRawRsp: 2 roots, 0 wordPacks"});
}

}  // namespace
}  // namespace Quovina::App::UBridge::utils
