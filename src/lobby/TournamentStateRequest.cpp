/*
 * Sends the tournament state request and passes the requester each reply both parsed and raw,
 * holding the wait in a single handle.
 */
#include "lobby/TournamentStateRequest.h"

#include "link/client/ZelkWSocketClient.h"
#include "link/codes/SocketCodes.h"

namespace okey {

void TournamentStateRequest::send(const nlohmann::json& payload, Callback callback) {
    // The earlier wait is withdrawn before the new send, so its callback cannot take the reply
    // meant for this one.
    handle_.cancel();
    ResponseSubscription subscription;
    subscription.response = SocketCodes::RESULT::TOURNAMENT_STATE;
    subscription.callback = [callback = std::move(callback)](const nlohmann::json& reply, const nlohmann::json&) {
        if (callback) callback(TournamentState::read(reply), reply);
    };
    handle_ = ZelkWSocketClient::getInstance().send(SocketCodes::REQUEST::GET_TOURNAMENT_STATE, payload,
                                                   std::move(subscription));
}

}  // namespace okey
