#pragma once
// The application's listener of push notices: it uploads the device's push
// id and turns two notices into dialogs, a friendship request (answered
// over REST) and an invitation to an empty seat (accepted by a realtime
// join). Every other notice is ignored.
//
// Accepting an invitation while the player is in a game asks first. The
// server answers a join at once, by seating the player or by a room-full
// event; the wait for the latter ends after ROOM_FULL_WAIT_MS, so a
// room-full event of some later join never shows this join's dialog.

#include <functional>
#include <string>

#include "link/client/ResponseHandle.h"
#include "link/client/ResponseSubscription.h"
#include "social/RealtimeSend.h"
#include "platform/core/Scheduler.h"
#include "social/notification/PushListeners.h"

namespace okey {

class PushNotificationListener : public IPushNotificationListener,
                                 public IFriendNotificationListener,
                                 public ITournamentNotificationListener {
public:
    static constexpr const char* FRIENDSHIP_TITLE = "Arkadaşlık İsteği";
    static constexpr const char* ACCEPT = "Kabul Et";
    static constexpr const char* REFUSE = "Reddet";
    static constexpr const char* INVITATION_TITLE = "Masaya Davet";
    static constexpr const char* SIT = "Masaya Otur";
    static constexpr const char* LEAVE_GAME_TITLE = "Masadan Ayrıl";
    static constexpr const char* LEAVE_GAME_MESSAGE =
        "Oynadığınız oyundan ayrılıp davet edildiğiniz masaya oturmak istiyor musunuz?";
    static constexpr const char* ROOM_FULL_TITLE = "Hata";
    static constexpr const char* ROOM_FULL_MESSAGE = "Oturmaya çalıştığınız masa dolmuş. Lütfen başka bir masaya oturun";
    static constexpr const char* TOURNAMENT_TITLE = "Mesaj";
    static constexpr const char* ENTER_TOURNAMENT = "Turnuvaya Gir";
    static constexpr const char* CANCEL = "İptal";
    static constexpr int64_t ROOM_FULL_WAIT_MS = 15000;

    // What the listener needs of the application; each has a default.
    struct Hooks {
        // Sends a realtime event with a wait for a reply (default: the realtime client).
        RealtimeSend send;
        // The player is in a running game now (default: the table screen is shown and its game started).
        std::function<bool()> isPlaying;
        // Opens the player's tournament page (default: none; the dialog then only closes).
        std::function<void(const std::string& tournamentId)> openTournament;
    };

    PushNotificationListener();
    explicit PushNotificationListener(Hooks hooks);
    ~PushNotificationListener() override;

    void onTokenRegistered(const std::string& id) override;
    void onTokenRegistrationFailed(int32_t, const std::string&) override {}
    void onAlertDismissed(const PushMessage&) override {}
    void onRequestReceived(const PushMessage&) override {}
    void onAlertReceived(const PushMessage&) override {}
    void onEventReceived(const PushMessage&) override {}

    void onFriendshipInvitation(const PushMessage& notification) override;
    void onGameInvitation(const PushMessage& notification) override;
    void onFriendMessage(const PushMessage&) override {}

    void onPrepareTournament(const PushMessage& notification) override;
    void onStartTournament(const PushMessage&) override {}
    void onEndTournament(const PushMessage&) override {}
    void onEliminatedTournament(const PushMessage&) override {}

    // The last join still waits for a room-full reply.
    bool waitingForRoomFull() const { return roomFull_.waiting(); }

private:
    void answerFriendship(const std::string& playerId, bool accept);
    void join(const std::string& roomId, int32_t slot);

    Hooks hooks_;
    ResponseHandle roomFull_;
    plat::ScopedTimer roomFullWait_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace okey
