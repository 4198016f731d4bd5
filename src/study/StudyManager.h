#pragma once
// The study run's coordinator: the current game, the A/B configuration, the study context, the
// settings and the current state. One per process, created on first use and dropped by
// Cleanup. Main thread only; handlers of its events run inside the operation that raises them.
//
// Every operation but Instance, Cleanup, IsDebug and SetMock needs a prepared manager (a game
// and a setting manager from a successful Prepare); called before, it fails with
// InvalidOperationException and does nothing. A coroutine of the manager keeps the manager
// alive until it ends, so Cleanup never pulls the manager from under a host call in flight.
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "bridge/records/MockConfigRecords.h"
#include "bridge/records/WordGameRecords.h"
#include "platform/base/Event.h"
#include "platform/base/OrderedMap.h"
#include "platform/tasks/Task.h"
#include "study/Context.h"
#include "study/GameState.h"
#include "study/IState.h"
#include "study/ModeType.h"

namespace Quovina::App::Study {

class SettingManager;

// The host operations of the manager, each with one failure path (StudyManager.cpp holds the
// table: log text, loading end, ErrorOccurred, error report).
enum class HostOperation : int32_t {
    Start,
    OnStudyFinished,
    StartNew,
    StartNewOfType,
    GoToSpell,
    NavigateToCalendar,
    RechargeRedStar,
    ReviveLavaQuest,
    GiveUp,
    GetReChargeInfo,
    PurchaseByCoin,
    SaveGameState,
    GetSettings,
};

class StudyManager : public std::enable_shared_from_this<StudyManager> {
public:
    using RetryCallback = std::function<Platform::Task<void>()>;

    // Created on first use (logging the engine's version); thread-safe.
    static std::shared_ptr<StudyManager> Instance();
    // Drops the singleton; the next Instance() creates a new manager.
    static void Cleanup();
    // Set by the boot loader in standalone runs; nothing in the engine reads it.
    static inline bool IsDebug = false;

    StudyManager(const StudyManager&) = delete;
    StudyManager& operator=(const StudyManager&) = delete;

    // The current game; absent until prepared.
    std::optional<UBridge::WordGameModel> GameInfo;
    // The run's context; null before the first start.
    std::shared_ptr<Study::Context> Context;
    std::shared_ptr<Study::SettingManager> SettingManager;
    Platform::OrderedMap<std::string, std::string> AbTestConfig;

    Platform::Event<std::shared_ptr<IState>> StateChanged;
    // The failure and a callback that runs the failed operation again.
    Platform::Event<std::exception_ptr, RetryCallback> ErrorOccurred;
    Platform::Event<> RedStarUsedUp;
    // The host's reply to the submit and the run's own records.
    Platform::Event<const UBridge::SubmitGameRsp&, std::shared_ptr<RecordList>> StudyFinished;
    Platform::Event<bool> GlobalLoadingStatusChanged;
    Platform::Event<> SettingsPanelOpened;
    Platform::Event<> SettingsChanged;
    Platform::Event<> WinningStreak;
    Platform::Event<const UBridge::ResetComboInfo&> ProtectionCardUsed;
    Platform::Event<> CardInfoPopup;
    Platform::Event<const UBridge::MilestoneReward&> ComboTaskAwardPopup;

    const std::shared_ptr<IState>& CurrentState() const { return _currentState; }
    // Makes state current, then raises StateChanged.
    void ChangeState(std::shared_ptr<IState> state);
    void UpdateContext(std::shared_ptr<Study::Context> context) { Context = std::move(context); }
    void OnLoadingStart() { GlobalLoadingStatusChanged.Raise(true); }
    void OnLoadingEnd() { GlobalLoadingStatusChanged.Raise(false); }
    // Logs the page kind and the context.
    void LogInfo() const;

    // Loads the game, the A/B map, the study buddy and the settings, each awaited in turn. A
    // failure (but for the settings read, which goes on with an empty map) ends it unprepared.
    Platform::Task<void> Prepare(UBridge::GameType gameType);
    // Starts a new run or restores the saved one. Failures are handled inside: logged,
    // ErrorOccurred with a retry of the whole start, reported.
    Platform::Task<void> Start(UBridge::GameType gameType);
    // Makes sure the host holds the run's word resources for mode.
    Platform::Task<void> ReloadResource(ModeType mode);

    // True unless the A/B map's "game_no_life" is present and other than "0": hearts apply.
    bool CheckInRedStarGroup() const;
    // True when the A/B configuration's "card_spell_book_ids" lists the game's book and its
    // "card_spell_question" is "1" or "2"; group receives that text ("" when the book is not
    // listed). The list is decimal ids joined by ","; empty parts are skipped, and so is a part
    // that is no number (logged once per configuration text).
    bool CheckInCardSpellGroup(std::string& group) const;
    // The parse of "card_spell_book_ids", kept per text.
    struct CardSpellBooks {
        std::optional<std::string> Text;
        std::vector<int32_t> Ids;
    };
    // The same test on a given A/B map and game (null: none, which fails once the game is
    // needed), with the parse kept in books.
    static bool CheckInCardSpellGroup(const Platform::OrderedMap<std::string, std::string>& abTestConfig,
                                      const UBridge::WordGameModel* game, CardSpellBooks& books, std::string& group);

    // Switches the API facade to the offline mock and configures it. Must run before anything
    // reads the word-game service; throws InvalidOperationException when the service was already
    // created as something else.
    void SetMock(std::optional<UBridge::ExternalMockConfig> config);

    // Writes the snapshot of the run to the host.
    Platform::Task<void> SaveGameState();
    // Saves, submits the run as a success, reports, may switch spelling off, raises
    // StudyFinished. Failures are handled inside: logged, ErrorOccurred, reported.
    Platform::Task<void> OnStudyFinished();
    // Switches spelling off for the game's book.
    Platform::Task<void> BanAllWordsToSpell();

    // The parts of a prepared and started run; each throws InvalidOperationException when it is
    // missing, so nothing proceeds without them.
    const UBridge::WordGameModel& RequireGameInfo() const;
    Study::Context& RequireContext() const;
    Study::SettingManager& RequireSettingManager() const;
    // Throws InvalidOperationException naming operation unless Prepare has succeeded.
    void RequirePrepared(std::string_view operation) const;

private:
    StudyManager();

    static bool IsCurrentGameValid(const UBridge::WordGameModel& gameInfo, const Study::SettingManager& manager);
    Study::Context CreateNewContext() const;
    // Reads the host's settings and builds a setting manager for game and abTestConfig, which the
    // caller keeps alive until the task ends; books takes the parse of the A/B book list.
    Platform::Task<std::shared_ptr<Study::SettingManager>> GetSettingsAsync(
        const UBridge::WordGameModel& game, const Platform::OrderedMap<std::string, std::string>& abTestConfig,
        CardSpellBooks& books);
    // The first state of a new run; sets newGame when it is a quiz.
    std::shared_ptr<IState> StartNewRun(bool& newGame);
    // The saved run of GameInfo.State when it can be used; logs why not otherwise.
    std::optional<GameState> ReadSavedRun() const;
    void ReportWhenLoading() const;
    void ReportError(const std::exception_ptr& failure) const;

    // (state code, word page's topic id, word page's removed mark) of the snapshot.
    std::tuple<int32_t, int32_t, bool> SerializeState(const IState* state) const;
    std::shared_ptr<IState> DeserializeState(int32_t state, int32_t topic, bool isRemoved);

    // The failure path of operation by its row: the log line, then the end of the loading
    // indication (unless endLoading is false), ErrorOccurred with retry and the error report,
    // in the row's order. The operation returns its own fixed result afterwards.
    void OnOperationFailed(HostOperation operation, const std::exception_ptr& failure, RetryCallback retry = nullptr,
                           bool endLoading = true);
    // A retry callback that runs operation(manager) again while this manager lives; its task
    // ends when that run ends, without the run's result.
    template <class F>
    RetryCallback RetryOf(F operation) {
        return [weak = weak_from_this(), operation = std::move(operation)]() -> Platform::Task<void> {
            auto self = weak.lock();
            if (!self) return Platform::CompletedTask();
            return WithoutResult(operation(*self));
        };
    }
    template <class T>
    static Platform::Task<void> WithoutResult(Platform::Task<T> task) {
        co_await task;
    }

    std::shared_ptr<IState> _currentState;
    std::optional<UBridge::StudyBuddyInfo> _buddyInfo;
    mutable CardSpellBooks _cardSpellBooks;
    SnapshotWriter _snapshots;

    // ---- answers and the end of a run ----
public:
    // Submits the run as given up (no records, no hearts); true when the host took it. A failure
    // is logged and reported.
    Platform::Task<bool> GiveUp();
    // Asks the host to start the next game of the current game's type (or of gameType). Null
    // after a failure, which raises ErrorOccurred with a retry and is reported.
    Platform::Task<std::optional<UBridge::StartGameRsp>> StartNew();
    Platform::Task<std::optional<UBridge::StartGameRsp>> StartNew(UBridge::GameType gameType);
    // Switches spelling on for the game's book and starts a spelling game; null after a failure.
    Platform::Task<std::optional<UBridge::StartGameRsp>> GoToSpell();
    // Which games the host offers today; failures pass on.
    Platform::Task<std::optional<UBridge::GameAvailability>> CheckNextAvailable();
    // Shows the host's check-in calendar. A failure is reported, then raises ErrorOccurred.
    Platform::Task<void> NavigateToCalendar();
    void TakeRest();
    void FinishTodayPlan();
    // Raises SettingsPanelOpened, then reports the question type and the word on screen.
    void OpenSettingsPanel();
    void OnSettingChanged();

    // Bits 0 and 1 of the game's SpecialGame.
    bool IsTutorial() const;
    bool IsBought() const;
    // Hearts are not spent in tutorial, bought and spelling games, nor outside the hearts group.
    bool IsRedStarInfinite() const;
    // A penguin buddy with the companion skill; false before Prepare.
    bool IsBuddyOk() const;

    // Each raises its event (UpdateRemainProps replaces the game's props).
    void OnRedStarUsedUp();
    void OnProtectionCardUsed(const UBridge::ResetComboInfo& resetComboInfo);
    void OnComboTaskAwardPopup(const UBridge::MilestoneReward& reward);
    void TriggerWinningStreak();
    void OnCardInfoPopup();
    void UpdateRemainProps(std::vector<UBridge::PropsItem> propsItems);

    // Refills the hearts to the game's initial hearts through the host, then saves. False after
    // a failed host call (ErrorOccurred with a retry); a failed save after the refill is only
    // logged, so the retry never pays twice. Type 1 shows the loading indication.
    Platform::Task<bool> RechargeRedStar(int32_t rechargeType);
    // Null after a failure.
    Platform::Task<std::optional<UBridge::RechargeInfo>> GetReChargeInfo();
    // False after a failure (ErrorOccurred with a retry).
    Platform::Task<bool> ReviveLavaQuest();
    // The host's combo (adding 0 reads it); failures pass on.
    Platform::Task<int32_t> GetCurrentCombo();
    // Buys props with coins; the protection cards bought (item 1) are credited to the game's
    // props, then reported, then the run saved. Failures of the purchase pass on; once the host
    // has taken the coins nothing fails the operation (a failed save is only logged).
    Platform::Task<std::optional<UBridge::PurchaseRsp>> PurchaseByCoin(int32_t itemId, int32_t quantity);

private:
    // The guarded steps of OnStudyFinished. They run at most once per run: a call while they
    // run, or after they all succeeded, does nothing but end the loading indication; a call
    // after a failure resumes after the last step that succeeded (a run submitted once is
    // never submitted again).
    Platform::Task<void> FinishRun();
    // How far the finish of one run got; a new run starts a new one.
    struct FinishProgress;
    Platform::Task<void> RunFinishSteps(std::shared_ptr<FinishProgress> progress);
    std::shared_ptr<FinishProgress> _finish;
};

}  // namespace Quovina::App::Study
