/*
 * Compares the event's text character by character, because the order of the extras and the form
 * of the numbers are part of what is sent. Most of the tests build an event from a prepared review
 * game, change its extras and read the text back; the last one follows the text through
 * Helper::Report to the recorded reports.
 */
#include "study/QvnEvent.h"

#include <gtest/gtest.h>

#include <limits>

#include "study/Helper.h"
#include "study/StudyTestSupport.h"

namespace Quovina::App::Study {
namespace {

using Testing::GameSetup;
using UBridge::GameType;

class QvnEventTest : public Testing::StudyTest {
protected:
    // The editor flag is static and outlives the fixture, so it is reset here even when a test
    // stops after switching it on.
    void TearDown() override {
        Platform::Engine::Application::SetEditor(false);
        StudyTest::TearDown();
    }

    // Replaces the setup's words with ids 1 to 20, the source of GroupWordsCount 20 below. The
    // result refers to the manager's own game, not to a copy.
    const UBridge::WordGameModel& PrepareReviewGame() {
        GameSetup setup;
        setup.GameType = GameType::Review;
        setup.Words.clear();
        for (int32_t id = 1; id <= 20; ++id) setup.Words.push_back(id);
        Prepare(setup);
        return *manager->GameInfo;
    }
};

TEST_F(QvnEventTest, AWordPageEventCarriesTheGamesContextThenItsOwnExtras) {
    const UBridge::WordGameModel& game = PrepareReviewGame();
    QvnEvent event("WikiView", *manager->SettingManager, game);
    event.SetExtraKeyValue("topic_id", 42);
    // The extras are a string inside the outer JSON, hence the escaped quotes. The log time can be
    // matched exactly because it comes from the test's clock.
    EXPECT_EQ(event.ToJson(),
              R"({"stat_group":"main-study","event_id":"WikiView",)"
              R"("extra_info":"{\"mode_type\":300,\"sub_mode_type\":1,\"plan_type\":\"ReviewLearning\",)"
              R"(\"DailyPlanGroupCounts\":4,\"CurrGroupNums\":3,\"GroupWordsCount\":20,\"GroupHeartsCount\":5,)"
              R"(\"topic_id\":42}","log_time":1767225600000,"product_id":"qvn_app_unity"})");
}

TEST_F(QvnEventTest, AnExistingExtraKeepsItsPlaceAndANewOneGoesLast) {
    const UBridge::WordGameModel& game = PrepareReviewGame();
    QvnEvent event("choose_in_recite_click", *manager->SettingManager, game);
    event.SetStatGroup("study-detail-common");
    // A float keeps its fraction in the text: 1.0, not 1.
    event.SetExtraKeyValue("is_right", 1.0f);
    event.SetExtraKeyValue("mode_type", "replaced");
    EXPECT_EQ(event.statGroup, "study-detail-common");
    EXPECT_EQ(event.extraInfo,
              R"({"mode_type":"replaced","sub_mode_type":1,"plan_type":"ReviewLearning","DailyPlanGroupCounts":4,)"
              R"("CurrGroupNums":3,"GroupWordsCount":20,"GroupHeartsCount":5,"is_right":1.0})");
    // Seven starting extras plus is_right; replacing mode_type adds none, even though its value
    // changes from a number to a string.
    EXPECT_EQ(event.extraMap.size(), 8u);
}

TEST_F(QvnEventTest, AValueWithoutAJsonFormIsRefusedAndLeavesTheEventAsItWas) {
    const UBridge::WordGameModel& game = PrepareReviewGame();
    QvnEvent event("choose_in_recite_click", *manager->SettingManager, game);
    event.SetExtraKeyValue("is_right", 0.5f);
    const std::string text = event.extraInfo;
    const size_t size = event.extraMap.size();
    // The two keys take the two ways back: is_right exists and gets its old value again, new_key
    // was appended and is taken off.
    for (const char* key : {"is_right", "new_key"}) {
        SCOPED_TRACE(key);
        EXPECT_THROW(event.SetExtraKeyValue(key, std::numeric_limits<float>::quiet_NaN()), Platform::Json::JsonException);
        EXPECT_THROW(event.SetExtraKeyValue(key, std::numeric_limits<double>::infinity()), Platform::Json::JsonException);
        EXPECT_EQ(event.extraInfo, text);
        EXPECT_EQ(event.extraMap.size(), size);
    }
    // One more accepted change rewrites the text from the list. A refused value still hidden there
    // would show up now, which comparing the old text alone could not reveal. The expected text
    // drops the closing brace and appends the new pair.
    event.SetExtraKeyValue("topic_id", 7);
    EXPECT_EQ(event.extraInfo, text.substr(0, text.size() - 1) + R"(,"topic_id":7})") << "the old value was kept";
}

TEST_F(QvnEventTest, NamesThePlanOfEveryGameTypeAndTheNumberOfAnUnknownOne) {
    struct Case {
        int32_t gameType;
        const char* planType;
    };
    const Case kCases[] = {{1, R"("FirstTimeLearning")"},
                           {2, R"("FirstTimeSpelling")"},
                           {3, R"("ReviewLearning")"},
                           {7, R"("7")"},
                           {0, R"("0")"}};
    Prepare({});
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.gameType);
        // A copy, so that changing the type leaves the manager's game alone.
        UBridge::WordGameModel game = *manager->GameInfo;
        game.GameType = static_cast<GameType>(c.gameType);
        QvnEvent event("begin-group-plan", *manager->SettingManager, game);
        // The closing comma is always there, since plan_type is followed by other extras.
        EXPECT_NE(event.extraInfo.find(std::string(R"("plan_type":)") + c.planType + ","), std::string::npos)
            << event.extraInfo;
    }
}

TEST_F(QvnEventTest, ReportSendsTheEventTextOutsideTheEditorOnly) {
    const UBridge::WordGameModel& game = PrepareReviewGame();
    QvnEvent event("HaveRestClick", *manager->SettingManager, game);
    Platform::Engine::Application::SetEditor(true);
    Helper::Report(event);
    EXPECT_TRUE(reports->sent.empty());
    Platform::Engine::Application::SetEditor(false);
    Helper::Report(event);
    // Comparing the whole list also shows that the report made in the editor was dropped, not sent
    // later.
    EXPECT_EQ(reports->sent, std::vector<std::string>{event.ToJson()});
}

}  // namespace
}  // namespace Quovina::App::Study
