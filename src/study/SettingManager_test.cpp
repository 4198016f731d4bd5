/*
 * Checks the setting manager against a fake host: construction, queries, cancel, mode change and
 * save. A test fills a GameSetup, gets the manager from Prepare, opens the run with Start where it
 * needs one, edits items and then looks at the committed maps, the host's call list, the recorded
 * states or the console. The fake host answers at once, so an operation has ended when its call
 * returns. HeldCommitsHost keeps commits open instead, which lets tests overlap operations or
 * replace managers midway. States and SettingsChanged are recorded only after Watch.
 */
#include "study/SettingManager.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/base/TypeName.h"
#include "study/GameState.h"
#include "study/LoadingState.h"
#include "study/QuestionUtility.h"
#include "study/QuizState.h"
#include "study/StudyTestSupport.h"

namespace Quovina::App::Study {
namespace {

using Testing::GameSetup;
using UBridge::GameType;
using Ints = std::vector<int32_t>;

// Adds recorders for state changes and SettingsChanged to the shared study fixture, plus shortcuts
// for fetching an item and the last synced snapshot.
class SettingManagerTest : public Testing::StudyTest {
protected:
    // The kinds of the states the run went through, in order.
    std::vector<std::string> StatesSeen() const {
        std::vector<std::string> names;
        for (const auto& state : states) {
            if (dynamic_cast<const QuizState*>(state.get())) names.push_back("Quiz");
            else if (dynamic_cast<const LoadingState*>(state.get())) names.push_back("Loading");
            else names.push_back("other");
        }
        return names;
    }
    // Tests call this after Start, so the states of starting the run stay out of the record. A
    // second call on the same manager would count each event twice unless the handlers are cleared
    // first.
    void Watch() {
        manager->StateChanged.Add([this](std::shared_ptr<IState> state) { states.push_back(std::move(state)); });
        manager->SettingsChanged.Add([this] { ++settingsChanged; });
    }
    template <class TItem>
    std::shared_ptr<TItem> Item(SettingItemType type) {
        std::shared_ptr<TItem> item;
        EXPECT_TRUE(manager->SettingManager->TryGetSettingData(type, item));
        return item;
    }
    GameState LastSnapshot() const {
        EXPECT_FALSE(host->syncedStates.empty());
        // Needs an earlier SyncState; a synced entry without a state is read as an empty object.
        return Platform::Json::Read<GameState>(host->syncedStates.back().State.value_or("{}"));
    }

    std::vector<std::shared_ptr<IState>> states;
    int settingsChanged = 0;
};

// Covers the choice of the starting mode: the stored one when it is offered, else the game's first
// supported mode, else Picture.
TEST_F(SettingManagerTest, TakesTheStoredModeOnlyWhenTheGameOffersIt) {
    struct Case {
        const char* name;
        Ints modes;
        std::optional<std::string> stored;
        std::vector<ModeType> supported;
        ModeType current;
    };
    using M = ModeType;
    // 1 is Deep, 2 Context and 3 Rhythm; 4 and 13 aren't defined. In the row with {4, 13, 1} the
    // stored "4" was dropped from the list as well, so Deep is current.
    const Case kCases[] = {
        {"stored and offered", {1, 3}, "3", {M::Deep, M::Rhythm}, M::Rhythm},
        {"stored with blanks", {1, 3}, " 3 ", {M::Deep, M::Rhythm}, M::Rhythm},
        {"stored but not offered", {1, 3}, "2", {M::Deep, M::Rhythm}, M::Deep},
        {"unreadable", {1, 3}, "x", {M::Deep, M::Rhythm}, M::Deep},
        {"absent", {3, 1}, {}, {M::Rhythm, M::Deep}, M::Rhythm},
        {"no modes", {}, "1", {}, M::Picture},
        {"undefined values dropped", {4, 13, 1}, "4", {M::Deep}, M::Deep},
        {"duplicates kept", {2, 2}, {}, {M::Context, M::Context}, M::Context},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        GameSetup setup;
        setup.Modes = c.modes;
        if (c.stored) setup.Settings["mode"] = *c.stored;
        SettingManager& settings = Prepare(setup);
        EXPECT_EQ(settings.SupportedModes(), c.supported);
        EXPECT_EQ(settings.CurrentMode(), c.current);
    }
}

TEST_F(SettingManagerTest, LogsItsModesWhenCreated) {
    GameSetup setup;
    // No mode is stored, so the first entry is current, and the log lists the modes in the game's
    // order rather than by number.
    setup.Modes = {1, 0};
    Prepare(setup);
    EXPECT_TRUE(console.Contains(
        "[com.quovina.app.study]SettingManager is created: currentMode is: Deep, supportedModes: Deep,Picture"));
}

TEST_F(SettingManagerTest, RefusesAGameWithoutModeListOrWithTheUnknownMode) {
    manager->GameInfo = Testing::MakeGame({});
    manager->GameInfo->ModeList.reset();
    EXPECT_THROW(SettingManager(*manager, {}), Platform::ArgumentNullException);

    // 10000 is the defined Unknown value, so unlike 4 or 13 it isn't dropped by the filter, and
    // construction is refused.
    manager->GameInfo->ModeList = Ints{1, 10000};
    try {
        SettingManager settings(*manager, {});
        FAIL() << "created";
    } catch (const Platform::ArgumentException& e) {
        EXPECT_STREQ(e.what(), "Mode is not supported");
    }
}

TEST_F(SettingManagerTest, WithoutAnyModeOnlyTheModeFreeQueriesAnswer) {
    GameSetup setup;
    setup.Modes = {};
    setup.Settings = {{"game_style", "lite"}};
    SettingManager& settings = Prepare(setup);
    EXPECT_FALSE(settings.IsDeepMode());
    EXPECT_TRUE(settings.IsLiteGame());
    // The current mode falls back to Picture, yet no builder exists for it, so item lookups throw
    // instead of giving the usual fallback true.
    EXPECT_THROW(settings.GetImageValue(), Platform::KeyNotFoundException);
    EXPECT_THROW(settings.GetAllModeItems(ModeType::Picture), Platform::KeyNotFoundException);
}

TEST_F(SettingManagerTest, KeepsAnUnreadableReviewListAtItsDefault) {
    GameSetup setup;
    // A review game is used because a learning game shows no review item in Deep, and GetReviews
    // would give an empty list.
    setup.GameType = GameType::Review;
    // One bad part discards the whole list: keeping the readable 0 would give {0}, while the
    // default gives {0, 1}.
    setup.Settings = {{"reviews", "0#x"}};
    SettingManager& settings = Prepare(setup);
    EXPECT_EQ(settings.GetReviews(), (Ints{0, 1}));
}

TEST_F(SettingManagerTest, CreatesTheSpellingItemsOnlyInTheCardSpellGroup) {
    struct Case {
        std::optional<std::string> group;
        bool created;
        int32_t correction;
    };
    // Groups "1" and "2" create the item and "3" doesn't, the same as no group at all. Only "2"
    // starts with method 1.
    const Case kCases[] = {{{}, false, 0}, {"3", false, 0}, {"1", true, 0}, {"2", true, 1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.group.value_or("none"));
        GameSetup setup;
        setup.GameType = GameType::Review;
        setup.CardSpellQuestion = c.group;
        SettingManager& settings = Prepare(setup);
        std::shared_ptr<SpellCorrectionMethodSettingItem> correction;
        EXPECT_EQ(settings.TryGetSettingData(SettingItemType::SpellCorrectionMethodSettingItem, correction), c.created);
        if (correction) {
            EXPECT_EQ(correction->Value(), SettingValue(c.correction));
        }
    }
}

TEST_F(SettingManagerTest, AnswersQueriesFromTheCurrentModesItems) {
    using M = ModeType;
    constexpr GameType L = GameType::NewLearning, S = GameType::NewLearnSpelling, R = GameType::Review;
    // Expected results in the order the queries are checked below; the table rows rely on this
    // order.
    struct Answers {
        bool listen;
        bool prevVersion;
        bool speak;
        int32_t cakeSpell;
        Ints reviews;
        bool spell;
        bool image;
        int32_t option;
        bool streak;
    };
    struct Case {
        const char* name;
        ModeType mode;
        GameType game;
        SettingsMap settings;
        std::optional<std::string> cardSpell;
        Answers answers;
    };
    // Keys with a number in front hold a value apart from the plain key. The two differ, as in
    // "option" 0 against "6.option" 1, so a query that reads the wrong key gives a wrong answer.
    const SettingsMap stored = {{"convenientToListen", "False"}, {"3.usePrevVersion", "True"},
                                {"10.convenientToSpeak", "False"}, {"10.spellType", "0"},
                                {"reviews", "1"}, {"10.reviews", "0"},
                                {"learningSpell", "False"}, {"image", "1"},
                                {"option", "0"}, {"6.option", "1"},
                                {"streakChallenge", "False"}};
    // With the stored map, an answer that doesn't follow it is the fallback for an item the mode
    // doesn't show. Cake, for example, gives image true and option 1 although Deep reads false and
    // 0 from the same map, and a learning game gives an empty review list. In MinorJapanese the
    // option comes from "6.option" when stored and is 0 otherwise, unlike the 1 in Deep.
    const Case kCases[] = {
        {"deep defaults", M::Deep, L, {}, {}, {true, false, false, 1, {}, true, true, 1, true}},
        {"deep stored", M::Deep, L, stored, {}, {false, false, false, 1, {}, false, false, 0, false}},
        {"deep review", M::Deep, R, stored, {}, {false, false, false, 1, {1}, false, false, 0, false}},
        {"deep spelling in group", M::Deep, S, {}, "1", {false, false, false, 1, {}, true, true, 1, true}},
        {"picture has no listen item", M::Picture, L, {}, {}, {false, false, false, 1, {}, true, true, 1, true}},
        {"rhythm previous version", M::Rhythm, L, stored, {}, {false, true, false, 1, {}, false, false, 0, false}},
        {"rhythm review shows no previous version", M::Rhythm, R, stored, {},
         {false, false, false, 1, {1}, false, false, 0, false}},
        {"context listen", M::Context, S, {}, {}, {true, false, false, 1, {}, true, true, 1, true}},
        {"japanese option", M::MinorJapanese, L, stored, {}, {false, false, false, 1, {}, false, false, 1, false}},
        {"japanese option default", M::MinorJapanese, R, {}, {}, {false, false, false, 1, {0, 1}, false, true, 0, true}},
        {"cake learning", M::Cake, L, stored, {}, {false, false, false, 0, {}, false, true, 1, false}},
        {"cake learning defaults", M::Cake, L, {}, {}, {false, false, true, 1, {}, true, true, 1, true}},
        {"cake review reads its own list", M::Cake, R, stored, {}, {false, false, false, 0, {0}, false, true, 1, false}},
        {"cake japanese", M::CakeJapanese, R, stored, {}, {false, false, false, 1, {}, false, true, 1, false}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        GameSetup setup;
        setup.GameType = c.game;
        // The game offers the tested mode alone, so it becomes current without a stored "mode".
        setup.Modes = {static_cast<int32_t>(c.mode)};
        setup.Settings = c.settings;
        setup.CardSpellQuestion = c.cardSpell;
        SettingManager& settings = Prepare(setup);
        EXPECT_EQ(settings.IsDeepMode(), c.mode == M::Deep);
        EXPECT_EQ(settings.IsCurrentConvenientToListen(), c.answers.listen);
        EXPECT_EQ(settings.IsCurrentRhythmUsePrevVersion(), c.answers.prevVersion);
        EXPECT_EQ(settings.IsCurrentConvenientToSpeak(), c.answers.speak);
        EXPECT_EQ(settings.GetCakeSpellType(), c.answers.cakeSpell);
        EXPECT_EQ(settings.GetReviews(), c.answers.reviews);
        EXPECT_EQ(settings.IsCurrentSpellEnabled(), c.answers.spell);
        EXPECT_EQ(settings.GetImageValue(), c.answers.image);
        EXPECT_EQ(settings.GetOptionValue(), c.answers.option);
        EXPECT_EQ(settings.IsStreakChallengeActive(), c.answers.streak);
    }
}

TEST_F(SettingManagerTest, QueriesReadPendingEdits) {
    SettingManager& settings = Prepare({});
    std::shared_ptr<ConvenientToListenSettingItem> listen;
    ASSERT_TRUE(settings.TryGetSettingData(SettingItemType::ConvenientToListenSettingItem, listen));
    listen->ChangeValue(false);
    EXPECT_FALSE(settings.IsCurrentConvenientToListen());

    // The kind matches but the class doesn't, so the lookup goes on to the end, returns false and
    // resets the pointer.
    std::shared_ptr<ImageSettingItem> wrongClass;
    EXPECT_FALSE(settings.TryGetSettingData(SettingItemType::ConvenientToListenSettingItem, wrongClass));
    EXPECT_FALSE(wrongClass);
}

TEST_F(SettingManagerTest, LiteGameNeedsTheExactText) {
    struct Case {
        std::optional<std::string> style;
        bool lite;
    };
    // Case and surrounding blanks count here, unlike the stored mode, where " 3 " is read as 3.
    const Case kCases[] = {{"lite", true}, {"Lite", false}, {" lite", false}, {{}, false}};
    for (const Case& c : kCases) {
        GameSetup setup;
        if (c.style) setup.Settings["game_style"] = *c.style;
        EXPECT_EQ(Prepare(setup).IsLiteGame(), c.lite) << c.style.value_or("absent");
    }
}

TEST_F(SettingManagerTest, CancelDropsThePendingEditsOfEveryMode) {
    GameSetup setup;
    // Two modes are needed to show that cancel reaches a mode other than the current Deep.
    setup.Modes = {1, 10};
    SettingManager& settings = Prepare(setup);
    auto deepCollapsed = settings.GetQuizSettingItems(ModeType::Deep).back();
    auto cakeAccent = settings.GetQuizSettingItems(ModeType::Cake).back();
    auto sound = settings.GetOtherSettingItems(ModeType::Cake).front();
    deepCollapsed->ChangeValue(true);
    cakeAccent->ChangeValue(1);
    sound->ChangeValue(false);
    settings.CancelAllSettingItems();
    EXPECT_EQ(deepCollapsed->Value(), SettingValue(false));
    EXPECT_EQ(cakeAccent->Value(), SettingValue(0));
    EXPECT_EQ(sound->Value(), SettingValue(true));
}


// Entries that don't belong to the setting items under test. Finding them in a commit shows that
// the host's map went back whole.
const SettingsMap kForeign = {{"foreign_key", "kept"}, {"game_style", "full"}};

TEST_F(SettingManagerTest, ChangeModeCommitsTheWholeMapThenSwitchesTheRunOver) {
    GameSetup setup;
    setup.Modes = {1, 2};
    setup.Settings = kForeign;
    setup.Settings["2.videoSpeed"] = "1";
    SettingManager& settings = Prepare(setup);
    Context& context = Start();
    // The last of the three rounds of the new plan, so staying on it is valid and visible in the
    // check below.
    context.CurrentRound = 2;
    Watch();

    Platform::Task<void> change = settings.ChangeMode(ModeType::Context);
    ASSERT_TRUE(change.IsCompletedSuccessfully()) << Platform::MessageOf(change.Exception());

    ASSERT_EQ(host->committedSettings.size(), 1u);
    // Received entries keep their places, the items' new keys follow in item order, "mode" last.
    const SettingsMap expected = {{"foreign_key", "kept"}, {"game_style", "full"}, {"2.videoSpeed", "1"},
                                  {"convenientToListen", "True"}, {"learningSpell", "True"},
                                  {"option", "1"}, {"accent", "1"}, {"image", "True"},
                                  {"app_sound_effect", "enable"}, {"app_vibration_enable", "enable"},
                                  {"streakChallenge", "True"}, {"showPet", "True"}, {"mode", "2"}};
    EXPECT_EQ(host->committedSettings[0], expected);
    EXPECT_EQ(settings.Settings(), expected);
    EXPECT_EQ(settings.CurrentMode(), ModeType::Context);
    EXPECT_EQ(context.Questions, (std::vector<UBridge::QuestionType>{UBridge::QuestionType::TMSEN2CH,
                                                                     UBridge::QuestionType::TMWORD2CH,
                                                                     UBridge::QuestionType::TMAUD2WORD}));
    EXPECT_EQ(context.CurrentRound, 2) << "the round stays";
    EXPECT_EQ(StatesSeen(), (std::vector<std::string>{"Loading", "Quiz"}));
    // The commit comes first and the snapshot last, with the resource calls for mode 2 between
    // them.
    EXPECT_EQ(host->calls, (std::vector<std::string>{"SetGameSettings", "CheckResource 2", "PreloadResource 2",
                                                     "SyncState"}));
    EXPECT_EQ(host->preloaded[0], (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(LastSnapshot().Mode, 2);
    EXPECT_EQ(LastSnapshot().CurrentState, 1);
}

TEST_F(SettingManagerTest, ChangeModeToTheCurrentModeDoesNothing) {
    SettingManager& settings = Prepare({});
    Start();
    Watch();
    // Deep is already current and nothing is pending, so the call ends before it builds a commit
    // or touches the state.
    EXPECT_TRUE(settings.ChangeMode(ModeType::Deep).IsCompletedSuccessfully());
    EXPECT_TRUE(host->calls.empty());
    EXPECT_TRUE(states.empty());
}

TEST_F(SettingManagerTest, ChangeModeToAModeTheGameDoesNotOfferSendsNothing) {
    SettingManager& settings = Prepare({});
    Start();
    Platform::Task<void> change = settings.ChangeMode(ModeType::Cake);
    // ChangeMode is a coroutine, so the lookup's exception arrives in the task and not at the
    // call.
    ASSERT_TRUE(change.IsFaulted());
    EXPECT_NE(Platform::As<Platform::KeyNotFoundException>(change.Exception()), nullptr);
    EXPECT_TRUE(host->calls.empty());
    // The lookup fails ahead of the try block that logs errors.
    EXPECT_FALSE(console.Contains("Error occurred in SettingManager"));
}

TEST_F(SettingManagerTest, ARefusedModeChangeLeavesMapModeAndItemsAndDoesNotLeakIntoTheNextSave) {
    GameSetup setup;
    setup.Modes = {1, 3};
    setup.Settings = kForeign;
    SettingManager& settings = Prepare(setup);
    Start();
    Watch();
    auto prevVersion = std::dynamic_pointer_cast<RhythmUsePrevVersionSettingItem>(
        settings.GetQuizSettingItems(ModeType::Rhythm)[0]);
    // Left pending in the target mode, so the commit about to be refused carries this edit as well
    // as the new "mode".
    prevVersion->ChangeValue(true);
    const SettingsMap before = settings.Settings();

    host->settingsFailure = std::make_exception_ptr(UBridge::LogicException(100001, "refused"));
    Platform::Task<void> change = settings.ChangeMode(ModeType::Rhythm);
    ASSERT_TRUE(change.IsFaulted());
    const auto* refused = Platform::As<UBridge::LogicException>(change.Exception());
    ASSERT_NE(refused, nullptr) << "the host's own failure";
    EXPECT_EQ(refused->Code(), 100001);
    EXPECT_TRUE(console.Contains("[com.quovina.app.study]Error occurred in SettingManager.ChangeMode(): refused"));
    EXPECT_EQ(settings.Settings(), before);
    EXPECT_EQ(settings.CurrentMode(), ModeType::Deep);
    EXPECT_EQ(prevVersion->OriginValue(), SettingValue(false));
    EXPECT_TRUE(states.empty());

    host->settingsFailure = nullptr;
    // The save runs on the same manager and starts from its map; anything left behind by the
    // refused change would show up in this second commit.
    ASSERT_TRUE(settings.SaveSettings().IsCompletedSuccessfully());
    ASSERT_EQ(host->committedSettings.size(), 2u);
    EXPECT_FALSE(host->committedSettings[1].contains("mode")) << "the refused mode stays out";
    // Deep is still current, so the save writes Deep's items and the Rhythm edit isn't among them.
    EXPECT_FALSE(host->committedSettings[1].contains("3.usePrevVersion"));
    EXPECT_EQ(host->committedSettings[1].at("foreign_key"), "kept");
}

// Keeps every settings commit waiting until the test answers it.
class HeldCommitsHost : public Testing::FakeWordGame {
public:
    // Records the commit through the base class but drops the task it returns, and hands out a
    // task that stays open until Answer is called.
    Platform::Task<void> SetGameSettings(std::optional<UBridge::StringMap> settings) override {
        Platform::Task<void> recorded = FakeWordGame::SetGameSettings(std::move(settings));
        (void)recorded;
        waiting.emplace_back();
        return waiting.back().GetTask();
    }
    // Commits are counted from 0 in the order of arrival, and at() throws for one that hasn't
    // come. Answering resumes the waiting operation within the call, so its follow-up, including
    // the next commit in line, can be checked right after.
    void Answer(size_t commit, std::exception_ptr failure = nullptr) {
        if (failure) {
            waiting.at(commit).TrySetException(failure);
        } else {
            waiting.at(commit).TrySetResult();
        }
    }

private:
    // One entry per commit; an entry's index matches that of its map in committedSettings.
    std::vector<Platform::TaskCompletionSource<void>> waiting;
};

TEST_F(SettingManagerTest, OverlappingModeChangeAndSaveRunInTurnAndKeepEachOthersAcceptedWrites) {
    struct Case {
        const char* name;
        bool modeChangeFirst;
        bool refuseFirst;
        const char* secondMode;       // "mode" in the second commit
        const char* secondCollapsed;  // "1.deepImageCollapsed" there; null: absent
        ModeType finalMode;
    };
    // The second commit shows what the first operation left. A save takes Deep's items when
    // called, so it writes "1.deepImageCollapsed" even after the switch to Picture (mode 0). After
    // a refused save the mode change writes Picture's items on the old map, so that key is absent.
    const Case kCases[] = {
        {"mode change, then save", true, false, "0", "True", ModeType::Picture},
        {"save, then mode change", false, false, "0", "True", ModeType::Picture},
        {"refused mode change, then save", true, true, "1", "True", ModeType::Deep},
        {"refused save, then mode change", false, true, "0", nullptr, ModeType::Picture},
    };
    const auto refusal = std::make_exception_ptr(UBridge::LogicException(100001, "refused"));
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto held = std::make_shared<HeldCommitsHost>();
        HostServices::ScopedHostServices heldHost(held, reports);
        GameSetup setup;
        setup.Modes = {1, 0};
        // Stored up front so that "mode" is in a commit even when the change to Picture was
        // refused.
        setup.Settings = {{"mode", "1"}};
        SettingManager& settings = Prepare(setup);
        Start();
        Item<DeepImageCollapsedSettingItem>(SettingItemType::DeepImageCollapsedSettingItem)->ChangeValue(true);

        Platform::Task<void> change;
        Platform::Task<void> save;
        if (c.modeChangeFirst) {
            // Both calls are made before any answer, so the second one queues behind the first.
            change = settings.ChangeMode(ModeType::Picture);
            save = settings.SaveSettings();
        } else {
            save = settings.SaveSettings();
            change = settings.ChangeMode(ModeType::Picture);
        }
        EXPECT_EQ(held->committedSettings.size(), 1u) << "the second operation waits for the first";
        held->Answer(0, c.refuseFirst ? refusal : nullptr);
        // The answer, accepted or refused, ends the first operation and releases the second, which
        // sends its commit at once.
        ASSERT_EQ(held->committedSettings.size(), 2u);
        // A copy, since a third commit is added to committedSettings later and a reference into it
        // could dangle.
        const SettingsMap second = held->committedSettings[1];
        EXPECT_EQ(second.at("mode"), c.secondMode);
        if (c.secondCollapsed) {
            EXPECT_EQ(second.at("1.deepImageCollapsed"), c.secondCollapsed);
        } else {
            EXPECT_FALSE(second.contains("1.deepImageCollapsed")) << "the refused save leaks nothing";
        }
        held->Answer(1);

        const Platform::Task<void>& first = c.modeChangeFirst ? change : save;
        const Platform::Task<void>& later = c.modeChangeFirst ? save : change;
        EXPECT_EQ(first.IsFaulted(), c.refuseFirst);
        EXPECT_TRUE(later.IsCompletedSuccessfully()) << Platform::MessageOf(later.Exception());
        EXPECT_EQ(settings.CurrentMode(), c.finalMode);
        EXPECT_EQ(settings.Settings(), second) << "the map is the one the host accepted last";

        // With no new edits, a further save must repeat the second commit; a lost write from
        // either operation would show as a difference.
        Platform::Task<void> next = settings.SaveSettings();
        ASSERT_EQ(held->committedSettings.size(), 3u);
        EXPECT_EQ(held->committedSettings[2], second) << "the next commit carries both";
        held->Answer(2);
        EXPECT_TRUE(next.IsCompletedSuccessfully());
    }
}

// A new Prepare replaces the setting manager and Cleanup drops the study manager while the host
// still holds the commit.
TEST_F(SettingManagerTest, AModeChangeOrSaveOutlivesTheManagersItWasCalledOn) {
    struct Case {
        const char* name;
        std::function<Platform::Task<void>(SettingManager&)> operation;
    };
    const Case kCases[] = {
        {"mode change", [](SettingManager& s) { return s.ChangeMode(ModeType::Picture); }},
        {"save", [](SettingManager& s) { return s.SaveSettings(); }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto held = std::make_shared<HeldCommitsHost>();
        HostServices::ScopedHostServices heldHost(held, reports);
        // Taken again in each pass, since the pass before let go of its manager and called
        // Cleanup.
        manager = StudyManager::Instance();
        GameSetup setup;
        setup.Modes = {1, 0};
        Prepare(setup);
        Start();
        std::weak_ptr<SettingManager> settings = manager->SettingManager;

        // Stops at the commit the host is holding; what keeps the managers alive from here on is
        // the operation itself.
        Platform::Task<void> operation = c.operation(*manager->SettingManager);
        Prepare(setup);
        // The fixture's own reference has to go too, or it would keep the study manager alive past
        // Cleanup.
        manager.reset();
        StudyManager::Cleanup();
        ASSERT_FALSE(settings.expired());
        held->Answer(0);

        EXPECT_TRUE(operation.IsCompletedSuccessfully()) << Platform::MessageOf(operation.Exception());
        EXPECT_EQ(held->calls.back(), "SyncState") << "the run was saved";
        // The operation held the last reference and has ended, so the old setting manager is
        // destroyed by now.
        EXPECT_TRUE(settings.expired());
    }
}

TEST_F(SettingManagerTest, AModeChangeWritesTheNewModesOwnValuesBackUnderASharedKey) {
    GameSetup setup;
    // MinorGerman (14) and MinorFrance (7) both write "7.sentenceAccent", each from an item with a
    // value of its own.
    setup.Modes = {14, 7};
    setup.Settings = {{"7.sentenceAccent", "2"}};
    SettingManager& settings = Prepare(setup);
    Start();
    auto german = settings.GetOtherSettingItems(ModeType::MinorGerman)[3];
    german->ChangeValue(5);
    ASSERT_TRUE(settings.SaveSettings().IsCompletedSuccessfully());
    EXPECT_EQ(settings.Settings().at("7.sentenceAccent"), "5");

    ASSERT_TRUE(settings.ChangeMode(ModeType::MinorFrance).IsCompletedSuccessfully());
    // The French item still has the 2 it started with: saving German's 5 changed the map, not this
    // item. The mode change then writes 2 over it.
    EXPECT_EQ(host->committedSettings.back().at("7.sentenceAccent"), "2") << "the French item's own value";
    EXPECT_EQ(host->committedSettings.back().at("mode"), "7");
}

TEST_F(SettingManagerTest, AFailedResourceReloadLeavesTheRunLoadingInTheNewMode) {
    GameSetup setup;
    setup.Modes = {1, 0};
    SettingManager& settings = Prepare(setup);
    Start();
    Watch();
    // Makes the resource check fail, a step that comes after the host took the map.
    host->checkFailure = std::make_exception_ptr(UBridge::ApiException(1, "Timeout "));
    Platform::Task<void> change = settings.ChangeMode(ModeType::Picture);
    ASSERT_TRUE(change.IsFaulted());
    EXPECT_TRUE(console.Contains("[com.quovina.app.study]Error occurred in SettingManager.ChangeMode(): Timeout "));
    // Nothing is rolled back after acceptance: the mode and the map are new, and the run stays on
    // the loading state because the quiz state isn't reached.
    EXPECT_EQ(settings.CurrentMode(), ModeType::Picture);
    EXPECT_EQ(settings.Settings().at("mode"), "0") << "the host took the map";
    EXPECT_EQ(StatesSeen(), std::vector<std::string>{"Loading"});
}

TEST_F(SettingManagerTest, SaveSettingsFinishesRebuildsOrOnlyAnnouncesAsTheItemsSay) {
    constexpr GameType L = GameType::NewLearning, S = GameType::NewLearnSpelling, R = GameType::Review;
    // The three ways a successful save can end: SettingsChanged raised, a new quiz state, or the
    // run finished.
    enum Outcome { Announce, Rebuild, Finish };
    struct Case {
        const char* name;
        GameType game;
        int32_t round;
        SettingItemType item;
        SettingValue edit;
        std::string written;
        Outcome outcome;
        int32_t roundAfter;
        std::vector<std::string> calls;
    };
    const std::vector<std::string> announce = {"SetGameSettings", "SyncState"};
    const std::vector<std::string> finish = {"SetGameSettings", "SyncState", "SubmitGame"};
    // The same edit can end differently. Spelling off finishes a spelling game but not a learning
    // one. Reviews cut to {0} on round 1 finish the run and leave the round at 1. Cut to {1}
    // there, the plan has one round, so round 1 is clamped to 0; on round 0 the same edit rebuilds
    // the page.
    const Case kCases[] = {
        {"spelling off in a learning game", L, 0, SettingItemType::LearningSpellSettingItem, false, "False", Announce, 0,
         announce},
        {"spelling off in a spelling game", S, 0, SettingItemType::LearningSpellSettingItem, false, "False", Finish, 0,
         {"SetGameSettings", "EnableSpell false", "SyncState", "SubmitGame"}},
        {"listen changed on the last round", L, 2, SettingItemType::ConvenientToListenSettingItem, false, "False", Rebuild, 2,
         announce},
        {"listen changed on the first round", L, 0, SettingItemType::ConvenientToListenSettingItem, false, "False", Announce, 0,
         announce},
        {"reviews to meaning on round 1", R, 1, SettingItemType::ReviewSettingItem, std::vector<int32_t>{0}, "0", Finish, 1,
         finish},
        {"reviews to spelling on round 1", R, 1, SettingItemType::ReviewSettingItem, std::vector<int32_t>{1}, "1", Announce,
         0, announce},
        {"reviews to spelling on round 0", R, 0, SettingItemType::ReviewSettingItem, std::vector<int32_t>{1}, "1", Rebuild,
         0, announce},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        GameSetup setup;
        setup.GameType = c.game;
        setup.Settings = kForeign;
        SettingManager& settings = Prepare(setup);
        Context& context = Start();
        context.CurrentRound = c.round;
        // Start and the earlier cases have left their records, so they are cleared just before the
        // save.
        host->calls.clear();
        states.clear();
        settingsChanged = 0;
        Watch();
        std::shared_ptr<ISettingItem> item;
        ASSERT_TRUE(settings.TryGetSettingData(c.item, item));
        item->ChangeValue(c.edit);

        Platform::Task<void> save = settings.SaveSettings();
        ASSERT_TRUE(save.IsCompletedSuccessfully()) << Platform::MessageOf(save.Exception());
        EXPECT_EQ(host->calls, c.calls);
        EXPECT_EQ(host->committedSettings.back().at("foreign_key"), "kept");
        EXPECT_EQ(host->committedSettings.back().at(item->StoreKey()), c.written);
        EXPECT_EQ(item->OriginValue(), c.edit) << "saved";
        EXPECT_EQ(context.CurrentRound, c.roundAfter);
        EXPECT_EQ(StatesSeen(), c.outcome == Rebuild ? std::vector<std::string>{"Quiz"} : std::vector<std::string>{});
        EXPECT_EQ(settingsChanged, c.outcome == Announce ? 1 : 0);
        // Planning again from the saved values must give the plan the save stored in the context,
        // on the finish path too.
        EXPECT_EQ(context.Questions, QuestionUtility::GetQuestions(*manager, settings)) << "replanned";
        if (c.outcome == Finish) {
            EXPECT_TRUE(console.Contains("Study will finish now because of some setting condition"));
        }
        // The manager is shared by the cases, so handlers left in place would record the next case
        // twice.
        manager->StateChanged.Clear();
        manager->SettingsChanged.Clear();
    }
}

TEST_F(SettingManagerTest, ARefusedSaveLeavesTheMapThePlanAndThePendingEdits) {
    GameSetup setup;
    setup.Settings = kForeign;
    SettingManager& settings = Prepare(setup);
    Context& context = Start();
    Watch();
    auto listen = Item<ConvenientToListenSettingItem>(SettingItemType::ConvenientToListenSettingItem);
    listen->ChangeValue(false);
    const auto plan = context.Questions;
    host->settingsFailure = std::make_exception_ptr(UBridge::ApiException(300001, "system"));

    Platform::Task<void> save = settings.SaveSettings();
    ASSERT_TRUE(save.IsFaulted());
    EXPECT_NE(Platform::As<UBridge::ApiException>(save.Exception()), nullptr);
    EXPECT_TRUE(console.Contains("[com.quovina.app.study]Begin to call SaveSettings()"));
    EXPECT_TRUE(console.Contains("[com.quovina.app.study]Error occurred in SettingManager.SaveSettings(): system"));
    // Equal to the received map, so not even the defaults of the written items got in.
    EXPECT_EQ(settings.Settings(), kForeign);
    EXPECT_EQ(context.Questions, plan);
    EXPECT_EQ(listen->OriginValue(), SettingValue(true));
    EXPECT_EQ(listen->Value(), SettingValue(false)) << "the edit waits for another try or a cancel";
    EXPECT_EQ(settingsChanged, 0);
    EXPECT_TRUE(states.empty());
}

TEST_F(SettingManagerTest, ASaveThatLeavesNoRoundToPlanFailsAndKeepsTheRunsPlan) {
    struct Case {
        const char* name;
        ModeType mode;
        SettingValue reviews;
        const char* message;
    };
    // The first case has nothing to plan from an empty list; in the second, 5 isn't a review kind
    // and planning throws in Cake mode. Both fail after the host took the map.
    const Case kCases[] = {
        {"empty review list", ModeType::Deep, std::vector<int32_t>{}, "Question list is empty"},
        {"cake review outside the enumeration", ModeType::Cake, std::vector<int32_t>{0, 5}, "Invalid ReviewType in cake"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        GameSetup setup;
        setup.GameType = GameType::Review;
        setup.Modes = {static_cast<int32_t>(c.mode)};
        SettingManager& settings = Prepare(setup);
        Context& context = Start();
        const auto plan = context.Questions;
        auto reviews = Item<ReviewSettingItem>(SettingItemType::ReviewSettingItem);
        reviews->ChangeValue(c.reviews);
        Platform::Task<void> save = settings.SaveSettings();
        ASSERT_TRUE(save.IsFaulted());
        EXPECT_EQ(Platform::MessageOf(save.Exception()), c.message);
        EXPECT_TRUE(console.Contains(std::string("Error occurred in SettingManager.SaveSettings(): ") + c.message));
        EXPECT_EQ(context.Questions, plan);
        // Save on the items comes after the plan check, so the edit is still only pending.
        EXPECT_NE(reviews->OriginValue(), c.reviews) << "not saved";
    }
}

}  // namespace
}  // namespace Quovina::App::Study
