#pragma once
// How the social views send a realtime request that waits for a reply: the
// realtime client's send unless a test or the application puts in another.

#include <cstdint>
#include <functional>

#include <nlohmann/json.hpp>

#include "link/client/ResponseHandle.h"
#include "link/client/ResponseSubscription.h"

namespace okey {

using RealtimeSend = std::function<ResponseHandle(int32_t code, const nlohmann::json& payload, ResponseSubscription)>;
// Sends through ZelkWSocketClient::getInstance().
RealtimeSend clientRealtimeSend();

}  // namespace okey
