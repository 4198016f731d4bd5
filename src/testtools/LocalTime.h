#pragma once
// Local wall-clock time for the tools' time stamps, read from the clock seam and turned into the
// device's local time zone.
#include <cstdint>
#include <string>

namespace TestTools::Runtime {

struct LocalDateTime {
    int32_t Year = 1;
    int32_t Month = 1;
    int32_t Day = 1;
    int32_t Hour = 0;
    int32_t Minute = 0;
    int32_t Second = 0;
    int32_t Millisecond = 0;
    // Milliseconds since the start of year 1 in local time (100-ns ticks divided by 10000).
    int64_t TicksMs = 0;
};

LocalDateTime LocalNow();
LocalDateTime LocalFromUtcMilliseconds(int64_t utcMs);

std::string FormatDateTime(const LocalDateTime& t);  // "yyyy-MM-dd HH:mm:ss"
std::string FormatStamp(const LocalDateTime& t);     // "yyyyMMdd_HHmmss"
std::string FormatTimeOfDay(int64_t ticksMs);        // "HH:mm:ss"

}  // namespace TestTools::Runtime
