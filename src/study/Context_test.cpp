/*
 * Pins down how a study run moves from word to word and how it is saved. Some tests start a run
 * through the fixture, put marks on the current status by hand, as the game states would, and
 * drive the context with IsAllFinished, GoNext and GetProgress. Others fill a Context field by
 * field and call a method without a started run. The snapshot tests write a filled context to
 * JSON, read it back and compare. In the walks the order matters: the mark comes first, then the
 * finished check, then GoNext, which books the visit in the record and brings a fresh status.
 */
#include "study/Context.h"

#include <gtest/gtest.h>

#include "platform/base/Exception.h"
#include "platform/json/Json.h"
#include "study/GameState.h"
#include "study/Helper.h"
#include "study/StudyTestSupport.h"

namespace Quovina::App::Study {
namespace {

using Testing::GameSetup;
using UBridge::GameType;
using Q = UBridge::QuestionType;
using Ids = std::vector<int32_t>;

constexpr int32_t A = 1, B = 2, C = 3;

// A record with nothing but its id. The other fields keep their defaults: not removed, not
// skipped, all counts zero.
Record Rec(int32_t topicId) {
    Record record;
    record.TopicId = topicId;
    return record;
}

// What the states do to the word on screen before the user moves on.
enum class Mark { Correct, WrongThenCorrect, Skip, Remove };

// One row of a walk: the mark put on the current word, then what the context must look like
// afterwards. Each row starts from the state the previous one left, so changing a row can shift
// the expectations of the rows below it.
struct Step {
    Mark mark;
    // The context after the mark and, unless the run is over, GoNext.
    bool allFinished;
    int32_t current;
    // Ids still waiting in this round, without the current word. The front one comes up next.
    Ids window;
    // Newest first, and without the word now on screen: moving from C to A with {B, A} gives {C,
    // B}.
    Ids history;
    int32_t round;
};

class ContextTest : public Testing::StudyTest {
protected:
    // A review game with one round per entry of reviews, or a three-round learning game.
    Context& StartRun(Ids words, int rounds) {
        // The rounds argument cannot set an arbitrary plan. 1 selects the review setup, any other
        // value leaves the learning default, and the size check below catches a number that the
        // setup does not produce.
        GameSetup setup;
        setup.Words = std::move(words);
        if (rounds == 1) {
            setup.GameType = GameType::Review;
            setup.Settings = {{"reviews", "0"}};
        }
        Prepare(setup);
        Context& context = Start();
        EXPECT_EQ(static_cast<int>(context.Questions.size()), rounds);
        return context;
    }

    // Plays the rows in order on one context. A failed ASSERT returns from Walk alone, so the
    // calling test still runs its own checks after it.
    void Walk(Context& context, const std::vector<Step>& steps) {
        for (size_t i = 0; i < steps.size(); ++i) {
            const Step& step = steps[i];
            SCOPED_TRACE("step " + std::to_string(i));
            // Used for the marks only. GoNext puts a fresh status in place, so the checks after it
            // go through the context again.
            Status& current = *context.Current;
            switch (step.mark) {
                case Mark::Correct: current.IsFinished = true; break;
                // Answered in the end, but with a mistake on the way. Both flags together keep the
                // run open even if this was the last word of the last round.
                case Mark::WrongThenCorrect: current.IsFinished = current.ShouldRetry = true; break;
                case Mark::Skip:
                    // A skip lives in two places. The status tells how this visit ended, while the
                    // mark on the record stays until a later visit without a skip clears it.
                    current.IsSkipped = true;
                    context.FindRecord(current.TopicId)->IsSkipped = true;
                    break;
                case Mark::Remove:
                    // The record's flag has to be set as well, because it outlives the visit: the
                    // status is replaced by GoNext.
                    current.IsRemoved = true;
                    context.FindRecord(current.TopicId)->IsRemoved = true;
                    break;
            }
            // Asked before moving on, since GoNext has no word to go to once the run is over.
            ASSERT_EQ(context.IsAllFinished(), step.allFinished);
            if (!step.allFinished) context.GoNext();
            EXPECT_EQ(context.Current->TopicId, step.current);
            EXPECT_EQ(context.Window, step.window);
            EXPECT_EQ(context.History, step.history);
            EXPECT_EQ(context.CurrentRound, step.round);
            // Left out for the row that ends the run: GoNext was not called there, so the status
            // still carries its mark.
            if (!step.allFinished) {
            EXPECT_EQ(*context.Current, Status(step.current)) << "a fresh status per visit";
        }
        }
    }
};

TEST_F(ContextTest, CreatesARunOverTheWordsNotRemoved) {
    // Prepared for the manager and its settings only. The run comes from a direct CreateContext
    // call on the list made below.
    Prepare({});
    auto records = std::make_shared<RecordList>(RecordList{Rec(A), Rec(B), Rec(C)});
    (*records)[0].IsRemoved = true;
    Context context = Context::CreateContext(records, *manager, *manager->SettingManager, 7);
    EXPECT_EQ(context.Records, records) << "the list itself is kept";
    // A is removed, so B opens the run and C is the one word waiting.
    EXPECT_EQ(context.Current, Status(B));
    EXPECT_EQ(context.Window, Ids{C});
    EXPECT_EQ(context.Questions, (std::vector<Q>{Q::DMSEN2CH, Q::DMWORD2CH, Q::DMAUD2WORD}));
    EXPECT_EQ(context.Combo, 7);
    EXPECT_EQ(context.RedStar, 5);
    EXPECT_TRUE(context.History.empty());

    for (auto& record : *records) record.IsRemoved = true;
    // With every record removed there is no first word, so creation throws. The try block is there
    // to check the message, which EXPECT_THROW would not do.
    try {
        Context::CreateContext(records, *manager, *manager->SettingManager, 0);
        FAIL() << "created";
    } catch (const Platform::Exception& e) {
        EXPECT_STREQ(e.what(), "Has no words to learn");
    }
}

// A wrong answer sends A to the back: the window {B, C} becomes {C, A} once B is on screen. When C
// leaves for A, the history {B, A} gains C and loses A, which gives {C, B}.
TEST_F(ContextTest, AWordToRetryComesBackAfterTheWordsStillWaiting) {
    Context& context = StartRun({A, B, C}, 1);
    Walk(context, {
                      {Mark::WrongThenCorrect, false, B, {C, A}, {A}, 0},
                      {Mark::Correct, false, C, {A}, {B, A}, 0},
                      {Mark::Correct, false, A, {}, {C, B}, 0},
                      {Mark::Correct, true, A, {}, {C, B}, 0},
                  });
    // GoNext books a visit, and the row that ends the run does not call it. A therefore shows just
    // its first visit, the wrong one.
    EXPECT_EQ(context.FindRecord(A)->AttemptedTimes, 1) << "the last visit is booked by the state";
    EXPECT_EQ(context.FindRecord(A)->CorrectTimes, 0);
    EXPECT_EQ(context.FindRecord(B)->CorrectTimes, 1);
}

// B needs its retry when nothing else waits, so it follows itself with a fresh status. The history
// stays {A}, because a word that follows itself is not pushed.
TEST_F(ContextTest, TheLastWordOfARoundIsRetriedAtOnce) {
    Context& context = StartRun({A, B}, 1);
    Walk(context, {
                      {Mark::Correct, false, B, {}, {A}, 0},
                      {Mark::WrongThenCorrect, false, B, {}, {A}, 0},
                      {Mark::Correct, true, B, {}, {A}, 0},
                  });
    const Record& b = *context.FindRecord(B);
    EXPECT_EQ(b.AttemptedTimes, 1);
    EXPECT_EQ(b.CorrectTimes, 0);
    // The wrong visit counts as a visit of round 0 although it adds nothing to CorrectTimes. The
    // correct one after it is not booked yet.
    EXPECT_EQ(b.GetRoundTimes(0), 1);
}

// A skip finishes a word for its round just as an answer does. When C ends round 0, the next round
// is dealt from the records not removed, in list order: A on screen, C waiting. B is not asked
// again but stays in the history.
TEST_F(ContextTest, SkippedWordsComeBackNextRoundAndRemovedOnesNever) {
    Context& context = StartRun({A, B, C}, 3);
    Walk(context, {
                      {Mark::Skip, false, B, {C}, {A}, 0},
                      {Mark::Remove, false, C, {}, {B, A}, 0},
                      {Mark::Correct, false, A, {C}, {C, B}, 1},
                      {Mark::Correct, false, C, {}, {A, B}, 1},
                      {Mark::Skip, false, A, {C}, {C, B}, 2},
                      {Mark::Correct, false, C, {}, {A, B}, 2},
                      {Mark::Correct, true, C, {}, {A, B}, 2},
                  });
    const Record& a = *context.FindRecord(A);
    // A was skipped in round 0 and answered in rounds 1 and 2: three booked visits, two of them
    // correct, and the first answer cleared the mark.
    EXPECT_FALSE(a.IsSkipped) << "its last visit was not skipped";
    EXPECT_EQ(a.CorrectTimes, 2) << "the skipped visit does not count";
    EXPECT_EQ(a.AttemptedTimes, 3);
    EXPECT_EQ(a.RoundDoneTimesMap, (std::map<int32_t, int32_t>{{0, 1}, {1, 1}, {2, 1}}));
    // The visit during which B was removed is still booked, which gives its one attempt, though
    // not as a correct one.
    const Record& b = *context.FindRecord(B);
    EXPECT_TRUE(b.IsRemoved);
    EXPECT_EQ(b.AttemptedTimes, 1) << "never asked after its removal";
    EXPECT_EQ(b.CorrectTimes, 0);
    const Record& c = *context.FindRecord(C);
    // C was answered in round 0 and skipped in round 1. Its answer in round 2 ends the run without
    // GoNext, so it is not counted and the skip mark stays.
    EXPECT_TRUE(c.IsSkipped);
    EXPECT_EQ(c.CorrectTimes, 1);
    EXPECT_EQ(c.AttemptedTimes, 2);
}

TEST_F(ContextTest, AVisitWithoutASkipClearsAnEarlierSkipMark) {
    Context& context = StartRun({A, B}, 3);
    Walk(context, {
                      {Mark::Skip, false, B, {}, {A}, 0},
                      {Mark::Correct, false, A, {B}, {B}, 1},
                  });
    // Round 1 has put A on screen again, but the mark from round 0 still stands. Showing a word
    // does not clear it; leaving it unskipped does.
    EXPECT_TRUE(context.FindRecord(A)->IsSkipped);
    context.Current->IsFinished = true;
    context.GoNext();
    EXPECT_FALSE(context.FindRecord(A)->IsSkipped);
}

// Removing both words ends the run in round 0 of 3, because no word is left to fill the later
// rounds.
TEST_F(ContextTest, TheRunIsOverWhenEveryWordIsRemovedWhateverTheRound) {
    Context& context = StartRun({A, B}, 3);
    Walk(context, {
                      {Mark::Remove, false, B, {}, {A}, 0},
                      {Mark::Remove, true, B, {}, {A}, 0},
                  });
    // With no word to put on screen, GoNextRound has to throw before it changes the current word
    // or the round.
    EXPECT_THROW(context.GoNextRound(), Platform::IndexOutOfRangeException);
    EXPECT_EQ(context.Current->TopicId, B) << "a failed round change keeps the context";
    EXPECT_EQ(context.CurrentRound, 0);
}

// A has no mark and the window is empty, so no new round opens and GoNext throws. The visit is
// booked before that and the history is not yet touched, so a caller that catches this must not
// count the same visit again.
TEST_F(ContextTest, MovingOnFromAnOpenWordWithNothingLeftFailsAfterBookingTheVisit) {
    Context& context = StartRun({A}, 3);
    EXPECT_THROW(context.GoNext(), Platform::IndexOutOfRangeException);
    EXPECT_EQ(context.Current->TopicId, A);
    EXPECT_EQ(context.FindRecord(A)->AttemptedTimes, 1);
    EXPECT_TRUE(context.History.empty());
}

TEST_F(ContextTest, ProgressCountsWordsLeftOverRoundsAndStaysBetweenZeroAndOne) {
    struct Case {
        const char* name;
        // May lie past the three-round plan. Round 4 leaves 3 - 4 = -1 rounds, which would push
        // the value above 1 if it were not bounded.
        int32_t round;
        Mark mark;
        // When false, the word stays as it was shown and mark is ignored.
        bool marked;
        float progress;
    };
    const Case kCases[] = {
        {"first word on screen", 0, Mark::Correct, false, 0.0f},
        {"first word answered", 0, Mark::Correct, true, 1.0f - 5.0f / 6.0f},
        {"first word to retry", 0, Mark::WrongThenCorrect, true, 0.0f},
        {"first word skipped", 0, Mark::Skip, true, 1.0f - 5.0f / 6.0f},
        {"first word removed", 0, Mark::Remove, true, 1.0f - 3.0f / 6.0f},
        {"last round, first word answered", 2, Mark::Correct, true, 1.0f - 1.0f / 6.0f},
        {"round past a shortened plan", 4, Mark::Correct, false, 1.0f},
        {"round far past a shortened plan", 9, Mark::Correct, true, 1.0f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Every row starts a run of its own, because the marks below change the status and, for a
        // removal, the record too.
        Context& context = StartRun({A, B}, 3);
        context.CurrentRound = c.round;
        if (c.marked) {
            Status& current = *context.Current;
            if (c.mark == Mark::Correct) current.IsFinished = true;
            if (c.mark == Mark::WrongThenCorrect) current.IsFinished = current.ShouldRetry = true;
            if (c.mark == Mark::Skip) current.IsSkipped = true;
            if (c.mark == Mark::Remove) {
                current.IsRemoved = true;
                context.FindRecord(A)->IsRemoved = true;
            }
        }
        EXPECT_FLOAT_EQ(context.GetProgress(), c.progress);
        EXPECT_FLOAT_EQ(context.Progress(), c.progress);
    }
    // Logged for the row with A answered in round 0. A is on screen and B waits, so no other word
    // is done, and 2 + 3 rounds remain to do.
    EXPECT_TRUE(console.Contains("[com.quovina.app.study]Progress: remainRound: 3, unremovedCount: 0, todoCount: 5"));
}

// Words waiting in the window are not done, whether their ids lie close together or far apart,
// whether the window repeats an id or holds one no record has.
TEST_F(ContextTest, ProgressCountsOnlyWordsOutOfTheWindowAsDone) {
    struct Case {
        const char* name;
        Ids records;
        Ids window;
        int32_t current;
        // Records neither on screen nor in the window. With the close ids, 10 is on screen and 12
        // and 14 wait, which leaves 11, 13 and 15.
        int done;
    };
    const Case kCases[] = {
        {"close ids", {10, 11, 12, 13, 14, 15}, {12, 14}, 10, 3},
        {"far apart", {-7, 5, 1000000, 2147483647, -2147483647 - 1}, {2147483647, -7}, 5, 2},
        {"both ends of the span", {100, 101, 102, 103}, {100, 103}, 101, 1},
        {"repeated and unknown ids", {1, 2, 3, 4}, {2, 2, 9, 4}, 1, 1},
        {"empty window", {1, 2, 3}, {}, 3, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Context context;
        // One question type is enough, but there must be one: GetProgress throws on an empty plan.
        context.Questions = {Q::DMSEN2CH};
        context.Current = Status(c.current);
        context.Window = c.window;
        context.Records = std::make_shared<RecordList>();
        for (int32_t id : c.records) {
            Record record;
            record.TopicId = id;
            context.Records->push_back(record);
        }
        // Several rows expect the same count, so a line left from an earlier row could satisfy the
        // check. The comma in the searched text keeps 1 from matching 12.
        console.Clear();
        context.GetProgress();
        EXPECT_TRUE(console.Contains("unremovedCount: " + std::to_string(c.done) + ","));
    }
}

// Words x rounds is 0 x 1 here, so the divisor is zero. The result has to be a plain 0, not
// infinity or NaN.
TEST_F(ContextTest, ProgressOfAContextWithoutRecordsDoesNotDivideByZero) {
    Context context;
    context.Questions = {Q::DMSEN2CH};
    context.Current = Status(A);
    context.Records = std::make_shared<RecordList>();
    EXPECT_EQ(context.GetProgress(), 0.0f);
}

TEST_F(ContextTest, AnEmptyPlanHasNoProgressNorQuestionType) {
    Context context;
    context.Current = Status(A);
    context.Records = std::make_shared<RecordList>(RecordList{Rec(A)});
    try {
        context.GetProgress();
        FAIL() << "no failure";
    } catch (const Platform::Exception& e) {
        EXPECT_STREQ(e.what(), "Question list is empty");
    }
    // Both the log text and the JSON contain the progress, so they fail along with it.
    EXPECT_THROW(context.LogMessage(), Platform::Exception);
    EXPECT_THROW(Platform::Json::Write(context), Platform::Exception);
    EXPECT_THROW(context.GetQuestionType(), Platform::IndexOutOfRangeException);
}

// The round is an index into the plan, held at the last entry: with three types, rounds 2, 3 and
// 40 all give entry 2.
TEST(Context, QuestionTypePastThePlansEndIsItsLastType) {
    struct Case {
        int32_t round;
        Q type;
    };
    const Case kCases[] = {{0, Q::DMSEN2CH}, {1, Q::DMWORD2CH}, {2, Q::DMCH2WORD}, {3, Q::DMCH2WORD}, {40, Q::DMCH2WORD}};
    Context context;
    context.Questions = {Q::DMSEN2CH, Q::DMWORD2CH, Q::DMCH2WORD};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.round);
        context.CurrentRound = c.round;
        EXPECT_EQ(context.GetQuestionType(), c.type);
    }
}

// Ids already listed are left out when the records are added, so 7, then 9, then only 5 of {5, 7,
// 9}. Without a current word the window leads, and 7 takes its place in record order.
TEST(Context, PreloadsTheCurrentWordThenTheWindowThenEveryRecordOnce) {
    Context context;
    context.Current = Status(7);
    context.Window = {9};
    context.Records = std::make_shared<RecordList>(RecordList{Rec(5), Rec(7), Rec(9)});
    EXPECT_EQ(context.GetPreloadTopicsInOrder(), (Ids{7, 9, 5}));
    context.Current.reset();
    EXPECT_EQ(context.GetPreloadTopicsInOrder(), (Ids{9, 5, 7}));
}

TEST(Context, RoundTimesAreZeroForARoundWithoutEntries) {
    Context context;
    context.Current = Status(5);
    context.CurrentRound = 2;
    context.Records = std::make_shared<RecordList>(RecordList{Rec(5)});
    (*context.Records)[0].RoundDoneTimesMap = {{0, 2}, {2, 3}};
    EXPECT_EQ(context.GetCurrentRoundDoneTimes(), 3);
    EXPECT_EQ((*context.Records)[0].GetRoundTimes(1), 0);
    // No record has id 6. A round missing from the map reads as 0, but a missing record is an
    // error.
    context.Current = Status(6);
    EXPECT_THROW(context.GetCurrentRoundDoneTimes(), Platform::KeyNotFoundException);
    EXPECT_THROW(context.UpdateRecord(6), Platform::KeyNotFoundException);
}

// The first argument is the word being left, the second the one coming up. Pushing 4 for 2 turns
// {3, 2, 1} into {4, 3, 1}; a word followed by itself changes nothing.
TEST(Context, HistoryNeverHoldsTheNewWordAndIgnoresAWordFollowingItself) {
    Context context;
    context.History = {3, 2, 1};
    context.PushCurrentToHistory(4, 2);
    EXPECT_EQ(context.History, (Ids{4, 3, 1}));
    context.PushCurrentToHistory(5, 5);
    EXPECT_EQ(context.History, (Ids{4, 3, 1}));
}

// Sets each of the ten fields a snapshot holds, for the write and read tests to share. Changing a
// value here means changing the expected JSON text below.
Context FullContext() {
    Context context;
    context.Current = Status(7);
    context.Current->UseWikiTimes = 1;
    context.Current->TakeALookTimes = 2;
    context.Current->UseTipTimes = 3;
    context.Current->RevealAnswerTimes = 4;
    context.Current->IsFinished = true;
    context.Current->ShouldRetry = true;
    context.Current->SubmitTimes = 5;
    context.Current->ShowCollapsedImage = true;
    // The values go by position, in the same order as the record's keys in the JSON text below.
    Record five{5, true, false, 3, 20251231, 1, 2, 1500, {{0, 1}, {2, 3}}};
    Record seven{7, false, true, 4, 20260101, 0, 1, 30000, {{1, 1}}};
    Record nine = Rec(9);
    context.Records = std::make_shared<RecordList>(RecordList{five, seven, nine});
    context.Window = {9};
    context.CurrentRound = 1;
    context.Questions = {Q::DMSEN2CH, Q::DMWORD2CH, Q::YUE_REVIEWFULLSPELL};
    context.History = {5};
    context.HistoryCursor = 1;
    context.Combo = 4;
    context.RedStar = 2;
    context.Depth = 1;
    return context;
}

TEST(ContextSnapshot, WritesTheTenFieldsInOrderAndThenProgress) {
    Platform::CapturingConsole console;
    Context context = FullContext();
    const std::string text = Platform::Json::Write(context);
    // Question types are written as numbers and the round keys of the map as strings, since JSON
    // object keys must be strings. A record without rounds still writes an empty object.
    const std::string fields =
        R"({"Current":{"TopicId":7,"UseWikiTimes":1,"TakeALookTimes":2,"UseTipTimes":3,"RevealAnswerTimes":4,)"
        R"("IsRemoved":false,"IsFinished":true,"IsSkipped":false,"ShouldRetry":true,"SubmitTimes":5,)"
        R"("ShowCollapsedImage":true},"Records":[)"
        R"({"TopicId":5,"IsRemoved":true,"IsSkipped":false,"HalfDay":3,"HalfDayUpdated":20251231,"CorrectTimes":1,)"
        R"("AttemptedTimes":2,"UsageTimeInMs":1500,"RoundDoneTimesMap":{"0":1,"2":3}},)"
        R"({"TopicId":7,"IsRemoved":false,"IsSkipped":true,"HalfDay":4,"HalfDayUpdated":20260101,"CorrectTimes":0,)"
        R"("AttemptedTimes":1,"UsageTimeInMs":30000,"RoundDoneTimesMap":{"1":1}},)"
        R"({"TopicId":9,"IsRemoved":false,"IsSkipped":false,"HalfDay":0,"HalfDayUpdated":0,"CorrectTimes":0,)"
        R"("AttemptedTimes":0,"UsageTimeInMs":0,"RoundDoneTimesMap":{}}],)"
        R"("Window":[9],"CurrentRound":1,"Questions":[0,1,136],"History":[5],"HistoryCursor":1,"Combo":4,)"
        R"("RedStar":2,"Depth":1,)";
    // Current 7 retried, 9 waiting, 5 removed: pending = 2 x 2 + 0 x 1 over 3 x 3.
    EXPECT_EQ(text, fields + R"("Progress":0.5555556})");
}

// The saving writer sizes each snapshot from the one before: the bytes are the plain writer's
// whether the run grows, shrinks or stays.
TEST(ContextSnapshot, TheSavingWriterWritesThePlainWritersBytes) {
    Platform::CapturingConsole console;
    // Kept across the whole loop on purpose: the size it remembers from one snapshot is what the
    // next pass puts to the test.
    SnapshotWriter writer;
    for (size_t extra : {size_t(0), size_t(400), size_t(400), size_t(3), size_t(2000), size_t(0)}) {
        SCOPED_TRACE(testing::Message() << "extra records " << extra);
        auto context = std::make_shared<Context>(FullContext());
        for (size_t i = 0; i < extra; ++i) {
            Record record;
            // Starting at 1000 keeps the added ids apart from 5, 7 and 9.
            record.TopicId = 1000 + static_cast<int32_t>(i);
            record.RoundDoneTimesMap = {{0, 1}};
            context->Records->push_back(record);
        }
        const GameState state{std::string("0.1"), 1, std::string("game"), 1, context, 0, false};
        EXPECT_EQ(writer.Write(state), Platform::Json::Write(state));
    }
}

TEST(ContextSnapshot, ReadsBackEveryFieldExactlyAndIgnoresProgress) {
    Platform::CapturingConsole console;
    const Context original = FullContext();
    std::string text = Platform::Json::Write(original);
    std::string altered = text;
    // Progress is the last key, so cutting from there to the end and closing the brace again
    // leaves valid JSON, now with a false progress and an unknown key holding an array.
    altered.replace(altered.find("\"Progress\":"), std::string::npos, "\"Progress\":42.0,\"Unknown\":[1]}");

    for (const std::string& snapshot : {text, altered}) {
        Context read = Platform::Json::Read<Context>(snapshot);
        EXPECT_EQ(read.Current, original.Current);
        ASSERT_TRUE(read.Records);
        // Compared by content, since reading builds a list of its own. The assertion above guards
        // the dereference.
        EXPECT_EQ(*read.Records, *original.Records);
        EXPECT_EQ(read.Window, original.Window);
        EXPECT_EQ(read.CurrentRound, original.CurrentRound);
        EXPECT_EQ(read.Questions, original.Questions);
        EXPECT_EQ(read.History, original.History);
        EXPECT_EQ(read.HistoryCursor, original.HistoryCursor);
        EXPECT_EQ(read.Combo, original.Combo);
        EXPECT_EQ(read.RedStar, original.RedStar);
        EXPECT_EQ(read.Depth, original.Depth);
        // Even the altered snapshot is written back as the original text, so the 42.0 was dropped
        // and the progress computed anew.
        EXPECT_EQ(Platform::Json::Write(read), text);
    }
}

TEST(ContextSnapshot, MissingKeysLeaveTheEmptyContextsValues) {
    Context read = Platform::Json::Read<Context>(R"({"CurrentRound":2,"Current":{"TopicId":4}})");
    EXPECT_EQ(read.Current, Status(4));
    EXPECT_EQ(read.CurrentRound, 2);
    // A missing list reads as a null pointer, not as an empty list.
    EXPECT_FALSE(read.Records);
    EXPECT_TRUE(read.Window.empty());
    EXPECT_TRUE(read.Questions.empty());
    EXPECT_EQ(read.RedStar, 0);
}

TEST_F(ContextTest, LogMessageDumpsTheRunOnOneLine) {
    Context& context = StartRun({A, B}, 3);
    context.History = {9};
    // Drops what starting the run logged, so that the exact comparison below sees this call alone.
    console.Clear();
    EXPECT_EQ(context.LogMessage(),
              R"(Status: {"TopicId":1,"UseWikiTimes":0,"TakeALookTimes":0,"UseTipTimes":0,"RevealAnswerTimes":0,)"
              R"("IsRemoved":false,"IsFinished":false,"IsSkipped":false,"ShouldRetry":false,"SubmitTimes":0,)"
              R"("ShowCollapsedImage":false}, Window: [2], Questions: [0,1,2], Combo: 0, Progress: 0, RedStar: 5 )"
              R"(History: [9], HistoryCursor: 0)");
    // The dump is returned, not logged; the one line comes from computing the progress. Two open
    // words over three rounds give 6 of 6 to do, hence progress 0.
    EXPECT_EQ(console.Lines(),
              std::vector<std::string>{"[com.quovina.app.study]Progress: remainRound: 3, unremovedCount: 0, todoCount: 6"});
}

}  // namespace
}  // namespace Quovina::App::Study
