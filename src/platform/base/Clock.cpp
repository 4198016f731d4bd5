#include "platform/base/Clock.h"

#include <chrono>
#include <ctime>
#include <mutex>

namespace Platform {
namespace {
std::mutex g_mutex;
std::shared_ptr<IClock>& Slot() {
    static std::shared_ptr<IClock> s = std::make_shared<SystemClock>();
    return s;
}
std::atomic<IClock*> g_current{nullptr};
}  // namespace

IClock& Clock::Current() {
    IClock* c = g_current.load(std::memory_order_acquire);
    if (c) return *c;
    std::lock_guard lock(g_mutex);
    g_current.store(Slot().get(), std::memory_order_release);
    return *Slot();
}

std::shared_ptr<IClock> Clock::Set(std::shared_ptr<IClock> clock) {
    std::lock_guard lock(g_mutex);
    auto previous = Slot();
    Slot() = clock ? std::move(clock) : std::make_shared<SystemClock>();
    g_current.store(Slot().get(), std::memory_order_release);
    return previous;
}

int64_t SystemClock::UtcNowMilliseconds() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

LocalDate SystemClock::LocalToday() const {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

int64_t SystemClock::LocalOffsetMilliseconds() const {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return static_cast<int64_t>(tm.tm_gmtoff) * 1000;
}

int64_t SystemClock::MonotonicNanoseconds() const {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

LocalDate FakeClock::LocalToday() const {
    int64_t ms = _utcMs.load() + _offsetMs;
    int64_t days = ms >= 0 ? ms / 86400000 : -((-ms + 86399999) / 86400000);
    return CivilFromDays(days);
}

// Howard Hinnant's civil-date algorithms.
int64_t DaysFromCivil(int32_t y, int32_t m, int32_t d) {
    int64_t yy = static_cast<int64_t>(y) - (m <= 2 ? 1 : 0);
    const int64_t era = (yy >= 0 ? yy : yy - 399) / 400;
    const int64_t yoe = yy - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

LocalDate CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = yoe + era * 400;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int32_t>(y + (m <= 2 ? 1 : 0)), static_cast<int32_t>(m), static_cast<int32_t>(d)};
}

}  // namespace Platform
