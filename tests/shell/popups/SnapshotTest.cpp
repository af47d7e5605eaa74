/*
 * Renders one busy screen off screen, saves it as a picture and then checks a few pixels of the
 * same scene. The controls are added first, the dialog and the toast after them, and the clock is
 * moved on before anything is drawn. The pixel checks are loose on purpose-sized margins, enough
 * to tell the toast's box from the dimmed screen and a masked corner from the picture's middle.
 * Without an OpenGL ES context the test is skipped, not failed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/gl/Snapshot.h"
#include "shell/StaticPool.h"
#include "shell/controls/CircleLoader.h"
#include "shell/controls/DefaultButton.h"
#include "shell/controls/ShellFixture.h"
#include "shell/controls/TextureMaskStyle.h"
#include "shell/popups/YesNoPopUp.h"
#include "shell/toast/Toast.h"

using namespace okey;

namespace {

class SnapshotTest : public shelltest::ShellFixture {
protected:
    void SetUp() override {
        // A skip raised in SetUp also keeps the test body from running, so the body can count on a
        // context.
        if (!plat::gl::OffscreenContext::instance()) GTEST_SKIP() << "no OpenGL ES context";
    }
};

// A screen with a row of buttons, a ring, a round picture, a dialog and a
// toast, written to the build folder for a person to look at.
TEST_F(SnapshotTest, ButtonsDialogAndToast) {
    stage.addChild(std::make_unique<plat::Quad>(W, H, 0x1E5A32));
    float x = 24;
    const char* colours[] = {"green", "red", "brown", "silver", "blue"};
    const char* labels[] = {"Tamam", "İptal", "Masalar", "Kapalı", "Turnuva"};
    DefaultButton* last = nullptr;
    for (int i = 0; i < 5; ++i) {
        auto b = std::make_unique<DefaultButton>();
        b->setColor(colours[i]);
        b->setLabel(labels[i]);
        if (i == 2) b->setBgScaleX(1.3f);
        last = stage.addChild(std::move(b));
        last->setPosition(x, 600);
        // Layout is forced now because the next button's x depends on this one's final width,
        // which follows its label and, for the third button, the wider background.
        last->validate();
        x += last->width() + 12;
        if (i == 3) last->setEnabled(false);
    }

    auto* ring = stage.addChild(std::make_unique<CircleLoader>(35, 73.0f, std::numbers::pi_v<float> / 2));
    ring->setPosition(140, 240);
    ring->setValue(10);

    auto* picture = stage.addChild(std::make_unique<plat::Image>(art().getTexture("btn_blank_blue")));
    picture->setPosition(1040, 160);
    picture->setWidth(160);
    picture->setHeight(160);
    auto mask = std::make_unique<plat::Image>(art().getTexture("mask_circle"));
    mask->setStyle(std::make_unique<TextureMaskStyle>());
    // The mask is sized in the picture's own unscaled units. If a texture 80 wide were stretched
    // to 160, scaleX would be 2 and the mask would get 160 / 2 = 80, then grow with the picture.
    mask->setWidth(picture->width() / picture->scaleX());
    mask->setHeight(picture->height() / picture->scaleY());
    picture->setMask(std::move(mask));

    Toast::globalShowLocation = std::string(Toast::LOCATION_TOP);
    YesNoPopUp::show("Masadan ayrıl", "Oyundan çıkmak istediğinize emin misiniz? Ayrılırsanız bu eli kaybedersiniz.",
                     [] {}, {}, "Evet", "Hayır", true);
    Toast::getInstance().info("Rakibiniz bağlantısı koptu, bekleniyor...");
    // Nothing appears until time passes; 700 ms brings the dialog and the toast into view before
    // the drawing.
    frames(700);

    const std::string path = std::string(OKEY_BINARY_DIR) + "/shell-controls-snapshot.png";
    ASSERT_TRUE(plat::gl::renderToPng(stage, path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);

    auto p = plat::gl::renderToPixels(stage);
    ASSERT_TRUE(p);
    // The toast box is drawn in its blue above the dimmed screen.
    auto box = Toast::getInstance().box()->stageBounds();
    ASSERT_TRUE(box);
    // The sample sits 12 pixels in from the box's left edge at half its height. The expected
    // colour is 50, 118, 177, with 24 either way on each channel.
    auto c = p->at(static_cast<int>(box->x + 12), static_cast<int>(box->y + box->height / 2));
    EXPECT_NEAR(c[0], 0x32, 24);
    EXPECT_NEAR(c[1], 0x76, 24);
    EXPECT_NEAR(c[2], 0xB1, 24);
    // The round picture's corner is cut away: the dimmed background shows.
    auto corner = p->at(1044, 164);
    // The picture covers 160 x 160 from (1040, 160), so its centre is (1120, 240). The corner
    // sample is 4 pixels in from the top left, about 107 from the centre and so outside a circle
    // of radius 80.
    auto inside = p->at(1120, 240);
    EXPECT_GT(static_cast<int>(inside[2]), static_cast<int>(corner[2]) + 20);
}

}  // namespace
