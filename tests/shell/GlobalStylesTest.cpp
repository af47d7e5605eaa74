/*
 * Checks the look GlobalStyles puts on platform controls. One test installs the process-wide label
 * style and tab factory, then reads the style back and builds a tab through the factory. The other
 * two hand a single switch or slider to its style function. The fixture sets the stage metrics and
 * two blank textures before the test body runs, and puts the process-wide state back afterwards.
 */
#include "shell/GlobalStyles.h"

#include "platform/assets/AssetManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageSkin.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/ToggleSwitch.h"
#include "shell/ShellFixture.h"

namespace okey::test {
namespace {

class GlobalStylesTest : public ShellFixture {
protected:
    GlobalStylesTest() {
        StaticPool::initMetrics(1280, 720, "Linux");
        StaticPool::am().addTexture("thumb", plat::Texture::blank(56, 56));
        StaticPool::am().addTexture("track_gray", plat::Texture::blank(160, 56));
    }
    ~GlobalStylesTest() override {
        // Label style, tab factory and installed flag are static, so they outlive the fixture.
        // They go back together: the flag must not say installed once the look is gone.
        plat::ui::Label::globalStyle() = {};
        plat::ui::TabBar::globalTabFactory() = [] { return std::make_unique<plat::ui::Button>(); };
        GlobalStyles::installed = false;
    }
};

TEST_F(GlobalStylesTest, LabelsAndTabsTakeTheApplicationLook) {
    GlobalStyles::install();
    const plat::ui::TextFormat& label = plat::ui::Label::globalStyle();
    EXPECT_EQ(label.font, "ChunkFive1");
    EXPECT_EQ(label.size, 24);  // DEFAULT_FONT_SIZE at 1280 x 720
    EXPECT_EQ(label.color, 0xFFFFFFu);
    EXPECT_EQ(label.hAlign, plat::HAlign::Left);

    auto tab = plat::ui::TabBar::globalTabFactory()();
    EXPECT_TRUE(tab->isToggle());
    // 120 scaled by 720 / 1080 gives a height of 80.
    EXPECT_FLOAT_EQ(tab->explicitHeight(), 120 * 720 / 1080.0f);
    EXPECT_EQ(tab->textFormat().color, GlobalStyles::TAB_TEXT_COLOR);
    // 1.2 times the default 24; the fraction is kept here, not truncated.
    EXPECT_FLOAT_EQ(tab->textFormat().size, 28.8f);
    tab->setSelected(true);
    EXPECT_EQ(tab->textFormat().color, GlobalStyles::TAB_SELECTED_TEXT_COLOR);
    tab->setSelected(false);
    EXPECT_EQ(tab->textFormat().color, GlobalStyles::TAB_TEXT_COLOR);
}

TEST_F(GlobalStylesTest, ToggleThumbTurnsGreenWhileSelected) {
    plat::ui::ToggleSwitch toggle;
    GlobalStyles::styleToggleSwitch(toggle);
    EXPECT_EQ(toggle.paddingLeft(), 20);
    EXPECT_EQ(toggle.paddingRight(), 20);
    // The pointer is taken once and read again after each selection change, so the same skin
    // object has to change its colour.
    auto* thumb = dynamic_cast<plat::ui::ImageSkin*>(toggle.thumb()->defaultSkin());
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->color(), GlobalStyles::THUMB_COLOR);
    toggle.setSelected(true);
    EXPECT_EQ(thumb->color(), GlobalStyles::THUMB_SELECTED_COLOR);
    toggle.setSelected(false);
    EXPECT_EQ(thumb->color(), GlobalStyles::THUMB_COLOR);
    EXPECT_NE(dynamic_cast<plat::ui::ImageSkin*>(toggle.track()->defaultSkin()), nullptr);
}

TEST_F(GlobalStylesTest, SliderTrackKeepsItsEnds) {
    plat::ui::Slider slider;
    GlobalStyles::styleSlider(slider);
    EXPECT_EQ(slider.minimumPadding(), 20);
    EXPECT_EQ(slider.maximumPadding(), 20);
    auto* track = dynamic_cast<plat::ui::ImageSkin*>(slider.minimumTrack()->defaultSkin());
    ASSERT_NE(track, nullptr);
    ASSERT_TRUE(track->scale9Grid().has_value());
    // The grid leaves equal borders on the 160 x 56 texture: 64 + 32 + 64 across and 24 + 8 + 24
    // down.
    EXPECT_EQ(track->scale9Grid()->x, 64);
    EXPECT_EQ(track->scale9Grid()->y, 24);
    EXPECT_EQ(track->scale9Grid()->width, 32);
    EXPECT_EQ(track->scale9Grid()->height, 8);
}

}  // namespace
}  // namespace okey::test
