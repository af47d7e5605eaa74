#pragma once
// A received push notification, read and checked. The custom data comes
// from outside: a notice is taken only with a known `type` (and, for
// events, a known `event`) and with the fields its event needs in a safe
// form (ids of letters, digits, '-' and '_'; a seat 0 to 3). Anything else
// is refused with the reason, for the log.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace plat {
struct PushNotification;
}

namespace okey {

struct PushMessage {
    std::string message;           // the notice's text, shown as plain text
    nlohmann::json additionalData;  // the custom data as it came (an object)

    int32_t type = 0;
    std::optional<int32_t> event;              // with type 1
    std::optional<std::string> invitingPlayerId;  // with event 11
    std::optional<std::string> roomId;            // with event 12, as text
    std::optional<int32_t> slotId;                // with event 12
    std::optional<std::string> tournamentId;

    static constexpr std::size_t MAX_ID_LENGTH = 64;

    // The message, or nothing with `why` set.
    static std::optional<PushMessage> read(const std::string& text, const std::string& additionalDataJson,
                                           std::string& why);
    static std::optional<PushMessage> read(const plat::PushNotification& notification, std::string& why);

    // An id that may go into a request path: 1 to 64 letters, digits, '-' or '_'.
    static bool isSafeId(const std::string& id);
    // A text id, or a whole number written as its decimal text.
    static std::optional<std::string> idText(const nlohmann::json& value);
};

}  // namespace okey
