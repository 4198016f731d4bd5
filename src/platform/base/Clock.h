#pragma once
// The clock seam: wall-clock UTC milliseconds, the local calendar date, and a monotonic clock.
// Tests install a FakeClock; production uses the system clock.
#include <atomic>
#include <cstdint>
#include <memory>

namespace Platform {

struct LocalDate {
    int32_t Year = 1970;
    int32_t Month = 1;  // 1..12
    int32_t Day = 1;    // 1..31
    // The eight-digit yyyymmdd form used by host records.
    int32_t ToYmd() const { return Year * 10000 + Month * 100 + Day; }
};

class IClock {
public:
    virtual ~IClock() = default;
    virtual int64_t UtcNowMilliseconds() const = 0;
    virtual LocalDate LocalToday() const = 0;
    // How far local time is ahead of UTC now, in milliseconds (negative west of Greenwich).
    virtual int64_t LocalOffsetMilliseconds() const = 0;
    // Nanoseconds on a clock that never goes backwards; its origin means nothing.
    virtual int64_t MonotonicNanoseconds() const = 0;
};

class Clock {
public:
    static IClock& Current();
    // Installs a clock (null restores the system clock); returns the previous one.
    static std::shared_ptr<IClock> Set(std::shared_ptr<IClock> clock);
    static int64_t UtcNowMilliseconds() { return Current().UtcNowMilliseconds(); }
    static LocalDate LocalToday() { return Current().LocalToday(); }
    static int64_t LocalOffsetMilliseconds() { return Current().LocalOffsetMilliseconds(); }
    static int64_t MonotonicNanoseconds() { return Current().MonotonicNanoseconds(); }
};

class SystemClock : public IClock {
public:
    int64_t UtcNowMilliseconds() const override;
    LocalDate LocalToday() const override;
    int64_t LocalOffsetMilliseconds() const override;
    int64_t MonotonicNanoseconds() const override;
};

// A clock that moves only when told to. Its local date is the UTC date of its time plus an offset.
class FakeClock : public IClock {
public:
    explicit FakeClock(int64_t utcMs = 1767225600000 /* 2026-01-01T00:00:00Z */,
                       int64_t localOffsetMs = 0)
        : _utcMs(utcMs), _offsetMs(localOffsetMs) {}
    int64_t UtcNowMilliseconds() const override { return _utcMs.load(); }
    LocalDate LocalToday() const override;
    int64_t LocalOffsetMilliseconds() const override { return _offsetMs; }
    int64_t MonotonicNanoseconds() const override { return _monoNs.load(); }
    void AdvanceMilliseconds(int64_t ms) {
        _utcMs += ms;
        _monoNs += ms * 1000000;
    }
    void SetUtcMilliseconds(int64_t ms) { _utcMs = ms; }

private:
    std::atomic<int64_t> _utcMs;
    std::atomic<int64_t> _monoNs{0};
    int64_t _offsetMs;
};

// Installs a clock for the life of the scope.
class ScopedClock {
public:
    explicit ScopedClock(std::shared_ptr<IClock> clock) : _previous(Clock::Set(std::move(clock))) {}
    ~ScopedClock() { Clock::Set(_previous); }

private:
    std::shared_ptr<IClock> _previous;
};

// Days since 1970-01-01 for a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int32_t y, int32_t m, int32_t d);
LocalDate CivilFromDays(int64_t days);

}  // namespace Platform
