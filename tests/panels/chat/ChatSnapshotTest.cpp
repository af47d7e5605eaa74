// Draws the chat panel with the real art into a PNG to look at, and checks
// that a long list ends scrolled to its last line.
#include <gtest/gtest.h>

#include <filesystem>

#include "panels/ChatScreen.h"
#include "platform/assets/AssetManager.h"
#include "platform/assets/EmbeddedAssets.h"
#include "platform/core/Clock.h"
#include "platform/core/Runtime.h"
#include "platform/display/Stage.h"
#include "platform/gl/Snapshot.h"
#include "shell/LanguageSelector.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellServices.h"

namespace okey {
namespace {

// The panel needs a sender to be built, but this test only shows lines and sends none.
struct NullSender : IChatSender {
    void sendChat(const std::string&) override {}
};

class ChatSnapshotTest : public ::testing::Test {
protected:
    ChatSnapshotTest() {
        StaticPool::resetShared();
        ShellServices::setAssets(&StaticPool::am());
        plat::EmbeddedAssets::registerFonts();
        auto& am = StaticPool::am();
        for (const char* atlas : {"table.xml", "ui.xml"}) am.enqueue(std::filesystem::path(OKEY_SOURCE_DIR) / "assets/app/atlases" / atlas);
        am.loadQueue();
        // Waits at most 200 frames, 3200 ms of runtime time, for the atlases.
        for (int i = 0; i < 200 && am.progress() < 1; ++i) runtime.advance(16);
        LanguageSelector::selectLanguage("tr");
        StaticPool::initMetrics(1280, 720, "Linux");
        // Ties the stage to the runtime, so that advancing time also updates the panel; no
        // validate calls are needed here.
        frameHook = plat::ScopedConnection(stage.attachTo(runtime));
    }
    ~ChatSnapshotTest() override {
        // The stage stops receiving frames before the assets behind it are taken away. The metrics
        // are static, so the preset size is put back for later tests.
        frameHook.disconnect();
        ShellServices::setAssets(nullptr);
        StaticPool::resetShared();
        StaticPool::initMetrics(StaticPool::PRESET_WIDTH, StaticPool::PRESET_HEIGHT, "Linux");
    }

    plat::ManualClock clock;
    plat::Runtime runtime{clock};
    plat::Stage stage{1280, 720};
    plat::ScopedConnection frameHook;
    NullSender sender;
};

TEST_F(ChatSnapshotTest, HiddenPanelReopensScrolledToTheEnd) {
    ASSERT_NE(StaticPool::am().getTexture("bg_chat_screen"), nullptr);
    stage.setColor(0x2E6B3A);
    auto* panel = stage.addChild(std::make_unique<ChatScreen>(sender));
    panel->setPosition(40, 40);
    panel->setSize(760, 620);
    runtime.advance(16);

    // Hidden before the first line arrives, so the whole scroll to the end has to happen out of
    // sight.
    panel->setVisible(false);
    // Twelve lines are more than the panel's height can show; i % 4 spreads them over seats 0 to
    // 3.
    for (unsigned i = 0; i < 12; ++i)
        panel->showMessage(ChatLine{"Oyuncu " + std::to_string(i % 4), "", "Satır " + std::to_string(i), i % 4});
    runtime.advance(600);  // the scroll tween runs while hidden
    panel->setVisible(true);
    runtime.advance(16);

    auto& list = panel->messageList();
    // Without something to scroll, both positions would be 0 and the next check would prove
    // nothing.
    EXPECT_GT(list.maxVerticalScrollPosition(), 0);
    EXPECT_FLOAT_EQ(list.verticalScrollPosition(), list.maxVerticalScrollPosition());

    auto pixels = plat::gl::renderToPixels(stage);
    // The scroll checks come before this, so they count even where no picture can be drawn.
    if (!pixels) GTEST_SKIP() << "no GL context";
    plat::gl::renderToPng(stage, std::string(OKEY_BINARY_DIR) + "/table-chat.png");
}

}  // namespace
}  // namespace okey
