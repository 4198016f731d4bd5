/*
 * Checks how an envelope is opened: which exception a code becomes, what is logged on the way and
 * how the non-throwing helpers treat a failure. Envelopes are mostly filled by hand, and
 * Platform::Capture hands back the exception thrown, if there is one, so no host is needed. The
 * last test reads JSON text instead, because the tolerance for null sits in the field's converter.
 */
#include "bridge/ApiRsp.h"

#include <gtest/gtest.h>

#include "platform/base/Console.h"

namespace Quovina::App::UBridge {
namespace {

using Ext = ApiResponseExtensions;

struct Model {
    std::optional<std::string> GameId;
    static constexpr auto JsonFields() {
        using Platform::Json::Field;
        return std::make_tuple(Field("gameId", &Model::GameId));
    }
};

}  // namespace
}  // namespace Quovina::App::UBridge

// The registered name differs from the C++ name on purpose of the log test: the expected lines
// show WordGameModel, which proves the text comes from this registration.
QVN_TYPE_NAME(Quovina::App::UBridge::Model, "Quovina.App.UBridge.WordGameModel");

namespace Quovina::App::UBridge {
namespace {

TEST(ApiRspTest, GetOrThrowMapsEveryCodeToItsFailure) {
    struct Case {
        int32_t code;
        const char* kind;  // "ok", "logic" or "api"
        const char* message;
    };
    // The rows sit on the borders of ThrowForCode: 299999 and 300000 lie on either side of the
    // system range, and 8800000 shows the network code replacing the host's text with a fixed one.
    const Case kCases[] = {
        {0, "ok", ""},
        {8800000, "logic", "网络异常，请稍后重试"},
        {300000, "api", "host says no"},
        {299999, "logic", "host says no"},
        {9900000, "api", "host says no"},
        {-1, "logic", "host says no"},
        {1, "logic", "host says no"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.code);
        ApiRsp<Model> rsp;
        rsp.Code = c.code;
        rsp.ErrorMsg = "host says no";
        // Data is present in every row, so the outcome depends on the code alone and a failure is
        // thrown even when data came with it.
        rsp.Data = Model{std::string("g")};
        auto e = Platform::Capture([&] { Ext::GetOrThrow(rsp); });
        if (std::string(c.kind) == "ok") {
            EXPECT_EQ(e, nullptr);
        } else if (std::string(c.kind) == "logic") {
            const auto* x = Platform::As<LogicException>(e);
            ASSERT_NE(x, nullptr);
            EXPECT_EQ(x->Code(), c.code);
            EXPECT_EQ(x->Message(), c.message);
        } else {
            const auto* x = Platform::As<ApiException>(e);
            ASSERT_NE(x, nullptr);
            EXPECT_EQ(x->Code(), c.code);
            EXPECT_EQ(x->Message(), c.message);
        }
    }
}

TEST(ApiRspTest, HandleRspLogsTwoLinesAndReturnsAbsentDataWithoutFailing) {
    Platform::CapturingConsole console;
    ApiRsp<Model> rsp;  // code 0, no data
    // Absent data under code 0 counts as a success; the caller has to test the optional.
    EXPECT_FALSE(Ext::GetOrThrow(rsp).has_value());
    rsp.Data = Model{};
    Ext::GetOrThrow(rsp);
    ApiRsp<bool> flag;
    flag.Data = true;
    EXPECT_TRUE(Ext::GetOrThrow(flag));
    // Three calls give six lines, a processing line and a success line for each. With absent data
    // the success line ends after the colon and a space.
    EXPECT_EQ(console.Lines(), (std::vector<std::string>{
        "[UBridge] [HandleRsp] Processing response with code: 0, data of type: WordGameModel, data is null: True, type match: False, errorMsg: null",
        "[UBridge] [HandleRsp] Processing response success data : ",
        "[UBridge] [HandleRsp] Processing response with code: 0, data of type: WordGameModel, data is null: False, type match: True, errorMsg: null",
        "[UBridge] [HandleRsp] Processing response success data : Quovina.App.UBridge.WordGameModel",
        "[UBridge] [HandleRsp] Processing response with code: 0, data of type: Boolean, data is null: False, type match: True, errorMsg: null",
        "[UBridge] [HandleRsp] Processing response success data : True",
    }));
}

TEST(ApiRspTest, ThrowIfErrorMapOnFailureAndDefaults) {
    ApiRsp<Platform::Json::Value> rsp;
    // GetOrThrow would make this code an ApiException, since it is above 300000. No ErrorMsg is
    // set, so the message is built from the code.
    rsp.Code = 500000;
    auto e = Platform::Capture([&] { Ext::ThrowIfError(rsp); });
    const auto* logic = Platform::As<LogicException>(e);
    ASSERT_NE(logic, nullptr);  // a business failure whatever the code
    EXPECT_EQ(logic->Code(), 500000);
    EXPECT_EQ(logic->Message(), "API call failed with code: 500000");

    ApiRsp<int32_t> failed;
    failed.Code = 7;
    failed.ErrorMsg = "seven";
    bool called = false;
    auto mapped = Ext::Map<std::string, int32_t>(failed, [&](const int32_t&) {
        called = true;
        return std::optional<std::string>("x");
    });
    // Code 7 must go through Map without running the transform, which would otherwise see a
    // meaningless 0 as its data.
    EXPECT_FALSE(called);
    EXPECT_EQ(mapped.Code, 7);
    EXPECT_EQ(mapped.ErrorMsg, "seven");
    EXPECT_FALSE(mapped.Data.has_value());

    ApiRsp<int32_t> ok;
    ok.Data = 4;
    auto doubled = Ext::Map<std::string, int32_t>(ok, [](const int32_t& v) { return std::optional<std::string>(std::to_string(v * 2)); });
    EXPECT_EQ(*doubled.Data, "8");
    // The same empty transform would go unnoticed with the failed envelope; the code 0 is what
    // brings it to the check.
    EXPECT_THROW((Ext::Map<std::string, int32_t>(ok, nullptr)), Platform::ArgumentNullException);

    // Comparing addresses shows that the envelope itself comes back and not a copy, and that an
    // empty action is tolerated.
    EXPECT_EQ(&Ext::OnFailure(failed, nullptr), &failed);
    int seenCode = 0;
    Ext::OnFailure(failed, [&](int32_t c, const std::optional<std::string>&) { seenCode = c; });
    EXPECT_EQ(seenCode, 7);
    EXPECT_EQ(Ext::GetOrDefault(failed, 9), 9);
    EXPECT_EQ(Ext::GetOrNull(failed), 0);
    EXPECT_TRUE(Ext::IsFailure(failed));
    EXPECT_TRUE(Ext::IsSuccess(ok));
}

TEST(ApiRspTest, TheTaskFormHandsOnTheAwaitedFailureUntouched) {
    // The task is already faulted, so the coroutine ends without suspending and can be examined at
    // once. The trailing space in the message shows that the text is not rebuilt.
    auto failing = Platform::Task<ApiRsp<Model>>::FromException(ApiException(1, "Timeout "));
    auto t = Ext::GetOrThrow(failing);
    ASSERT_TRUE(t.IsFaulted());
    EXPECT_EQ(Platform::As<ApiException>(t.Exception())->Message(), "Timeout ");
}

}  // namespace
}  // namespace Quovina::App::UBridge

namespace Quovina::App::UBridge {
namespace {

TEST(ApiRspTest, NullDataReadsAsTheEmptyValueSoAHostErrorStillArrives) {
    // If null were refused for a bool, this reply would be lost as unreadable and its code and
    // "busy" with it. As read, 500001 is at or above 300000 and becomes an ApiException.
    auto flag = Platform::Json::Read<ApiRsp<bool>>(R"({"code":500001,"errorMsg":"busy","data":null})");
    EXPECT_EQ(flag.Code, 500001);
    EXPECT_FALSE(flag.Data);
    auto e = Platform::Capture([&] { ApiResponseExtensions::GetOrThrow(flag); });
    ASSERT_NE(Platform::As<ApiException>(e), nullptr);
    EXPECT_EQ(Platform::As<ApiException>(e)->Message(), "busy");
    auto model = Platform::Json::Read<ApiRsp<Model>>(R"({"code":0,"errorMsg":null,"data":null})");
    EXPECT_FALSE(model.Data.has_value());
    // The tolerance ends at data: a null code is refused.
    EXPECT_THROW(Platform::Json::Read<ApiRsp<bool>>(R"({"code":null,"data":true})"), Platform::Json::JsonException);
}

}  // namespace
}  // namespace Quovina::App::UBridge
