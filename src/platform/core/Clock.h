#pragma once
// Time comes only from a Clock: the game never reads the system time itself,
// so tests drive everything on a ManualClock.

#include <chrono>
#include <cstdint>

namespace plat {

struct LocalDate {
    int year = 1970;
    int month = 1;    // 1..12
    int day = 1;      // 1..31
    int weekday = 4;  // 0 = Sunday .. 6 = Saturday
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic milliseconds since the clock started.
    virtual int64_t nowMs() const = 0;
    // Wall-clock milliseconds since the Unix epoch.
    virtual int64_t epochMs() const = 0;
    // The local calendar date of epochMs(), in the process's time zone.
    LocalDate localDate() const { return localDateOf(epochMs()); }
    static LocalDate localDateOf(int64_t epochMs);
};

class RealClock final : public Clock {
public:
    RealClock() : start_(std::chrono::steady_clock::now()) {}
    int64_t nowMs() const override;
    int64_t epochMs() const override;

private:
    std::chrono::steady_clock::time_point start_;
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(int64_t epochStartMs = 1767225600000)  // 2026-01-01T00:00:00Z
        : epochStart_(epochStartMs) {}
    int64_t nowMs() const override { return now_; }
    int64_t epochMs() const override { return epochStart_ + now_; }
    void advance(int64_t ms) {
        if (ms > 0) now_ += ms;
    }
    void setNow(int64_t ms) {
        if (ms > now_) now_ = ms;
    }
    void setEpochStart(int64_t ms) { epochStart_ = ms; }

private:
    int64_t now_ = 0;
    int64_t epochStart_;
};

}  // namespace plat
