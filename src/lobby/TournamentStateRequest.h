#pragma once
// A requester's wait for the tournament state. Replies carry no request id,
// so every waiting requester takes the next state event; this keeps one
// wait per requester (a new request withdraws the one before) and withdraws
// it when the requester goes, so a reply fires only the waits still alive.

#include <functional>

#include <nlohmann/json.hpp>

#include "link/client/ResponseHandle.h"
#include "lobby/TournamentState.h"

namespace okey {

class TournamentStateRequest {
public:
    using Callback = std::function<void(const TournamentState& state, const nlohmann::json& payload)>;

    // Sends GET_TOURNAMENT_STATE with the payload (null sends none) and waits
    // once for the answer.
    void send(const nlohmann::json& payload, Callback callback);
    void cancel() { handle_.cancel(); }
    bool waiting() const { return handle_.waiting(); }

private:
    ResponseHandle handle_;
};

}  // namespace okey
