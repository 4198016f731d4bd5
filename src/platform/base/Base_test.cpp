#include <gtest/gtest.h>

#include <thread>

#include "platform/base/Clock.h"
#include "platform/base/ConcurrentMap.h"
#include "platform/base/Console.h"
#include "platform/base/Event.h"
#include "platform/base/Exception.h"

namespace Platform {
namespace {

TEST(ExceptionTest, InnermostFollowsTheChain) {
    auto inner = std::make_exception_ptr(ArgumentException("root cause"));
    auto mid = std::make_exception_ptr(Exception("middle", inner));
    auto outer = std::make_exception_ptr(AggregateException(mid));
    EXPECT_EQ(MessageOf(Innermost(outer)), "root cause");
    EXPECT_NE(As<ArgumentException>(Innermost(outer)), nullptr);
    EXPECT_EQ(As<ArgumentException>(outer), nullptr);
}

TEST(ConsoleTest, CaptureSeesEveryLevelAndCallbacksFireFromAnyThread) {
    CapturingConsole capture;
    std::atomic<int> calls{0};
    int id = Console::AddLogCallback([&](const ConsoleEntry&) { ++calls; });
    Console::Log("a");
    Console::LogWarning("b");
    std::thread([] { Console::LogError("c"); }).join();
    Console::LogException(std::make_exception_ptr(Exception("outer", std::make_exception_ptr(FormatException("inner")))));
    Console::RemoveLogCallback(id);
    Console::Log("after");
    auto entries = capture.Entries();
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[1].Level, LogLevel::Warning);
    EXPECT_EQ(entries[2].Text, "c");
    EXPECT_EQ(entries[3].Level, LogLevel::Exception);
    EXPECT_EQ(entries[3].Text, "System.Exception: outer");
    EXPECT_NE(entries[3].StackTrace.find("System.FormatException: inner"), std::string::npos);
    EXPECT_EQ(calls.load(), 4);
}

TEST(ClockTest, CivilDatesRoundTripAcrossLeapDaysAndMonthEnds) {
    struct Case { int y, m, d; int64_t days; };
    const Case kCases[] = {{1970, 1, 1, 0}, {2024, 2, 29, 19782}, {2024, 3, 1, 19783}, {2000, 12, 31, 11322}, {1969, 12, 31, -1}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.days);
        EXPECT_EQ(DaysFromCivil(c.y, c.m, c.d), c.days);
        auto back = CivilFromDays(c.days);
        EXPECT_EQ(back.ToYmd(), c.y * 10000 + c.m * 100 + c.d);
    }
}

TEST(ClockTest, FakeClockDrivesTheSeam) {
    auto fake = std::make_shared<FakeClock>(1000);
    ScopedClock scoped(fake);
    EXPECT_EQ(Clock::UtcNowMilliseconds(), 1000);
    fake->AdvanceMilliseconds(86400000);
    EXPECT_EQ(Clock::LocalToday().ToYmd(), 19700102);
    EXPECT_EQ(Clock::MonotonicNanoseconds(), 86400000LL * 1000000);
}

TEST(EventTest, HandlersRunInOrderOnASnapshot) {
    Event<int> e;
    std::vector<int> seen;
    Event<int>::Token second = 0;
    e.Add([&](int v) {
        seen.push_back(v);
        e.Remove(second);  // takes effect from the next raise
    });
    second = e.Add([&](int v) { seen.push_back(v * 10); });
    e(1);
    e(2);
    EXPECT_EQ(seen, (std::vector<int>{1, 10, 2}));
}

TEST(ConcurrentMapTest, FirstAddWinsAndOneRemoverGetsTheValue) {
    ConcurrentMap<std::string, int> map;
    std::vector<std::thread> threads;
    std::atomic<int> adds{0}, removes{0};
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            if (map.TryAdd("k", i)) ++adds;
        });
    for (auto& t : threads) t.join();
    threads.clear();
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            if (map.TryRemove("k")) ++removes;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(adds.load(), 1);
    EXPECT_EQ(removes.load(), 1);
    EXPECT_EQ(map.Count(), 0u);
}

}  // namespace
}  // namespace Platform
