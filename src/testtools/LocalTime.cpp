#include "testtools/LocalTime.h"

#include <cstdio>
#include <ctime>

#include "platform/base/Clock.h"

namespace TestTools::Runtime {
namespace {
constexpr int64_t kUnixEpochTicksMs = 62135596800000;  // 1970-01-01 counted from year 1
constexpr int64_t kDayMs = 86400000;

int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
}  // namespace

LocalDateTime LocalFromUtcMilliseconds(int64_t utcMs) {
    std::time_t seconds = static_cast<std::time_t>(FloorDiv(utcMs, 1000));
    std::tm tm{};
    localtime_r(&seconds, &tm);
    LocalDateTime t;
    t.Year = tm.tm_year + 1900;
    t.Month = tm.tm_mon + 1;
    t.Day = tm.tm_mday;
    t.Hour = tm.tm_hour;
    t.Minute = tm.tm_min;
    t.Second = tm.tm_sec;
    t.Millisecond = static_cast<int32_t>(utcMs - FloorDiv(utcMs, 1000) * 1000);
    t.TicksMs = utcMs + static_cast<int64_t>(tm.tm_gmtoff) * 1000 + kUnixEpochTicksMs;
    return t;
}

LocalDateTime LocalNow() { return LocalFromUtcMilliseconds(Platform::Clock::UtcNowMilliseconds()); }

std::string FormatDateTime(const LocalDateTime& t) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.Year, t.Month, t.Day, t.Hour, t.Minute,
                  t.Second);
    return buf;
}

std::string FormatStamp(const LocalDateTime& t) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d_%02d%02d%02d", t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second);
    return buf;
}

std::string FormatTimeOfDay(int64_t ticksMs) {
    int64_t ms = ticksMs - FloorDiv(ticksMs, kDayMs) * kDayMs;
    int64_t s = ms / 1000;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60),
                  static_cast<int>(s % 60));
    return buf;
}

}  // namespace TestTools::Runtime
