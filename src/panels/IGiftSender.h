#pragma once
// Where a badge tapped during the gift choice sends the gift: the live table
// sends it over the realtime link, tests record it.

#include <string>

#include <nlohmann/json.hpp>

namespace okey {

class IGiftSender {
public:
    virtual ~IGiftSender() = default;
    // giftId as the catalogue gave it (the server's own type).
    virtual void sendGift(const std::string& playerId, const nlohmann::json& giftId) = 0;
};

// Sends REQUEST.SEND_GIFT {playerId, giftId}; the server answers the whole
// table with the same code.
class SocketGiftSender : public IGiftSender {
public:
    void sendGift(const std::string& playerId, const nlohmann::json& giftId) override;
};

}  // namespace okey
