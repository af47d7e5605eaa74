#pragma once
// The numeric codes of the realtime connection, shared by both directions,
// and the small value lists that travel inside payloads. Each group is a
// namespace of constants (SocketCodes::GAME_LOGIC::START_TURN); the same
// lists are also walkable as tables, for logging and for checking them.

#include <cstdint>
#include <span>
#include <string_view>

// name, value
#define OKEY_SOCKET_REQUEST_CODES(X) \
    X(AUTH, 1001)                    \
    X(JOIN_ROOM, 1007)               \
    X(LEAVE_ROOM, 1010)              \
    X(SIGNOUT, 1014)                 \
    X(GET_ROOM_INFO, 1020)           \
    X(MOVE, 1031)                    \
    X(START_GAME, 1066)              \
    X(STOP_GAME, 1067)               \
    X(GET_MOVE_HISTORY, 1068)        \
    X(JOIN_QUICK_ROOM, 1070)         \
    X(REMATCH, 1071)                 \
    X(PLAYER_PREPARED, 1072)         \
    X(CREATE_LEVEL_ROOM, 1073)       \
    X(JOIN_LEVEL_ROOM, 1074)         \
    X(CREATE_ROOM, 1075)             \
    X(GET_USER_SCORES, 1076)         \
    X(JOIN_ROOM_SELECTION_AREA, 1077) \
    X(LEAVE_ROOM_SELECTION_AREA, 1078) \
    X(GET_TOURNAMENT_STATE, 1079)    \
    X(JOIN_TOURNAMENT, 1080)         \
    X(RECOVER_ROOM_CONNECTION, 1081) \
    X(GET_DISCARDED_BLOCKS, 1082)    \
    X(PLAY_TOURNAMENT_GAME, 1083)    \
    X(LEAVE_TOURNAMENT, 1084)        \
    X(GAMEPLAY_ACTION, 1085)         \
    X(REDO_ACTION, 1086)             \
    X(UPDATE_GAME_STATE, 1087)       \
    X(SEND_GIFT, 1088)               \
    X(BOT_WORK_DONE, 1089)

#define OKEY_SOCKET_GAME_LOGIC_CODES(X) \
    X(ROOM_CREATED, 101)                \
    X(ROOM_DELETED, 102)                \
    X(USER_JOINED_ROOM, 105)            \
    X(USER_LEFT_ROOM, 106)              \
    X(MOVE_COMPLETED, 113)              \
    X(GAME_PREPARED, 120)               \
    X(GAME_STARTED, 121)                \
    X(GAME_STOPPED, 122)                \
    X(GAME_COMPLETED, 123)              \
    X(USER_ALREADY_IN_ROOM, 124)        \
    X(REQUESTED_REMATCH, 125)           \
    X(OPPONENT_ALREADY_IN_ROOM, 126)    \
    X(SENT_INITIAL_HAND, 127)           \
    X(START_TURN, 128)                  \
    X(INVALID_MOVE, 129)                \
    X(UPDATED_GAME_INFO, 130)           \
    X(TURN_TIMEOUT, 131)                \
    X(PENALTY, 132)                     \
    X(ROUND_COMPLETED, 133)             \
    X(NEXT_ROUND_PREPARED, 134)         \
    X(WAITING_PLAYER, 135)              \
    X(GAME_RESUMED, 136)                \
    X(CURRENT_STATE_UPDATED, 137)       \
    X(USER_COIN_NOT_ENOUGH, 138)        \
    X(CHECK_DOUBLED_PLAYER, 139)        \
    X(BOT_WORK, 140)                    \
    X(USER_HAND_FINISHED, 141)

#define OKEY_SOCKET_RESULT_CODES(X)      \
    X(SUCCESS, 0)                        \
    X(AUTH_ERROR, 1)                     \
    X(RESOURCE_NOT_FOUND, 2)             \
    X(RESOURCE_MOVED, 3)                 \
    X(BAD_REQUEST, 4)                    \
    X(CONNECTION_ERROR, 5)               \
    X(UNKNOWN_ERROR, 6)                  \
    X(SIZE_ERROR, 7)                     \
    X(SUCCESS_RECOVERED, 8)              \
    X(CONNECTION_ERROR_RECOVERABLE, 9)   \
    X(USER_PAUSED_ERROR, 10)             \
    X(USER_NOT_AVAILABLE, 11)            \
    X(ACHIEVEMENT_GAINED, 12)            \
    X(ROOM_LIST_UPDATED, 13)             \
    X(TOURNAMENT_FULL, 14)               \
    X(JOINED_TOURNAMENT, 15)             \
    X(TOURNAMENT_STATE, 16)              \
    X(LEFT_TOURNAMENT, 17)               \
    X(RESPOND, 18)                       \
    X(ROOM_FULL, 19)                     \
    X(ERROR_WITH_MESSAGE, 20)

#define OKEY_SOCKET_CHAT_CODES(X)  \
    X(SEND_MESSAGE, 10000)         \
    X(RECEIVED_MESSAGE, 10001)     \
    X(SEND_PRIVATE_MESSAGE, 10002) \
    X(RECEIVED_PRIVATE_MESSAGE, 10003)

#define OKEY_SOCKET_REASON_VALUES(X) \
    X(WAITING_FOR_PAUSED_USER, 21)   \
    X(INVALID_AUTH_KEY, 22)          \
    X(AUTH_KEY_NOT_EXISTS, 23)       \
    X(NOT_YOUR_TURN, 24)             \
    X(IMPOSSIBLE_MOVE, 25)           \
    X(MUST_HAVE_LEAST_A_BLOCK, 26)   \
    X(NO_VALID_PAIR, 27)             \
    X(ALREADY_OPENED_DOUBLE, 28)     \
    X(NO_OPENED_DOUBLE, 29)

#define OKEY_SOCKET_PENALTY_VALUES(X) \
    X(WRONG_OPENED_HAND, 1)           \
    X(HANDLED_BLOCK_GIVEN, 2)         \
    X(TAKEN_OPENED_HAND_BACK, 3)      \
    X(TAKEN_HARVESTED_BLOCK_BACK, 4)

#define OKEY_SOCKET_STATE_TYPE_VALUES(X) \
    X(WAITING_PLAYERS, 1)                \
    X(WAITING_TABLES, 2)                 \
    X(WAITING_TIME, 3)                   \
    X(TOURNAMENT_DONE, 4)                \
    X(TOURNAMENT_OPENED, 5)              \
    X(TOURNAMENT_ELIMINATED, 6)

#define OKEY_SOCKET_CONSTANT(name, value) inline constexpr int32_t name = value;

namespace okey::SocketCodes {

// Event codes: what the first element of a realtime event carries. The four
// ranges are disjoint, so a code names one event whatever its group.
namespace REQUEST { OKEY_SOCKET_REQUEST_CODES(OKEY_SOCKET_CONSTANT) }
namespace GAME_LOGIC { OKEY_SOCKET_GAME_LOGIC_CODES(OKEY_SOCKET_CONSTANT) }
namespace RESULT { OKEY_SOCKET_RESULT_CODES(OKEY_SOCKET_CONSTANT) }
namespace CHAT { OKEY_SOCKET_CHAT_CODES(OKEY_SOCKET_CONSTANT) }

// Values read from fields inside payloads, not event codes; they may equal
// RESULT values without meaning the same thing.
namespace REASON { OKEY_SOCKET_REASON_VALUES(OKEY_SOCKET_CONSTANT) }          // INVALID_MOVE's `reason`
namespace PENALTIES { OKEY_SOCKET_PENALTY_VALUES(OKEY_SOCKET_CONSTANT) }      // PENALTY's `type`
namespace TOURNAMENT_STATICS::STATE_TYPES {                                   // a tournament state's type
OKEY_SOCKET_STATE_TYPE_VALUES(OKEY_SOCKET_CONSTANT)
}

struct CodeEntry {
    std::string_view name;
    int32_t value;
};

struct CodeGroup {
    std::string_view name;  // "GAME_LOGIC", "TOURNAMENT_STATICS.STATE_TYPES"
    bool eventCodes;        // false for the in-payload value lists
    std::span<const CodeEntry> entries;
};

// Every group, the event-code groups first.
std::span<const CodeGroup> groups();

// The name of an event code ("START_TURN"), or "" for a code in no group;
// for logging events without a switch over the whole table.
std::string_view eventName(int32_t code);

}  // namespace okey::SocketCodes

#undef OKEY_SOCKET_CONSTANT
