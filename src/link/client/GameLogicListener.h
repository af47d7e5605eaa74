#pragma once
// Realtime events of the player's own hand and turn. Every payload is the
// JSON value the server sent, untouched.

#include <nlohmann/json.hpp>

namespace okey {

class GameLogicListener {
public:
    using Payload = nlohmann::json;

    virtual ~GameLogicListener() = default;
    virtual void onSentInitialHand(const Payload& payload) = 0;
    virtual void onStartTurn(const Payload& payload) = 0;
    virtual void onUpdatedGameInfo(const Payload& payload) = 0;
    virtual void onRoundCompleted(const Payload& payload) = 0;
    virtual void onInvalidMove(const Payload& payload) = 0;
    virtual void onBotWork(const Payload& payload) = 0;
    virtual void onUserHandFinished(const Payload& payload) = 0;
};

}  // namespace okey
