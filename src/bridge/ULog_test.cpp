/*
 * Checks the text, level and order of what ULog writes. Each test sets up a CapturingConsole,
 * calls ULog and then reads the captured records back from that object. The console has to exist
 * before the first log call, as the checks see just what it has captured.
 */
#include "bridge/ULog.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/base/Console.h"
#include "platform/base/Exception.h"

namespace Quovina::App::UBridge {
namespace {

using Platform::CapturingConsole;
using Platform::LogLevel;

TEST(ULogTest, EachOperationWritesTheTagABlankAndTheMessageAtItsLevel) {
    CapturingConsole console;
    ULog::D("hello");
    ULog::I("warned");
    ULog::E("failed");
    ULog::D(std::optional<std::string>());  // absent message: tag and blank alone
    ULog::DIf(false, "hidden");
    ULog::DIf(true, "shown");
    ULog::DFormat("a{0}b", {"1"});
    // Arguments are picked by index: {1} gives y and {0} gives x. {2} has no third argument, so it
    // stays in the text and the line reads y-x-{2}.
    ULog::EFormat("{1}-{0}-{2}", {"x", "y"});
    auto entries = console.Entries();
    // Eight calls leave seven entries, as DIf with false writes nothing. A mismatch must stop the
    // test here, since the loop below indexes expected by the captured count.
    ASSERT_EQ(entries.size(), 7u);
    const std::pair<LogLevel, std::string> expected[] = {
        {LogLevel::Log, "[UBridge] hello"},  {LogLevel::Warning, "[UBridge] warned"},
        {LogLevel::Error, "[UBridge] failed"}, {LogLevel::Log, "[UBridge] "},
        {LogLevel::Log, "[UBridge] shown"},  {LogLevel::Log, "[UBridge] a1b"},
        {LogLevel::Error, "[UBridge] y-x-{2}"},
    };
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].Level, expected[i].first);
        EXPECT_EQ(entries[i].Text, expected[i].second);
    }
}

TEST(ULogTest, NumbersAreWrittenInTheirShortestRoundTripForm) {
    CapturingConsole console;
    ULog::D(1.5);
    ULog::D(0.1);
    ULog::D(1.0);
    // Widened to double this value would need more digits than 0.1, so the float has to be
    // formatted at its own precision.
    ULog::D(0.1f);
    ULog::D(1e21);
    ULog::D(-2.5e-7);
    ULog::D(std::numeric_limits<double>::quiet_NaN());
    ULog::D(-std::numeric_limits<double>::infinity());
    ULog::D(42);
    ULog::D(int64_t{-9000000000});
    EXPECT_EQ(console.Lines(), (std::vector<std::string>{
                                   "[UBridge] 1.5", "[UBridge] 0.1", "[UBridge] 1", "[UBridge] 0.1",
                                   "[UBridge] 1e+21", "[UBridge] -2.5e-07", "[UBridge] NaN", "[UBridge] -Infinity",
                                   "[UBridge] 42", "[UBridge] -9000000000"}));
}

TEST(ULogTest, LogExceptionWritesTheMessageThenTheExceptionEntry) {
    CapturingConsole console;
    ULog::LogException(std::make_exception_ptr(Platform::InvalidOperationException("broken")));
    auto entries = console.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Level, LogLevel::Error);
    EXPECT_EQ(entries[0].Text, "[UBridge] Exception: broken");
    EXPECT_EQ(entries[1].Level, LogLevel::Exception);
    EXPECT_EQ(entries[1].Text, "System.InvalidOperationException: broken");
}

}  // namespace
}  // namespace Quovina::App::UBridge
