#include "study/StudyManager.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <typeinfo>

#include "bridge/ApiRsp.h"
#include "platform/base/Exception.h"
#include "platform/json/Json.h"
#include "study/GameState.h"
#include "study/Helper.h"
#include "study/HostServices.h"
#include "study/LoadingState.h"
#include "study/QuizState.h"
#include "study/QvnEvent.h"
#include "study/SettingItems.h"
#include "study/SettingManager.h"

namespace Quovina::App::Study {

using UBridge::GameType;

namespace {

// The engine's snapshot version; a snapshot of another version is never restored.
constexpr std::string_view kVersion = "0.18.0-beta.4";

std::mutex gInstanceMutex;
std::shared_ptr<StudyManager> gInstance;

// "Quovina.App.Study.QuizState" for a state of that class.
std::string FullTypeNameOf(const IState* state) {
    if (!state) return "null";
    const char* mangled = typeid(*state).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    for (size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at + 1)) name.replace(at, 2, ".");
    return name;
}

UBridge::StudyRecord ToStudyRecord(const Record& record) {
    UBridge::StudyRecord study;
    study.TopicId = record.TopicId;
    study.IsRemoved = record.IsRemoved;
    study.IsSkipped = record.IsSkipped;
    study.HalfDay = record.HalfDay;
    study.HalfDayUpdated = record.HalfDayUpdated;
    study.CorrectTimes = record.CorrectTimes;
    study.AttemptedTimes = record.AttemptedTimes;
    study.UsageTimeInMs = record.UsageTimeInMs;
    return study;
}

}  // namespace

StudyManager::StudyManager() : _currentState(std::make_shared<LoadingState>()) {}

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
    std::shared_ptr<StudyManager> dropped;
    {
        std::lock_guard lock(gInstanceMutex);
        dropped = std::move(gInstance);
    }
}

void StudyManager::ChangeState(std::shared_ptr<IState> state) {
    Helper::Log("Current state is: " + FullTypeNameOf(_currentState.get()) + ", will change to " +
                FullTypeNameOf(state.get()));
    _currentState = std::move(state);
    StateChanged.Raise(_currentState);
}

const UBridge::WordGameModel& StudyManager::RequireGameInfo() const {
    if (!GameInfo) throw Platform::InvalidOperationException("The study manager has no current game");
    return *GameInfo;
}

Study::Context& StudyManager::RequireContext() const {
    if (!Context) throw Platform::InvalidOperationException("No study run has started");
    return *Context;
}

Study::SettingManager& StudyManager::RequireSettingManager() const {
    if (!SettingManager) throw Platform::InvalidOperationException("The study manager has no settings");
    return *SettingManager;
}

bool StudyManager::CheckInCardSpellGroup(std::string& group) const {
    group.clear();
    std::vector<int32_t> bookIds;
    if (auto it = AbTestConfig.find("card_spell_book_ids"); it != AbTestConfig.end()) {
        std::string_view rest = it->second;
        while (true) {
            size_t comma = rest.find(',');
            std::string_view part = rest.substr(0, comma);
            std::optional<int32_t> id = SettingText::ParseInt(part);
            if (!id) {
                throw Platform::FormatException("The input string '" + std::string(part) + "' was not in a correct format.");
            }
            bookIds.push_back(*id);
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
    }
    auto question = AbTestConfig.find("card_spell_question");
    if (question == AbTestConfig.end()) return false;
    if (std::find(bookIds.begin(), bookIds.end(), RequireGameInfo().BookId) == bookIds.end()) return false;
    group = question->second;
    return group == "1" || group == "2";
}

Platform::Task<void> StudyManager::ReloadResource(ModeType mode) {
    auto wordGame = HostServices::WordGame();
    const std::optional<std::string> gameId = RequireGameInfo().GameId;
    bool loaded = co_await wordGame->CheckResource(gameId, static_cast<int32_t>(mode));
    Helper::Log(std::string("Game resource is Loaded: ") + (loaded ? "True" : "False"));
    if (!loaded) {
        co_await wordGame->PreloadResource(gameId, static_cast<int32_t>(mode), RequireContext().GetPreloadTopicsInOrder());
        Helper::Log("Game resource is preloaded");
    }
}

std::tuple<int32_t, int32_t, bool> StudyManager::SerializeState(const IState* state) const {
    if (dynamic_cast<const QuizState*>(state)) return {1, 0, false};
    return {0, 0, false};
}

Platform::Task<void> StudyManager::SaveGameState() {
    Helper::Log("SaveGameState called");
    auto [code, topicId, isRemoved] = SerializeState(_currentState.get());
    GameState state;
    state.Version = std::string(kVersion);
    state.Mode = static_cast<int32_t>(RequireSettingManager().CurrentMode());
    state.GameId = RequireGameInfo().GameId;
    state.CurrentState = code;
    state.Context = Context;
    state.TopicId = topicId;
    state.IsRemoved = isRemoved;
    std::string text = Platform::Json::Write(state);
    Helper::Log("Saving Current GameState");
    Helper::Log(text);

    UBridge::StateReq request;
    request.GameId = state.GameId;
    request.State = std::move(text);
    try {
        co_await HostServices::WordGame()->SyncState(request);
    } catch (...) {
        Helper::Log(std::string("Error occurred in SaveGameState() : ") + Platform::MessageOf(std::current_exception()));
        throw;
    }
}

Platform::Task<void> StudyManager::BanAllWordsToSpell() {
    const UBridge::WordGameModel& game = RequireGameInfo();
    co_await HostServices::WordGame()->EnableSpell(game.GameId, game.BookId, false);
}

Platform::Task<void> StudyManager::OnStudyFinished() {
    Helper::Log("OnStudyFinished called");
    OnLoadingStart();
    std::exception_ptr failure;
    try {
        co_await SaveGameState();
        Helper::Log("OnStudyFinished is called");
        const UBridge::WordGameModel& game = RequireGameInfo();
        Study::SettingManager& settings = RequireSettingManager();
        Study::Context& context = RequireContext();
        std::shared_ptr<RecordList> records = context.Records;

        UBridge::SubmitGameReq request;
        request.GameId = game.GameId;
        request.SubmitGameState = UBridge::SubmitGameState::Success;
        request.LearnedWords.emplace();
        if (records) {
            for (const Record& record : *records) request.LearnedWords->push_back(ToStudyRecord(record));
        }
        request.EnterDay = game.TodayTime;
        request.StarCount = context.RedStar;
        std::optional<UBridge::SubmitGameRsp> reply = co_await HostServices::WordGame()->SubmitGame(request);
        if (!reply) throw Platform::InvalidOperationException("The host answered the submit without a result");
        const UBridge::SubmitGameRsp& response = *reply;

        const int32_t topicId = context.Current ? context.Current->TopicId : 0;
        if (game.GameType == GameType::NewLearning &&
            response.LearningCompletedRound == response.LearningTotalRound) {
            QvnEvent normal("finish-normal-plan", settings, game);
            normal.SetExtraKeyValue("topic_id", topicId);
            Helper::Report(normal);
        }
        QvnEvent group("finish-group-plan", settings, game);
        group.SetExtraKeyValue("topic_id", topicId);
        if (response.LavaQuest) {
            group.SetExtraKeyValue("lavaQuestCurrent", response.LavaQuest->Current);
            group.SetExtraKeyValue("lavaQuestTotal", response.LavaQuest->Total);
            group.SetExtraKeyValue("lavaQuestStatus", Platform::Json::EnumToString(response.LavaQuest->Status));
            group.SetExtraKeyValue("CurrentHeartsCount", context.RedStar);
        }
        Helper::Report(group);
        Helper::Log("Submit game data successfully");

        if (game.GameType == GameType::NewLearning && settings.IsCurrentSpellEnabled() &&
            response.LearningCompletedRound >= response.LearningTotalRound) {
            Helper::Log("Before EnableSpell in OnStudyFinished");
            co_await BanAllWordsToSpell();
            Helper::Log("After EnableSpell in OnStudyFinished");
        }
        Helper::Log(Platform::Json::Write(response));
        OnLoadingEnd();
        StudyFinished.Raise(response, records);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        Helper::Log("ErrorOccurred in OnStudyFinished(): " + Platform::MessageOf(failure));
        OnLoadingEnd();
        // The retry must not reach a manager that Cleanup has dropped meanwhile.
        ErrorOccurred.Raise(failure, [weak = weak_from_this()] {
            auto self = weak.lock();
            return self ? self->OnStudyFinished() : Platform::CompletedTask();
        });
        ReportError(failure);
    }
}

void StudyManager::ReportError(const std::exception_ptr& failure) {
    QvnEvent event("PageLoadingErrorInStudy", RequireSettingManager(), RequireGameInfo());
    event.SetStatGroup("h5-error");
    if (Context) {
        event.SetExtraKeyValue("topic_id", Context->Current ? Context->Current->TopicId : 0);
        event.SetExtraKeyValue("strategy_id", static_cast<int32_t>(Context->GetQuestionType()));
    }
    if (const auto* api = Platform::As<UBridge::ApiException>(failure)) {
        event.SetExtraKeyValue("code", api->Code());
    } else if (const auto* logic = Platform::As<UBridge::LogicException>(failure)) {
        event.SetExtraKeyValue("code", logic->Code());
    }
    Helper::Report(event);
}

}  // namespace Quovina::App::Study
