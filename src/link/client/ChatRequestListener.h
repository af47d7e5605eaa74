#pragma once
// Realtime chat lines and gifts. Every payload is the JSON value the server
// sent, untouched.

#include <nlohmann/json.hpp>

namespace okey {

class ChatRequestListener {
public:
    using Payload = nlohmann::json;

    virtual ~ChatRequestListener() = default;
    virtual void onMessageReceived(const Payload& payload) = 0;
    virtual void onPrivateMessageReceived(const Payload& payload) = 0;
    virtual void onSentGift(const Payload& payload) = 0;
};

}  // namespace okey
