#pragma once
// The codes the game server puts in a push notification's custom data:
// `type` says what kind of notice it is, `event` which event of type 1.

#include <cstdint>

namespace okey::NotificationCodes {

namespace PUSH_NOTIFICATION {
inline constexpr int32_t EVENT_RECEIVED = 1;
inline constexpr int32_t REQUEST_RECEIVED = 2;
inline constexpr int32_t ALERT_RECEIVED = 3;
}  // namespace PUSH_NOTIFICATION

namespace FRIEND {
inline constexpr int32_t FRIENDSHIP_INVITATION = 11;
inline constexpr int32_t GAME_INVITATION = 12;
inline constexpr int32_t FRIEND_MESSAGE = 13;
}  // namespace FRIEND

namespace TOURNAMENT {
inline constexpr int32_t PREPARE_TO_TOURNAMENT = 101;
inline constexpr int32_t TOURNAMENT_STARTED = 102;
inline constexpr int32_t TOURNAMENT_ENDED = 103;
inline constexpr int32_t ELIMINATED_FROM_TOURNAMENT = 104;
}  // namespace TOURNAMENT

}  // namespace okey::NotificationCodes
