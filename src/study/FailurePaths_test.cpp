// The one failure pattern of the study manager's host operations, row by row: what each logs,
// whether it ends the loading indication, raises ErrorOccurred with a retry, reports
// "PageLoadingErrorInStudy" with the failure's code, in which order, and what it returns.
#include <gtest/gtest.h>

#include "bridge/ApiRsp.h"
#include "study/HostServices.h"
#include "study/IQuizAction.h"
#include "study/StudyRunFixture.h"
#include "study/StudyTestSupport.h"

namespace Quovina::App::Study {
namespace {

using Platform::Task;
using Testing::SentEvent;
using UBridge::GameType;

// Turns the outcome of any operation into text, so that one table column can hold results of
// different types. A void task gives "completed", a flag or number its value, other types "a
// value" or "null", and an exception "failed: " with its message. The task is taken by value and
// so lives in the coroutine's frame until it is done.
template <class T>
Task<std::string> Outcome(Task<T> task) {
    try {
        // Chosen at compile time, because the result of a void task cannot be stored in a
        // variable.
        if constexpr (std::is_void_v<T>) {
            co_await task;
            co_return "completed";
        } else if constexpr (std::is_same_v<T, bool>) {
            bool value = co_await task;
            co_return value ? "true" : "false";
        } else if constexpr (std::is_same_v<T, int32_t>) {
            // Handled apart from the general case, where a result of 0 would read as "null".
            int32_t value = co_await task;
            co_return std::to_string(value);
        } else {
            // Any other result type must be testable as a condition, as optionals and smart
            // pointers are.
            T value = co_await task;
            co_return value ? "a value" : "null";
        }
    } catch (...) {
        co_return "failed: " + Platform::MessageOf(std::current_exception());
    }
}

// Collects log lines, loading changes, error events and error reports in one trace, so a test can
// compare their order as well as their presence. StartRun gives each case a new manager and an
// empty trace.
class FailurePathsTest : public Testing::ScriptedRunTest {
protected:
    void SetUp() override {
        ScriptedRunTest::SetUp();
        logWatch = Platform::Console::AddLogCallback([this](const Platform::ConsoleEntry& entry) {
            // rfind from position 0 matches only at the start of the line. An empty prefix would
            // match every line, so it is ruled out first.
            if (!watchedLine.empty() && entry.Text.rfind(watchedLine, 0) == 0) {
                trace.push_back("log");
                lines.push_back(entry.Text);
            }
        });
    }
    void TearDown() override {
        // The callback captures this fixture, so it has to go before the fixture does.
        Platform::Console::RemoveLogCallback(logWatch);
        ScriptedRunTest::TearDown();
    }
    // A fresh manager with a started run, whose events feed the trace.
    void StartRun() {
        // Dropping the old manager first also drops its subscribers; otherwise a second call would
        // trace each event twice.
        StudyManager::Cleanup();
        manager = StudyManager::Instance();
        PrepareAndStart();
        // Lets the start run to its end before the trace is cleared, so that its late steps do not
        // show up in the case under test.
        Settle();
        // The text watched by the previous case is still set during this start, so the lines are
        // cleared along with the trace.
        trace.clear();
        lines.clear();
        reports->sent.clear();
        retries.clear();
        failures.clear();
        // Subscribed after the start, so the loading changes of the start itself are not traced.
        manager->GlobalLoadingStatusChanged.Add([this](bool on) { trace.push_back(on ? "loading on" : "loading off"); });
        manager->ErrorOccurred.Add([this](std::exception_ptr failure, StudyManager::RetryCallback retry) {
            trace.push_back("error");
            failures.push_back(failure);
            retries.push_back(retry);
        });
    }
    // Other events are reported as well, so the list is filtered by event id.
    std::vector<SentEvent> ErrorReports() {
        std::vector<SentEvent> found;
        for (const std::string& text : reports->sent) {
            SentEvent event = SentEvent::Of(text);
            if (event.EventId == "PageLoadingErrorInStudy") found.push_back(event);
        }
        return found;
    }

    // Reports are kept here, so that their order among the other steps shows.
    class TracingReport : public UBridge::IReport {
    public:
        // Only stores the reference. It is built while the fixture's members are still being
        // initialised, and the trace is declared further down.
        explicit TracingReport(FailurePathsTest& test) : _test(test) {}
        void Report(const std::string& jsonMsg) override {
            // Every message is kept for later inspection, but only the page-loading error adds a
            // step to the trace.
            _test.reports->sent.push_back(jsonMsg);
            if (SentEvent::Of(jsonMsg).EventId == "PageLoadingErrorInStudy") _test.trace.push_back("report");
        }

    private:
        FailurePathsTest& _test;
    };

    std::shared_ptr<Testing::FakeReport> reports = std::make_shared<Testing::FakeReport>();
    HostServices::ScopedHostServices scopedReport{nullptr, std::make_shared<TracingReport>(*this)};
    int logWatch = 0;
    // Start of the log line a case waits for; empty means that no line is watched.
    std::string watchedLine;
    std::vector<std::string> trace;
    std::vector<std::string> lines;
    std::vector<std::exception_ptr> failures;
    std::vector<StudyManager::RetryCallback> retries;
};

// Starts a new run for each row, makes one host command fail, calls the operation and compares the
// trace, result, log text and report with the row. Where ErrorOccurred was raised, the host is
// then repaired and the retry must succeed by sending the command again.
TEST_F(FailurePathsTest, EveryHostOperationFailsByItsRowOfTheTable) {
    using Trace = std::vector<std::string>;
    struct Case {
        const char* name;
        const char* command;  // the host command made to fail
        std::function<Task<std::string>(StudyManager&)> call;
        std::string logText;  // "" for an operation that logs nothing of its own
        std::string message;  // the failure's, after the log text
        Trace trace;
        std::string result;
        std::string reportedCode;  // "" when the report carries no code
    };
    // The full pattern: the loading indication ends after the log line but before the error is
    // raised, and the report comes last. Rows that differ spell out their own trace.
    const Trace kGuarded = {"loading on", "log", "loading off", "error", "report"};
    // The host-screen command hands its failure on wrapped, so the report has no code.
    const std::string kCalendarFailure = "One or more errors occurred. (error InnerError)";
    // The rows differ in ways that are easy to lose. Start shows no loading change of its own,
    // NavigateToCalendar reports before it raises the error, and RechargeRedStar shows loading for
    // 1 but not for 2. GiveUp reports without raising an error, and GetReChargeInfo ends loading
    // before it logs. PurchaseByCoin and SaveGameState log and still fail towards the caller.
    // Prepare survives a failed settings read but not a failed game request. An empty trace means
    // the failure simply passes through.
    const Case kCases[] = {
        {"Start", "biz.wordsgame.addcombo", [](StudyManager& m) { return Outcome(m.Start(GameType::NewLearning)); },
         "Error occurred in Start(): ", "refused", {"log", "error", "report"}, "completed", "200101"},
        {"OnStudyFinished", "biz.wordsgame.submitgame", [](StudyManager& m) { return Outcome(m.OnStudyFinished()); },
         "ErrorOccurred in OnStudyFinished(): ", "refused", kGuarded, "completed", "200101"},
        {"StartNew()", "biz.wordsgame.startgame", [](StudyManager& m) { return Outcome(m.StartNew()); },
         "Error occurred in StartNew() : ", "refused", kGuarded, "null", "200101"},
        {"StartNew(gameType)", "biz.wordsgame.startgame",
         [](StudyManager& m) { return Outcome(m.StartNew(GameType::Review)); },
         "Error occurred in StartNew(GameType gameType) : ", "refused", kGuarded, "null", "200101"},
        {"GoToSpell", "biz.wordsgame.enablespell", [](StudyManager& m) { return Outcome(m.GoToSpell()); },
         "Error occurred in GoToSpell() : ", "refused", kGuarded, "null", "200101"},
        {"NavigateToCalendar", "scene.showNativeUI", [](StudyManager& m) { return Outcome(m.NavigateToCalendar()); },
         "Error occurred in NavigateToCalendar() : ", kCalendarFailure, {"log", "report", "error"}, "completed", ""},
        {"RechargeRedStar(1)", "biz.wordsgame.rechargestar", [](StudyManager& m) { return Outcome(m.RechargeRedStar(1)); },
         "Error occurred in RechargeRedStar(): ", "refused", {"loading on", "log", "loading off", "error"}, "false", ""},
        {"RechargeRedStar(2)", "biz.wordsgame.rechargestar", [](StudyManager& m) { return Outcome(m.RechargeRedStar(2)); },
         "Error occurred in RechargeRedStar(): ", "refused", {"log", "error"}, "false", ""},
        {"ReviveLavaQuest", "biz.wordsgame.revivelavaquest", [](StudyManager& m) { return Outcome(m.ReviveLavaQuest()); },
         "Error occurred in ReviveLavaQuest() : ", "refused", {"log", "error"}, "false", ""},
        {"GiveUp", "biz.wordsgame.submitgame", [](StudyManager& m) { return Outcome(m.GiveUp()); },
         "Error occurred in GiveUp(): ", "refused", {"loading on", "log", "loading off", "report"}, "false", "200101"},
        {"GetReChargeInfo", "biz.wordsgame.getrechargeinfo", [](StudyManager& m) { return Outcome(m.GetReChargeInfo()); },
         "Error occurred in GetRechargeInfo(), ", "refused", {"loading on", "loading off", "log"}, "null", ""},
        {"PurchaseByCoin", "biz.wordsgame.purchase", [](StudyManager& m) { return Outcome(m.PurchaseByCoin(2, 1)); },
         "Error occurred in PurchaseByCoin(): ", "refused", {"loading on", "log", "loading off"}, "failed: refused", ""},
        {"SaveGameState", "biz.wordsgame.syncstate", [](StudyManager& m) { return Outcome(m.SaveGameState()); },
         "Error occurred in SaveGameState() : ", "refused", {"log"}, "failed: refused", ""},
        {"Prepare, its settings read", "biz.settings.getall",
         [](StudyManager& m) { return Outcome(m.Prepare(GameType::NewLearning)); },
         "Error occurred in WordGame.GetGameSetting, ", "One or more errors occurred. (refused)", {"log"}, "completed", ""},
        {"Prepare, its game", "biz.wordsgame.getcurrentgame",
         [](StudyManager& m) { return Outcome(m.Prepare(GameType::NewLearning)); }, "", "", {}, "failed: refused", ""},
        {"ReloadResource", "biz.wordsgame.checkresource",
         [](StudyManager& m) { return Outcome(m.ReloadResource(ModeType::Deep)); }, "", "", {}, "failed: refused", ""},
        {"GetCurrentCombo", "biz.wordsgame.addcombo", [](StudyManager& m) { return Outcome(m.GetCurrentCombo()); }, "", "",
         {}, "failed: refused", ""},
        {"CheckNextAvailable", "biz.wordsgame.checknextlevel",
         [](StudyManager& m) { return Outcome(m.CheckNextAvailable()); }, "", "", {}, "failed: refused", ""},
        {"BanAllWordsToSpell", "biz.wordsgame.enablespell",
         [](StudyManager& m) { return Outcome(m.BanAllWordsToSpell()); }, "", "", {}, "failed: refused", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        StartRun();
        // This command fails by the code of the reply itself and ends in an ApiException. The
        // others get a readable envelope with an error code, which ends in a LogicException.
        if (std::string(c.command) == "scene.showNativeUI") {
            QvnTest::HostReply refused;
            refused.Code = 500;
            host.Reply(c.command, refused);
        } else {
            // A flag's reply must carry a flag to be readable at all.
            const char* data = std::string(c.command) == "biz.wordsgame.checkresource" ? "false" : "null";
            host.ReplyEnvelope(c.command, data, 200101, "refused");
        }
        // For an operation that should log nothing, the general error prefix is watched instead.
        // An unexpected line then adds "log" to a trace that must be empty.
        watchedLine = c.logText.empty() ? "[com.quovina.app.study]Error occurred" : Testing::StudyLine(c.logText);
        // The start may have sent this command already, as with addcombo, so later counts are
        // compared with this one and not with zero.
        const size_t sentBefore = host.Frames(c.command).size();
        Task<std::string> outcome = c.call(*manager);
        ASSERT_TRUE(Finish(outcome));
        EXPECT_EQ(outcome.GetResult(), c.result);
        EXPECT_EQ(trace, c.trace);
        if (!c.logText.empty()) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0], watchedLine + c.message) << "the text, then the failure's message";
        }
        const bool apiFailure = std::string(c.command) == "scene.showNativeUI";
        std::vector<SentEvent> errorReports = ErrorReports();
        // The row's trace also decides whether a report is due: exactly one if it contains
        // "report", otherwise none.
        if (std::find(c.trace.begin(), c.trace.end(), "report") != c.trace.end()) {
            ASSERT_EQ(errorReports.size(), 1u);
            EXPECT_EQ(errorReports[0].StatGroup, "h5-error");
            // The extras must end here, so a code that slipped in would fail the rows without one.
            // With a code the text ends in "code":200101}.
            const std::string extras = c.reportedCode.empty() ? R"("topic_id":1,"strategy_id":0})"
                                                              : R"("topic_id":1,"strategy_id":0,"code":)" + c.reportedCode + "}";
            EXPECT_TRUE(errorReports[0].ExtrasEndWith(extras)) << errorReports[0].ExtraInfo;
        } else {
            EXPECT_TRUE(errorReports.empty());
        }
        // Rows without "error" in their trace raise no event and so offer no retry to check.
        if (!failures.empty()) {
            if (apiFailure) {
                // The wrapped failure has to be opened down to the innermost exception; the other
                // rows hand over the original one directly.
                EXPECT_NE(Platform::As<UBridge::ApiException>(Platform::Innermost(failures[0])), nullptr);
            } else {
                const auto* refused = Platform::As<UBridge::LogicException>(failures[0]);
                ASSERT_NE(refused, nullptr);
                EXPECT_EQ(refused->Code(), 200101);
            }
            // The retry runs the same operation again.
            ASSERT_EQ(retries.size(), 1u);
            ASSERT_TRUE(retries[0]);
            // Restores the normal replies. With the refusal still in place the retry would fail
            // too.
            ScriptHost();
            const size_t sentAfterFailure = host.Frames(c.command).size();
            EXPECT_GT(sentAfterFailure, sentBefore);
            Task<void> again = retries[0]();
            ASSERT_TRUE(Finish(again));
            EXPECT_TRUE(again.IsCompletedSuccessfully());
            Settle();
            // A larger count proves that the retry reached the host again and did not just
            // complete.
            EXPECT_GT(host.Frames(c.command).size(), sentAfterFailure);
            EXPECT_EQ(retries.size(), 1u) << "the retry succeeded";
        }
        // Also needed for rows without a retry, since the next row's StartRun depends on a host
        // that answers normally.
        ScriptHost();
    }
}

TEST_F(FailurePathsTest, TheRetryOfAFailedStartRunsTheWholeStartAgain) {
    StartRun();
    // Start is called by hand in this test, so the started manager is replaced by one that is only
    // prepared.
    StudyManager::Cleanup();
    manager = StudyManager::Instance();
    Task<void> prepare = manager->Prepare(GameType::NewLearning);
    ASSERT_TRUE(Finish(prepare));
    // Leaves out the frames of the setup, so the counts at the end cover the failed start and its
    // retry alone.
    host.ClearFrames();
    reports->sent.clear();
    std::vector<StudyManager::RetryCallback> startRetries;
    manager->ErrorOccurred.Add([&](std::exception_ptr, StudyManager::RetryCallback retry) { startRetries.push_back(retry); });
    // Fails the resource check, which comes after the context has been created. The data is a flag
    // because the reply could not be read otherwise.
    host.ReplyEnvelope("biz.wordsgame.checkresource", "false", 300001, "host down");

    Task<void> start = manager->Start(GameType::NewLearning);
    ASSERT_TRUE(Finish(start));
    ASSERT_TRUE(start.IsCompletedSuccessfully()) << "the failure stays inside";
    EXPECT_TRUE(console.Contains(Testing::StudyLine("Error occurred in Start(): host down")));
    // The state on screen offers no quiz action yet, so the cast gives null; after the retry it
    // must succeed.
    EXPECT_TRUE(std::dynamic_pointer_cast<IQuizAction>(manager->CurrentState()) == nullptr) << "still loading";
    ASSERT_EQ(startRetries.size(), 1u);
    // Kept to show that the retry builds a new context instead of continuing with this one.
    auto firstContext = manager->Context;
    ASSERT_TRUE(firstContext) << "the steps before the failure stay done";

    ScriptHost();
    Task<void> again = startRetries[0]();
    ASSERT_TRUE(Finish(again));
    Settle();
    ASSERT_TRUE(std::dynamic_pointer_cast<IQuizAction>(manager->CurrentState()));
    EXPECT_NE(manager->Context, firstContext) << "a new context from the first step on";
    std::vector<std::string> begun;
    for (const std::string& text : reports->sent) {
        if (SentEvent::Of(text).EventId == "begin-group-plan") begun.push_back(text);
    }
    EXPECT_EQ(begun.size(), 2u) << "the loading report of each start";
    // One request per start: the retry repeats the combo step although it had already succeeded
    // the first time.
    EXPECT_EQ(host.Frames("biz.wordsgame.addcombo").size(), 2u);
    EXPECT_EQ(host.Frames("biz.wordsgame.checkresource").size(), 2u);
    // Two starts but a single synced snapshot.
    EXPECT_EQ(SyncedSnapshots().size(), 1u);
    // Still one entry, so the retry raised no further error.
    EXPECT_EQ(startRetries.size(), 1u);
}

TEST_F(FailurePathsTest, ARetryOfADroppedManagerDoesNothing) {
    StartRun();
    host.ReplyEnvelope("biz.wordsgame.startgame", "null", 200101, "refused");
    Task<std::optional<UBridge::StartGameRsp>> next = manager->StartNew();
    ASSERT_TRUE(Finish(next));
    ASSERT_EQ(retries.size(), 1u);
    // Includes the refused request, so an equal count at the end means that the retry sent
    // nothing.
    const size_t sent = host.Frames("biz.wordsgame.startgame").size();
    // Both steps are needed: the fixture holds one reference to the manager, and Cleanup drops the
    // shared instance.
    manager.reset();
    StudyManager::Cleanup();
    Task<void> again = retries[0]();
    // Checked without Finish: with its manager gone, the retry must hand back a task that is
    // already complete.
    EXPECT_TRUE(again.IsCompletedSuccessfully());
    Settle();
    EXPECT_EQ(host.Frames("biz.wordsgame.startgame").size(), sent);
    // Puts a manager back into the fixture's member, which was emptied above.
    manager = StudyManager::Instance();
}

}  // namespace
}  // namespace Quovina::App::Study
