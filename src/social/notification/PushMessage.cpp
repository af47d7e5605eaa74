/*
 * Reads a push notification's custom data step by step and refuses it at the first required check
 * that fails, leaving the reason in why. The type is checked first, then for type 1 the event,
 * then the fields that event needs. wholeNumber and idText accept the several ways a number or an
 * id may be written, and isSafeId has the last word on each id field.
 */
#include "social/notification/PushMessage.h"

#include <cmath>

#include "platform/device/push/PushService.h"
#include "social/notification/NotificationCodes.h"

namespace okey {

namespace {

// Takes an integer, a float without a fraction or a string of digits: 12, 12.0 and "12" all give
// 12, while 12.5, "-1" and "" give nothing.
std::optional<int32_t> wholeNumber(const nlohmann::json& v) {
    if (v.is_number_integer()) {
        const auto n = v.get<int64_t>();
        if (n >= INT32_MIN && n <= INT32_MAX) return static_cast<int32_t>(n);
        return std::nullopt;
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // The strict bound keeps the cast within int32_t; 2147483647.0 is therefore refused
        // although the integer 2147483647 is accepted.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 2147483647.0) return static_cast<int32_t>(d);
        return std::nullopt;
    }
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        // With nine digits at most the largest result is 999999999, so the sum below cannot
        // overflow int32_t.
        if (s.empty() || s.size() > 9) return std::nullopt;
        int32_t n = 0;
        for (char c : s) {
            if (c < '0' || c > '9') return std::nullopt;
            n = n * 10 + (c - '0');
        }
        return n;
    }
    return std::nullopt;
}

bool knownType(int32_t t) {
    using namespace NotificationCodes::PUSH_NOTIFICATION;
    return t == EVENT_RECEIVED || t == REQUEST_RECEIVED || t == ALERT_RECEIVED;
}

bool knownEvent(int32_t e) {
    using namespace NotificationCodes::FRIEND;
    return e == FRIENDSHIP_INVITATION || e == GAME_INVITATION || e == FRIEND_MESSAGE;
}

}  // namespace

bool PushMessage::isSafeId(const std::string& id) {
    if (id.empty() || id.size() > MAX_ID_LENGTH) return false;
    // The bytes of a non-ASCII letter lie outside these ranges, so such an id is refused whatever
    // the locale.
    for (unsigned char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_';
        if (!ok) return false;
    }
    return true;
}

// An integer is written out directly and so may exceed the int32_t range, while a float such as
// 42.0 goes through wholeNumber and becomes "42".
std::optional<std::string> PushMessage::idText(const nlohmann::json& value) {
    std::string text;
    if (value.is_string())
        text = value.get<std::string>();
    else if (value.is_number_integer())
        text = value.dump();
    else if (auto n = wholeNumber(value); n && value.is_number())
        text = std::to_string(*n);
    else
        return std::nullopt;
    if (!isSafeId(text)) return std::nullopt;
    return text;
}

std::optional<PushMessage> PushMessage::read(const plat::PushNotification& notification, std::string& why) {
    return read(notification.message, notification.additionalData, why);
}

std::optional<PushMessage> PushMessage::read(const std::string& text, const std::string& additionalDataJson,
                                             std::string& why) {
    PushMessage m;
    m.message = text;
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // which the next check catches.
    m.additionalData = nlohmann::json::parse(additionalDataJson, nullptr, false);
    if (m.additionalData.is_discarded() || !m.additionalData.is_object()) {
        why = "custom data is not a JSON object";
        return std::nullopt;
    }
    const auto& d = m.additionalData;
    auto type = d.contains("type") ? wholeNumber(d["type"]) : std::nullopt;
    if (!type || !knownType(*type)) {
        why = "unknown type";
        return std::nullopt;
    }
    m.type = *type;
    // An unusable tournament id leaves the field empty without refusing the notice. It is read
    // before the return below so that types 2 and 3 carry it too.
    if (d.contains("tournamentId")) m.tournamentId = idText(d["tournamentId"]);
    if (m.type != NotificationCodes::PUSH_NOTIFICATION::EVENT_RECEIVED) return m;

    auto event = d.contains("event") ? wholeNumber(d["event"]) : std::nullopt;
    if (!event || !knownEvent(*event)) {
        why = "unknown event";
        return std::nullopt;
    }
    m.event = *event;
    if (*event == NotificationCodes::FRIEND::FRIENDSHIP_INVITATION) {
        m.invitingPlayerId = d.contains("invitingPlayerId") ? idText(d["invitingPlayerId"]) : std::nullopt;
        if (!m.invitingPlayerId) {
            why = "friendship request without a usable player id";
            return std::nullopt;
        }
    } else if (*event == NotificationCodes::FRIEND::GAME_INVITATION) {
        m.roomId = d.contains("roomId") ? idText(d["roomId"]) : std::nullopt;
        auto slot = d.contains("slotId") ? wholeNumber(d["slotId"]) : std::nullopt;
        if (!m.roomId) {
            why = "table invitation without a usable room id";
            return std::nullopt;
        }
        // A slotId of 2 or "2" passes; 4, or one that is missing, refuses the whole invitation.
        if (!slot || *slot < 0 || *slot > 3) {
            why = "table invitation without a seat 0 to 3";
            return std::nullopt;
        }
        m.slotId = *slot;
    }
    return m;
}

}  // namespace okey
