/*
 * Turns epoch milliseconds into local calendar fields, and reads the steady clock for elapsed time
 * and the system clock for dates.
 */
#include "platform/core/Clock.h"

#include <ctime>

namespace plat {

LocalDate Clock::localDateOf(int64_t epochMs) {
    std::time_t t = static_cast<std::time_t>(epochMs / 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    LocalDate d;
    // tm counts years from 1900 and months from 0, so 126 and 0 become 2026 and 1.
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    d.weekday = tm.tm_wday;
    d.hour = tm.tm_hour;
    d.minute = tm.tm_min;
    d.second = tm.tm_sec;
    return d;
}

int64_t RealClock::nowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now() - start_).count();
}

int64_t RealClock::epochMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace plat
