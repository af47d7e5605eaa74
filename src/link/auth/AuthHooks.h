#pragma once
// What the sign-in service needs of the application around it: the local
// store's sections, the toasts, the texts in the current language, the
// server-tunable game constants, analytics and the realtime connection.
// The application sets them at start; a missing hook is skipped (a missing
// text falls back to English).

#include <functional>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

namespace okey {

enum class AuthText {
    LOGGING_IN,            // the guest sign-in's wait
    FACEBOOK_LOGIN,        // the social sign-in's wait
    COULD_NOT_CONNECT,     // a network failure
    SOCIAL_NOT_AVAILABLE,  // the device has no social sign-in
};

struct AuthHooks {
    // A wait of unknown length: the toast stays until hidden or replaced.
    static constexpr double INFINITE_DURATION = std::numeric_limits<double>::infinity();
    static constexpr double DEFAULT_DURATION = 3000;

    // A section of the local store; null when absent.
    std::function<nlohmann::json(const std::string& section)> readSection;
    // Replaces a section (null empties it) and writes it through to disk.
    std::function<void(const std::string& section, const nlohmann::json& value)> writeSection;

    std::function<void(const std::string& message, double durationMs)> errorToast;
    std::function<void(const std::string& message)> indicatorToast;
    std::function<void()> hideIndicator;
    std::function<std::string(AuthText)> text;

    // The server's game_statics of a user information reply.
    std::function<void(const nlohmann::json& gameStatics)> applyGameStatics;
    std::function<void(const std::string& category, const std::string& action)> analyticsEvent;
    // Sign-out: the realtime connection must not go on with the old sign-in.
    std::function<void()> closeRealtime;
};

}  // namespace okey
