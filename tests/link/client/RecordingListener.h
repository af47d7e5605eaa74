/*
 * Each callback of the four interfaces adds a line to calls, and the code operations also store
 * their payload in payloads. A test drives the client and then compares these vectors with what it
 * expects. Nothing is cleared here, so a test that wants a fresh start empties them itself.
 */
#pragma once
// One object as all four listeners, as the application wires them: every
// call is written to one log, so the order across listeners shows.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "link/client/ChatRequestListener.h"
#include "link/client/ConnectionRequestListener.h"
#include "link/client/GameLogicListener.h"
#include "link/client/NotificationListener.h"

namespace okey::testing {

class RecordingListener : public ConnectionRequestListener,
                          public NotificationListener,
                          public GameLogicListener,
                          public ChatRequestListener {
public:
    using Payload = nlohmann::json;

    std::vector<std::string> calls;
    std::vector<Payload> payloads;  // of the code operations, in order

    void onConnectDone(int32_t result) override { calls.push_back("onConnectDone " + std::to_string(result)); }
    void onDisConnectDone(int32_t result) override { calls.push_back("onDisConnectDone " + std::to_string(result)); }
    // The payload goes into the text of the line and not into payloads, so one event with an
    // operation of its own adds two lines to calls but one entry to payloads. The indexes of the
    // two vectors therefore do not match.
    void onReceivedMessage(int32_t code, const Payload& payload) override {
        calls.push_back("onReceivedMessage " + std::to_string(code) + " " + payload.dump());
    }

// Writes one override that logs its own name through #name and keeps a copy of the payload.
// Because of override, a name that none of the base interfaces declares does not compile.
#define OKEY_RECORD(name)                         \
    void name(const Payload& payload) override { \
        calls.push_back(#name);                   \
        payloads.push_back(payload);              \
    }
    OKEY_RECORD(onUserLeftRoom)
    OKEY_RECORD(onUserJoinedRoom)
    OKEY_RECORD(onMoveCompleted)
    OKEY_RECORD(onTurnTimeout)
    OKEY_RECORD(onGameStarted)
    OKEY_RECORD(onGamePrepared)
    OKEY_RECORD(onRoundPrepared)
    OKEY_RECORD(onGameStopped)
    OKEY_RECORD(onGameResumed)
    OKEY_RECORD(onGameCompleted)
    OKEY_RECORD(onPenalty)
    OKEY_RECORD(onAchievementGained)
    OKEY_RECORD(onUserJoinedTournament)
    OKEY_RECORD(onUserLeftTournament)
    OKEY_RECORD(onStateUpdated)
    OKEY_RECORD(onResponded)
    OKEY_RECORD(onSentInitialHand)
    OKEY_RECORD(onStartTurn)
    OKEY_RECORD(onUpdatedGameInfo)
    OKEY_RECORD(onRoundCompleted)
    OKEY_RECORD(onInvalidMove)
    OKEY_RECORD(onBotWork)
    OKEY_RECORD(onUserHandFinished)
    OKEY_RECORD(onMessageReceived)
    OKEY_RECORD(onPrivateMessageReceived)
    OKEY_RECORD(onSentGift)
#undef OKEY_RECORD
};

}  // namespace okey::testing
