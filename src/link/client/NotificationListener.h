#pragma once
// Realtime events about rooms, games, tournaments and results. Every payload
// is the JSON value the server sent, untouched; onReceivedMessage sees every
// event, whatever its code, before any other operation.

#include <cstdint>

#include <nlohmann/json.hpp>

namespace okey {

class NotificationListener {
public:
    using Payload = nlohmann::json;

    virtual ~NotificationListener() = default;
    virtual void onUserLeftRoom(const Payload& payload) = 0;
    virtual void onUserJoinedRoom(const Payload& payload) = 0;
    virtual void onMoveCompleted(const Payload& payload) = 0;
    virtual void onTurnTimeout(const Payload& payload) = 0;
    virtual void onGameStarted(const Payload& payload) = 0;
    virtual void onGamePrepared(const Payload& payload) = 0;
    virtual void onRoundPrepared(const Payload& payload) = 0;
    virtual void onGameStopped(const Payload& payload) = 0;
    virtual void onGameResumed(const Payload& payload) = 0;
    virtual void onGameCompleted(const Payload& payload) = 0;
    virtual void onPenalty(const Payload& payload) = 0;
    virtual void onAchievementGained(const Payload& payload) = 0;
    virtual void onUserJoinedTournament(const Payload& payload) = 0;
    virtual void onUserLeftTournament(const Payload& payload) = 0;
    virtual void onStateUpdated(const Payload& payload) = 0;
    virtual void onResponded(const Payload& payload) = 0;
    virtual void onReceivedMessage(int32_t code, const Payload& payload) = 0;
};

}  // namespace okey
