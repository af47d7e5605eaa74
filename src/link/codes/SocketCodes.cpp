/*
 * Expands the header's code lists into tables of name and number, so an entry added to a list
 * reaches the constants and the tables together. groups() hands out all the tables, while
 * eventName() searches just those flagged as event codes.
 */
#include "link/codes/SocketCodes.h"

#include <array>

namespace okey::SocketCodes {
namespace {

#define OKEY_SOCKET_ENTRY(name, value) CodeEntry{#name, value},

constexpr CodeEntry REQUEST_ENTRIES[] = {OKEY_SOCKET_REQUEST_CODES(OKEY_SOCKET_ENTRY)};
constexpr CodeEntry GAME_LOGIC_ENTRIES[] = {OKEY_SOCKET_GAME_LOGIC_CODES(OKEY_SOCKET_ENTRY)};
constexpr CodeEntry RESULT_ENTRIES[] = {OKEY_SOCKET_RESULT_CODES(OKEY_SOCKET_ENTRY)};
constexpr CodeEntry CHAT_ENTRIES[] = {OKEY_SOCKET_CHAT_CODES(OKEY_SOCKET_ENTRY)};
constexpr CodeEntry REASON_ENTRIES[] = {OKEY_SOCKET_REASON_VALUES(OKEY_SOCKET_ENTRY)};
constexpr CodeEntry PENALTY_ENTRIES[] = {OKEY_SOCKET_PENALTY_VALUES(OKEY_SOCKET_ENTRY)};
constexpr CodeEntry STATE_TYPE_ENTRIES[] = {OKEY_SOCKET_STATE_TYPE_VALUES(OKEY_SOCKET_ENTRY)};

#undef OKEY_SOCKET_ENTRY

constexpr std::array<CodeGroup, 7> GROUPS = {{
    {"REQUEST", true, REQUEST_ENTRIES},
    {"GAME_LOGIC", true, GAME_LOGIC_ENTRIES},
    {"RESULT", true, RESULT_ENTRIES},
    {"CHAT", true, CHAT_ENTRIES},
    {"REASON", false, REASON_ENTRIES},
    {"PENALTIES", false, PENALTY_ENTRIES},
    {"TOURNAMENT_STATICS.STATE_TYPES", false, STATE_TYPE_ENTRIES},
}};

}  // namespace

// The span views static constexpr storage, so callers may keep it for the whole run.
std::span<const CodeGroup> groups() { return GROUPS; }

std::string_view eventName(int32_t code) {
    for (const CodeGroup& group : GROUPS) {
        // Numbers repeat across the lists: 1 must give AUTH_ERROR, not WRONG_OPENED_HAND or
        // WAITING_PLAYERS.
        if (!group.eventCodes) continue;
        for (const CodeEntry& entry : group.entries)
            if (entry.value == code) return entry.name;
    }
    return {};
}

}  // namespace okey::SocketCodes
