#pragma once
// The table's room chat: the lines said at this table, five quick messages,
// a text field with a send button and a close button. Lines enter the list
// only when the server sends them back, the player's own ones included.

#include <memory>
#include <string>
#include <vector>

#include "panels/ChatButtonRenderer.h"
#include "panels/IChatSender.h"
#include "platform/ui/List.h"
#include "platform/ui/ListCollection.h"
#include "platform/ui/TextInput.h"
#include "shell/controls/ExtButton.h"
#include "shell/controls/LayoutGroupInject.h"
#include "table/IChatPanel.h"

namespace okey {

class ChatScreen : public LayoutGroupInject, public IChatPanel {
public:
    // The live panel, from its initialisation to its disposal, or nullptr.
    static ChatScreen* instance() { return dynamic_cast<ChatScreen*>(IChatPanel::instance()); }

    // The sender must outlive the panel.
    explicit ChatScreen(IChatSender& sender);
    ~ChatScreen() override;

    void showMessage(const ChatLine& line) override;
    // A tap on the quick message at `index` (list order).
    void sendQuickMessage(int index);
    // The send button's action.
    void sendTypedMessage();

    plat::ui::List& messageList() { return *messageList_; }
    plat::ui::List& quickButtonList() { return *quickButtonList_; }
    plat::ui::TextInput& messageInput() { return *messageInput_; }
    ExtButton& sendButton() { return *sendButton_; }
    ExtButton& closeButton() { return *closeButton_; }
    const std::vector<QuickMessage>& quickMessages() const { return quickMessages_; }

protected:
    void initialize() override;
    void draw() override;
    void onDispose() override;

private:
    IChatSender& sender_;
    std::vector<QuickMessage> quickMessages_;
    std::shared_ptr<plat::ui::ListCollection> lines_;
    plat::ui::LayoutGroup* messagesGroup_ = nullptr;
    plat::ui::List* messageList_ = nullptr;
    plat::ui::List* quickButtonList_ = nullptr;
    plat::ui::LayoutGroup* sendMessageGroup_ = nullptr;
    plat::ui::TextInput* messageInput_ = nullptr;
    ExtButton* sendButton_ = nullptr;
    ExtButton* closeButton_ = nullptr;
    plat::ConnectionBag connections_;
};

}  // namespace okey
