/*
 * Turns push notices into dialogs and carries the player's answers onward. A friendship answer
 * goes out over REST, an accepted table invitation becomes a JOIN_ROOM request, and a tournament
 * notice goes to the openTournament hook. A dialog may outlive this listener, so its callbacks
 * hold a weak pointer to life_ and do nothing once that has expired.
 */
#include "social/notification/PushNotificationListener.h"

#include "link/auth/AuthHelper.h"
#include "link/codes/SocketCodes.h"
#include "link/rest/URLLoaderInline.h"
#include "link/rest/URLPool.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"
#include "shell/ScreenPool.h"
#include "shell/popups/ConfirmPopUp.h"
#include "shell/popups/YesNoPopUp.h"
#include "table/GameCoordinator.h"

namespace okey {

namespace {

// Fills only the hooks left empty. openTournament gets no default, which is why its caller tests
// it first.
PushNotificationListener::Hooks withDefaults(PushNotificationListener::Hooks h) {
    if (!h.send) h.send = clientRealtimeSend();
    if (!h.isPlaying)
        h.isPlaying = [] {
            // The tests run left to right, so GameCoordinator is asked only while the table screen
            // is active.
            auto* nav = ScreenPool::navigator();
            return nav && nav->activeScreenID() == ScreenPool::GAME_SCREEN && GameCoordinator::getInstance().gameStarted;
        };
    return h;
}

}  // namespace

PushNotificationListener::PushNotificationListener() : PushNotificationListener(Hooks{}) {}
PushNotificationListener::PushNotificationListener(Hooks hooks) : hooks_(withDefaults(std::move(hooks))) {}
PushNotificationListener::~PushNotificationListener() = default;

void PushNotificationListener::onTokenRegistered(const std::string& id) {
    AuthHelper& auth = AuthHelper::getInstance();
    auth.PUSH_TOKEN = id;
    auth.sendPushToken(id);
}

void PushNotificationListener::onFriendshipInvitation(const PushMessage& notification) {
    if (!notification.invitingPlayerId) return;
    // Copied because the notification is a reference for this call, while the buttons are pressed
    // later.
    const std::string playerId = *notification.invitingPlayerId;
    std::weak_ptr<int> alive = life_;
    YesNoPopUp::show(
        FRIENDSHIP_TITLE, notification.message,
        [this, alive, playerId] {
            if (!alive.expired()) answerFriendship(playerId, true);
        },
        [this, alive, playerId] {
            if (!alive.expired()) answerFriendship(playerId, false);
        },
        ACCEPT, REFUSE, true);
}

void PushNotificationListener::answerFriendship(const std::string& playerId, bool accept) {
    // The catch keeps a failed send from throwing into the dialog's callback; the answer is then
    // lost, with a warning.
    try {
        URLLoaderInline loader("GET");
        // A refusal is sent as well: for player "42" it carries playerId "42" and answer "false".
        loader.setResource({{"playerId", playerId}, {"answer", accept ? "true" : "false"}});
        // Nobody reads the answer's reply.
        loader.loadWithCallback(URLPool::REPLY_FRIENDSHIP_INVITATION_URL(), URLLoaderCallback()).detach();
    } catch (const std::exception& e) {
        plat::Logger::warning(std::string("push: friendship answer not sent: ") + e.what());
    }
}

void PushNotificationListener::onGameInvitation(const PushMessage& notification) {
    if (!notification.roomId || !notification.slotId) return;
    const std::string roomId = *notification.roomId;
    const int32_t slot = *notification.slotId;
    std::weak_ptr<int> alive = life_;
    YesNoPopUp::show(
        INVITATION_TITLE, notification.message,
        [this, alive, roomId, slot] {
            if (alive.expired()) return;
            // Asked when the player accepts, not when the notice arrives, since a game may start
            // or end while the dialog is open.
            if (!hooks_.isPlaying()) {
                join(roomId, slot);
                return;
            }
            // Leaving a running game is the player's choice, not the notice's.
            YesNoPopUp::show(LEAVE_GAME_TITLE, LEAVE_GAME_MESSAGE, [this, alive, roomId, slot] {
                // Checked again because the listener may have gone while this second dialog was
                // open.
                if (!alive.expired()) join(roomId, slot);
            });
        },
        {}, SIT, REFUSE, true);
}

void PushNotificationListener::join(const std::string& roomId, int32_t slot) {
    // The seat travels as text, so slot 2 is sent as "2", while auto is a JSON boolean.
    nlohmann::json payload = {{"roomId", roomId}, {"slotId", std::to_string(slot)}, {"auto", true}};
    ResponseSubscription full;
    full.response = SocketCodes::RESULT::ROOM_FULL;
    full.callback = [this](const nlohmann::json&, const nlohmann::json&) {
        // The awaited reply has come, so the timer that would end the wait is no longer needed.
        roomFullWait_.cancel();
        ConfirmPopUp::show(ROOM_FULL_TITLE, ROOM_FULL_MESSAGE);
    };
    roomFull_ = hooks_.send(SocketCodes::REQUEST::JOIN_ROOM, payload, std::move(full));
    // Without a current runtime there is no scheduler, and the wait then has no time limit.
    if (!plat::Runtime::hasCurrent()) return;
    auto& scheduler = plat::Runtime::current().scheduler();
    // A player who gets the seat receives no room-full reply, so after 15000 ms, or 15 seconds,
    // this timer ends the wait.
    roomFullWait_ = plat::ScopedTimer(scheduler, scheduler.setTimeout(ROOM_FULL_WAIT_MS, [this] { roomFull_.cancel(); }));
}

void PushNotificationListener::onPrepareTournament(const PushMessage& notification) {
    // PushMessage::read does not insist on a tournament id, so the hook may receive an empty
    // string.
    const std::string id = notification.tournamentId.value_or("");
    std::weak_ptr<int> alive = life_;
    YesNoPopUp::show(TOURNAMENT_TITLE, notification.message,
                     [this, alive, id] {
                         if (!alive.expired() && hooks_.openTournament) hooks_.openTournament(id);
                     },
                     {}, ENTER_TOURNAMENT, CANCEL);
}

}  // namespace okey
