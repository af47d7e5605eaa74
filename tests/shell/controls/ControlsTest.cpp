/*
 * Exercises the shell's buttons and small layout helpers with simulated touches and reads the
 * result from their skins, padding, filters and signals. ControlsTest counts triggers in one
 * shared member, while the click sounds are read from the fixture's played list, so a test can
 * tell the start of a touch from a completed tap. Changes to skins and sizes become visible after
 * frames() or validate(), which is why these calls stand between setting a value and checking it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/display/FragmentFilter.h"
#include "platform/display/Quad.h"
#include "platform/ui/ImageSkin.h"
#include "shell/StaticPool.h"
#include "shell/controls/AlphaQuad.h"
#include "shell/controls/DefaultButton.h"
#include "shell/controls/ExtButton.h"
#include "shell/controls/ImageButton.h"
#include "shell/controls/LayoutGroupInject.h"
#include "shell/controls/ShellFixture.h"

using namespace okey;
using plat::ui::ButtonState;
using plat::ui::ImageSkin;

namespace {

// Narrowed to float once, to match the float sizes it is compared with.
float hr() { return static_cast<float>(StaticPool::STAGE_HEIGHT_RATIO); }

class ControlsTest : public shelltest::ShellFixture {
public:
    // Places a 200 by 60 button at (100, 100), so it covers x from 100 to 300 and y from 100 to
    // 160. The touches at (150, 130) fall inside it and those at (600, 600) outside. The final
    // frames() lets it take its size before it is touched.
    ExtButton* addButton() {
        auto* b = stage.addChild(std::make_unique<ExtButton>());
        b->setPosition(100, 100);
        auto skin = std::make_unique<ImageSkin>(art().getTexture("btn_blank_green"));
        skin->setWidth(200);
        skin->setHeight(60);
        b->setDefaultSkin(std::move(skin));
        b->triggered.add([this] { ++triggers; });
        frames();
        return b;
    }
    int triggers = 0;
};

TEST_F(ControlsTest, ExtButtonTintsImageSkinsAndIconsPerState) {
    ExtButton* b = addButton();
    auto icon = std::make_unique<ImageSkin>(art().getTexture("btn_close"));
    // Ownership moves to the button on the next line, so the pointer for the later checks is taken
    // first.
    auto* iconRaw = icon.get();
    b->setDefaultIcon(std::move(icon));
    frames();
    auto* skin = dynamic_cast<ImageSkin*>(b->defaultSkin());
    ASSERT_NE(skin, nullptr);

    struct Case {
        const char* what;
        ButtonState state;
        uint32_t skinTint, iconTint;
    } cases[] = {
        {"up", ButtonState::Up, 0xFFFFFF, 0xFFFFFF},
        {"pressed", ButtonState::Down, 0x757575, 0x757575},
        {"disabled", ButtonState::Disabled, 0xDEDEDE, 0x757575},
    };
    for (const auto& c : cases) {
        // The state is set up afresh for each case, and the touch is released again below so that
        // the disabled case does not start with a finger down.
        b->setEnabled(c.state != ButtonState::Disabled);
        if (c.state == ButtonState::Down) press(150, 130);
        frames();
        EXPECT_EQ(b->currentState(), c.state) << c.what;
        EXPECT_EQ(skin->color(), c.skinTint) << c.what;
        EXPECT_EQ(iconRaw->color(), c.iconTint) << c.what;
        if (c.state == ButtonState::Down) release(150, 130);
    }

    // A skin of another kind is taken as it is.
    auto plain = std::make_unique<plat::Quad>(200, 60, 0x123456);
    auto* plainRaw = plain.get();
    b->setDefaultSkin(std::move(plain));
    b->setEnabled(false);
    frames();
    EXPECT_EQ(plainRaw->color(), 0x123456u);
}

// Follows the sound and the trigger separately. The sound count goes from 1 for the dragged touch
// to 2 for the disabled tap and stays there once fx is muted, while the trigger count rises just
// for the last, enabled tap.
TEST_F(ControlsTest, ClickSoundPlaysWhenATouchBeginsWhateverFollows) {
    ExtButton* b = addButton();
    press(150, 130);
    EXPECT_EQ(played, (std::vector<std::string>{"click1"})) << "at the start of the touch";
    EXPECT_EQ(triggers, 0);
    // The finger leaves the button before it is lifted, which cancels the trigger but not the
    // sound already played.
    move(600, 600);
    release(600, 600);
    EXPECT_EQ(played.size(), 1u) << "once per touch";
    EXPECT_EQ(triggers, 0) << "dragged away: nothing triggered";

    b->setEnabled(false);
    tap(150, 130);
    EXPECT_EQ(played.size(), 2u) << "a disabled button still clicks";

    sounds.setMuted("fx", true);
    b->setEnabled(true);
    tap(150, 130);
    EXPECT_EQ(played.size(), 2u) << "muted fx group";
    EXPECT_EQ(triggers, 1);
}

// Each known colour name selects one texture, and an unknown one gives no skin at all, in which
// case the button takes its size from the label.
TEST_F(ControlsTest, DefaultButtonSkinFollowsItsColour) {
    struct Case {
        const char* color;
        const char* texture;
    } cases[] = {
        {"green", "btn_blank_green"}, {"red", "btn_blank_red"},   {"brown", "btn_blank_brown"},
        {"silver", "btn_blank_silver"}, {"blue", "btn_blank_blue"}, {"purple", nullptr},
    };
    for (const auto& c : cases) {
        // Set by the layout before the button initialises.
        auto made = std::make_unique<DefaultButton>();
        made->setColor(c.color);
        made->setLabel("Tamam");
        auto* b = stage.addChild(std::move(made));
        frames();
        if (!c.texture) {
            EXPECT_EQ(b->defaultSkin(), nullptr) << c.color;
            EXPECT_GT(b->width(), 0) << "the label alone";
            continue;
        }
        auto* skin = dynamic_cast<ImageSkin*>(b->defaultSkin());
        ASSERT_NE(skin, nullptr) << c.color;
        EXPECT_EQ(skin->texture(), art().getTexture(c.texture)) << c.color;
        EXPECT_EQ(skin->colorForState(ButtonState::Down), 0x757575u) << "the ExtButton tints";
        // Both sides by the height ratio.
        EXPECT_FLOAT_EQ(b->width(), 335 * hr()) << c.color;
        EXPECT_FLOAT_EQ(b->height(), 105 * hr()) << c.color;
        EXPECT_EQ(b->labelField()->fontName(), "ChunkFive1");
        EXPECT_EQ(b->labelField()->fontSize(), StaticPool::DEFAULT_FONT_SIZE);
        EXPECT_EQ(b->labelField()->color(), 0xFFFFFFu);
    }
    // A colour set later re-skins at once.
    auto* late = stage.addChild(std::make_unique<DefaultButton>());
    frames();
    // No frames() follows here: after the button is initialised, the setter itself replaces the
    // skin, and an unknown name removes it.
    late->setColor("red");
    EXPECT_EQ(dynamic_cast<ImageSkin*>(late->defaultSkin())->texture(), art().getTexture("btn_blank_red"));
    late->setColor("none");
    EXPECT_EQ(late->defaultSkin(), nullptr);
}

TEST_F(ControlsTest, DefaultButtonStretchIsKeptUntilInitialisedThenAppliedAtOnce) {
    auto made = std::make_unique<DefaultButton>();
    // Set before the button has a skin to stretch, so the factor has to be held until
    // initialisation. The width is then 1.5 times 335, or 502.5, before the height ratio; the
    // height does not change.
    made->setBgScaleX(1.5f);
    auto* b = stage.addChild(std::move(made));
    frames();
    EXPECT_FLOAT_EQ(b->width(), 1.5f * 335 * hr());
    EXPECT_FLOAT_EQ(b->height(), 105 * hr());
    b->setBgScaleX(2);
    // Lays the button out at once, without waiting for a frame.
    b->validate();
    EXPECT_FLOAT_EQ(b->width(), 2 * 335 * hr());
    EXPECT_FLOAT_EQ(b->height(), 105 * hr());
    // A negative factor means unset. The earlier factor of 2 stays in force, so the width is still
    // 670 times the ratio.
    b->setBgScaleX(-1);
    b->validate();
    EXPECT_FLOAT_EQ(b->width(), 2 * 335 * hr()) << "an unset factor changes nothing";
}

TEST_F(ControlsTest, DisabledDefaultButtonIsGreyedWholeAndEnablingRestoresIt) {
    auto* b = stage.addChild(std::make_unique<DefaultButton>());
    b->setLabel("Evet");
    frames();
    b->setEnabled(false);
    auto grey = std::dynamic_pointer_cast<plat::ColorMatrixFilter>(b->filter());
    ASSERT_NE(grey, nullptr);
    // Pure red is sent through the filter. Equal red, green and blue in the result mean that no
    // colour is left, whatever the brightness.
    auto red = grey->apply({1, 0, 0, 1});
    EXPECT_NEAR(red[0], red[1], 1e-4) << "no saturation left";
    EXPECT_NEAR(red[1], red[2], 1e-4);
    b->setEnabled(true);
    // The filter is removed altogether rather than set to a neutral one.
    EXPECT_EQ(b->filter(), nullptr);
}

TEST_F(ControlsTest, ImageButtonShrinksWhilePressedAndTriggersWhereverItIsReleased) {
    auto* b = stage.addChild(std::make_unique<ImageButton>());
    b->setTexture(art().getTexture("btn_close"));
    b->setSize(96, 96);
    b->setPosition(100, 100);
    b->triggered.add([this] { ++triggers; });
    frames();
    // While pressed, the picture is inset by 2 units times the width ratio, which makes it smaller
    // without changing the size that was set.
    const float pressed = 2 * static_cast<float>(StaticPool::STAGE_WIDTH_RATIO);
    press(150, 150);
    EXPECT_FLOAT_EQ(b->padding().left, pressed);
    EXPECT_FLOAT_EQ(b->padding().bottom, pressed);
    frames();
    EXPECT_LT(b->image()->width(), 96) << "the picture shrinks";
    // Even a move of 5 units within the picture ends the pressed look, so the padding follows the
    // phase of the touch and not its position.
    move(155, 150);
    EXPECT_FLOAT_EQ(b->padding().left, 0) << "any later phase restores it";
    move(700, 600);
    release(700, 600);
    // Unlike ExtButton, which drops the trigger when the finger has left it, this button fires on
    // any lift of a touch that began on it.
    EXPECT_EQ(triggers, 1) << "lifted outside the picture";
    // A hover is not a press: it must neither inset the picture nor add a trigger.
    touch(0, plat::TouchPhase::Hover, 150, 150);
    EXPECT_FLOAT_EQ(b->padding().top, 0);
    EXPECT_EQ(triggers, 1);
}

TEST_F(ControlsTest, AddedChildFiresBeforeTheChildIsInTheGroup) {
    auto* view = stage.addChild(std::make_unique<LayoutGroupInject>());
    EXPECT_TRUE(view->injectedData().is_null());
    view->setInjectedData({{"otherPlayerId", "u1"}});
    EXPECT_EQ(view->injectedData()["otherPlayerId"], "u1");

    std::vector<int> indexAtSignal;
    // The handler runs while the child still has no parent, so its index is -1. Listeners can
    // prepare a child here but cannot yet reach the stage through it.
    view->addedChild.add([&](plat::DisplayObject& child) {
        indexAtSignal.push_back(view->getChildIndex(&child));
        EXPECT_EQ(child.parent(), nullptr);
    });
    auto* first = view->addChild(std::make_unique<AlphaQuad>(10, 10, 0xFF0000, 0.5f));
    view->addChildAt(std::make_unique<AlphaQuad>(10, 10, 0, 0), 0);
    // Two children were added but one entry was recorded, because addChildAt leaves the signal
    // out.
    EXPECT_EQ(indexAtSignal, (std::vector<int>{-1})) << "adding at an index does not signal";
    EXPECT_EQ(first->parent(), view);
    EXPECT_FLOAT_EQ(first->alpha(), 0.5f);
}

}  // namespace
