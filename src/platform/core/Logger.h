#pragma once
// Platform log: levels and a replaceable sink. Every line passes through the
// masking of secrets first, so a sign-in token never reaches a log.

#include <functional>
#include <string>
#include <string_view>

namespace plat {

enum class LogLevel { Detail = 0, Info, Warning, Error, Fatal };

class Logger {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void write(LogLevel level, std::string_view text);
    static void detail(std::string_view t) { write(LogLevel::Detail, t); }
    static void info(std::string_view t) { write(LogLevel::Info, t); }
    static void warning(std::string_view t) { write(LogLevel::Warning, t); }
    static void error(std::string_view t) { write(LogLevel::Error, t); }

    // Replaces the sink (default: stderr). Returns the previous one.
    static Sink setSink(Sink sink);
    static void setMinLevel(LogLevel level);
    static LogLevel minLevel();

    // Registers a secret (a sign-in token) to be masked wherever it appears.
    static void addSecret(const std::string& secret);
    static void removeSecret(const std::string& secret);
    static void clearSecrets();

    // Masks registered secrets and the values of token-like query and form
    // variables (token=..., access_token=...) and Authorization/Cookie headers.
    static std::string mask(std::string_view text);
};

}  // namespace plat
