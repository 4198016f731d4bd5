/*
 * Answers the word game's requests with made-up data, so that the game can run without a server.
 * Answers come from fixed values, random draws, an optional external configuration, or
 * MockDataProvider, whose raw topic and word root data is converted before it is returned. Each
 * instance keeps its mode, game id, prop counts and place in the configured road map between
 * calls, while the random engine is shared by all instances. GetCurrentGame serves the batch at
 * the current place, and AdvanceToNextBatch has to be called to move on.
 */
#include "mock/WordGameMock.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <random>

#include "bridge/QvnApi.h"
#include "bridge/ResourceConvert.h"
#include "bridge/ULog.h"
#include "mock/MockDataProvider.h"
#include "platform/base/Clock.h"
#include "platform/base/TypeName.h"
#include "platform/json/Json.h"

namespace Quovina::App::UBridge {

using Platform::Task;
using utils::ResourceConvert;

namespace {

// Shared by every instance, so that one seed fixes the draws of all of them.
struct SharedRandom {
    // Guards Engine, whose state changes with each draw; SeedRandom and Next both hold it while
    // they use the engine.
    std::mutex Mutex;
    std::mt19937_64 Engine;
};
// Built on the first call, which the language makes safe between threads, and never freed, so
// draws still work while other statics are being destroyed at exit.
SharedRandom& Random() {
    static SharedRandom* random = [] {
        auto* r = new SharedRandom();
        // Seeded from the clock, so runs differ unless SeedRandom is called.
        r->Engine.seed(static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
        return r;
    }();
    return *random;
}

// The separator goes before each value but the first: 1, 2, 3 with "," gives "1,2,3", and an empty
// list gives an empty text.
std::string Joined(const std::vector<int32_t>& values, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out += separator;
        out += std::to_string(values[i]);
    }
    return out;
}

constexpr const char* kAssetHost = "https://cdn.example.com";

int32_t Today() { return Platform::Clock::LocalToday().ToYmd(); }

int32_t TwoDaysAgo() {
    const Platform::LocalDate today = Platform::Clock::LocalToday();
    // Subtracts on a count of days, not on the date number, so month and year ends come out right:
    // two days before 1 March 2023 is 27 February.
    return Platform::CivilFromDays(Platform::DaysFromCivil(today.Year, today.Month, today.Day) - 2).ToYmd();
}

// The local time now, in 100-nanosecond intervals since 0001-01-01 00:00.
int64_t LocalTicks() {
    // 719162 days from 0001-01-01 to 1970-01-01, times 864000000000 intervals a day.
    constexpr int64_t kTicksAtUnixEpoch = 621355968000000000;
    // The offset comes from the clock seam, as the game's dates do, so both tell the same local time.
    const int64_t localMs = Platform::Clock::UtcNowMilliseconds() + Platform::Clock::LocalOffsetMilliseconds();
    // One millisecond is 10000 intervals, so the result moves in steps of 10000.
    return localMs * 10000 + kTicksAtUnixEpoch;
}

// Just logs; the callers rethrow afterwards, so a failure still reaches whoever awaits the task.
void LogFailure(std::string_view operation, const std::exception_ptr& failure) {
    // No stack traces on this platform: the line keeps its shape with an empty trace.
    ULog::E("[WordGameMock] " + std::string(operation) + " failed: " + Platform::MessageOf(failure) + "\nStackTrace: ");
}

}  // namespace

// Restarts the sequence for all instances at once. With several threads drawing, the seed fixes
// the sequence but not which caller gets which number.
void WordGameMock::SeedRandom(uint64_t seed) {
    SharedRandom& r = Random();
    std::lock_guard lock(r.Mutex);
    r.Engine.seed(seed);
}

// Both ends are included, so Next(0, 1) is a coin toss; a must not be greater than b. How the
// distribution maps the engine's output is left to the standard library, so one seed may give
// other numbers on another platform.
int32_t WordGameMock::Next(int32_t a, int32_t b) {
    SharedRandom& r = Random();
    std::lock_guard lock(r.Mutex);
    return static_cast<int32_t>(std::uniform_int_distribution<int64_t>(a, b)(r.Engine));
}

// A new configuration restarts the road map and takes over its mode and combo number. Passing none
// drops the configuration but leaves the mode, index and combo number as they were.
void WordGameMock::SetExternalConfig(std::optional<ExternalMockConfig> config) {
    _externalConfig = std::move(config);
    if (!_externalConfig) return;
    _currentMode = _externalConfig->CurMode;
    _currentTopicIndex = 0;
    _comboNum = _externalConfig->ComboNum;
}

// Reads the configuration without a check, so call it only when one is set; both callers here test
// HasRoadMap() first. Zero or a negative size means 5.
int32_t WordGameMock::BatchSize() const { return _externalConfig->BatchSize >= 1 ? _externalConfig->BatchSize : 5; }

// Does not move the index, so repeated calls give the same batch. The last batch may be short:
// with 7 topics in batches of 3, index 6 gives a single topic.
std::vector<int32_t> WordGameMock::GetCurrentBatchTopicIds() const {
    if (!HasRoadMap()) return {};
    const std::vector<int32_t>& roadMap = *_externalConfig->RoadMap;
    // An index outside the road map falls back to the first batch; a negative one turns huge in
    // the cast and is caught by the same test.
    const size_t start = static_cast<size_t>(_currentTopicIndex) < roadMap.size() ? _currentTopicIndex : 0;
    const size_t end = std::min(roadMap.size(), start + static_cast<size_t>(BatchSize()));
    return {roadMap.begin() + static_cast<std::ptrdiff_t>(start), roadMap.begin() + static_cast<std::ptrdiff_t>(end)};
}

void WordGameMock::AdvanceToNextBatch() {
    if (!HasRoadMap()) return;
    // In 64 bits: a huge BatchSize must not wrap the index.
    const int64_t next = static_cast<int64_t>(_currentTopicIndex) + BatchSize();
    // Starts over once the road map is used up: with 7 topics in batches of 3 the index goes 0, 3,
    // 6 and then, as 9 is past the end, back to 0.
    _currentTopicIndex = next >= static_cast<int64_t>(_externalConfig->RoadMap->size()) ? 0 : static_cast<int32_t>(next);
    ULog::D("[WordGameMock] Advanced to next batch, new index: " + std::to_string(_currentTopicIndex));
}

std::vector<LearningWord> WordGameMock::GenerateLearningWords(GameType gameType,
                                                              const std::vector<int32_t>& topicIds) const {
    const bool spaced = gameType == GameType::NewLearnSpelling || gameType == GameType::Review;
    // Worked out once, before the loop, so that all words of a batch carry the same date even if
    // midnight passes meanwhile.
    const int32_t updated = spaced ? TwoDaysAgo() : 0;
    std::vector<LearningWord> words;
    words.reserve(topicIds.size());
    for (size_t i = 0; i < topicIds.size(); ++i) {
        // For the spaced game types the second value is the word's place in this batch, counted
        // from 1 and starting again with each batch; for the others it is 0, as is the date.
        words.push_back({topicIds[i], spaced ? static_cast<int32_t>(i + 1) : 0, updated});
    }
    return words;
}

// A prop with a count of zero is left out, so the list can be empty but is never absent. The
// counts are those last drawn by GetCurrentGame.
std::vector<PropsItem> WordGameMock::PropsRemain() const {
    std::vector<PropsItem> props;
    if (_starProtectCount > 0) props.push_back({PropsType::StarProtect, _starProtectCount});
    if (_buddySkillCount > 0) props.push_back({PropsType::StudyBuddySkill, _buddySkillCount});
    return props;
}

Task<std::optional<StartGameRsp>> WordGameMock::StartGame(int32_t enterDay, GameType gameType) {
    // The ticks tell games apart, but they come from a clock in milliseconds: two starts in the
    // same millisecond with the same mode and day get the same id.
    _currentGameId = Format("mock_game_{0}_{1}_{2}",
                            {std::to_string(_currentMode), std::to_string(enterDay), std::to_string(LocalTicks())});
    ULog::D(Format("Started game: Mode={0}, GameType={1}, EnterDay={2}",
                   {std::to_string(_currentMode), Platform::Json::EnumToString(gameType), std::to_string(enterDay)}));
    co_return StartGameRsp{Next(1, 4)};
}

// Replaces the game id and draws new prop counts on each call, yet leaves the road map index
// alone, so asking again returns the same topics.
Task<std::optional<WordGameModel>> WordGameMock::GetCurrentGame(GameType gameType) {
    _currentGameId = Format("mock_game_{0}_{1}", {std::to_string(_currentMode), std::to_string(LocalTicks())});

    WordGameModel game;
    game.GameId = _currentGameId;
    // Taken from the configuration even when it has no road map, whereas the book and mode list
    // below then use the defaults.
    game.QvnId = _externalConfig ? _externalConfig->QvnId : 10086;
    if (HasRoadMap()) {
        game.LearningRoadMap = GenerateLearningWords(gameType, GetCurrentBatchTopicIds());
        game.BookId = _externalConfig->BookId;
        game.ModeList = _externalConfig->ModeList ? *_externalConfig->ModeList : std::vector<int32_t>{1, 2, 0, 3};
    } else {
        game.LearningRoadMap = std::vector<LearningWord>{};
        game.BookId = 5;
        game.ModeList = std::vector<int32_t>{1, 2, 0, 3};
    }
    game.InitialStar = 10;
    game.DailyRounds = 10;
    game.CurrentProgress = 5;
    game.StartTime = Today();
    // Copied instead of asked for again, so both dates agree even around midnight.
    game.TodayTime = game.StartTime;

    // Both counts must be drawn before PropsRemain() reads them. Separate statements also keep the
    // order of the draws fixed, so a seed gives the same pair each time.
    _starProtectCount = Next(0, 4);
    _buddySkillCount = Next(0, 3);
    game.PropsRemain = PropsRemain();

    game.GameType = gameType;
    game.SpecialGame = 0;
    game.State = "";  // no saved run: the study engine always starts afresh

    ULog::D(Format("[WordGameMock] GetCurrentGame result: GameId={0}, PropsRemainCount={1}",
                   {_currentGameId, std::to_string(game.PropsRemain->size())}));
    co_return game;
}

// The two flags are written differently, "true" in lower case and "True" or "False" with a
// capital, so a reader that compares text must match the case.
Task<std::optional<StringMap>> WordGameMock::GetGameSetting() {
    co_return StringMap{
        {"mode", std::to_string(_currentMode)},
        {"current_game_id", _currentGameId},
        {"mock_mode", "true"},
        {"external_config_enabled", _externalConfig ? "True" : "False"},
    };
}

Task<void> WordGameMock::SetGameSettings(std::optional<StringMap> settings) {
    // No settings, or settings without one of the two keys read here, leave the matching value
    // unchanged. An empty game id that is present does replace the old one.
    if (!settings) co_return;
    if (auto mode = settings->find("current_mode"); mode != settings->end())
        _currentMode = Utils::ParseOrDefault(mode->second, _currentMode);  // a text that is no number changes nothing
    if (auto id = settings->find("current_game_id"); id != settings->end()) _currentGameId = id->second;
}

// Nothing is stored, which fits GetCurrentGame sending an empty State each time.
Task<void> WordGameMock::SyncState(std::optional<StateReq> synState) {
    ULog::D("synState called with: " + Platform::Json::Write(synState));
    co_return;
}

// Logs the type name of the behavior and not its content, or an empty text when there is none.
Task<void> WordGameMock::SyncBehavior(OptText gameId, std::optional<LearningBehavior> learningBehavior) {
    ULog::D(Format("SynBehavior called with gameId: {0}, learningBehavior: {1}",
                   {LogText(gameId), learningBehavior ? std::string(Platform::FullTypeName<LearningBehavior>())
                                                      : std::string()}));
    co_return;
}

Task<void> WordGameMock::EnableSpell(OptText, int32_t, bool) { co_return; }

Task<std::optional<WordCollectedModel>> WordGameMock::GetWordCollectionStatus(int32_t) {
    const std::string host = kAssetHost;
    WordCollectedModel model;
    // A coin toss between a word collected in book 0, with three books to choose from, and one
    // that is not collected, with a single empty book. The topic plays no part, so two calls for
    // the same word can disagree.
    if (Next(0, 1) == 0) {
        model.CollectedBooks = std::vector<int64_t>{0};
        model.AllBooks = std::vector<UserBookModel>{
            {0, "Book 1", 128, host + "/r/cover_pen_book_default.png"},
            {1, "Book 1", 128, host + "/r/cover_pro_book_default_20231017.png"},
            {2, "Book 1", 128, host + "/r/cover_custum_1.png"},
        };
    } else {
        model.CollectedBooks = std::vector<int64_t>{};
        model.AllBooks = std::vector<UserBookModel>{{0, "收藏的单词", 0, host + "/r/cover_default.png"}};
    }
    co_return model;
}

// Records nothing, so it has no effect on what GetWordCollectionStatus answers.
Task<void> WordGameMock::CollectWord2Books(int32_t, std::optional<std::vector<int64_t>>, int32_t) { co_return; }

// Echoes the word it was given, absent or not; the meaning, sound and topic are the same for any
// word.
Task<std::optional<WordBrief>> WordGameMock::Lookup(OptText word) {
    WordBrief brief;
    brief.Word = std::move(word);
    brief.Mean = "我是释义";
    brief.PhoneticUs = "ˈsɪmpl";
    brief.AudioUsUrl = std::string(kAssetHost) + "/r/us_preserve_20231215133714180_02eb0f3141fb474150db.mp3";
    brief.TopicId = 0;
    co_return brief;
}

Task<void> WordGameMock::PreloadResource(OptText, int32_t, std::optional<std::vector<int32_t>>) { co_return; }

// Answers true without looking, so a caller goes on although PreloadResource loads nothing.
Task<bool> WordGameMock::CheckResource(OptText, int32_t) { co_return true; }

Task<std::optional<GameAvailability>> WordGameMock::CheckNextLevelAvailability(int32_t) {
    co_return GameAvailability{Platform::OrderedMap<GameType, bool>{
        {GameType::NewLearning, true}, {GameType::NewLearnSpelling, true}, {GameType::Review, true}}};
}

// Missing data is logged and answered with no value, while an exception is logged and passed on,
// so callers can tell "not there" from "failed". GetWordRootRsp follows the same pattern.
Task<std::optional<TopicResource>> WordGameMock::GetTopicResource(int32_t topicId, int32_t bookId) {
    const std::string id = std::to_string(topicId);
    ULog::D(Format("[WordGameMock] GetTopicResource called with topicId: {0}, bookId: {1}", {id, std::to_string(bookId)}));
    try {
        auto data = co_await MockDataProvider::GetTopicResourceData(topicId, bookId);
        if (!data) {
            ULog::E("[WordGameMock] GetTopicResource: resourceData is null for topicId=" + id);
            co_return std::nullopt;
        }
        auto resource = ResourceConvert::ConvertToTopicResource(*data);
        ULog::D("[WordGameMock] GetTopicResource completed for topicId=" + id);
        co_return resource;
    } catch (...) {
        LogFailure("GetTopicResource", std::current_exception());
        throw;
    }
}

Task<std::optional<std::vector<TopicResource>>> WordGameMock::GetTopicResource(std::optional<std::vector<int32_t>> topicIds,
                                                                              int32_t bookId) {
    // Counted here because the list is moved into the provider call below and can no longer be
    // relied on when the final line is logged.
    const size_t asked = topicIds ? topicIds->size() : 0;
    ULog::D(Format("[WordGameMock] GetTopicResource called with topicIds: [{0}], bookId: {1}",
                   {topicIds ? Joined(*topicIds, ",") : std::string(), std::to_string(bookId)}));
    try {
        // The book comes first in this overload and second in the single-topic one; both are plain
        // integers, so take care when copying a call.
        auto found = co_await MockDataProvider::GetTopicResourceData(bookId, std::move(topicIds));
        std::vector<TopicResource> resources;
        for (const auto& [id, data] : found) {
            // Data that converts to nothing is skipped, so the answer may be shorter than the
            // request and must not be matched to it by position.
            if (auto resource = ResourceConvert::ConvertToTopicResource(data)) resources.push_back(std::move(*resource));
        }
        ULog::D(Format("[WordGameMock] GetTopicResource completed, returned {0} resources out of {1} requested",
                       {std::to_string(resources.size()), std::to_string(asked)}));
        co_return resources;
    } catch (...) {
        LogFailure("GetTopicResource", std::current_exception());
        throw;
    }
}

Task<std::optional<WordRootRsp>> WordGameMock::GetWordRootRsp(int32_t topicId) {
    const std::string id = std::to_string(topicId);
    ULog::D("[WordGameMock] GetWordRootRsp called with topicId: " + id);
    try {
        auto raw = co_await MockDataProvider::GetWordRootsByTopicId(topicId);
        if (!raw) {
            ULog::E("[WordGameMock] GetWordRootRsp: rawRsp is null for topicId=" + id);
            co_return std::nullopt;
        }
        auto rsp = ResourceConvert::ConvertToWordRootRsp(*raw);
        ULog::D("[WordGameMock] GetWordRootRsp completed for topicId=" + id);
        co_return rsp;
    } catch (...) {
        LogFailure("GetWordRootRsp", std::current_exception());
        throw;
    }
}

Task<bool> WordGameMock::WinningStreak(int32_t, int32_t) { co_return Next(0, 1) == 0; }

Task<std::optional<StudyBuddyInfo>> WordGameMock::GetStudyBuddyInfo() {
    ULog::D("[WordGameMock] GetStudyBuddyInfo called");
    std::vector<int32_t> skills;
    if (_externalConfig && _externalConfig->BuddySkills) {
        // An empty configured list counts as set and means no skills; it does not fall back to the
        // cycle.
        skills = *_externalConfig->BuddySkills;
        ULog::D("[WordGameMock] Using external config BuddySkills: [" + Joined(skills, ", ") + "]");
    } else {
        static const std::vector<int32_t> kCycle[] = {{}, {1}, {1, 2}, {1, 2, 3}};
        // The first call gives no skills, the second {1}, the third {1, 2}, the fourth {1, 2, 3},
        // and the fifth starts over with none.
        skills = kCycle[_studyBuddyInfoCallCount % 4];
        ULog::D("[WordGameMock] Using default cycle logic (call #" + std::to_string(_studyBuddyInfoCallCount + 1) + ")");
    }
    StudyBuddyInfo info;
    info.StudyBuddyType = static_cast<int32_t>(UBridge::StudyBuddyType::Penguin);
    info.BuddySkill = skills;
    // Raised after the cycle has used it, which is why the log line above adds 1 and the one below
    // does not. Calls answered from the configuration count too, so the cycle does not pause while
    // one is set.
    ++_studyBuddyInfoCallCount;
    ULog::D(Format("[WordGameMock] GetStudyBuddyInfo result (call #{0}): StudyBuddyType={1}, BuddySkillCount={2}",
                   {std::to_string(_studyBuddyInfoCallCount), std::to_string(info.StudyBuddyType),
                    std::to_string(skills.size())}));
    co_return info;
}

Task<std::optional<StringMap>> WordGameMock::GetAbTestConfig() {
    ULog::D("[WordGameMock] GetAbTestConfig called");
    MockAbTestMap config;
    if (_externalConfig && _externalConfig->AbTestConfig) {
        // A configured map replaces the default entries altogether; the two are not merged.
        config = *_externalConfig->AbTestConfig;
        ULog::D("[WordGameMock] Using external config AbTestConfig with " + std::to_string(config.size()) + " entries");
    } else {
        for (auto& [key, value] : MockDataProvider::GetMockAbTestConfig()) config[key] = value;
        ULog::D("[WordGameMock] Using default mock AbTestConfig with " + std::to_string(config.size()) + " entries");
    }
    std::string entries;
    // The answer is a text map: a value that is none (a book list the configuration has not) is
    // left out of it, which its readers take as no value.
    StringMap answer;
    for (const auto& [key, value] : config) {
        if (!entries.empty()) entries += ", ";
        // A key without a value still shows in the log: a=1 and b with none are logged as "a=1,
        // b=", while the answer holds just a. An empty text logs the same way but stays in the
        // answer.
        entries += key + "=" + value.value_or("");
        if (value) answer[key] = *value;
    }
    ULog::D("[WordGameMock] GetAbTestConfig result: " + entries);
    co_return answer;
}

Task<std::optional<MeanExamPageRsp>> WordGameMock::GetMeanExamPage(std::optional<MeanExamPageReq> req) {
    // A missing request is an error here, not an empty answer, since its fields are read right
    // below.
    if (!req) throw Platform::NullReferenceException("Object reference not set to an instance of an object.");
    ULog::D(Format("[WordGameMock] GetMeanExamPage called with chnMeanId: {0}, examId: {1}, page: {2}",
                   {std::to_string(req->ChnMeanId), std::to_string(req->ExamId), std::to_string(req->Page)}));
    // The request is moved away, so the log line that reads it has to come first. Failures of the
    // provider pass through without being logged here.
    co_return co_await MockDataProvider::GetMeanExamPage(std::move(req));
}

void InstallWordGameMock() {
    // Each call of the factory makes a fresh instance with its own mode, game id and counters;
    // just the random engine is common to them.
    SetWordGameMockFactory([] { return std::make_shared<WordGameMock>(); });
}

}  // namespace Quovina::App::UBridge
