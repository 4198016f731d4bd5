// Every service operation against the scripted host through the real chain built by QvnApi::Init.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "bridge/ApiRsp.h"
#include "bridge/QvnApiImpl.h"
#include "bridge/WordGameImpl.h"
#include "support/BridgeFixture.h"

namespace Quovina::App::UBridge {
namespace {

using Platform::Task;
using QvnTest::HostReply;

// Used as the token in the host's replies, so that finding this text in a console line proves a
// leak.
constexpr const char* kHostToken = "tok-9f8e7d-SECRET";

// Watches every console line of this test program for the host's token.
class TokenWatch : public ::testing::Environment {
public:
    void SetUp() override {
        // The callback captures this, so it has to be removed in TearDown before the object goes
        // away. The returned id is the only handle for that.
        _id = Platform::Console::AddLogCallback([this](const Platform::ConsoleEntry& e) {
            // Stack traces are searched as well as texts, since a message can be repeated there.
            if (e.Text.find(kHostToken) != std::string::npos || e.StackTrace.find(kHostToken) != std::string::npos)
                ++_leaks;
        });
    }
    void TearDown() override {
        Platform::Console::RemoveLogCallback(_id);
        // Judged once after the last test, so a leak in any of them fails the run, without telling
        // which test it was.
        EXPECT_EQ(_leaks.load(), 0) << "the host's token reached the console";
    }

private:
    int _id = 0;
    // Atomic because continuations on the thread pool write to the console too.
    std::atomic<int> _leaks{0};
};
// Runs during static initialization, so the watch is registered before the tests start. GoogleTest
// takes ownership of the object, hence the bare new.
const auto* const kTokenWatch = ::testing::AddGlobalTestEnvironment(new TokenWatch());

// Gives results of different types one comparable form. Records become JSON with their defaults
// written out, and an absent optional becomes "null".
template <class T>
std::string Text(const T& v) {
    if constexpr (std::is_same_v<T, bool>)
        return v ? "true" : "false";
    else
        return Platform::Json::Write(v);
}
// Wraps an operation in a task of text, so that the case tables can hold operations of any result
// type under one signature. A failure of the inner task passes through the co_await and faults
// this one.
template <class T>
Task<std::string> AsText(Task<T> t) {
    if constexpr (std::is_void_v<T>) {
        co_await t;
        // An operation without a result has only its completion to show, so a fixed word marks it.
        co_return "done";
    } else {
        auto v = co_await t;
        co_return Text(v);
    }
}

// Gives each test a fresh chain between the services and a scripted host, with the clock and the
// frames under the test's control.
class ServicesTest : public QvnTest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Platform::Engine::Application::SetPlatform(Platform::Engine::RuntimePlatform::Android);
        // The API object is shared by the whole program, so what an earlier test left in it is
        // dropped before Init builds a new chain.
        QvnApiImpl::Instance().ResetForTesting();
        api().Init();
    }
    void TearDown() override {
        // Moving the clock by a full time-out ends calls that a test left waiting. The frames
        // after it let those endings run before the chain is reset and the engine is taken down.
        timers->Advance(CallerCenter::TIME_OUT);
        Pump(3);
        QvnApiImpl::Instance().ResetForTesting();
        EngineFixture::TearDown();
    }
    IQvnApi& api() { return QvnApi::Instance(); }
    // Runs frames until the task ends; continuations on the thread pool post back between frames.
    template <class T>
    bool Finish(const Task<T>& t) {
        // The bound turns a task that never ends into a failed assertion instead of a hang. The
        // yield gives pool threads a chance to post their continuations for the next frame.
        for (int i = 0; i < 1000000 && !t.IsCompleted(); ++i) {
            Pump();
            std::this_thread::yield();
        }
        return t.IsCompleted();
    }

    // How many bridge chains decode what the host sends: each logs an unreadable text once.
    int ChainsListening() {
        // Earlier lines are removed first, so the count covers only the text delivered here. The
        // console is empty of older output afterwards, which a caller has to allow for.
        console.Clear();
        QvnTest::ScriptedHost::Deliver("not a frame");
        Pump();
        int chains = 0;
        // rfind with position 0 matches only at the start of the line, and the comparison adds 1
        // or 0.
        for (const auto& line : console.Lines()) chains += line.rfind("[UBridge] Deserialize message failed: ", 0) == 0;
        return chains;
    }

    // Takes the frames that the chain sends and answers them from what a test has set up by
    // command name.
    QvnTest::ScriptedHost host;
};

// One row of the table below: what is called, what must go out, what comes back and what the
// caller must get.
struct OpCase {
    const char* name;
    const char* command;
    std::function<Task<std::string>(IQvnApi&)> call;
    std::string payload;  // the request frame's payload
    std::string reply;    // the reply frame's payload ("biz." commands: an envelope)
    std::string result;   // the operation's result as text
};

// Wraps data in a successful envelope: Env("true") gives {"code":0,"errorMsg":null,"data":true}.
std::string Env(const std::string& data) { return R"({"code":0,"errorMsg":null,"data":)" + data + "}"; }

TEST_F(ServicesTest, EveryOperationSendsItsCommandAndPayloadAndDecodesItsReply) {
    // The qvnId 5000000000 needs more than 32 bits, so a narrowed field would show up in the
    // comparison.
    const std::string model = R"({"gameId":"g1","qvnId":5000000000,"gameType":3})";
    // The expected value goes through the same reader and writer as the result, so fields missing
    // from the reply show the same defaults on both sides.
    WordGameModel expectedModel = Platform::Json::Read<WordGameModel>(model);
    const std::string topics = R"([{"topicId":5},{"topicId":6}])";
    auto expectedTopics = Platform::Json::Read<std::vector<TopicResource>>(topics);
    // Operations without arguments send the payload "null". The two forms of GetTopicResource
    // share a command: the single one sends a list of one id and returns the first topic of the
    // reply, the other returns both. An absent list for PreloadResource goes out as [], while
    // absent settings stay null. Settings data without a "settings" field gives an absent map.
    const OpCase kCases[] = {
        {"StartGame", "biz.wordsgame.startgame", [](IQvnApi& a) { return AsText(a.WordGame()->StartGame(20260101, GameType::Review)); },
         R"({"gameType":3,"enterDay":20260101})", Env("{}"), Text(StartGameRsp{})},
        {"GetCurrentGame", "biz.wordsgame.getcurrentgame", [](IQvnApi& a) { return AsText(a.WordGame()->GetCurrentGame(GameType::NewLearning)); },
         R"({"gameType":1})", Env(model), Text(expectedModel)},
        {"GetGameSetting", "biz.settings.getall", [](IQvnApi& a) { return AsText(a.WordGame()->GetGameSetting()); }, "null",
         Env(R"({"settings":{"mode":"1","x":"y"}})"), R"({"mode":"1","x":"y"})"},
        {"SetGameSettings", "biz.settings.commitsettings",
         [](IQvnApi& a) { return AsText(a.WordGame()->SetGameSettings(StringMap{{"mode", "2"}})); }, R"({"settings":{"mode":"2"}})",
         Env("null"), "done"},
        {"SyncState", "biz.wordsgame.syncstate",
         [](IQvnApi& a) { return AsText(a.WordGame()->SyncState(StateReq{std::string("g"), std::string("{\"Version\":1}")})); },
         R"({"gameId":"g","state":"{\"Version\":1}"})", Env("{}"), "done"},
        {"SyncBehavior", "biz.wordsgame.syncbehavior", [](IQvnApi& a) { return AsText(a.WordGame()->SyncBehavior("g", LearningBehavior{})); },
         R"({"gameId":"g","behavior":)" + Text(LearningBehavior{}) + "}", Env("1"), "done"},
        {"EnableSpell", "biz.wordsgame.enablespell", [](IQvnApi& a) { return AsText(a.WordGame()->EnableSpell("g", 3, true)); },
         R"({"gameId":"g","bookId":3,"enable":true})", Env("null"), "done"},
        {"RechargeStar", "biz.wordsgame.rechargestar", [](IQvnApi& a) { return AsText(a.WordGame()->RechargeStar("g", 1)); },
         R"({"gameId":"g","rechargeType":1})", Env("null"), "done"},
        {"GetRechargeInfo", "biz.wordsgame.getrechargeinfo", [](IQvnApi& a) { return AsText(a.WordGame()->GetRechargeInfo()); }, "null",
         Env("{}"), Text(RechargeInfo{})},
        {"GetWordCollectionStatus", "biz.userbook.getwordcollectionstatus",
         [](IQvnApi& a) { return AsText(a.WordGame()->GetWordCollectionStatus(5)); }, R"({"topicId":5})", Env("{}"), Text(WordCollectedModel{})},
        {"CollectWord2Books", "biz.userbook.collectwordtobooks",
         [](IQvnApi& a) { return AsText(a.WordGame()->CollectWord2Books(5, std::vector<int64_t>{1, 9000000000}, 3)); },
         R"({"topicId":5,"bookIds":[1,9000000000],"studyBookId":3})", Env("null"), "done"},
        {"SubmitGame without record", "biz.wordsgame.submitgame", [](IQvnApi& a) { return AsText(a.WordGame()->SubmitGame(std::nullopt)); },
         "null", Env("{}"), Text(SubmitGameRsp{})},
        {"Lookup", "biz.wordsgame.lookup", [](IQvnApi& a) { return AsText(a.WordGame()->Lookup("abandon")); }, R"({"word":"abandon"})",
         Env("{}"), Text(WordBrief{})},
        {"PreloadResource without list", "biz.wordsgame.preloadresource",
         [](IQvnApi& a) { return AsText(a.WordGame()->PreloadResource("g", 1, std::nullopt)); }, R"({"gameId":"g","mode":1,"topicIds":[]})",
         Env("null"), "done"},
        {"CheckResource", "biz.wordsgame.checkresource", [](IQvnApi& a) { return AsText(a.WordGame()->CheckResource("g", 2)); },
         R"({"gameId":"g","mode":2,"topicIds":[]})", Env("true"), "true"},
        {"CheckNextLevelAvailability", "biz.wordsgame.checknextlevel",
         [](IQvnApi& a) { return AsText(a.WordGame()->CheckNextLevelAvailability(20260102)); }, R"({"enterDay":20260102})", Env("{}"),
         Text(GameAvailability{})},
        {"GetTopicResource one", "biz.wordsgame.gettopicresource", [](IQvnApi& a) { return AsText(a.WordGame()->GetTopicResource(5, 1)); },
         R"({"topicIds":[5],"bookId":1})", Env(topics), Text(expectedTopics[0])},
        {"GetTopicResource list", "biz.wordsgame.gettopicresource",
         [](IQvnApi& a) { return AsText(a.WordGame()->GetTopicResource(std::vector<int32_t>{5, 6}, 1)); }, R"({"topicIds":[5,6],"bookId":1})",
         Env(topics), Text(expectedTopics)},
        {"GetWordRootRsp", "biz.wordsgame.getwordroots", [](IQvnApi& a) { return AsText(a.WordGame()->GetWordRootRsp(5)); },
         R"({"topicId":5})", Env("null"), "null"},
        {"WinningStreak", "biz.wordsgame.winningstreak", [](IQvnApi& a) { return AsText(a.WordGame()->WinningStreak(5, 18)); },
         R"({"topicId":5,"questionId":18})", Env("true"), "true"},
        {"AddCombo", "biz.wordsgame.addcombo", [](IQvnApi& a) { return AsText(a.WordGame()->AddCombo("g", 0)); },
         R"({"gameId":"g","comboCount":0})", Env("{}"), Text(ComboInfo{})},
        {"ResetCombo", "biz.wordsgame.resetcombo", [](IQvnApi& a) { return AsText(a.WordGame()->ResetCombo("g")); },
         R"({"gameId":"g","comboCount":0})", Env("{}"), Text(ResetComboInfo{})},
        {"ReviveLavaQuest", "biz.wordsgame.revivelavaquest", [](IQvnApi& a) { return AsText(a.WordGame()->ReviveLavaQuest()); }, "null",
         Env("null"), "done"},
        {"GetStudyBuddyInfo", "biz.wordsgame.getstudybuddyinfo", [](IQvnApi& a) { return AsText(a.WordGame()->GetStudyBuddyInfo()); },
         "null", Env("{}"), Text(StudyBuddyInfo{})},
        {"GetAbTestConfig", "biz.wordsgame.getabtestconfig", [](IQvnApi& a) { return AsText(a.WordGame()->GetAbTestConfig()); }, "null",
         Env(R"({"card_spell_book_ids":"1,2"})"), R"({"card_spell_book_ids":"1,2"})"},
        {"Purchase", "biz.wordsgame.purchase", [](IQvnApi& a) { return AsText(a.WordGame()->Purchase(2, 3)); },
         R"({"itemId":2,"quantity":3})", Env("{}"), Text(PurchaseRsp{})},
        {"GetMeanExamPage", "biz.wordsgame.getmeanexampage",
         [](IQvnApi& a) { return AsText(a.WordGame()->GetMeanExamPage(MeanExamPageReq{1, 2, 3, 4, std::string("a\"b")})); },
         R"({"chnMeanId":1,"examId":2,"page":3,"pageSize":4,"section":"a\"b"})", Env("{}"), Text(MeanExamPageRsp{})},
        {"QuitUnity", "scene.showNativeUI", [](IQvnApi& a) { return AsText(a.AppController()->QuitUnity()); }, R"({"sceneType":0})", "{}",
         "done"},
        {"ShowUnityPlayer", "app.application.showUnityPlayer", [](IQvnApi& a) { return AsText(a.AppController()->ShowUnityPlayer()); },
         "null", "true", "done"},
        {"GetLaunchParam", "scene.getLaunchParam", [](IQvnApi& a) { return AsText(a.AppController()->GetLaunchParam()); }, "null",
         R"({"sceneId":2})", R"({"sceneId":2,"param":null})"},
        {"NavigatorTo", "scene.showNativeUI",
         [](IQvnApi& a) { return AsText(a.AppController()->NavigatorTo(NavigatorParam{1, true, std::nullopt})); },
         R"({"sceneType":1,"clearUnity":true,"param":null})", "{}", "done"},
        {"SetAudioMode", "app.audio.setaudiomode", [](IQvnApi& a) { return AsText(a.AppController()->SetAudioMode(AudioMode::Monopolize)); },
         R"({"mode":1})", "0", "done"},
        {"IsAppRelease", "biz.application.isapprelease", [](IQvnApi& a) { return AsText(a.AppController()->IsAppRelease()); }, "null",
         Env("true"), "true"},
        {"GetAppInfo", "biz.appinfo.get", [](IQvnApi& a) { return AsText(a.AppController()->GetAppInfo()); }, "null",
         Env(R"({"version":"1.2.0","versionCode":120})"), R"({"version":"1.2.0","versionCode":120})"},
        {"GetCurrentToken", "app.auth.queryCurrentToken",
         [](IQvnApi& a) -> Task<std::string> { co_return (co_await a.Auth()->GetCurrentToken()) == kHostToken ? "the token" : "other"; },
         "null", std::string(R"({"token":")") + kHostToken + "\"}", "the token"},
        {"Settings.GetGameSetting", "biz.settings.getall", [](IQvnApi& a) { return AsText(a.Settings()->GetGameSetting()); }, "null",
         Env(R"({})"), "null"},
        {"Settings.SetGameSettings absent", "biz.settings.commitsettings",
         [](IQvnApi& a) { return AsText(a.Settings()->SetGameSettings(std::nullopt)); }, R"({"settings":null})", Env("null"), "done"},
        {"SubmitSentenceGame absent", "biz.sentencegame.submitgame",
         [](IQvnApi& a) { return AsText(a.SentenceGame()->SubmitSentenceGame(std::nullopt)); }, "null", Env("null"), "done"},
        {"ChangeCurrentUnit", "biz.sentencegame.switchunit",
         [](IQvnApi& a) { return AsText(a.SentenceGame()->ChangeCurrentUnit(ChangeUnitReq{7, 8})); }, R"({"skuId":7,"unitId":8})",
         Env("null"), "done"},
        {"ChangeSku", "biz.sentencegame.switchsku", [](IQvnApi& a) { return AsText(a.SentenceGame()->ChangeSku(7)); },
         R"({"skuId":7,"unitId":0})", Env("null"), "done"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Several rows share a command, such as biz.settings.getall, so older frames are removed
        // for the count of one below to hold.
        host.ClearFrames();
        HostReply reply;
        reply.Payload = c.reply;
        // The answer is set up before the call, since the host looks it up by the command of the
        // frame it receives.
        host.Reply(c.command, reply);
        auto t = c.call(api());
        ASSERT_TRUE(Finish(t));
        auto frames = host.Frames(c.command);
        // Exactly one frame: an operation that sent its command twice would fail here.
        ASSERT_EQ(frames.size(), 1u);
        // Compared as text, so the order of the fields and the spelling of null count as well.
        EXPECT_EQ(frames[0].Payload, c.payload);
        // Checked before Result(), which would throw for a failed task; this way the failure's
        // message is shown.
        ASSERT_FALSE(t.IsFaulted()) << Platform::MessageOf(t.Exception());
        EXPECT_EQ(t.Result(), c.result);
    }
}

// The task must be complete with no frame run in between, and two further frames show that nothing
// was sent later either.
TEST_F(ServicesTest, UpdateCoinBalanceCompletesAtOnceAndSendsNothing) {
    auto t = api().SentenceGame()->UpdateCoinBalance(50);
    EXPECT_TRUE(t.IsCompletedSuccessfully());
    Pump(2);
    EXPECT_TRUE(host.Frames().empty());
}

// One row per way of failing; the text form covers the exception's kind, its code, its message and
// any wrapping.
struct FailCase {
    const char* name;
    const char* command;
    std::function<Task<std::string>(IQvnApi&)> call;
    HostReply reply;
    std::string failure;  // "Kind(code): message", with "Aggregate > " for a wrapped failure
};

// Walks from the outer exception inward and adds a mark for each wrapper, so the text tells a
// wrapped failure from a bare one. An aggregate around a LogicException with code 42 gives
// "Aggregate > Logic(42): refused".
std::string Describe(const std::exception_ptr& e) {
    std::string out;
    std::exception_ptr cur = e;
    while (cur) {
        if (const auto* a = Platform::As<Platform::AggregateException>(cur)) {
            out += "Aggregate > ";
            cur = a->InnerException();
        } else if (const auto* l = Platform::As<LogicException>(cur)) {
            return out + "Logic(" + std::to_string(l->Code()) + "): " + l->Message();
        } else if (const auto* x = Platform::As<ApiException>(cur)) {
            return out + "Api(" + std::to_string(x->Code()) + "): " + x->Message();
        } else {
            // Exceptions without a code of their own end the walk with just their message.
            return out + Platform::MessageOf(cur);
        }
    }
    // Reached when there is no exception at all, or when an aggregate holds nothing inside.
    return out;
}

// The refusal sits in the envelope within the payload, while FrameCode below puts it in the frame
// around the payload. The two end in different exceptions.
HostReply Envelope(int32_t code) { return HostReply::Envelope("null", code, std::string("refused")); }
HostReply FrameCode(int32_t code) {
    HostReply r;
    r.Payload = "{}";
    r.Code = code;
    return r;
}

TEST_F(ServicesTest, EachOperationHandsOnItsFailureInItsOwnForm) {
    // An envelope code of 42 becomes a LogicException and 300001 an ApiException, both with the
    // host's message; for 8800000 a fixed text takes the place of "refused". A bad frame code
    // gives ApiException 1, with a name where there is one: 404 reads CommandNotFound, 401 stays a
    // number. App control wraps its bridge failures, and the settings read wraps an envelope
    // failure but not the one for missing data. The token query hides its cause behind code 0.
    const FailCase kCases[] = {
        {"envelope business failure", "biz.wordsgame.getabtestconfig",
         [](IQvnApi& a) { return AsText(a.WordGame()->GetAbTestConfig()); }, Envelope(42), "Logic(42): refused"},
        {"envelope system failure", "biz.wordsgame.startgame",
         [](IQvnApi& a) { return AsText(a.WordGame()->StartGame(1, GameType::NewLearning)); }, Envelope(300001), "Api(300001): refused"},
        {"bridge failure", "biz.wordsgame.getcurrentgame",
         [](IQvnApi& a) { return AsText(a.WordGame()->GetCurrentGame(GameType::Review)); }, FrameCode(500), "Api(1): error InnerError"},
        {"settings read wraps the envelope failure", "biz.settings.getall",
         [](IQvnApi& a) { return AsText(a.WordGame()->GetGameSetting()); }, Envelope(42), "Aggregate > Logic(42): refused"},
        {"settings read without data", "biz.settings.getall", [](IQvnApi& a) { return AsText(a.Settings()->GetGameSetting()); },
         HostReply::Envelope("null"), "Object reference not set to an instance of an object."},
        {"one topic, empty list", "biz.wordsgame.gettopicresource",
         [](IQvnApi& a) { return AsText(a.WordGame()->GetTopicResource(5, 1)); }, HostReply::Envelope("[]"), "Sequence contains no elements"},
        {"app control wraps the bridge failure", "scene.showNativeUI",
         [](IQvnApi& a) { return AsText(a.AppController()->QuitUnity()); }, FrameCode(404), "Aggregate > Api(1): error CommandNotFound"},
        {"audio mode with a null payload", "app.audio.setaudiomode",
         [](IQvnApi& a) { return AsText(a.AppController()->SetAudioMode(AudioMode::Default)); }, HostReply{},
         "Aggregate > Api(1): error type not match "},
        {"launch parameter", "scene.getLaunchParam", [](IQvnApi& a) { return AsText(a.AppController()->GetLaunchParam()); },
         FrameCode(401), "Aggregate > Api(1): error 401"},
        {"token query", "app.auth.queryCurrentToken", [](IQvnApi& a) { return a.Auth()->GetCurrentToken(); }, FrameCode(500),
         "Api(0): GetCurrentToken failed"},
        {"release query is unwrapped", "biz.application.isapprelease",
         [](IQvnApi& a) { return AsText(a.AppController()->IsAppRelease()); },
         HostReply::Envelope("false", 8800000, std::string("refused")), "Logic(8800000): 网络异常，请稍后重试"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // A later row for the same command replaces the answer of an earlier one, as the two
        // settings rows need.
        host.Reply(c.command, c.reply);
        auto t = c.call(api());
        // The task has to end before it can be judged; one that is still running is not faulted
        // either.
        ASSERT_TRUE(Finish(t));
        ASSERT_TRUE(t.IsFaulted());
        EXPECT_EQ(Describe(t.Exception()), c.failure);
    }
    // No host answer at all: the bridge's time-out, unchanged for an unwrapped operation.
    auto t = api().WordGame()->GetRechargeInfo();
    Pump();
    // No answer is set up for this command, so the time-out is the only end left. The clock jumps
    // the whole span at once instead of the test waiting for it.
    timers->Advance(CallerCenter::TIME_OUT);
    ASSERT_TRUE(Finish(t));
    EXPECT_EQ(Describe(t.Exception()), "Api(1): Timeout ");
    auto exam = api().WordGame()->GetMeanExamPage(std::nullopt);
    EXPECT_TRUE(exam.IsFaulted());  // an absent request fails before anything is sent
}

// The first reply carries a token and must be logged as "***"; the second carries an empty one and
// must be logged as "empty", so the line still tells the two apart.
TEST_F(ServicesTest, TheTokenIsLoggedOnlyMasked) {
    HostReply reply;
    reply.Payload = std::string(R"({"token":")") + kHostToken + "\"}";
    host.Reply("app.auth.queryCurrentToken", reply);
    auto t = api().Auth()->GetCurrentToken();
    ASSERT_TRUE(Finish(t));
    EXPECT_TRUE(console.Contains("[UBridge] [AuthImpl] Successfully retrieved current token: ***"));
    // Only the payload changes; the reply object is then registered again under the same command.
    reply.Payload = R"({"token":""})";
    host.Reply("app.auth.queryCurrentToken", reply);
    auto empty = api().Auth()->GetCurrentToken();
    ASSERT_TRUE(Finish(empty));
    // An empty token is a result, not a failure.
    EXPECT_EQ(empty.Result(), "");
    EXPECT_TRUE(console.Contains("[UBridge] [AuthImpl] Successfully retrieved current token: empty"));
}

// A token reply under another command's name is a type mismatch whose message carries the
// payload; the failure line still shows no token (the watch above checks every line).
TEST_F(ServicesTest, ATokenReplyReadAsAnotherTypeFailsWithoutLoggingTheToken) {
    HostReply reply;
    reply.Payload = std::string(R"({"token":")") + kHostToken + "\"}";
    reply.Command = "app.unregistered";  // read as a plain value, not as CurrentTokenRsp
    host.Reply("app.auth.queryCurrentToken", reply);
    auto t = api().Auth()->GetCurrentToken();
    ASSERT_TRUE(Finish(t));
    ASSERT_TRUE(t.IsFaulted());
    // The mismatch itself does not reach the caller, who sees the same fixed failure as for any
    // other cause.
    EXPECT_EQ(Describe(t.Exception()), "Api(0): GetCurrentToken failed");
    // Two lines in this order: the mismatch, which names only types, and then the failure line of
    // the auth service. The second carries the payload of the reply, with the token's value
    // replaced.
    EXPECT_EQ(console.Lines(Platform::LogLevel::Error),
              (std::vector<std::string>{
                  "[UBridge] Type mismatch: app.auth.queryCurrentToken | Expected: CurrentTokenRsp | Got: Object",
                  R"([UBridge] [AuthImpl] GetCurrentToken failed with exception: error type not match {"token":"***"})"}));
    // Looks through the lines of every level, not only the errors compared above.
    EXPECT_FALSE(console.Contains(kHostToken));
}

// Six calls give four frames. The level starts at Info, so the first debug line is dropped; Error
// then drops an info line but not an error; Debug lets the last one through.
TEST_F(ServicesTest, TheHostLogFiltersByLevel) {
    auto log = api().Log();
    log->D("debug line");
    log->I("info line");
    log->E("error line");
    // The level is changed through the API while log is already held, so the change must reach the
    // existing object.
    api().SetLogLevel(LogLevel::Error);
    log->I("dropped");
    log->E("kept");
    api().SetLogLevel(LogLevel::Debug);
    log->D("now sent");
    // The frames are looked at only after the pump has given the pushes time to go out.
    Pump();
    std::vector<std::string> payloads;
    for (auto& f : host.Frames("biz.log")) {
        // This is the type of the frame and is the same for every severity; the severity is the
        // logType inside the payload.
        EXPECT_EQ(f.Type, 3);
        payloads.push_back(f.Payload);
    }
    EXPECT_EQ(payloads, (std::vector<std::string>{R"({"logType":2,"msg":"info line"})", R"({"logType":3,"msg":"error line"})",
                                                  R"({"logType":3,"msg":"kept"})", R"({"logType":1,"msg":"now sent"})"}));
}

TEST_F(ServicesTest, TheHostLogGetsNoTokenInTheClearAtAnyLevel) {
    api().SetLogLevel(LogLevel::Debug);
    auto log = api().Log();
    // The same secret comes in several spellings: as a plain JSON field, with a capital letter and
    // a space after the colon, and with escaped quotes inside a string. An error line repeats the
    // first form, since E takes its own path past the level check.
    log->D(R"(reply {"data":{"token":"abc"}})");
    log->I(R"(header "Token": "abc" sent)");
    log->E(R"(reply {"data":{"token":"abc"}})");
    // JSON in a string whose writer spells quotes as \u0022.
    log->E(R"(reply {"data":"{\u0022token\u0022:\u0022abc\u0022}"})");
    Pump();
    std::vector<std::string> payloads;
    for (auto& f : host.Frames("biz.log")) payloads.push_back(f.Payload);
    // Only the value is replaced; key, spacing and the style of the quotes stay as they were. The
    // extra backslashes come from writing the message as a JSON string.
    EXPECT_EQ(payloads, (std::vector<std::string>{R"({"logType":1,"msg":"reply {\"data\":{\"token\":\"***\"}}"})",
                                                  R"({"logType":2,"msg":"header \"Token\": \"***\" sent"})",
                                                  R"({"logType":3,"msg":"reply {\"data\":{\"token\":\"***\"}}"})",
                                                  R"({"logType":3,"msg":"reply {\"data\":\"{\\u0022token\\u0022:\\u0022***\\u0022}\"}"})"}));
}

// The argument is JSON itself, but it must arrive as text: the payload starts with a quote, not
// with a brace, and the inner quotes are escaped.
TEST_F(ServicesTest, AReportCarriesTheEventTextAsOneJsonString) {
    api().Report()->Report(R"({"event_id":"WikiView"})");
    Pump();
    auto frames = host.Frames("biz.report");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].Type, 3);
    EXPECT_EQ(frames[0].Payload, R"("{\"event_id\":\"WikiView\"}")");
}

TEST_F(ServicesTest, ServicesAreMadeOnceAndInitTwiceKeepsOldServicesOnTheOldChain) {
    // Removes the lines written during SetUp, so that the count below covers only what this test
    // causes.
    console.Clear();
    auto first = api().AppController();
    EXPECT_EQ(api().AppController(), first);
    int lines = 0;
    // The constructor of AppControlImpl writes this line, so counting it counts the objects made.
    // Two accesses must give one.
    for (auto& l : console.Lines()) lines += l == "[UBridge] [AppControlImpl] AppController implementation initialized";
    EXPECT_EQ(lines, 1);
    // Kept from before the second Init, so the service and the chain behind it can be used side by
    // side with the new ones.
    auto oldGame = api().WordGame();
    api().Init();
    auto newGame = api().WordGame();
    EXPECT_NE(oldGame, newGame);
    host.ReplyEnvelope("biz.wordsgame.getabtestconfig", R"({"a":"b"})");
    // Both calls are open at the same time under the same command, and each must end through its
    // own chain.
    auto viaOld = oldGame->GetAbTestConfig();
    auto viaNew = newGame->GetAbTestConfig();
    ASSERT_TRUE(Finish(viaOld));
    ASSERT_TRUE(Finish(viaNew));
    EXPECT_TRUE(viaOld.IsCompletedSuccessfully());
    EXPECT_TRUE(viaNew.IsCompletedSuccessfully());
    // Both chains count their ids from 1.
    auto frames = host.Frames("biz.wordsgame.getabtestconfig");
    ASSERT_EQ(frames.size(), 2u);
    // The first eight characters are the prefix and the count. They are equal in both frames, so
    // an id is matched only by its start here and the rest is left open.
    EXPECT_EQ(frames[0].Mid.substr(0, 8), "unity_1_");
    EXPECT_EQ(frames[1].Mid.substr(0, 8), "unity_1_");
}

// The boot path: a call made through a service nobody keeps, then a second Init.
TEST_F(ServicesTest, ACallInFlightAcrossASecondInitEndsByItsReplyOrItsTimeOut) {
    // The two rows cover the two ways in which a waiting call can end once a second Init has
    // replaced its chain.
    struct Case {
        const char* name;
        bool answered;        // the host releases its reply after the second Init
        const char* outcome;  // the call's result as text, or its failure
    };
    const Case kCases[] = {
        {"answered after the second Init", true, R"({"a":"b"})"},
        {"never answered", false, "1:Timeout "},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The fixture has run Init once already. Each row starts from a new chain, so exactly one
        // old and one new exist after the second Init.
        QvnApiImpl::Instance().ResetForTesting();
        api().Init();
        // The reply is marked as held, so the host keeps it until ReleaseHeld. For the unanswered
        // row the script returns an empty list, which means no reply at all.
        host.On("biz.wordsgame.getabtestconfig", [&c](const QvnTest::HostFrame&) {
            HostReply reply = HostReply::Envelope(R"({"a":"b"})");
            reply.Held = true;
            return c.answered ? std::vector<HostReply>{reply} : std::vector<HostReply>{};
        });
        // The service is not stored by the test, so nothing here keeps the old chain alive except
        // the call that is in progress.
        Task<std::string> call = AsText(api().WordGame()->GetAbTestConfig());
        Pump();
        api().Init();
        // Two unreadable-text lines mean two chains: the new one and the old one that still waits.
        // This check does not move the clock.
        EXPECT_EQ(ChainsListening(), 2) << "the old chain still listens for its call";

        if (c.answered) {
            host.ReleaseHeld();
            Pump();
        } else {
            // One tick short of the time-out the call must still be open, and the last tick must
            // end it. This also shows that the second Init did not restart the wait.
            timers->Advance(CallerCenter::TIME_OUT - 1);
            Pump();
            EXPECT_FALSE(call.IsCompleted());
            timers->Advance(1);
            Pump();
        }
        ASSERT_TRUE(call.IsCompleted());
        if (call.IsCompletedSuccessfully()) {
            EXPECT_EQ(call.Result(), c.outcome);
        } else {
            const auto* failure = Platform::As<ApiException>(call.Exception());
            ASSERT_NE(failure, nullptr) << Platform::MessageOf(call.Exception());
            // Code and message are joined for the comparison: code 1 with "Timeout " gives
            // "1:Timeout ", with the trailing space.
            EXPECT_EQ(std::to_string(failure->Code()) + ":" + failure->Message(), c.outcome);
        }
        EXPECT_EQ(timers->PendingCount(), 0u) << "no timer outlives its call";
        // With no call left to hold it, the old chain must be gone, so only the new one reports
        // the unreadable text.
        EXPECT_EQ(ChainsListening(), 1) << "the old chain goes once its call has ended";
    }
}

TEST_F(ServicesTest, AChainWithNothingPendingGoesWithTheSecondInit) {
    // A weak_ptr watches the old client without keeping it alive, which a shared_ptr here would
    // do.
    std::weak_ptr<BridgeClient> old = QvnApiImpl::Instance().Client();
    // The service is held across the second Init and owns a share of the old client; that share is
    // all that keeps the chain.
    auto service = api().AppController();
    api().Init();
    EXPECT_FALSE(old.expired()) << "a service obtained before keeps its chain";
    service.reset();
    // Expires as soon as the last service goes, with no frame or clock step in between.
    EXPECT_TRUE(old.expired());
    EXPECT_EQ(ChainsListening(), 1);
}

TEST_F(ServicesTest, BeforeInitTheServicesFailClearly) {
    // Undoes the Init of the fixture and so brings the API back to the state before the first one.
    QvnApiImpl::Instance().ResetForTesting();
    // An early access must throw instead of handing back a null service that fails somewhere
    // later.
    EXPECT_THROW(api().WordGame(), Platform::InvalidOperationException);
    EXPECT_THROW(api().Report(), Platform::InvalidOperationException);
    EXPECT_THROW(api().SetLogLevel(LogLevel::Debug), Platform::InvalidOperationException);
}

TEST_F(ServicesTest, WithoutAnInstalledMockTheSwitchFallsBackToTheHost) {
    // Cleared explicitly, so the outcome does not depend on a factory that another test installed.
    SetWordGameMockFactory(nullptr);
    api().SetMockEnable(true);
    // The switch is on but has nothing to make a mock with; the cast shows that the host
    // implementation is returned, not null.
    EXPECT_NE(dynamic_cast<WordGameImpl*>(api().WordGame().get()), nullptr);
}

TEST_F(ServicesTest, TheMockSwitchIsReadAtTheFirstWordGameAccessOnly) {
    // Differs from WordGameImpl only in its type, which is what the casts below look for. No
    // operation is called on it, so it gets along without a client.
    struct Fake : WordGameImpl {
        Fake() : WordGameImpl(nullptr) {}
    };
    SetWordGameMockFactory([] { return std::make_shared<Fake>(); });
    api().SetMockEnable(true);
    auto game = api().WordGame();
    EXPECT_NE(dynamic_cast<Fake*>(game.get()), nullptr);
    // The service was made at the access above, so turning the switch off now must not swap it.
    api().SetMockEnable(false);
    EXPECT_EQ(api().WordGame(), game);

    // A reset is needed to get a new first access; this time it happens with the switch off,
    // although the factory is still installed.
    QvnApiImpl::Instance().ResetForTesting();
    api().Init();
    auto real = api().WordGame();
    // The same check in the other direction: switching on after the first access leaves the real
    // service in place.
    api().SetMockEnable(true);
    EXPECT_EQ(api().WordGame(), real);
    EXPECT_EQ(dynamic_cast<Fake*>(real.get()), nullptr);
    // The factory is set outside the API object, so it is removed by hand for the tests that
    // follow.
    SetWordGameMockFactory(nullptr);
}

TEST(UtilsTest, ParseOrDefault) {
    struct Case {
        std::optional<std::string> text;
        int32_t expected;
    };
    // Blanks around the number and a leading sign are accepted. Anything else left over makes the
    // whole text invalid, so "4x2" does not give 4. 2147483648 is one more than an int32_t can
    // hold and falls back, while the lowest value -2147483648 still fits.
    const Case kCases[] = {{" 42 ", 42}, {"4x2", 7}, {"2147483648", 7}, {std::nullopt, 7}, {"-12", -12},
                           {"+5", 5},    {"", 7},    {"+-5", 7},         {"-2147483648", INT32_MIN}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text.value_or("<absent>"));
        // The fallback 7 is not the value of any readable text in the table, so getting 7 means
        // that the text was refused.
        EXPECT_EQ(Utils::ParseOrDefault(c.text, 7), c.expected);
    }
}

TEST(NativeEventSubscriberTest, KeepsNothing) {
    NativeEventSubscriberImpl s;
    // The handler is taken but no real subscription is made: the id is 0, and giving that id back
    // reports that there was nothing to remove.
    EXPECT_EQ(s.Subscribe([](const INativeEvent&) {}), 0);
    EXPECT_FALSE(s.Unsubscribe(0));
    ApiEvent::SwitchSceneEvent e;
    EXPECT_EQ(e.EventName(), "Scene.switch");
}

}  // namespace
}  // namespace Quovina::App::UBridge
