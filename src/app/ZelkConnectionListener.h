#pragma once
// Turns every event of the realtime connection into changes of the table
// model (GameCoordinator) and into calls on the table screen, the notices
// and the connection dialogs; answers the server's bot requests. One
// instance lives for the run, set as all four listeners of the realtime
// client.
//
// Every payload is read with checks before use: a malformed one is logged
// and dropped whole. Events that need the table screen do nothing without
// it; their model-only parts run on any screen.

#include <functional>
#include <optional>
#include <string>

#include "link/client/ChatRequestListener.h"
#include "link/client/ConnectionRequestListener.h"
#include "link/client/GameLogicListener.h"
#include "link/client/NotificationListener.h"
#include "platform/core/Scheduler.h"

namespace okey {

class GameCoordinator;
class IRealtimeShell;
class ITableView;
struct MoveResult;

class ZelkConnectionListener final : public ConnectionRequestListener,
                                     public NotificationListener,
                                     public GameLogicListener,
                                     public ChatRequestListener {
public:
    using Payload = nlohmann::json;

    static constexpr double SLOW_RESPONSE_MS = 1000;
    // While the retry dialog is open the client also tries again by itself,
    // each attempt this long after the one before (then RETRY_MAX_MS apart).
    static constexpr int64_t RETRY_DELAYS_MS[] = {1000, 2000, 4000};
    static constexpr int64_t RETRY_MAX_MS = 5000;
    // The table's count-down sends PLAYER_PREPARED this long after GAME_PREPARED.
    static constexpr double COUNT_DOWN_MS = 3000;

    static inline const std::string RETRY_DIALOG = "retryConnection";
    static inline const std::string CONNECTED_TEXT = "Sunucu bağlantısı sağlandı. ";
    static inline const std::string NO_CONNECTION_TEXT = "Sunucu bağlantısı sağlanamıyor.";
    static inline const std::string RETRY_TITLE = "Bağlantı Sağlanamıyor";
    static inline const std::string RETRY_MESSAGE = "Sunucu ile bağlantı sağlanamıyor. Lütfen tekrar deneyin.";
    static inline const std::string RETRY_BUTTON = "Tekrar Bağlan";
    static inline const std::string SLOW_TEXT = "Bağlantınız yavaş!";
    static inline const std::string NO_ROOM_TEXT = "Uzun süre bağlantınız koptuğu için oyundan çıktınız.";

    // The notices of other screens; a missing one is skipped.
    struct Hooks {
        // The player's tournament state, asked on every connection.
        std::function<void()> checkTournament;
        // One achievement banner: the icon's media path and the text.
        std::function<void(const std::string& icon, const std::string& desc)> showAchievement;
        // The server changed the player's chips (an entry paid, a game's
        // reward): the stored user is fetched again, which redraws the header.
        std::function<void()> refreshUser;
    };

    // The shell must outlive the listener.
    explicit ZelkConnectionListener(IRealtimeShell& shell, Hooks hooks = {});

    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }

    // The table sent something: the count-down's PLAYER_PREPARED is noted so
    // that a reconnection before the deal sends it again.
    void onTableSent(std::int32_t code, const nlohmann::json& payload);

    // Events received on the current connection; each is handled by the
    // time the next frame runs.
    std::uint64_t eventsSinceConnect() const { return eventsSinceConnect_; }

    // --- ConnectionRequestListener -------------------------------------------
    void onConnectDone(std::int32_t result) override;
    void onDisConnectDone(std::int32_t result) override;

    // --- NotificationListener ----------------------------------------------------
    void onUserLeftRoom(const Payload& payload) override;
    void onUserJoinedRoom(const Payload& payload) override;
    void onMoveCompleted(const Payload& payload) override;
    void onTurnTimeout(const Payload& payload) override;
    void onGameStarted(const Payload& payload) override;
    void onGamePrepared(const Payload& payload) override;
    void onRoundPrepared(const Payload& payload) override;
    void onGameStopped(const Payload& payload) override;
    void onGameResumed(const Payload& payload) override;
    void onGameCompleted(const Payload& payload) override;
    void onPenalty(const Payload& payload) override;
    void onAchievementGained(const Payload& payload) override;
    void onUserJoinedTournament(const Payload& payload) override;
    void onUserLeftTournament(const Payload& payload) override;
    void onStateUpdated(const Payload& payload) override;
    void onResponded(const Payload& payload) override;
    void onReceivedMessage(std::int32_t code, const Payload& payload) override;

    // --- GameLogicListener -----------------------------------------------------------
    void onSentInitialHand(const Payload& payload) override;
    // Also run by the table screen for a full state that starts a turn.
    void onStartTurn(const Payload& payload) override;
    void onUpdatedGameInfo(const Payload& payload) override;
    void onRoundCompleted(const Payload& payload) override;
    void onInvalidMove(const Payload& payload) override;
    void onBotWork(const Payload& payload) override;
    void onUserHandFinished(const Payload& payload) override;

    // --- ChatRequestListener -----------------------------------------------------------
    void onMessageReceived(const Payload& payload) override;
    void onPrivateMessageReceived(const Payload& payload) override;
    void onSentGift(const Payload& payload) override;

private:
    GameCoordinator& model() const;
    // The local seat, when the model has a player record.
    std::optional<unsigned> mySeat() const;
    void moveOnTable(ITableView& table, const MoveResult& move);
    void dropped(const char* event, const std::string& why) const;
    void openRetryDialog();
    void scheduleRetry();
    void retryNow();
    // Dealt and started, and no result yet.
    bool handInPlay() const;

    IRealtimeShell& shell_;
    Hooks hooks_;
    // The room of a PLAYER_PREPARED sent before the hand was dealt.
    std::optional<std::string> preparedRoom_;
    // The next attempt behind the retry dialog, and how many went before.
    plat::ScopedTimer retry_;
    std::size_t retries_ = 0;
    std::uint64_t eventsSinceConnect_ = 0;
};

}  // namespace okey
