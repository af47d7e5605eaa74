// Draws the open discard list with the real art into a PNG to look at.
#include <filesystem>
#include <nlohmann/json.hpp>

#include "../RackFixture.h"
#include "platform/assets/EmbeddedAssets.h"
#include "platform/gl/Snapshot.h"
#include "platform/ui/List.h"
#include "platform/ui/PopUpManager.h"
#include "rack/DiscardedListPopUp.h"
#include "shell/LanguageSelector.h"
#include "shell/controls/ShellServices.h"

namespace okey::test {
namespace {

// Opens the discard list on a stage of the app's preset size, waits for its slide to end and saves
// the picture, then checks that it is centred and that its first tile was drawn. The fixture loads
// two atlases and points several global services at them and at its own stage. Its destructor
// undoes this, so later tests do not meet pointers to objects that are gone.
class DiscardedListSnapshotTest : public RackFixture {
protected:
    DiscardedListSnapshotTest() {
        StaticPool::resetShared();  // the atlases themselves, no blank stand-ins
        plat::EmbeddedAssets::registerFonts();
        auto& am = StaticPool::am();
        for (const char* atlas : {"table.xml", "ui.xml"})
            am.enqueue(std::filesystem::path(OKEY_SOURCE_DIR) / "assets/app/atlases" / atlas);
        am.loadQueue();
        for (int i = 0; i < 200 && am.progress() < 1; ++i) runtime.advance(16);
        ShellServices::setAssets(&am);
        LanguageSelector::selectLanguage("tr");
        // The desktop's stage: the app draws at the preset size.
        desktopHook = plat::ScopedConnection(desktop.attachTo(runtime));
        plat::ui::PopUpManager::instance().setRoot(&desktop);
    }
    // The order matters: pop-ups are removed and freed while their stage is still the root, and
    // the root is cleared before the stage member is destroyed.
    ~DiscardedListSnapshotTest() override {
        plat::ui::PopUpManager::instance().removeAllPopUps();
        runtime.runDeferred();
        ShellServices::setAssets(nullptr);
        LanguageSelector::selectLanguage("");
        plat::ui::PopUpManager::instance().setRoot(nullptr);
        desktopHook.disconnect();
    }

    // Declared before its connection, so the connection is destroyed first.
    plat::Stage desktop{static_cast<float>(StaticPool::PRESET_WIDTH), static_cast<float>(StaticPool::PRESET_HEIGHT)};
    plat::ScopedConnection desktopHook;
};

TEST_F(DiscardedListSnapshotTest, OpenList) {
    ASSERT_NE(StaticPool::am().getTexture("bg_popup"), nullptr);
    desktop.setColor(0x2E6B3A);
    nlohmann::json ids = nlohmann::json::array();
    // Seventeen ids, among them both wild tiles, 104 and 105.
    for (int id : {0, 13, 104, 33, 60, 81, 7, 95, 40, 22, 105, 3, 51, 70, 88, 12, 45})
        ids.push_back(id);
    auto* popUp = DiscardedListPopUp::open(ids, OkeyFace{4, RED_INDEX});
    ASSERT_NE(popUp, nullptr);
    // The slide in takes 500 ms, so the list is at rest when drawn.
    runtime.advance(600);

    auto pixels = plat::gl::renderToPixels(desktop);
    if (!pixels) GTEST_SKIP() << "no GL context";
    // Written before the checks below, so the picture is there to look at even when one of them
    // fails.
    plat::gl::renderToPng(desktop, std::string(OKEY_BINARY_DIR) + "/discard-list.png");
    // The pop-up ends centred, and the first tile's light face is drawn in it.
    EXPECT_NEAR(popUp->x() + popUp->width() / 2, desktop.stageWidth() / 2, 1.0f);
    auto bounds = popUp->blockList()->rendererFor(0)->stageBounds();
    ASSERT_TRUE(bounds);
    auto face = pixels->at(static_cast<int>(bounds->x + bounds->width / 4),
                           static_cast<int>(bounds->y + bounds->height / 2));
    EXPECT_GT(face[0], 150);
    EXPECT_GT(face[2], 150);
}

}  // namespace
}  // namespace okey::test
