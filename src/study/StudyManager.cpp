/*
 * Runs a word-game study session from loading to finish: it fetches game data and settings from
 * the host, restores or builds a run, moves between page states and writes snapshots. Prepare must
 * succeed first, because Start, ReloadResource, SaveGameState, BanAllWordsToSpell and
 * OnStudyFinished refuse to work without a game and settings. Start then picks a saved run or a
 * new one, stores it in the shared Context, waits for the combo and the resources, and shows the
 * first page through ChangeState, which tells the listeners. The page on display is turned into a
 * small code for the snapshot and back again on restore. Failures caught in host operations go to
 * OnOperationFailed, which looks up in one table what to log, raise and report.
 */
#include "study/StudyManager.h"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <set>
#include <typeinfo>
#include <unordered_set>

#include "bridge/ApiRsp.h"
#include "bridge/QvnApi.h"
#include "mock/WordGameMock.h"
#include "platform/base/Exception.h"
#include "platform/base/SeededHash.h"
#include "platform/json/Json.h"
#include "study/GameState.h"
#include "study/Helper.h"
#include "study/HostServices.h"
#include "study/IdSet.h"
#include "study/IQuizAction.h"
#include "study/ISelection.h"
#include "study/IWikiAction.h"
#include "study/LoadingState.h"
#include "study/ModeUtility.h"
#include "study/QuestionUtility.h"
#include "study/QuizState.h"
#include "study/QvnEvent.h"
#include "study/SelectionState.h"
#include "study/SettingItems.h"
#include "study/SettingManager.h"
#include "study/WikiState.h"

namespace Quovina::App::Study {

using UBridge::GameType;

namespace {

// The engine's snapshot version; a snapshot of another version is never restored.
constexpr std::string_view kVersion = "0.18.0-beta.4";
constexpr const char* kNoCurrentGame = "The study manager has no current game";

// Guards the gInstance pointer alone; the manager's own fields are not covered by this lock.
std::mutex gInstanceMutex;
std::shared_ptr<StudyManager> gInstance;

// What a host operation's failure path does besides its log line.
enum class LoadingEnd { None, AfterLog, BeforeLog };
enum class ErrorEvent { None, BeforeReport, AfterReport };

// One row of the failure table. LogText is a view, so it must point at text that outlives the
// table, as the literals below do.
struct FailurePath {
    HostOperation Operation;
    std::string_view LogText;  // followed by the failure's message
    // Says when OnLoadingEnd runs relative to the log line; it has an effect only if the caller of
    // OnOperationFailed asks for loading to end.
    LoadingEnd Loading;
    ErrorEvent Event;  // ErrorOccurred with the retry callback
    bool Report;       // "PageLoadingErrorInStudy"
};

// An operation that reaches OnOperationFailed needs a row here, or FailurePathOf throws. Reading a
// row: NavigateToCalendar logs, sends the error report, then raises ErrorOccurred, and leaves the
// loading display alone; GiveUp logs, ends loading and reports, but raises no event.
constexpr FailurePath kFailurePaths[] = {
    {HostOperation::Start, "Error occurred in Start(): ", LoadingEnd::None, ErrorEvent::BeforeReport, true},
    {HostOperation::OnStudyFinished, "ErrorOccurred in OnStudyFinished(): ", LoadingEnd::AfterLog, ErrorEvent::BeforeReport, true},
    {HostOperation::StartNew, "Error occurred in StartNew() : ", LoadingEnd::AfterLog, ErrorEvent::BeforeReport, true},
    {HostOperation::StartNewOfType, "Error occurred in StartNew(GameType gameType) : ", LoadingEnd::AfterLog, ErrorEvent::BeforeReport, true},
    {HostOperation::GoToSpell, "Error occurred in GoToSpell() : ", LoadingEnd::AfterLog, ErrorEvent::BeforeReport, true},
    {HostOperation::NavigateToCalendar, "Error occurred in NavigateToCalendar() : ", LoadingEnd::None, ErrorEvent::AfterReport, true},
    {HostOperation::RechargeRedStar, "Error occurred in RechargeRedStar(): ", LoadingEnd::AfterLog, ErrorEvent::BeforeReport, false},
    {HostOperation::ReviveLavaQuest, "Error occurred in ReviveLavaQuest() : ", LoadingEnd::None, ErrorEvent::BeforeReport, false},
    {HostOperation::GiveUp, "Error occurred in GiveUp(): ", LoadingEnd::AfterLog, ErrorEvent::None, true},
    {HostOperation::GetReChargeInfo, "Error occurred in GetRechargeInfo(), ", LoadingEnd::BeforeLog, ErrorEvent::None, false},
    {HostOperation::PurchaseByCoin, "Error occurred in PurchaseByCoin(): ", LoadingEnd::AfterLog, ErrorEvent::None, false},
    {HostOperation::SaveGameState, "Error occurred in SaveGameState() : ", LoadingEnd::None, ErrorEvent::None, false},
    {HostOperation::GetSettings, "Error occurred in WordGame.GetGameSetting, ", LoadingEnd::None, ErrorEvent::None, false},
};

const FailurePath& FailurePathOf(HostOperation operation) {
    for (const FailurePath& path : kFailurePaths) {
        if (path.Operation == operation) return path;
    }
    // This lookup is the first step of OnOperationFailed, so an operation without a row throws
    // before anything is logged, raised or reported.
    throw Platform::ArgumentException("No failure path for the operation " +
                                      std::to_string(static_cast<int32_t>(operation)));
}

// "Quovina.App.Study.QuizState" for a state of that class.
std::string FullTypeNameOf(const IState* state) {
    if (!state) return "null";
    // Dereferencing gives the dynamic class, not IState, as long as the type is polymorphic; a
    // null pointer would make typeid throw, hence the check above.
    const char* mangled = typeid(*state).name();
    int status = 0;
    // Given no buffer, the demangler allocates one with malloc, so the result goes to free and not
    // to delete. If it fails, the mangled name is used and free gets a null pointer, which does
    // nothing.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    std::string dotted;
    dotted.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        // Turns "A::B" into "A.B": the match at index 1 adds a dot and the extra increment skips
        // the second colon. Near the end, compare looks at the characters that are left, so it
        // does not read past the string.
        if (name.compare(i, 2, "::") == 0) {
            dotted += '.';
            ++i;
        } else {
            dotted += name[i];
        }
    }
    return dotted;
}

// Empty text counts as blank, since all_of is true over an empty range. The cast matters because
// isspace is undefined for negative char values.
bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

// Why a saved context cannot carry a run (the invariants of Context, and what the pages index
// with), or "" when it can.
std::string FaultOf(const Study::Context& context, int32_t stateCode, int32_t wikiTopicId) {
    // The null checks come first because the later checks dereference Current and Records. The
    // first fault found is the one returned.
    if (!context.Current) return "no current word";
    if (!context.Records) return "no records";
    if (context.Questions.empty()) return "an empty question plan";
    if (context.CurrentRound < 0) return "a negative round";
    const int32_t current = context.Current->TopicId;
    // Not a search per id: a run may hold thousands of words.
    std::vector<int32_t> recordIds;
    recordIds.reserve(context.Records->size());
    for (const Record& record : *context.Records) recordIds.push_back(record.TopicId);
    // Built once and then used for the repeat test and for each membership test below.
    const IdSet records(recordIds);
    // A word with two records would be asked twice in one round, and the window would repeat it.
    if (records.HasRepeats()) {
        // This walk runs only when a repeat is known to exist, and serves to name the first
        // repeated id in record order.
        std::unordered_set<int32_t, Platform::SeededHash<int32_t>> seen;
        for (int32_t id : recordIds) {
            if (!seen.insert(id).second) return "two records for the word " + std::to_string(id);
        }
    }
    auto hasRecord = [&](int32_t id) { return records.Contains(id); };
    if (!hasRecord(current)) return "no record for the current word " + std::to_string(current);
    // Each list is checked by itself: a word may stand in both the window and the history, but not
    // twice in one list, and the current word may be in neither. With records 5, 7 and 8 and
    // current word 5, window {7, 8} with history {7} passes, while window {7, 5} fails with "the
    // word 5 twice".
    for (const auto* list : {&context.Window, &context.History}) {
        const bool repeats = IdSet(*list).HasRepeats();
        // The first offending id in list order is the one named.
        std::set<int32_t> seen;
        for (int32_t id : *list) {
            if (!hasRecord(id)) return "no record for the word " + std::to_string(id);
            // The set is filled only when the list has repeats, so an ordinary list costs no
            // insertions.
            if (id == current || (repeats && !seen.insert(id).second)) return "the word " + std::to_string(id) + " twice";
        }
    }
    // Made signed so that a negative cursor is not converted to a huge unsigned number in the
    // comparison.
    const int64_t historySize = static_cast<int64_t>(context.History.size());
    // The cursor must index an existing entry, or be 0 when there is none: a history of three
    // allows 0, 1 and 2, an empty one allows just 0.
    if (context.HistoryCursor < 0 || (historySize > 0 && context.HistoryCursor >= historySize) ||
        (historySize == 0 && context.HistoryCursor != 0)) {
        return "a history cursor outside the history";
    }
    if (context.Depth != 0 && context.Depth != 1) return "a depth other than 0 or 1";
    // Code 2 is what SerializeState writes for a wiki page; the other codes carry no word, so the
    // id is not checked for them.
    if (stateCode == 2 && !hasRecord(wikiTopicId)) return "no record for the word page's word " + std::to_string(wikiTopicId);
    return "";
}

}  // namespace

// Starting with a LoadingState means there is a current state to log and test before the first
// ChangeState.
StudyManager::StudyManager() : _currentState(std::make_shared<LoadingState>()) {}

// Creates the manager on first use, and again on the first call after Cleanup, then in the loading
// state. It is owned by a shared_ptr from birth, which the coroutines' shared_from_this calls
// depend on.
std::shared_ptr<StudyManager> StudyManager::Instance() {
    std::lock_guard lock(gInstanceMutex);
    if (!gInstance) {
        Helper::Log("Current version of study system is: " + std::string(kVersion));
        gInstance = std::shared_ptr<StudyManager>(new StudyManager());
    }
    return gInstance;
}

void StudyManager::Cleanup() {
    Helper::Log("Cleanup");
    // Declared outside the locked scope so that the manager, if this was its last owner, is
    // destroyed after the mutex is released; a destructor calling Instance would otherwise lock
    // the same mutex twice. A coroutine still running keeps the old manager alive through its own
    // reference.
    std::shared_ptr<StudyManager> dropped;
    {
        std::lock_guard lock(gInstanceMutex);
        dropped = std::move(gInstance);
    }
}

void StudyManager::ChangeState(std::shared_ptr<IState> state) {
    Helper::Log("Current state is: " + FullTypeNameOf(_currentState.get()) + ", will change to " +
                FullTypeNameOf(state.get()));
    // The new state is in place before the event is raised, so listeners that look at the manager
    // already see it. The log line has to come earlier, since it names the old state.
    _currentState = std::move(state);
    StateChanged.Raise(_currentState);
}

void StudyManager::LogInfo() const {
    const IState* state = _currentState.get();
    const char* page = dynamic_cast<const IQuizAction*>(state)   ? "Quiz"
                       : dynamic_cast<const IWikiAction*>(state) ? "Wiki"
                                                                 : "Loading";
    Helper::Log(std::string("Current page is: ") + page);
    // Throws when no run has started, after the page line has been logged.
    Helper::Log(RequireContext().LogMessage());
}

// The reference points into GameInfo, so after a later Prepare it shows the new game's data. Code
// that suspends should copy what it needs first, as ReloadResource does with the game id.
const UBridge::WordGameModel& StudyManager::RequireGameInfo() const {
    if (!GameInfo) throw Platform::InvalidOperationException(kNoCurrentGame);
    return *GameInfo;
}

// Const here covers the pointer and not the run behind it, so callers of const methods still get a
// context they can change.
Study::Context& StudyManager::RequireContext() const {
    if (!Context) throw Platform::InvalidOperationException("No study run has started");
    return *Context;
}

Study::SettingManager& StudyManager::RequireSettingManager() const {
    if (!SettingManager) throw Platform::InvalidOperationException("The study manager has no settings");
    return *SettingManager;
}

// Start, OnStudyFinished and SaveGameState call this outside their try blocks, so a missing
// Prepare reaches whoever awaits the task as an exception and does not pass through
// OnOperationFailed.
void StudyManager::RequirePrepared(std::string_view operation) const {
    if (!GameInfo || !SettingManager) {
        throw Platform::InvalidOperationException(std::string(operation) +
                                                  " needs a prepared study manager: Prepare has not succeeded");
    }
}

// ---- A/B groups ----

bool StudyManager::CheckInRedStarGroup() const {
    // A missing key counts the same as "0"; another value, such as "1", puts the user outside the
    // group, and Start then skips the used-up step.
    auto it = AbTestConfig.find("game_no_life");
    return it == AbTestConfig.end() || it->second == "0";
}

// Answers for the installed game and config, and keeps the parsed book ids in _cardSpellBooks
// between calls.
bool StudyManager::CheckInCardSpellGroup(std::string& group) const {
    return CheckInCardSpellGroup(AbTestConfig, GameInfo ? &*GameInfo : nullptr, _cardSpellBooks, group);
}

// Takes all its inputs as arguments so that GetSettingsAsync can ask about a game and config that
// Prepare has not installed yet. The group is an output even when the answer is false: for a
// listed book and the value "3" it holds "3" and the result is false.
bool StudyManager::CheckInCardSpellGroup(const Platform::OrderedMap<std::string, std::string>& abTestConfig,
                                         const UBridge::WordGameModel* game, CardSpellBooks& books,
                                         std::string& group) {
    group.clear();
    std::optional<std::string> text;
    if (auto it = abTestConfig.find("card_spell_book_ids"); it != abTestConfig.end()) text = it->second;
    // Read once per text: the setting builders ask for every item list.
    if (text != books.Text) {
        // The text is kept beside its ids as the cache key. Being optional, it tells an absent
        // entry from an empty one, though both give an empty list.
        books.Text = text;
        books.Ids.clear();
        std::string_view rest = text ? std::string_view(*text) : std::string_view();
        // The text "12, ,x,7" yields the ids 12 and 7: the blank part is skipped silently and "x"
        // is logged. A trailing comma leaves nothing to read and ends the loop.
        while (!rest.empty()) {
            size_t comma = rest.find(',');
            std::string_view part = rest.substr(0, comma);
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            if (IsBlank(part)) continue;
            if (std::optional<int32_t> id = SettingText::ParseInt(part)) {
                books.Ids.push_back(*id);
            } else {
                Helper::Log("Skipped a book id that is not a number in card_spell_book_ids: '" + std::string(part) + "'");
            }
        }
    }
    auto question = abTestConfig.find("card_spell_question");
    if (question == abTestConfig.end()) return false;
    // A game is needed only once the question is configured; without that key the method has
    // already returned false, even for a null game.
    if (!game) throw Platform::InvalidOperationException(kNoCurrentGame);
    const int32_t bookId = game->BookId;
    if (std::find(books.Ids.begin(), books.Ids.end(), bookId) == books.Ids.end()) return false;
    group = question->second;
    return group == "1" || group == "2";
}

// ---- mock switch ----

void StudyManager::SetMock(std::optional<UBridge::ExternalMockConfig> config) {
    UBridge::InstallWordGameMock();
    UBridge::IQvnApi& api = UBridge::QvnApi::Instance();
    api.SetMockEnable(true);
    // The mock must be enabled before the service is asked for, because a service created earlier
    // is of another class and this cast then gives null.
    auto mock = std::dynamic_pointer_cast<UBridge::WordGameMock>(api.WordGame());
    if (!mock) {
        throw Platform::InvalidOperationException(
            "SetMock: the word-game service was created before the mock switch and is not the offline mock");
    }
    mock->SetExternalConfig(std::move(config));
}

// ---- preparing and starting a run ----

Platform::Task<void> StudyManager::Prepare(GameType gameType) {
    // Holds the manager across the waits below, even if Cleanup drops the global pointer
    // meanwhile.
    auto self = shared_from_this();
    // The four answers are held here and put in place together once all have come: while this
    // waits for the host, and after a failure, the run in progress keeps its game and settings,
    // and a new game never stands beside the old game's settings.
    auto wordGame = HostServices::WordGame();

    Platform::Task<std::optional<UBridge::WordGameModel>> gameQuery = wordGame->GetCurrentGame(gameType);
    std::optional<UBridge::WordGameModel> game = co_await gameQuery;
    Helper::Log("GetCurrentGame success");
    Helper::Log(Platform::Json::Write(game));
    // The game is the one answer that must be present: a missing A/B reply becomes an empty map,
    // and the buddy info may stay empty.
    if (!game) throw Platform::InvalidOperationException("The host answered GetCurrentGame without a game");

    Platform::Task<std::optional<UBridge::StringMap>> abQuery = wordGame->GetAbTestConfig();
    std::optional<UBridge::StringMap> abReply = co_await abQuery;
    UBridge::StringMap abTestConfig = abReply ? std::move(*abReply) : UBridge::StringMap{};

    Platform::Task<std::optional<UBridge::StudyBuddyInfo>> buddyQuery = wordGame->GetStudyBuddyInfo();
    std::optional<UBridge::StudyBuddyInfo> buddy = co_await buddyQuery;

    CardSpellBooks books;
    // The callee takes the game, the config and the books by reference, so these locals must stay
    // in place until it has finished; they are moved from only afterwards.
    Platform::Task<std::shared_ptr<Study::SettingManager>> settingsQuery = GetSettingsAsync(*game, abTestConfig, books);
    std::shared_ptr<Study::SettingManager> settings = co_await settingsQuery;

    // Nothing suspends between these five moves, so another coroutine on the same thread sees
    // either the old set or the new one.
    GameInfo = std::move(game);
    AbTestConfig = std::move(abTestConfig);
    _cardSpellBooks = std::move(books);
    _buddyInfo = std::move(buddy);
    SettingManager = std::move(settings);
}

// A failed settings read does not fail Prepare: it is logged and the manager is built from an
// empty map. The answers must come in as arguments, because the fields still describe the previous
// game at this point.
Platform::Task<std::shared_ptr<Study::SettingManager>> StudyManager::GetSettingsAsync(
    const UBridge::WordGameModel& game, const Platform::OrderedMap<std::string, std::string>& abTestConfig,
    CardSpellBooks& books) {
    auto self = shared_from_this();
    SettingsMap settings;
    try {
        auto wordGame = HostServices::WordGame();
        Platform::Task<std::optional<UBridge::StringMap>> read = wordGame->GetGameSetting();
        std::optional<UBridge::StringMap> reply = co_await read;
        if (reply) settings = std::move(*reply);
        Helper::Log("GetInitialSettings: " + Platform::Json::Write(settings));
    } catch (...) {
        // The map may already be filled when the log line throws, so it is emptied to give the
        // same start as a failed read.
        settings.clear();
        OnOperationFailed(HostOperation::GetSettings, std::current_exception());
    }
    std::string group;
    std::optional<std::string> cardSpellGroup;
    // The group is passed on only for users in the card-spell group; otherwise the optional stays
    // empty, whatever text the check left behind.
    if (CheckInCardSpellGroup(abTestConfig, &game, books, group)) cardSpellGroup = std::move(group);
    auto manager = std::make_shared<Study::SettingManager>(*this, game, std::move(cardSpellGroup), std::move(settings));
    co_return manager;
}

// Only a spelling game can be invalid, namely when its settings have the current spelling switched
// off; Start then finishes the run at once.
bool StudyManager::IsCurrentGameValid(const UBridge::WordGameModel& gameInfo, const Study::SettingManager& manager) {
    return gameInfo.GameType != GameType::NewLearnSpelling || manager.IsCurrentSpellEnabled();
}

// Makes one record per word in road-map order: words 4, 9, 4 give records 4 and 9. Without a road
// map the list is empty but not null, which FaultOf would reject in a saved run.
Study::Context StudyManager::CreateNewContext() const {
    auto records = std::make_shared<RecordList>();
    const UBridge::WordGameModel& game = RequireGameInfo();
    if (game.LearningRoadMap) {
        records->reserve(game.LearningRoadMap->size());
        std::unordered_set<int32_t, Platform::SeededHash<int32_t>> seen;
        seen.reserve(game.LearningRoadMap->size());
        for (const UBridge::LearningWord& word : *game.LearningRoadMap) {
            // One record per word: a repeat would put the word twice into a round's window,
            // which a saved run must not hold.
            if (!seen.insert(word.TopicId).second) {
                Helper::Log("The road map lists the word " + std::to_string(word.TopicId) +
                            " again; it is learned once, at its first place");
                continue;
            }
            Record record;
            record.TopicId = word.TopicId;
            record.HalfDay = word.HalfDay;
            record.HalfDayUpdated = word.HalfDayUpdated;
            records->push_back(std::move(record));
        }
    }
    return Study::Context::CreateContext(std::move(records), *this, RequireSettingManager(), 0);
}

// Sets newGame on the quiz path only. A NewLearning game in cake mode opens on the selection page
// and leaves the flag as it was, so Start shows no card popup and saves no snapshot for it.
std::shared_ptr<IState> StudyManager::StartNewRun(bool& newGame) {
    Context = std::make_shared<Study::Context>(CreateNewContext());
    if (ModeUtility::IsCakeMode(SettingManager->CurrentMode()) && GameInfo->GameType == GameType::NewLearning) {
        return std::make_shared<SelectionState>(*this);
    }
    newGame = true;
    return std::make_shared<QuizState>(*this, false);
}

// Returns nothing whenever the snapshot cannot be used, which makes Start build a new run; a bad
// snapshot therefore does not count as a failure. It reads GameInfo and SettingManager directly,
// so the caller must have checked them.
std::optional<GameState> StudyManager::ReadSavedRun() const {
    // An absent text is no snapshot, like the empty one.
    if (!GameInfo->State || GameInfo->State->empty()) return std::nullopt;
    GameState saved;
    try {
        saved = Platform::Json::Read<GameState>(*GameInfo->State);
    } catch (...) {
        Helper::Log("Saved game state can not be read, so build new context: " +
                    Platform::MessageOf(std::current_exception()));
        return std::nullopt;
    }
    // Checked before the snapshot is written back to the log: writing computes the progress,
    // which a broken context cannot give.
    if (saved.Context) {
        if (std::string fault = FaultOf(*saved.Context, saved.CurrentState, saved.TopicId); !fault.empty()) {
            Helper::Log("Saved game state has a broken context (" + fault + "), so build new context");
            return std::nullopt;
        }
    }
    Helper::LogJson("Recover gameState is: ", saved, GameInfo->State->size() + GameInfo->State->size() / 16);
    // Version, mode and game id must all match. A snapshot saved in one mode is dropped if the
    // settings now name another.
    if (saved.Version != kVersion || saved.Mode != static_cast<int32_t>(SettingManager->CurrentMode()) ||
        saved.GameId != GameInfo->GameId) {
        Helper::Log("Version is not same, or mode is changed, so build new context");
        return std::nullopt;
    }
    // Text can parse and still carry no context; Start dereferences it right away, so it must be
    // refused here.
    if (!saved.Context) {
        Helper::Log("Saved game state has no context, so build new context");
        return std::nullopt;
    }
    return saved;
}

// Failures after the first check are passed to OnOperationFailed and not rethrown, so an awaiting
// caller learns of them through ErrorOccurred and not from the task.
Platform::Task<void> StudyManager::Start(GameType gameType) {
    RequirePrepared("Start");
    auto self = shared_from_this();
    std::exception_ptr failure;
    try {
        ReportWhenLoading();
        if (!dynamic_cast<const LoadingState*>(_currentState.get())) ChangeState(std::make_shared<LoadingState>());
        bool newGame = false;
        std::shared_ptr<IState> first;
        if (std::optional<GameState> saved = ReadSavedRun()) {
            Context = saved->Context;
            // The question plan comes from the current settings and replaces the one in the
            // snapshot.
            Context->Questions = QuestionUtility::GetQuestions(*this, *SettingManager);
            // The page is only built here; it becomes current once the combo and the resources
            // have arrived, and until then the loading state stays up.
            first = DeserializeState(saved->CurrentState, saved->TopicId, saved->IsRemoved);
        } else {
            first = StartNewRun(newGame);
        }

        Platform::Task<int32_t> comboQuery = GetCurrentCombo();
        const int32_t combo = co_await comboQuery;
        Helper::Log("Get currentCombo in Start(): " + std::to_string(combo));
        // The host's count overrides whatever combo the restored context held.
        Context->Combo = combo;

        Platform::Task<void> reload = ReloadResource(SettingManager->CurrentMode());
        co_await reload;
        ChangeState(first);

        // Checked for new and restored runs alike, after the page is shown, because
        // OnStudyFinished works on the current run.
        if (Context->IsAllFinished() || !IsCurrentGameValid(*GameInfo, *SettingManager)) {
            Helper::Log("Recover, but is all finished");
            Platform::Task<void> finish = OnStudyFinished();
            co_await finish;
        }
        // All four conditions must hold, so a tutorial, a bought game or a user outside the
        // red-star group goes on with zero stars.
        if (Context->RedStar <= 0 && !IsTutorial() && !IsBought() && CheckInRedStarGroup()) {
            Helper::Log("Recover, but red star is used up");
            OnRedStarUsedUp();
        }
        if (newGame) {
            OnCardInfoPopup();
            // Not awaited, so Start goes on while the snapshot is sent; a failed sync is logged
            // inside SaveGameState.
            Platform::Forget(SaveGameState());
        }
        Helper::Log("Start success, and Context is:");
        Helper::Log(Context->LogMessage());
        Helper::Log("CurrentState is : " + FullTypeNameOf(_currentState.get()));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The game type is captured by value because the retry can be called long after this
        // coroutine's frame is gone.
        OnOperationFailed(HostOperation::Start, failure,
                          RetryOf([gameType](StudyManager& manager) { return manager.Start(gameType); }));
    }
}

Platform::Task<void> StudyManager::ReloadResource(ModeType mode) {
    RequirePrepared("ReloadResource");
    auto self = shared_from_this();
    auto wordGame = HostServices::WordGame();
    // A copy, so the check and the preload name the same game even if Prepare installs another one
    // between them.
    const std::optional<std::string> gameId = GameInfo->GameId;
    Platform::Task<bool> check = wordGame->CheckResource(gameId, static_cast<int32_t>(mode));
    const bool loaded = co_await check;
    Helper::Log(std::string("Game resource is Loaded: ") + (loaded ? "True" : "False"));
    if (!loaded) {
        // Needs a context, which is why Start sets one before calling this; without a run it
        // throws.
        std::optional<std::vector<int32_t>> topics = RequireContext().GetPreloadTopicsInOrder();
        Platform::Task<void> preload = wordGame->PreloadResource(gameId, static_cast<int32_t>(mode), std::move(topics));
        co_await preload;
        Helper::Log("Game resource is preloaded");
    }
}

// ---- the snapshot ----

std::tuple<int32_t, int32_t, bool> StudyManager::SerializeState(const IState* state) const {
    // These codes are stored in snapshots and must keep matching DeserializeState: 1 quiz, 2 wiki,
    // 3 selection, 0 for the rest. A wiki page for word 42 that is not removed gives {2, 42,
    // false}.
    if (dynamic_cast<const IQuizAction*>(state)) return {1, 0, false};
    if (const auto* wiki = dynamic_cast<const IWikiAction*>(state)) return {2, wiki->TopicId(), wiki->IsRemoved()};
    if (dynamic_cast<const ISelection*>(state)) return {3, 0, false};
    return {0, 0, false};
}

std::shared_ptr<IState> StudyManager::DeserializeState(int32_t state, int32_t topic, bool isRemoved) {
    switch (state) {
        case 1: return std::make_shared<QuizState>(*this, false);
        case 2: return std::make_shared<WikiState>(*this, topic, isRemoved);
        case 3: return std::make_shared<SelectionState>(*this);
        // Code 0 and unknown codes end up on the loading state, so an odd value in a snapshot does
        // not throw.
        default: return std::make_shared<LoadingState>();
    }
}

Platform::Task<void> StudyManager::SaveGameState() {
    RequirePrepared("SaveGameState");
    auto self = shared_from_this();
    Helper::Log("SaveGameState called");
    const std::tuple<int32_t, int32_t, bool> coded = SerializeState(_currentState.get());
    GameState state;
    state.Version = std::string(kVersion);
    state.Mode = static_cast<int32_t>(SettingManager->CurrentMode());
    state.GameId = GameInfo->GameId;
    state.CurrentState = std::get<0>(coded);
    // Shares the live run instead of copying it. That works because the text is written before the
    // first wait, so later changes to the run cannot slip into this snapshot.
    state.Context = Context;
    state.TopicId = std::get<1>(coded);
    state.IsRemoved = std::get<2>(coded);
    std::string text = _snapshots.Write(state);
    Helper::Log("Saving Current GameState");
    Helper::Log(text);

    std::optional<UBridge::StateReq> request(std::in_place);
    request->GameId = state.GameId;
    // Moved only now, since the log line above still needed the text.
    request->State = std::move(text);
    std::exception_ptr failure;
    try {
        auto wordGame = HostServices::WordGame();
        Platform::Task<void> sync = wordGame->SyncState(std::move(request));
        co_await sync;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        OnOperationFailed(HostOperation::SaveGameState, failure);
        // Unlike Start, this passes the failure on after logging it. Its table row raises no event
        // and sends no report, so a caller that awaits the save must react itself.
        std::rethrow_exception(failure);
    }
}

// ---- finishing ----

Platform::Task<void> StudyManager::BanAllWordsToSpell() {
    RequirePrepared("BanAllWordsToSpell");
    auto self = shared_from_this();
    auto wordGame = HostServices::WordGame();
    // There is no catch here, so a host failure goes straight to the awaiting caller.
    Platform::Task<void> ban = wordGame->EnableSpell(GameInfo->GameId, GameInfo->BookId, false);
    co_await ban;
}

Platform::Task<void> StudyManager::OnStudyFinished() {
    RequirePrepared("OnStudyFinished");
    auto self = shared_from_this();
    Helper::Log("OnStudyFinished called");
    // Loading begins before the work in FinishRun. On failure this operation's table row ends it
    // after the log line, provided endLoading is set.
    OnLoadingStart();
    std::exception_ptr failure;
    try {
        Platform::Task<void> finish = FinishRun();
        co_await finish;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // A retry runs the whole method again, including the check that the manager is prepared.
        OnOperationFailed(HostOperation::OnStudyFinished, failure,
                          RetryOf([](StudyManager& manager) { return manager.OnStudyFinished(); }));
    }
}

// ---- reports and the failure paths ----

void StudyManager::ReportWhenLoading() const {
    QvnEvent event("begin-group-plan", RequireSettingManager(), RequireGameInfo());
    Helper::Report(event);
}

void StudyManager::ReportError(const std::exception_ptr& failure) const {
    QvnEvent event("PageLoadingErrorInStudy", RequireSettingManager(), RequireGameInfo());
    event.SetStatGroup("h5-error");
    if (Context) {
        // Reports 0 as the word when the run has no current one.
        event.SetExtraKeyValue("topic_id", Context->Current ? Context->Current->TopicId : 0);
        // A run without a plan has no strategy; the report must not fail the failure path.
        if (!Context->Questions.empty() && Context->CurrentRound >= 0) {
            event.SetExtraKeyValue("strategy_id", static_cast<int32_t>(Context->GetQuestionType()));
        }
    }
    // Only these two exception types carry a code; for other failures the report goes out without
    // that field.
    if (const auto* api = Platform::As<UBridge::ApiException>(failure)) {
        event.SetExtraKeyValue("code", api->Code());
    } else if (const auto* logic = Platform::As<UBridge::LogicException>(failure)) {
        event.SetExtraKeyValue("code", logic->Code());
    }
    Helper::Report(event);
}

// Carries out the table row in a fixed order: loading end and log line in either order, then the
// event and the report in either order. Passing false for endLoading leaves the loading display up
// whatever the row says.
void StudyManager::OnOperationFailed(HostOperation operation, const std::exception_ptr& failure, RetryCallback retry,
                                     bool endLoading) {
    const FailurePath& path = FailurePathOf(operation);
    if (endLoading && path.Loading == LoadingEnd::BeforeLog) OnLoadingEnd();
    Helper::Log(std::string(path.LogText) + Platform::MessageOf(failure));
    if (endLoading && path.Loading == LoadingEnd::AfterLog) OnLoadingEnd();
    // Raised ahead of the report in most rows, so listeners get their retry callback even if
    // ReportError throws, which it does when the game or settings are missing.
    if (path.Event == ErrorEvent::BeforeReport) ErrorOccurred.Raise(failure, retry);
    if (path.Report) ReportError(failure);
    if (path.Event == ErrorEvent::AfterReport) ErrorOccurred.Raise(failure, retry);
}

}  // namespace Quovina::App::Study
