#include "panels/IChatSender.h"

#include "link/client/ZelkWSocketClient.h"
#include "link/codes/SocketCodes.h"

namespace okey {

void SocketChatSender::sendChat(const std::string& text) {
    // The server takes a plain text, not an object; a send is not confirmed.
    (void)ZelkWSocketClient::getInstance().send(SocketCodes::CHAT::SEND_MESSAGE, nlohmann::json(text));
}

}  // namespace okey
