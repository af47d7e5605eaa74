// Draws the table melds area with the real art into a PNG to look at.
#include <filesystem>

#include "../RackFixture.h"
#include "platform/assets/EmbeddedAssets.h"
#include "platform/gl/Snapshot.h"
#include "rack/OpenedSection.h"
#include "shell/LanguageSelector.h"
#include "shell/controls/ShellServices.h"

namespace okey::test {
namespace {

// Works on a second stage of the preset size with the real atlases loaded, and takes its assets
// back out of the shared services at the end.
class OpenedSectionSnapshotTest : public RackFixture {
protected:
    OpenedSectionSnapshotTest() {
        StaticPool::resetShared();  // the atlases themselves, no blank stand-ins
        plat::EmbeddedAssets::registerFonts();
        auto& am = StaticPool::am();
        for (const char* atlas : {"table.xml", "ui.xml"})
            am.enqueue(std::filesystem::path(OKEY_SOURCE_DIR) / "assets/app/atlases" / atlas);
        am.loadQueue();
        // Turns the manual clock until loading is complete, at most 200 steps of 16 ms, or 3.2 s.
        // A stalled load therefore ends the loop and fails at the texture check in the test
        // instead of hanging.
        for (int i = 0; i < 200 && am.progress() < 1; ++i) runtime.advance(16);
        ShellServices::setAssets(&am);
        desktopHook = plat::ScopedConnection(desktop.attachTo(runtime));
    }
    ~OpenedSectionSnapshotTest() override {
        // The services were given the address of the shared asset manager; clearing it keeps later
        // tests from working with these atlases.
        ShellServices::setAssets(nullptr);
        desktopHook.disconnect();
    }

    plat::Stage desktop{static_cast<float>(StaticPool::PRESET_WIDTH), static_cast<float>(StaticPool::PRESET_HEIGHT)};
    // Declared after the stage, so it is destroyed first and the runtime lets go of the stage
    // while that still exists.
    plat::ScopedConnection desktopHook;
};

TEST_F(OpenedSectionSnapshotTest, MeldsAndPairs) {
    ASSERT_NE(StaticPool::am().getTexture("bg9_opened_series"), nullptr);
    desktop.setColor(0x2E6B3A);
    IGameCoordinator coordinator;
    coordinator.okey = OkeyFace{4, RED_INDEX};
    auto s = std::make_unique<OpenedSection>();
    s->coordinator = &coordinator;
    s->setSize(desktop.stageWidth() * 0.9f, desktop.stageHeight() * 0.6f);
    s->setPosition(desktop.stageWidth() * 0.05f, desktop.stageHeight() * 0.1f);
    OpenedSection* section = desktop.addChild(std::move(s));
    section->validate();
    section->setSerial({{4, 5, 6}, {62, 63, 64}, {12, 38, 64}, {104, 17, 18}, {104, 105, 6, 7, 8, 9, 10, 11}});
    section->setDouble({{1, 27}, {40, 14}, {104, 90}});
    runtime.advance(1200);

    auto pixels = plat::gl::renderToPixels(desktop);
    if (!pixels) GTEST_SKIP() << "no GL context";
    plat::gl::renderToPng(desktop, std::string(OKEY_BINARY_DIR) + "/opened-section.png");
    // A tile's light face is drawn in its cell, beside its number.
    auto bounds = section->serialSlot(0, 4)->stageBounds();
    ASSERT_TRUE(bounds);
    auto face = pixels->at(static_cast<int>(bounds->x + bounds->width * 0.2f),
                           static_cast<int>(bounds->y + bounds->height * 0.75f));
    // The sum runs to 765, so more than 600 means a nearly white pixel. The bare stage colour
    // 0x2E6B3A would give 46 + 107 + 58 = 211, so a tile that was not drawn fails here.
    EXPECT_GT(face[0] + face[1] + face[2], 600);
    section->dispose();
}

}  // namespace
}  // namespace okey::test
