#pragma once
// Where the chat panel's lines go; the live table sends them over the
// realtime link, tests record them.

#include <string>

namespace okey {

class IChatSender {
public:
    virtual ~IChatSender() = default;
    virtual void sendChat(const std::string& text) = 0;
};

// Sends CHAT.SEND_MESSAGE with the text as the whole payload.
class SocketChatSender : public IChatSender {
public:
    void sendChat(const std::string& text) override;
};

}  // namespace okey
