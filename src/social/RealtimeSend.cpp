/*
 * Wraps the realtime client's send in a function that looks the client up on each call.
 */
#include "social/RealtimeSend.h"

#include "link/client/ZelkWSocketClient.h"

namespace okey {

RealtimeSend clientRealtimeSend() {
    return [](int32_t code, const nlohmann::json& payload, ResponseSubscription sub) {
        return ZelkWSocketClient::getInstance().send(code, payload, std::move(sub));
    };
}

}  // namespace okey
