// The sample hot-update module. Its entry class "HotUpdate.HotMain" plays one study run of the
// game type named by the start argument ({"gameType":N}) through the study engine, as a user
// would: every word is answered, some wrongly at first so that retries show. It prints one line
// per answer and the submitted records, then asks the application to quit: 0 after a finished
// run, 1 after a failure.
//
// The module links the system's shared libraries, so StudyManager::Instance() and
// QvnApi::Instance() here are the very objects the boot loader configured.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bridge/QvnApi.h"
#include "bridge/records/QuestionType.h"
#include "bridge/records/WordGameRecords.h"
#include "platform/base/Console.h"
#include "platform/base/Exception.h"
#include "platform/engine/Application.h"
#include "platform/hotupdate/ModuleAbi.h"
#include "platform/json/Json.h"
#include "platform/tasks/Task.h"
#include "study/IQuizAction.h"
#include "study/StudyManager.h"

namespace {

using Platform::HotUpdate::Arguments;
using Quovina::App::Study::IQuizAction;
using Quovina::App::Study::RecordList;
using Quovina::App::Study::StudyManager;
using Quovina::App::UBridge::GameType;
using Quovina::App::UBridge::QvnApi;
using Quovina::App::UBridge::SubmitGameRsp;
using Quovina::App::UBridge::TopicResource;

void Print(const std::string& line) { Platform::Console::Log("[HotMain] " + line); }

struct StartArgument {
    int32_t gameType = -1;
    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("gameType", &StartArgument::gameType));
    }
};

GameType ParseGameType(const Arguments& args) {
    if (args.size() != 1) throw Platform::ArgumentException("Run takes one start argument");
    const auto* text = std::any_cast<std::string>(&args[0]);
    if (!text) throw Platform::ArgumentException("The start argument is not a text");
    int32_t type = Platform::Json::Read<StartArgument>(*text).gameType;
    if (type < 1 || type > 3) throw Platform::ArgumentException("The start argument names no game type: " + *text);
    return static_cast<GameType>(type);
}

// What the user sees of a word: its text and, when the content came, its first meaning.
struct Word {
    std::string text;
    std::string meaning;
};

std::map<int32_t, Word> WordsOf(const std::optional<std::vector<TopicResource>>& resources) {
    std::map<int32_t, Word> words;
    if (!resources) return words;
    for (const auto& r : *resources) {
        Word w;
        if (r.Word) w.text = *r.Word;
        if (r.Resource) {
            if (w.text.empty() && r.Resource->Word && r.Resource->Word->Word) w.text = *r.Resource->Word->Word;
            if (r.Resource->Means && !r.Resource->Means->empty()) {
                const auto& mean = r.Resource->Means->front();
                w.meaning = mean.MeanType.value_or("");
                if (mean.MeanText) w.meaning += (w.meaning.empty() ? "" : " ") + *mean.MeanText;
            }
        }
        words[r.TopicId] = w;
    }
    return words;
}

std::string Describe(int32_t topicId, const std::map<int32_t, Word>& words) {
    auto it = words.find(topicId);
    std::string text(1, '#');
    text.append(std::to_string(topicId));
    if (it == words.end() || it->second.text.empty()) return text;
    text = it->second.text + " (" + text + ")";
    if (!it->second.meaning.empty()) text += " \"" + it->second.meaning + "\"";
    return text;
}

std::string Percent(float share) { return std::to_string(static_cast<int>(share * 100.0f + 0.5f)) + "%"; }

// How the run ended: the host's reply and the records, or the failure the engine reported.
struct Outcome {
    std::optional<SubmitGameRsp> response;
    std::shared_ptr<RecordList> records;
};

Platform::Task<void> Play(GameType gameType) {
    auto manager = StudyManager::Instance();
    Platform::TaskCompletionSource<Outcome> ended;
    auto finishedToken =
        manager->StudyFinished.Add([ended](const SubmitGameRsp& rsp, std::shared_ptr<RecordList> records) mutable {
            ended.TrySetResult(Outcome{rsp, std::move(records)});
        });
    auto errorToken =
        manager->ErrorOccurred.Add([ended](std::exception_ptr failure, StudyManager::RetryCallback) mutable {
            ended.TrySetException(failure);
        });
    int32_t exitCode = 0;
    try {
        // The screens answer over the coming frames, never inside the call that entered them.
        co_await Platform::Yield();
        Print("Starting a " + Platform::Json::EnumToString(gameType) + " run");
        auto prepare = manager->Prepare(gameType);
        co_await prepare;
        const auto& game = manager->RequireGameInfo();

        std::vector<int32_t> topicIds;
        for (const auto& w : game.LearningRoadMap.value_or(std::vector<Quovina::App::UBridge::LearningWord>{}))
            topicIds.push_back(w.TopicId);
        // Word content is a nicety: the run plays on without it.
        std::optional<std::vector<TopicResource>> content;
        try {
            auto contentQuery = QvnApi::Instance().WordGame()->GetTopicResource(topicIds, game.BookId);
            content = co_await contentQuery;
        } catch (...) {
            Print("No word content: " + Platform::MessageOf(std::current_exception()));
        }
        const auto words = WordsOf(content);
        Print("Game " + game.GameId.value_or("") + ": " + std::to_string(topicIds.size()) + " words, content for " +
              std::to_string(words.size()));

        auto start = manager->Start(gameType);
        co_await start;

        // The first answer to every third word of the road map is wrong, once.
        std::set<int32_t> answerWrong;
        for (size_t i = 1; i < topicIds.size(); i += 3) answerWrong.insert(topicIds[i]);
        int answers = 0;
        auto task = ended.GetTask();
        while (!task.IsCompleted()) {
            co_await Platform::Yield();  // a user takes at least a frame per word
            auto quiz = std::dynamic_pointer_cast<IQuizAction>(manager->CurrentState());
            if (!quiz) throw Platform::InvalidOperationException("The run is not on a question page");
            const int32_t topic = quiz->TopicId();
            bool right = answerWrong.erase(topic) == 0;
            for (;;) {
                auto submit = quiz->Submit(right ? 1.0f : 0.0f, topic);
                co_await submit;
                ++answers;
                Print("answer " + std::to_string(answers) + ": " + Describe(topic, words) + " | " +
                      Platform::Json::EnumToString(quiz->Question()) + " | " + (right ? "right" : "wrong, will retry") +
                      " | hearts " + std::to_string(quiz->RedStar()) + " | combo " + std::to_string(quiz->Combo()) +
                      " | progress " + Percent(quiz->Progress()));
                if (right) break;
                right = true;  // the user has seen the answer now
            }
            bool last = manager->RequireContext().IsAllFinished();
            quiz->GoNext();
            if (last) break;
        }

        Outcome outcome = co_await task;
        const auto& rsp = *outcome.response;
        Print("Submitted: round " + std::to_string(rsp.LearningCompletedRound) + " of " +
              std::to_string(rsp.LearningTotalRound) + ", " + std::to_string(answers) + " answers");
        for (const auto& r : *outcome.records) {
            Print("record " + Describe(r.TopicId, words) + ": correct " + std::to_string(r.CorrectTimes) +
                  ", attempted " + std::to_string(r.AttemptedTimes) + ", " + std::to_string(r.UsageTimeInMs) +
                  " ms, half-day " + std::to_string(r.HalfDay) + (r.IsRemoved ? ", removed" : "") +
                  (r.IsSkipped ? ", skipped" : ""));
        }
        Print("Run finished");
    } catch (...) {
        Platform::Console::LogError("[HotMain] The run failed: " + Platform::MessageOf(std::current_exception()));
        exitCode = 1;
    }
    manager->StudyFinished.Remove(finishedToken);
    manager->ErrorOccurred.Remove(errorToken);
    Platform::Engine::Application::Quit(exitCode);
}

void CustomDebugInit() { Print("CustomDebugInit"); }

void Run(const Arguments& args) {
    GameType gameType{};
    try {
        gameType = ParseGameType(args);
    } catch (const std::exception& e) {
        Platform::Console::LogError(std::string("[HotMain] ") + e.what());
        Platform::Engine::Application::Quit(1);
        return;
    }
    // Runs on over the coming frames; the task keeps itself alive until it ends.
    Play(gameType);
}

}  // namespace

QVN_MODULE("HotUpdate") {
    type("HotUpdate.HotMain").method("CustomDebugInit", &CustomDebugInit).method("Run", &Run);
}
