/*
 * Checks how labels and callouts look once they are laid out on the fixture's stage: fonts, tints,
 * sizes, arrows and fading. Objects are created through the shell's own classes and factories,
 * added to the stage, and measured after frames() has let them build their parts.
 * StyleHelper::setStyles() has to run before a callout is shown in the shared style, and a factory
 * handed to Callout::show replaces that style for one callout.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/ui/Callout.h"
#include "platform/ui/LayoutGroup.h"
#include "shell/StaticPool.h"
#include "shell/controls/CalloutPool.h"
#include "shell/controls/DefaultLabel.h"
#include "shell/controls/ShellFixture.h"
#include "shell/controls/StyleHelper.h"
#include "shell/controls/TextFactoryPool.h"

using namespace okey;
using plat::ui::Callout;

namespace {

class CalloutsTest : public shelltest::ShellFixture {
public:
    // The factory is shared by the whole process and setStyles() replaces it, so it is cleared for
    // the next test.
    ~CalloutsTest() override { Callout::calloutFactory() = nullptr; }
    // Gives callouts a fixed anchor well away from the top left corner, leaving room above it. The
    // stage owns the quad and the caller gets a plain pointer.
    plat::Quad* origin() {
        auto* o = stage.addChild(std::make_unique<plat::Quad>(60, 40));
        o->setPosition(600, 400);
        return o;
    }
};

// Values set before the text field exists have to be remembered until it is made, and later ones
// have to reach the existing field: 30 is set before the first frames and 18 after them.
TEST_F(CalloutsTest, DefaultLabelKeepsSizeAndColourUntilItsFontExistsThenChangesItInPlace) {
    auto made = std::make_unique<DefaultLabel>("Seviye");
    EXPECT_EQ(made->fontSize(), StaticPool::DEFAULT_FONT_SIZE) << "read when made";
    made->setFontSize(30);
    made->setFontColor(0xFFCC00);
    auto* label = stage.addChild(std::move(made));
    frames();
    EXPECT_EQ(label->textField()->fontName(), "ChunkFive1");
    EXPECT_FLOAT_EQ(label->textField()->fontSize(), 30);
    EXPECT_EQ(label->textField()->color(), 0xFFCC00u);
    label->setFontSize(18);
    label->setFontColor(0x00FF00);
    frames();
    EXPECT_FLOAT_EQ(label->textField()->fontSize(), 18);
    EXPECT_EQ(label->textField()->color(), 0x00FF00u);
}

TEST_F(CalloutsTest, GlobalCalloutFadesInAndIsNeverWiderThanHalfTheScreen) {
    StyleHelper::setStyles();
    std::string longText;
    // Thirty repeats make a text far too long for one line, so the width limit is what decides the
    // callout's size.
    for (int i = 0; i < 30; ++i) longText += "Taşlarınızı sürükleyerek dizin. ";
    auto content = std::make_unique<plat::ui::Label>(longText);
    content->setWordWrap(true);
    Callout* c = Callout::show(std::move(content), origin());
    ASSERT_NE(c, nullptr);
    frames();
    // Measured shortly after showing, when the fade has barely begun; the longer wait at the end
    // lets it finish.
    EXPECT_LT(c->alpha(), 0.1f);
    EXPECT_LE(c->width(), 0.5f * W + 0.01f);
    EXPECT_FLOAT_EQ(c->padding().bottom, 15 * StaticPool::STAGE_WIDTH_RATIO);
    // The skin is built in two layers: a group whose own background is the tinted image. The rim
    // colour is therefore read one level deeper, and the arrow must match it.
    auto* rim = dynamic_cast<plat::ui::LayoutGroup*>(c->backgroundSkin());
    ASSERT_NE(rim, nullptr);
    EXPECT_EQ(dynamic_cast<plat::Image*>(rim->backgroundSkin())->color(), StyleHelper::RIM_COLOR);
    auto* arrow = dynamic_cast<plat::Image*>(c->currentArrow());
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->color(), StyleHelper::RIM_COLOR);
    EXPECT_NEAR(arrow->width(), 48 * StaticPool::STAGE_WIDTH_RATIO, 0.01);
    frames(500);
    EXPECT_FLOAT_EQ(c->alpha(), 1);
}

TEST_F(CalloutsTest, ChatBalloonIsOneTintAtItsOpacityWithoutFade) {
    StyleHelper::setStyles();
    // The factory passed here takes precedence over the global one, although setStyles() has
    // installed that as well. This is why the balloon has a plain image as its skin and no fade.
    Callout* c = Callout::show(std::make_unique<plat::ui::Label>("Merhaba"), origin(),
                               {plat::ui::CalloutSide::Top}, false, CalloutPool::chatBalloonFactory(0x000000));
    frames();
    EXPECT_FLOAT_EQ(c->alpha(), 1) << "no fade";
    auto* bg = dynamic_cast<plat::Image*>(c->backgroundSkin());
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->texture(), art().getTexture("callout-background"));
    EXPECT_EQ(bg->color(), 0x000000u);
    EXPECT_FLOAT_EQ(bg->alpha(), 0.8f);
    auto* arrow = dynamic_cast<plat::Image*>(c->currentArrow());
    ASSERT_NE(arrow, nullptr) << "standing above: the bottom arrow";
    // The callout stands above its origin, so the arrow in use is the one pointing down.
    EXPECT_EQ(arrow->texture(), art().getTexture("callout-arrow-down"));
    EXPECT_EQ(arrow->color(), 0x000000u);
    EXPECT_FLOAT_EQ(arrow->alpha(), 0.8f);
    EXPECT_FLOAT_EQ(arrow->scaleX(), 0.3f);
}

TEST_F(CalloutsTest, BonusLabelIsHalfTheGivenWidthAndWraps) {
    // The first call fixes the width and returns a factory; the second pair of brackets makes the
    // label. Given 400, the label is 200 wide, which is too narrow for the text on one line.
    auto label = TextFactoryPool::bonusLabelFactory(400)();
    label->setText("Günlük bonusunuz hazır, hemen alın");
    auto* shown = stage.addChild(std::move(label));
    frames();
    EXPECT_FLOAT_EQ(shown->width(), 200);
    EXPECT_GT(shown->textField()->numLines(), 1);
    EXPECT_FLOAT_EQ(shown->textField()->fontSize(), static_cast<float>(0.9 * StaticPool::DEFAULT_FONT_SIZE));
    EXPECT_EQ(shown->textField()->hAlign(), plat::HAlign::Center);
}

}  // namespace
