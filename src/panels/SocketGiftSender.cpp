#include "panels/IGiftSender.h"

#include "link/client/ZelkWSocketClient.h"
#include "link/codes/SocketCodes.h"

namespace okey {

void SocketGiftSender::sendGift(const std::string& playerId, const nlohmann::json& giftId) {
    // Nothing changes here: the server's echo to the table ends the choice.
    (void)ZelkWSocketClient::getInstance().send(SocketCodes::REQUEST::SEND_GIFT,
                                                nlohmann::json{{"playerId", playerId}, {"giftId", giftId}});
}

}  // namespace okey
