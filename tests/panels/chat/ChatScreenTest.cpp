/*
 * Checks what the chat panel sends, what it lists and which panel receives the lines. Typed and
 * quick messages leave through the IChatSender given at construction; incoming lines arrive by
 * showMessage, directly or by way of GameCoordinator, and end up in the message list. The panels
 * stand on no stage, so the tests call validate themselves to initialise a panel and have its line
 * renderers made.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panels/ChatMessageRenderer.h"
#include "panels/ChatScreen.h"
#include "../Pictures.h"
#include "link/rest/URLPool.h"
#include "table/GameCoordinator.h"
#include "platform/assets/AssetManager.h"
#include "platform/assets/EmbeddedAssets.h"
#include "platform/core/Clock.h"
#include "platform/core/Runtime.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Texture.h"
#include "shell/LanguageSelector.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellServices.h"

namespace okey {
namespace {

// Keeps the texts in the order sent and answers nothing, so whatever appears in the list was not
// put there by a reply.
struct RecordingSender : IChatSender {
    void sendChat(const std::string& text) override { sent.push_back(text); }
    std::vector<std::string> sent;
};

class ChatScreenTest : public ::testing::Test {
protected:
    // The pool, the services and the language are shared between tests, so each test sets them up
    // afresh. The blank textures give the panel's pictures a size without loading any art.
    ChatScreenTest() {
        StaticPool::resetShared();
        ShellServices::setAssets(&StaticPool::am());
        plat::EmbeddedAssets::registerFonts();
        auto& am = StaticPool::am();
        for (const char* name : {"bg_chat_screen", "bg_text_input", "bg_rounded", "img_no_photo"})
            am.addTexture(name, plat::Texture::blank(64, 64));
        for (const char* name : {"btn_send_message", "btn_quick_hi", "btn_quick_chance", "btn_quick_cong", "btn_quick_thanks",
                                 "btn_quick_hurry"})
            am.addTexture(name, plat::Texture::blank(315, 100));
        LanguageSelector::selectLanguage("tr");
    }
    // The services let go of the asset manager before the pool that supplied it is reset.
    ~ChatScreenTest() override {
        ShellServices::setAssets(nullptr);
        StaticPool::resetShared();
    }

    // The caller owns the panel. It has a size but is not initialised until its first validate.
    std::unique_ptr<ChatScreen> makePanel() {
        auto panel = std::make_unique<ChatScreen>(sender);
        panel->setSize(1000, 700);
        return panel;
    }
    // The renderers the list made, found in the drawn tree.
    static void collect(plat::DisplayObject* node, std::vector<ChatMessageRenderer*>& out) {
        if (auto* r = dynamic_cast<ChatMessageRenderer*>(node)) out.push_back(r);
        if (auto* c = dynamic_cast<plat::DisplayObjectContainer*>(node))
            for (int i = 0; i < c->numChildren(); ++i) collect(c->getChildAt(i), out);
    }
    // Finds the renderer for a position in the list, not for a seat. The panel is laid out first
    // and the list after it, so that the renderers exist before the tree is searched. Renderers
    // without data are passed over, and the result is null when none matches.
    ChatMessageRenderer* rendererAt(ChatScreen& panel, int index) {
        panel.validate();
        panel.messageList().validate();
        std::vector<ChatMessageRenderer*> all;
        collect(&panel, all);
        for (auto* r : all)
            if (r->index() == index && r->data()) return r;
        return nullptr;
    }

    plat::ManualClock clock;
    plat::Runtime runtime{clock};
    RecordingSender sender;
};

TEST_F(ChatScreenTest, SendButtonRefusesOnlyAnEmptyFieldAndNeverTouchesTheList) {
    auto panel = makePanel();
    panel->sendTypedMessage();
    EXPECT_TRUE(sender.sent.empty());

    // Three spaces count as a message and are sent untrimmed; only a truly empty field is refused.
    // The field is cleared after each send.
    for (std::string text : {"merhaba", "   "}) {
        panel->messageInput().setText(text);
        panel->sendButton().triggered.dispatch();
        EXPECT_EQ(sender.sent.back(), text);
        EXPECT_TRUE(panel->messageInput().text().empty());
    }
    EXPECT_EQ(sender.sent.size(), 2u);
    // Sending adds no line by itself; the list stays empty until a line is shown.
    EXPECT_EQ(panel->messageList().dataProvider()->length(), 0);
}

TEST_F(ChatScreenTest, QuickMessagesUseTheLanguageCurrentAtCreation) {
    LanguageSelector::selectLanguage("en");
    auto panel = makePanel();
    LanguageSelector::selectLanguage("tr");
    // The panel was built in English, so item 3 still sends "Thanks!" although Turkish is selected
    // by now.
    panel->quickButtonList().itemTriggered.dispatch(3);
    panel->sendQuickMessage(99);  // out of range: logged, nothing sent
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(sender.sent[0], "Thanks!");
}

TEST_F(ChatScreenTest, LinesAreTintedBySeat) {
    struct Case {
        unsigned index;
        uint32_t tint;
    };
    // Seats 0 to 3 each have their case, with white for seat 0; seat 7 lies outside that range and
    // falls back to white.
    const Case cases[] = {{0, 0xFFFFFF}, {1, 0x0DD258}, {2, 0x6C6701}, {3, 0x6C1F01}, {7, 0xFFFFFF}};
    auto panel = makePanel();
    for (const auto& c : cases) panel->showMessage(ChatLine{"Ali", "", "selam", c.index});
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ChatMessageRenderer::bubbleTint(cases[i].index), cases[i].tint);
        auto* r = rendererAt(*panel, i);
        ASSERT_NE(r, nullptr);
        ASSERT_NE(r->bubble(), nullptr);
        EXPECT_EQ(r->bubble()->color(), cases[i].tint);
    }
}

TEST_F(ChatScreenTest, AHiddenPanelStillCollectsLines) {
    auto panel = makePanel();
    panel->validate();
    // Closing only hides the panel. It remains the instance that GameCoordinator passes lines to,
    // so nothing said in the meantime is lost.
    panel->closeButton().triggered.dispatch();
    EXPECT_FALSE(panel->visible());
    GameCoordinator::getInstance().addMessage(ChatLine{"Ayşe", "", "naber", 2});
    EXPECT_EQ(panel->messageList().dataProvider()->length(), 1);
}

TEST_F(ChatScreenTest, ThePanelIsTheInstanceFromInitialisationToDisposal) {
    auto panel = makePanel();
    EXPECT_EQ(ChatScreen::instance(), nullptr);  // built, not yet initialised
    panel->validate();
    EXPECT_EQ(ChatScreen::instance(), panel.get());
    EXPECT_EQ(IChatPanel::instance(), panel.get());

    auto next = makePanel();
    next->validate();
    EXPECT_EQ(ChatScreen::instance(), next.get());
    // Disposal gives up the instance only if it is the panel itself. Otherwise a table closing
    // late would cut off the chat of the one opened after it.
    panel->dispose();  // the older panel leaves the newer one in place
    panel.reset();
    EXPECT_EQ(ChatScreen::instance(), next.get());

    next->dispose();
    EXPECT_EQ(ChatScreen::instance(), nullptr);
    // A disposed panel that is not yet destroyed gets no lines.
    GameCoordinator::getInstance().addMessage(ChatLine{"Ayşe", "", "naber", 2});
    EXPECT_EQ(next->messageList().dataProvider()->length(), 0);
}

TEST_F(ChatScreenTest, QuickMessagesShowTheirWordsInTheLanguageOfThePanel) {
    for (const char* language : {"tr", "en"}) {
        LanguageSelector::selectLanguage(language);
        auto panel = makePanel();
        // Turkish uses the plain picture names and English adds "_en", as in btn_quick_hi and
        // btn_quick_hi_en.
        const std::string suffix = std::string(language) == "en" ? "_en" : "";
        const auto& quick = panel->quickMessages();
        ASSERT_EQ(quick.size(), 5u);
        EXPECT_EQ(quick[0].picture, "btn_quick_hi" + suffix);
        EXPECT_EQ(quick[4].picture, "btn_quick_hurry" + suffix);
    }
}

TEST_F(ChatScreenTest, AvatarsAreServerAddressesNeverTheApplicationsOwnPictures) {
    auto panel = makePanel();
    // Three photo values: a name that looks like one of the application's textures is still
    // treated as a path on the server and appended to API_URL; an empty one and a file address
    // both give the placeholder picture.
    panel->showMessage(ChatLine{"Ali", "btn_close", "selam", 1});
    panel->showMessage(ChatLine{"Can", "", "selam", 2});
    panel->showMessage(ChatLine{"Efe", "file:///etc/passwd", "selam", 3});
    auto* a = rendererAt(*panel, 0);
    auto* b = rendererAt(*panel, 1);
    auto* c = rendererAt(*panel, 2);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(test::shownPicture(a->avatar()), URLPool::API_URL() + "btn_close");
    EXPECT_EQ(test::shownPicture(b->avatar()), "img_no_photo");
    EXPECT_EQ(test::shownPicture(c->avatar()), "img_no_photo");
}

}  // namespace
}  // namespace okey
