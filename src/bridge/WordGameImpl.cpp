/*
 * Carries word-game operations to the host through IClient::Call and gives back the data inside
 * the reply. A typical method logs its arguments, moves them into a request record and awaits Biz.
 * Where the reply data has no use it is read as Value and dropped, but still awaited so that a
 * failure reaches the caller. Settings are read through a continuation instead, and a few methods
 * add their own step after the reply, such as picking the first element or converting the record.
 * A member coroutine holds just the this pointer, so the object must live while a body still uses
 * _client.
 */
#include "bridge/WordGameImpl.h"

#include "bridge/ApiRsp.h"
#include "bridge/ResourceConvert.h"
#include "bridge/ULog.h"

namespace Quovina::App::UBridge {

using Platform::Task;
using Platform::Json::Value;
using Ext = ApiResponseExtensions;

namespace {
constexpr std::string_view kTag = "[WordGameImpl] ";

// ULog::D puts its own tag in front, so a line comes out as "[UBridge] [WordGameImpl] Constructor
// called".
void Log(const std::string& line) { ULog::D(std::string(kTag) + line); }

// One "biz." command: the call, then the envelope unwrapped. A payload given up is moved into
// the request.
template <class T, class P>
Task<ApiData<T>> Biz(IClient& client, std::string command, P&& payload) {
    // Biz is a plain function, not a coroutine: Call is invoked before Biz returns, and no frame
    // here holds on to client or payload. The forward keeps the caller's choice, so std::move(req)
    // arrives as an rvalue and *req in GetMeanExamPage as an lvalue.
    return Ext::GetOrThrow(client.Call<ApiRsp<T>>(std::move(command), std::forward<P>(payload)));
}
template <class T>
Task<ApiData<T>> Biz(IClient& client, std::string command) {
    return Ext::GetOrThrow(client.Call<ApiRsp<T>>(std::move(command)));
}
// For log lines only: an absent text and an empty one look the same there, while the requests
// carry the original optional and keep the two apart.
std::string Text(const OptText& t) { return t.value_or(""); }
}  // namespace

// The client must not be null, because the operations dereference it without a test. The object
// holds a share of it for its whole life.
WordGameImpl::WordGameImpl(std::shared_ptr<IClient> client) : _client(std::move(client)) { Log("Constructor called"); }

Task<std::optional<StartGameRsp>> WordGameImpl::StartGame(int32_t enterDay, GameType gameType) {
    Log(Format("StartGame called with enterDay: {0}, gameType: {1}",
               {std::to_string(enterDay), Platform::Json::EnumToString(gameType)}));
    // The record is filled by position, with the game type first, the reverse of the parameter
    // order. For enterDay 5 and an enum value of 2 it holds {2, 5}; both are integers, so swapped
    // values would still compile. The log shows the enum through EnumToString, but the host gets
    // its number.
    StartGameReq req{static_cast<int32_t>(gameType), enterDay};
    co_return co_await Biz<StartGameRsp>(*_client, "biz.wordsgame.startgame", std::move(req));
}

Task<std::optional<WordGameModel>> WordGameImpl::GetCurrentGame(GameType gameType) {
    Log("GetCurrentGame called with gameType: " + Platform::Json::EnumToString(gameType));
    GetCurrentGameReq req{static_cast<int32_t>(gameType)};
    co_return co_await Biz<WordGameModel>(*_client, "biz.wordsgame.getcurrentgame", std::move(req));
}

Task<std::optional<StringMap>> GetAllSettings(IClient& client) {
    auto unwrapped = Ext::GetOrThrow(client.Call<ApiRsp<AllSettingRsp>>("biz.settings.getall"));
    // The lambda takes the finished task rather than its value, so it also runs when the unwrap
    // failed. What it throws becomes the failure of extracted and comes out at the co_await below.
    auto extracted = unwrapped.ContinueWith([](Task<std::optional<AllSettingRsp>> t) -> std::optional<StringMap> {
        const auto& data = t.Result();  // a failed unwrap throws the aggregate failure here
        // Missing reply data is a failure, but data whose Settings is absent is not: the caller
        // then gets an absent map.
        if (!data) throw Platform::NullReferenceException("Object reference not set to an instance of an object.");
        return data->Settings;
    });
    co_return co_await extracted;
}

Task<std::optional<StringMap>> WordGameImpl::GetGameSetting() {
    Log("GetGameSetting called");
    // This goes through GetAllSettings and not Biz, so a caller has to expect the aggregate form
    // of a failure here.
    co_return co_await GetAllSettings(*_client);
}

Task<void> WordGameImpl::SetGameSettings(std::optional<StringMap> settings) {
    // The size is read before the map is moved away below. An absent map is logged as 0, like an
    // empty one, but is sent as absent.
    Log("SetGameSettings called with settings count: " + std::to_string(settings ? settings->size() : 0));
    SetSettingsReq req{std::move(settings)};
    co_await Biz<Value>(*_client, "biz.settings.commitsettings", std::move(req));
}

Task<void> WordGameImpl::SyncState(std::optional<StateReq> synState) {
    Log(std::string("SyncState called with synState: ") + (synState ? "StateReq" : "null"));
    // The optional itself is the payload, with no record around it, so an absent state is passed
    // on to Call as absent. SubmitGame works the same way.
    co_await Biz<Value>(*_client, "biz.wordsgame.syncstate", std::move(synState));
}

Task<void> WordGameImpl::SyncBehavior(OptText gameId, std::optional<LearningBehavior> learningBehavior) {
    Log("SyncBehavior called with gameId: " + Text(gameId) +
        ", learningBehavior: " + (learningBehavior ? "LearningBehavior" : "null"));
    // gameId is copied and learningBehavior moved, so the log line that tests learningBehavior has
    // to come first.
    SyncBehaviorReq req{gameId, std::move(learningBehavior)};
    co_await Biz<Value>(*_client, "biz.wordsgame.syncbehavior", std::move(req));
}

Task<void> WordGameImpl::EnableSpell(OptText gameId, int32_t bookId, bool enable) {
    Log(Format("EnableSpell called with gameId: {0}, bookId: {1} ,enable: {2}",
               {Text(gameId), std::to_string(bookId), LogText(enable)}));
    EnableSpellReq req{gameId, bookId, enable};
    co_await Biz<Value>(*_client, "biz.wordsgame.enablespell", std::move(req));
}

Task<void> WordGameImpl::RechargeStar(OptText gameId, int32_t rechargeType) {
    Log("RechargeStar called with gameId: " + Text(gameId));
    // rechargeType goes to the host but does not appear in the log line above.
    RechargeStarReq req{gameId, rechargeType};
    co_await Biz<Value>(*_client, "biz.wordsgame.rechargestar", std::move(req));
}

Task<std::optional<RechargeInfo>> WordGameImpl::GetRechargeInfo() {
    Log("GetRechargeInfo");
    co_return co_await Biz<RechargeInfo>(*_client, "biz.wordsgame.getrechargeinfo");
}

Task<std::optional<WordCollectedModel>> WordGameImpl::GetWordCollectionStatus(int32_t topicId) {
    Log("GetWordCollectionStatus called with topicId: " + std::to_string(topicId));
    GetWordCollectionStatusReq req{topicId};
    co_return co_await Biz<WordCollectedModel>(*_client, "biz.userbook.getwordcollectionstatus", std::move(req));
}

Task<void> WordGameImpl::CollectWord2Books(int32_t topicId, std::optional<std::vector<int64_t>> bookIds,
                                           int32_t studyBookId) {
    Log(Format("CollectWord2Books called with topicId: {0}, bookIds count: {1}",
               {std::to_string(topicId), std::to_string(bookIds ? bookIds->size() : 0)}));
    CollectWord2BooksReq req{topicId, std::move(bookIds), studyBookId};
    // The command spells out "to" where the method name has a 2. It belongs to the biz.userbook
    // group, as does the one in GetWordCollectionStatus.
    co_await Biz<Value>(*_client, "biz.userbook.collectwordtobooks", std::move(req));
}

Task<std::optional<SubmitGameRsp>> WordGameImpl::SubmitGame(std::optional<SubmitGameReq> submitGameReq) {
    Log(std::string("SubmitGame called with submitGameReq: ") + (submitGameReq ? "SubmitGameReq" : "null"));
    co_return co_await Biz<SubmitGameRsp>(*_client, "biz.wordsgame.submitgame", std::move(submitGameReq));
}

Task<std::optional<WordBrief>> WordGameImpl::Lookup(OptText word) {
    Log("Lookup called with word: " + Text(word));
    LookupReq req{word};
    co_return co_await Biz<WordBrief>(*_client, "biz.wordsgame.lookup", std::move(req));
}

Task<void> WordGameImpl::PreloadResource(OptText gameId, int32_t mode, std::optional<std::vector<int32_t>> topicIds) {
    Log(Format("PreloadResource called with gameId: {0}, mode: {1}", {Text(gameId), std::to_string(mode)}));
    // An absent list becomes a present, empty one, so the host is not sent an absent topicIds. The
    // list overload of GetTopicResource makes no such change.
    if (!topicIds) topicIds.emplace();
    PreloadResourceReq req{gameId, mode, std::move(topicIds)};
    co_await Biz<Value>(*_client, "biz.wordsgame.preloadresource", std::move(req));
}

Task<bool> WordGameImpl::CheckResource(OptText gameId, int32_t mode) {
    Log(Format("CheckResource called with gameId: {0}, mode: {1}", {Text(gameId), std::to_string(mode)}));
    Log("Before calling _client.Call");
    // The block covers both the making of the call and the wait for its reply, so a failure in
    // either is logged.
    try {
        // The preload record is used again with an empty topic list. Call and GetOrThrow are
        // written out instead of using Biz so that a line can be logged between them.
        auto apiTask = _client->Call<ApiRsp<bool>>("biz.wordsgame.checkresource",
                                                   PreloadResourceReq{gameId, mode, std::vector<int32_t>{}});
        Log("After creating apiTask, before GetOrThrow");
        bool result = co_await Ext::GetOrThrow(std::move(apiTask));
        Log("CheckResource completed successfully, result: " + LogText(result));
        co_return result;
    } catch (...) {
        // No stack traces on this platform: the line keeps its shape with an empty trace.
        ULog::E(std::string(kTag) + "CheckResource failed: " + Platform::MessageOf(std::current_exception()) +
                "\nStackTrace: ");
        // Rethrows the same exception, so the logging does not change what the caller catches.
        throw;
    }
}

Task<std::optional<GameAvailability>> WordGameImpl::CheckNextLevelAvailability(int32_t enterDay) {
    Log("CheckNextLevelAvailability called with enterDay: " + std::to_string(enterDay));
    CheckNextLevelReq req{enterDay};
    co_return co_await Biz<GameAvailability>(*_client, "biz.wordsgame.checknextlevel", std::move(req));
}

Task<std::optional<TopicResource>> WordGameImpl::GetTopicResource(int32_t topicId, int32_t bookId) {
    Log(Format("GetTopicResource called with topicId: {0}, bookId: {1}", {std::to_string(topicId), std::to_string(bookId)}));
    // Builds a present list with the one id and hands it to the list overload, chosen by the type
    // of the first argument. That overload logs as well, so one call writes two lines.
    std::optional<std::vector<int32_t>> ids(std::in_place);
    ids->push_back(topicId);
    auto listTask = GetTopicResource(std::move(ids), bookId);
    std::optional<std::vector<TopicResource>> list = co_await listTask;
    // An absent list and an empty one end in the same exception, which also guards the front()
    // below.
    if (!list || list->empty()) throw Platform::InvalidOperationException("Sequence contains no elements");
    std::optional<TopicResource> first(std::move(list->front()));
    co_return first;
}

Task<std::optional<std::vector<TopicResource>>> WordGameImpl::GetTopicResource(std::optional<std::vector<int32_t>> topicIds,
                                                                               int32_t bookId) {
    Log(Format("GetTopicResource called with topicIds count: {0}, bookId: {1}",
               {std::to_string(topicIds ? topicIds->size() : 0), std::to_string(bookId)}));
    GetTopicResourceReq req{std::move(topicIds), bookId};
    co_return co_await Biz<std::vector<TopicResource>>(*_client, "biz.wordsgame.gettopicresource", std::move(req));
}

Task<std::optional<WordRootRsp>> WordGameImpl::GetWordRootRsp(int32_t topicId) {
    Log("GetWordRootRsp called with topicId: " + std::to_string(topicId));
    GetWordRootReq req{topicId};
    auto raw = co_await Biz<WordRootRawRsp>(*_client, "biz.wordsgame.getwordroots", std::move(req));
    auto converted = utils::ResourceConvert::ConvertToWordRootRsp(raw);
    // Reached only when both the reply and the conversion succeeded, so a call line without this
    // one points to a failure or a wait.
    Log("GetWordRootRsp completed for topicId=" + std::to_string(topicId));
    co_return converted;
}

Task<bool> WordGameImpl::WinningStreak(int32_t topicId, int32_t questionId) {
    Log("WinningStreak");
    WinningStreakReq req{topicId, questionId};
    co_return co_await Biz<bool>(*_client, "biz.wordsgame.winningstreak", std::move(req));
}

Task<std::optional<ComboInfo>> WordGameImpl::AddCombo(OptText gameId, int32_t count) {
    Log("AddCombo ");
    ComboReq req{gameId, count};
    co_return co_await Biz<ComboInfo>(*_client, "biz.wordsgame.addcombo", std::move(req));
}

Task<std::optional<ResetComboInfo>> WordGameImpl::ResetCombo(OptText gameId) {
    Log("ResetCombo");
    // Shares ComboReq with AddCombo; the count is fixed at 0 because this operation takes none.
    ComboReq req{gameId, 0};
    co_return co_await Biz<ResetComboInfo>(*_client, "biz.wordsgame.resetcombo", std::move(req));
}

Task<void> WordGameImpl::ReviveLavaQuest() {
    Log("ReviveLavaQuest");
    co_await Biz<Value>(*_client, "biz.wordsgame.revivelavaquest");
}

Task<std::optional<StudyBuddyInfo>> WordGameImpl::GetStudyBuddyInfo() {
    Log("GetStudyBuddyInfo called");
    co_return co_await Biz<StudyBuddyInfo>(*_client, "biz.wordsgame.getstudybuddyinfo");
}

Task<std::optional<StringMap>> WordGameImpl::GetAbTestConfig() {
    Log("GetAbTestConfig called");
    // Here the reply data is the map itself, while the settings reply holds its map one level down
    // under "settings".
    co_return co_await Biz<StringMap>(*_client, "biz.wordsgame.getabtestconfig");
}

Task<std::optional<PurchaseRsp>> WordGameImpl::Purchase(int32_t itemId, int32_t quantity) {
    Log(Format("Purchase itemId: {0}, quantity: {1}", {std::to_string(itemId), std::to_string(quantity)}));
    PurchaseReq req{itemId, quantity};
    co_return co_await Biz<PurchaseRsp>(*_client, "biz.wordsgame.purchase", std::move(req));
}

Task<std::optional<MeanExamPageRsp>> WordGameImpl::GetMeanExamPage(std::optional<MeanExamPageReq> req) {
    // Must come before the log line, which reads through req. As this is a coroutine, the
    // exception goes into the task and is not thrown straight out of the call.
    if (!req) throw Platform::NullReferenceException("Object reference not set to an instance of an object.");
    Log(Format("GetMeanExamPage called with chnMeanId: {0}, examId: {1}, page: {2}",
               {std::to_string(req->ChnMeanId), std::to_string(req->ExamId), std::to_string(req->Page)}));
    // PageSize and Section are sent too, though the log line leaves them out.
    co_return co_await Biz<MeanExamPageRsp>(*_client, "biz.wordsgame.getmeanexampage", *req);
}

}  // namespace Quovina::App::UBridge
