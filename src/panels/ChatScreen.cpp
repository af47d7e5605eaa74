/*
 * Builds the chat panel as a vertical stack: the lines, the quick message tiles and the row with
 * the input and send button. Both ways of sending end in sender_.sendChat() and leave the list
 * alone; showMessage() is what adds a line. The constructor makes the parts, and draw() shares out
 * the panel's size among them before the base class lays them out. The panel is the current one
 * between initialize() and onDispose().
 */
#include "panels/ChatScreen.h"

#include <algorithm>
#include <any>

#include "panels/ChatMessageRenderer.h"
#include "platform/core/Logger.h"
#include "platform/display/Image.h"
#include "platform/ui/LinearLayout.h"
#include "platform/ui/TiledRowsLayout.h"
#include "platform/assets/AssetManager.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellServices.h"

namespace okey {

namespace {

// Sets the send icon's width and also the room draw() keeps free for the button beside the input,
// so the two stay in step.
constexpr float SEND_ICON_WIDTH = 315;
// Design units of the 1920 x 1080 layout, by the width ratio.
constexpr float PADDING = 20;
constexpr float GAP = 10;
constexpr float CLOSE_SIZE = 64;
constexpr float QUICK_WIDTH = 315;
constexpr float QUICK_HEIGHT = 86;
constexpr float INPUT_HEIGHT = 80;

float ratio() { return static_cast<float>(StaticPool::STAGE_WIDTH_RATIO); }

// Returns null when the texture is not there, so callers must check before they use the image; the
// panel or input then goes without that skin.
std::unique_ptr<plat::Image> nineSlice(const char* name, plat::Rect centre) {
    auto texture = ShellServices::texture(name);
    if (!texture) return nullptr;
    auto image = std::make_unique<plat::Image>(texture);
    image->setScale9Grid(centre);
    return image;
}

}  // namespace

ChatScreen::ChatScreen(IChatSender& sender) : sender_(sender) {
    // The words of the language current now, so other players read the
    // sender's words whatever their own language.
    quickMessages_ = makeQuickMessages();
    const float r = ratio();
    auto layout = std::make_shared<plat::ui::VerticalLayout>();
    layout->setGap(GAP * r);
    // The close button takes the top right corner, above the lines.
    layout->setPadding(plat::ui::Padding{(CLOSE_SIZE + PADDING) * r, PADDING * r, PADDING * r, PADDING * r});
    setLayout(layout);

    if (auto bg = nineSlice("bg_chat_screen", plat::Rect{25, 25, 14, 14})) {
        bg->setAlpha(0.9f);
        setBackgroundSkin(std::move(bg));
    }

    messagesGroup_ = addChild(std::make_unique<plat::ui::LayoutGroup>());
    messagesGroup_->setLayout(std::make_shared<plat::ui::VerticalLayout>());
    // The list and this class share the collection, so showMessage() adds a line here and the list
    // shows it.
    lines_ = std::make_shared<plat::ui::ListCollection>();
    messageList_ = messagesGroup_->addChild(std::make_unique<plat::ui::List>());
    messageList_->setLayout(std::make_shared<plat::ui::VerticalLayout>());
    messageList_->setItemRendererFactory([] { return std::make_unique<ChatMessageRenderer>(); });
    messageList_->setSelectable(false);
    messageList_->setDataProvider(lines_);

    quickButtonList_ = addChild(std::make_unique<plat::ui::List>());
    // The list lays tiles side by side; a linear layout would stack them.
    auto quickLayout = std::make_shared<plat::ui::TiledRowsLayout>();
    quickLayout->setGap(GAP * r);
    quickButtonList_->setLayout(quickLayout);
    quickButtonList_->setItemRendererFactory([] { return std::make_unique<ChatButtonRenderer>(); });
    quickButtonList_->setSelectable(false);
    // Each entry holds a QuickMessage by value, the type ChatButtonRenderer casts back to. The
    // order is that of quickMessages_, so a tapped index fits both.
    std::vector<std::any> quick(quickMessages_.begin(), quickMessages_.end());
    quickButtonList_->setDataProvider(std::make_shared<plat::ui::ListCollection>(std::move(quick)));
    connections_.add(quickButtonList_->itemTriggered.add([this](int index) { sendQuickMessage(index); }));

    sendMessageGroup_ = addChild(std::make_unique<plat::ui::LayoutGroup>());
    auto sendLayout = std::make_shared<plat::ui::HorizontalLayout>();
    sendLayout->setGap(GAP * r);
    sendLayout->setVerticalAlign(plat::ui::VerticalAlign::Middle);
    sendMessageGroup_->setLayout(sendLayout);
    messageInput_ = sendMessageGroup_->addChild(std::make_unique<plat::ui::TextInput>());
    if (auto skin = nineSlice("bg_text_input", plat::Rect{25, 25, 14, 14})) messageInput_->setBackgroundSkin(std::move(skin));
    plat::ui::TextFormat format;
    format.font = "ChunkFive2";
    format.size = static_cast<float>(StaticPool::DEFAULT_FONT_SIZE);
    format.color = 0x000000;
    format.hAlign = plat::HAlign::Left;
    messageInput_->setTextFormat(format);
    messageInput_->setSize(600 * r, INPUT_HEIGHT * r);
    sendButton_ = sendMessageGroup_->addChild(std::make_unique<ExtButton>());
    if (auto texture = ShellServices::texture("btn_send_message")) {
        auto icon = std::make_unique<plat::Image>(texture);
        const float w = SEND_ICON_WIDTH * r;
        icon->setSize(w, texture->width() > 0 ? w * texture->height() / texture->width() : w);
        sendButton_->setDefaultIcon(std::move(icon));
    }
    connections_.add(sendButton_->triggered.add([this] { sendTypedMessage(); }));

    closeButton_ = addChild(std::make_unique<ExtButton>());
    // Kept out of the vertical stack; draw() places it in the corner.
    closeButton_->setIncludeInLayout(false);
    if (auto texture = ShellServices::texture("btn_close")) {
        auto skin = std::make_unique<plat::Image>(texture);
        skin->setSize(CLOSE_SIZE * r, CLOSE_SIZE * r);
        closeButton_->setDefaultSkin(std::move(skin));
    } else {
        closeButton_->setTextFormat(format);
        closeButton_->setLabel("X");
    }
    closeButton_->setSize(CLOSE_SIZE * r, CLOSE_SIZE * r);
    // Closing only hides the panel: it stays the current one and keeps collecting lines.
    connections_.add(closeButton_->triggered.add([this] { setVisible(false); }));
}

ChatScreen::~ChatScreen() = default;

// The quick messages wrap to the panel's width; the lines take what the
// rest leaves.
void ChatScreen::draw() {
    const float r = ratio();
    const float w = width(), h = height();
    // Without a size there is nothing to share out yet.
    if (w > 0 && h > 0) {
        const float pad = PADDING * r, gap = GAP * r;
        const float inner = std::max(1.0f, w - 2 * pad);
        closeButton_->setPosition(w - closeButton_->width() - pad / 2, pad / 2);
        const float tileW = QUICK_WIDTH * r, tileH = QUICK_HEIGHT * r;
        const int count = static_cast<int>(quickMessages_.size());
        // A row of n tiles has n - 1 gaps, so one gap is added to the width before dividing. At
        // ratio 1 an inner width of 1000 gives 1010 / 325, so 3 columns. The inner max keeps the
        // upper bound at 1 or more when there are no messages, as clamp needs.
        const int columns = std::clamp(static_cast<int>((inner + gap) / (tileW + gap)), 1, std::max(1, count));
        // Rounds up: 5 messages in 3 columns take 2 rows, which are 2 * 86 + 10 = 182 high at
        // ratio 1.
        const int rows = (count + columns - 1) / columns;
        quickButtonList_->setSize(inner, rows * tileH + std::max(0, rows - 1) * gap);
        const float sendW = SEND_ICON_WIDTH * r;
        messageInput_->setWidth(std::max(1.0f, inner - sendW - gap));
        const float top = (CLOSE_SIZE + PADDING) * r;
        // Two gaps lie between the three stacked blocks. At ratio 1 a height of 1000 with tiles
        // 182 high leaves 1000 - 84 - 20 - 20 - 182 - 80 = 614. The tile list must have its new
        // height by now. On a panel too low for all this the lines still get a height of 1.
        const float linesH = h - top - pad - 2 * gap - quickButtonList_->height() - INPUT_HEIGHT * r;
        messagesGroup_->setSize(inner, std::max(1.0f, linesH));
        messageList_->setSize(inner, std::max(1.0f, linesH));
    }
    // Runs last so that the base class works with the sizes set above.
    LayoutGroupInject::draw();
}

void ChatScreen::initialize() {
    LayoutGroupInject::initialize();
    makeCurrent();
}

void ChatScreen::onDispose() {
    // Gives up the current place first, so that instance() no longer finds a panel that is being
    // taken apart. The connections go next, because their handlers use this object.
    releaseCurrent();
    connections_.clear();
    LayoutGroupInject::onDispose();
}

void ChatScreen::showMessage(const ChatLine& line) {
    lines_->add(line);
    // The new line is the last one, so its index is the length less one.
    messageList_->scrollToDisplayIndex(lines_->length() - 1, 0.5);
}

void ChatScreen::sendQuickMessage(int index) {
    // The method is public, so an index can also come from elsewhere than the list; one out of
    // range is logged and nothing is sent.
    if (index < 0 || index >= static_cast<int>(quickMessages_.size())) {
        plat::Logger::warning("chat: no quick message at " + std::to_string(index));
        return;
    }
    sender_.sendChat(quickMessages_[static_cast<size_t>(index)].text);
}

void ChatScreen::sendTypedMessage() {
    // Only an empty field is refused; blanks go as they are.
    std::string text = messageInput_->text();
    if (text.empty()) return;
    // The text was copied above, so clearing the field does not touch what is sent.
    messageInput_->setText("");
    sender_.sendChat(text);
}

}  // namespace okey
