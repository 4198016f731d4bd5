#include "bridge/ULog.h"

#include <gtest/gtest.h>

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
    ULog::EFormat("{1}-{0}-{2}", {"x", "y"});
    auto entries = console.Entries();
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
