#pragma once
// The leveled diagnostic log every subsystem calls. In production mode each
// call returns after one comparison; nothing is formatted.

#include <sstream>
#include <string>
#include <string_view>

#include "platform/core/Logger.h"

namespace okey {

class Log {
public:
    static constexpr int PRODUCTION = 0;
    static constexpr int DEVELOPMENT = 1;
    static inline int LOG_MODE = DEVELOPMENT;

    template <typename... A> static void show(const A&... a) { emit(plat::LogLevel::Info, "", a...); }
    template <typename... A> static void showDetail(const A&... a) { emit(plat::LogLevel::Detail, "", a...); }
    template <typename... A> static void showWithId(std::string_view id, const A&... a) {
        emit(plat::LogLevel::Info, id, a...);
    }
    template <typename... A> static void showWarning(const A&... a) { emit(plat::LogLevel::Warning, "", a...); }
    template <typename... A> static void showError(const A&... a) { emit(plat::LogLevel::Error, "", a...); }
    // "fatal" marks connection trouble and unexpected states; it stops nothing.
    template <typename... A> static void showFatal(const A&... a) { emit(plat::LogLevel::Fatal, "", a...); }

private:
    template <typename... A> static void emit(plat::LogLevel level, std::string_view id, const A&... a) {
        if (LOG_MODE == PRODUCTION) return;
        try {
            std::ostringstream out;
            if (!id.empty()) out << '[' << id << "] ";
            bool first = true;
            ((out << (first ? "" : " ") << a, first = false), ...);
            plat::Logger::write(level, out.str());
        } catch (...) {
            // A log call never fails.
        }
    }
};

}  // namespace okey
