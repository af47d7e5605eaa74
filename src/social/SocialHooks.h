#pragma once
// Where the social pop-ups meet the rest of the application. The lobby, the
// seat badges, the table's gift button and the gift choice reach the social
// views through hooks of theirs; installSocialHooks() fills them all, once
// at start. The realtime handler and the sign-in reach them through the
// entry points below, one per event.

#include <string>

#include <nlohmann/json.hpp>

namespace okey {

class GameScreen;

// Fills LobbyHooks (openProfile, updateOpenProfile, openFriends),
// ProfileButton::openProfile (the own profile), the seat badges' hooks
// (another player's profile, the invitation to an empty seat, the gift of the
// gift choice), the table's gift button (the catalogue) and the gift choice's
// table (the table screen shown). Calling it again changes nothing.
void installSocialHooks();
// Empties what installSocialHooks() filled (the application's end, tests).
void uninstallSocialHooks();

// RESULT.ACHIEVEMENT_GAINED: one banner for each achievement, in order.
void onAchievementGained(const nlohmann::json& payload);
// REQUEST.SEND_GIFT as the server echoes it to the table: the end of the
// local player's own gift choice, the table's notice and the flight of the
// gift to the receiver's badge, on that table screen (null: the live one).
// A payload that does not check out is logged and dropped, and so is an echo
// with no table screen.
void onGiftEcho(const nlohmann::json& payload, GameScreen* table = nullptr);
// Every confirmed realtime connection, the first and each reconnection: the
// tournament check and its banner.
void onRealtimeConnected();
// Every sign-in: sets the one push listener as all three listeners of the
// push client and starts it with the push service's application id (once a
// run; later calls only keep the listener set).
void startPushNotifications(const std::string& appId);
// Unsets the push client's listeners and releases the listener (the
// application's end, tests).
void stopPushNotifications();

}  // namespace okey
