/*
 * Steps the frame loop through the life of a toast and checks what the single Toast instance puts
 * on the stage: timing, colours, placement, replacement and touch blocking. A test shows a toast,
 * stamps the moment with shown(), then uses at() to reach later instants and reads alpha and stage
 * membership. A finite toast lasts 0.5 s of fade-in, its hold and 0.5 s of fade-out, and the
 * chosen instants sit around those edges. Boxes and overlays are kept in DisplayRef handles, which
 * turn false on release and so can still be asked once the toast is gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/display/FragmentFilter.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "shell/StaticPool.h"
#include "shell/controls/ExtButton.h"
#include "shell/controls/ShellFixture.h"
#include "shell/toast/Toast.h"

using namespace okey;

namespace {

class ToastTest : public shelltest::ShellFixture {
public:
    ToastTest() {
        // Static state, so it is set for each test instead of being relied on; a single call can
        // still name another location.
        Toast::globalShowLocation = std::string(Toast::LOCATION_TOP);
        // A screen-wide button that counts the taps reaching it.
        screen = stage.addChild(std::make_unique<ExtButton>());
        // The skin gives the button its W x H area, so a tap that nothing above it takes ends up
        // in screenTaps.
        screen->setDefaultSkin(std::make_unique<plat::Quad>(W, H, 0x202020));
        screen->triggered.add([this] { ++screenTaps; });
        frames();
    }
    Toast& toast() { return Toast::getInstance(); }
    // Runs the loop up to `ms` after the toast was shown.
    void at(int64_t ms) { frames(ms - (clock.nowMs() - shownAt)); }
    // Sets the zero that at() counts from. Call it right after showing a toast and then ask for
    // rising times: after at(16), at(256) runs the loop for 240 ms more.
    void shown() { shownAt = clock.nowMs(); }
    // A released or empty handle also counts as not on stage, so tests that need to tell removal
    // from release check the handle itself as well.
    bool onStage(const plat::DisplayRef<plat::ui::LayoutGroup>& box) const { return box && box->stage() == &stage; }

    ExtButton* screen = nullptr;
    int screenTaps = 0;
    int64_t shownAt = 0;
};

TEST_F(ToastTest, ErrorToastFadesInHoldsThreeSecondsAndFadesOut) {
    toast().error("Sıra sizde değil");
    shown();
    plat::DisplayRef<plat::ui::LayoutGroup> box = toast().box();
    ASSERT_TRUE(box);
    EXPECT_FALSE(onStage(box)) << "added when its fade starts";

    at(16);
    ASSERT_TRUE(onStage(box));
    EXPECT_EQ(stage.getChildIndex(box.get()), stage.numChildren() - 1) << "on top";
    // 16 ms of a 500 ms fade is about 0.03: the box has to enter nearly transparent, without a
    // flash at full alpha.
    EXPECT_LT(box->alpha(), 0.05f);
    at(256);
    EXPECT_NEAR(box->alpha(), 0.5f, 0.15f) << "half way through the fade-in";
    at(512);
    EXPECT_FLOAT_EQ(box->alpha(), 1);
    // The hold runs from 500 to 3500 ms. 3488 is just inside it, and 3760 is 260 ms into the
    // fade-out, with about 0.48 left.
    at(3488);
    EXPECT_FLOAT_EQ(box->alpha(), 1) << "held";
    at(3760);
    EXPECT_NEAR(box->alpha(), 0.5f, 0.15f) << "half way through the fade-out";
    // 3984 and 4032 lie on either side of the end at 4000 ms, with room for a frame that does not
    // land on it exactly.
    at(3984);
    EXPECT_TRUE(onStage(box));
    at(4032);
    EXPECT_FALSE(onStage(box)) << "gone after 0.5 + 3 + 0.5 s";
    frames();
    EXPECT_FALSE(box) << "released";
}

TEST_F(ToastTest, KindsTintTheirBoxAndGlowAndHangFromTheTop) {
    struct Case {
        const char* what;
        std::function<void(Toast&)> show;
        const char* name;
        // The glow is 0x454545 for the stock error and warning boxes and white in the other rows.
        // An own background colour turns an error's glow white while its name stays "error", which
        // the last row pins down.
        uint32_t bg, glow;
    } cases[] = {
        {"error", [](Toast& t) { t.error("e"); }, "error", 0xBD362F, 0x454545},
        {"warning", [](Toast& t) { t.warning("w"); }, "warning", 0xF89406, 0x454545},
        {"info", [](Toast& t) { t.info("i"); }, "info", 0x3276B1, 0xFFFFFF},
        {"indicator", [](Toast& t) { t.indicator("..."); }, "indicator", 0x3276B1, 0xFFFFFF},
        {"plain", [](Toast& t) { t.show("s"); }, "", 0x454545, 0xFFFFFF},
        {"own colour", [](Toast& t) { t.error("e", 3000, {}, 0, 0x101010); }, "error", 0x101010, 0xFFFFFF},
    };
    for (const auto& c : cases) {
        // Each row replaces the toast of the row before, so no hide is needed in between and box()
        // is the newest one.
        c.show(toast());
        frames();
        auto* box = toast().box();
        ASSERT_NE(box, nullptr) << c.what;
        EXPECT_EQ(box->name(), c.name) << c.what;
        EXPECT_FALSE(box->touchable()) << c.what;
        auto* bg = dynamic_cast<plat::Image*>(box->backgroundSkin());
        ASSERT_NE(bg, nullptr) << c.what;
        EXPECT_EQ(bg->color(), c.bg) << c.what;
        auto glow = std::dynamic_pointer_cast<plat::GlowFilter>(bg->filter());
        ASSERT_NE(glow, nullptr) << c.what;
        EXPECT_EQ(glow->color(), c.glow) << c.what;
        auto b = box->stageBounds();
        ASSERT_TRUE(b) << c.what;
        EXPECT_NEAR(b->y, 50 * StaticPool::STAGE_HEIGHT_RATIO, 0.01) << c.what;
        EXPECT_NEAR(b->x + b->width / 2, W / 2, 0.01) << c.what;
        EXPECT_NEAR(b->width, 0.85 * W, 0.01) << c.what;
    }
}

TEST_F(ToastTest, ZeroAndNegativeDurationsFadeInAndStraightOutAgain) {
    // Both values give a hold of zero: 500 ms in, 500 ms out. A negative duration neither shortens
    // the fades nor counts as infinite.
    for (double duration : {0.0, -5.0}) {
        toast().info("Bağlanıyor...", duration);
        shown();
        plat::DisplayRef<plat::ui::LayoutGroup> box = toast().box();
        at(512);
        EXPECT_TRUE(onStage(box)) << duration;
        // 60 ms past the end of the fade-in, a toast with a hold would still be at 1.
        at(560);
        EXPECT_LT(box->alpha(), 1) << duration << ": no hold";
        toast().hideIndicator();  // a finite toast keeps its own timeline
        EXPECT_TRUE(onStage(box)) << duration;
        at(1024);
        EXPECT_FALSE(onStage(box)) << duration << ": about one second in all";
    }
}

TEST_F(ToastTest, AnInfiniteToastStaysAtFullOpacityUntilHiddenOrReplaced) {
    // Hidden: it fades out over the fade's length and goes.
    toast().error("Sunucuya bağlanılamadı!", Toast::INFINITE_DURATION);
    shown();
    plat::DisplayRef<plat::ui::LayoutGroup> box = toast().box();
    // True from the call that shows an infinite toast. It drops as soon as hideIndicator() is
    // called, before the fade-out has run.
    EXPECT_TRUE(toast().holding());
    for (int64_t t : {512, 1024, 5000, 5016, 60000}) {
        at(t);
        ASSERT_TRUE(onStage(box)) << t;
        EXPECT_FLOAT_EQ(box->alpha(), 1) << t << " ms: held";
    }
    toast().hideIndicator();
    EXPECT_FALSE(toast().holding());
    // The hide came at 60000 ms, so the fade-out ends at 60500: 60256 is about half way and 60528
    // is past it.
    at(60256);
    ASSERT_TRUE(onStage(box));
    EXPECT_NEAR(box->alpha(), 0.5f, 0.15f) << "half way through the fade-out";
    at(60528);
    EXPECT_FALSE(onStage(box)) << "gone 0.5 s after the hide";
    EXPECT_EQ(toast().box(), nullptr);

    // Replaced: at once, and the new toast runs its own timeline.
    toast().indicator("Bağlantı Sağlanıyor", Toast::INFINITE_DURATION);
    frames(600);
    plat::DisplayRef<plat::ui::LayoutGroup> held = toast().box();
    plat::DisplayRef<AlphaQuad> overlay = toast().overlay();
    ASSERT_TRUE(onStage(held));
    toast().info("Sunucu bağlantısı sağlandı. ");
    // No frame runs between the call and this check: the held box leaves the stage within info()
    // itself.
    EXPECT_FALSE(onStage(held));
    shown();
    frames(250);
    EXPECT_FALSE(overlay) << "the held indicator's overlay lifts with it";
    toast().hideIndicator();  // the shown toast is finite: nothing changes
    // The finite toast ends at 4000 ms, so being there at 3984 shows that the hide did not cut it
    // short.
    at(3984);
    EXPECT_TRUE(onStage(toast().box()));

    // A wait that goes on (a retry failed again): hidden and shown again as
    // it was, the same box stays and is held again, with no new fade-in.
    toast().error("Sunucuya bağlanılamadı!", Toast::INFINITE_DURATION);
    frames(600);
    plat::DisplayRef<plat::ui::LayoutGroup> again = toast().box();
    toast().hideIndicator();
    // 32 ms into the fade-out the alpha is still about 0.94. A fade-in from zero would fall under
    // the 0.8 bound below, which tells a revived box from a rebuilt one.
    frames(32);
    toast().error("Sunucuya bağlanılamadı!", Toast::INFINITE_DURATION);
    EXPECT_EQ(toast().box(), again.get());
    EXPECT_TRUE(toast().holding());
    // 40 steps of 16 ms make 640 ms, longer than the 500 ms fade-out that the second error() has
    // to cancel.
    for (int i = 0; i < 40; ++i) {
        frames(16);
        ASSERT_TRUE(onStage(again));
        EXPECT_GT(again->alpha(), 0.8f) << "no blink";
    }
    EXPECT_FLOAT_EQ(again->alpha(), 1);
    toast().error("Başka bir şey", Toast::INFINITE_DURATION);
    EXPECT_FALSE(onStage(again)) << "another message is another toast";
    toast().hideIndicator();
    frames(600);

    // Hidden in the frame it was shown: it never appears.
    toast().indicator("Giriş yapılıyor...", Toast::INFINITE_DURATION);
    plat::DisplayRef<plat::ui::LayoutGroup> unseen = toast().box();
    toast().hideIndicator();
    frames();
    // A box that never reached the stage has nothing to fade, so it is released, and no overlay
    // stays behind to block touches.
    EXPECT_FALSE(unseen);
    EXPECT_EQ(toast().overlay(), nullptr);
}

TEST_F(ToastTest, IndicatorDimsTheScreenAndTakesItsTouchesUntilItsOverlayHasFaded) {
    // No duration is given and the box is gone by 1024 ms: the default here is no hold, just the
    // two fades.
    toast().indicator("Oyun Aranıyor...");
    shown();
    at(16);
    plat::DisplayRef<AlphaQuad> overlay = toast().overlay();
    ASSERT_TRUE(overlay);
    plat::DisplayRef<plat::ui::LayoutGroup> box = toast().box();
    EXPECT_EQ(stage.getChildIndex(overlay.get()) + 1, stage.getChildIndex(box.get())) << "just below the box";
    EXPECT_FLOAT_EQ(overlay->width(), W);
    EXPECT_FLOAT_EQ(overlay->height(), H);
    at(528);
    EXPECT_FLOAT_EQ(overlay->alpha(), 0.2f);
    // The point is near the bottom left corner, clear of the box at the top, so it is the overlay
    // that stops the tap.
    tap(10, 700);
    EXPECT_EQ(screenTaps, 0) << "blocked while the indicator is up";
    at(1024);
    EXPECT_FALSE(onStage(box));
    ASSERT_TRUE(overlay) << "still fading out";
    EXPECT_LT(overlay->alpha(), 0.2f);
    tap(10, 700);
    EXPECT_EQ(screenTaps, 0) << "blocked during the overlay's fade too";
    // The overlay's 0.2 s fade begins when the box goes, at about 1000 ms. At 1024 it still
    // blocks; by 1232 it has gone.
    at(1232);
    EXPECT_FALSE(overlay) << "the overlay lifts over 0.2 s";
    tap(10, 700);
    EXPECT_EQ(screenTaps, 1);
}

TEST_F(ToastTest, TouchesPassThroughAPlainToastBox) {
    toast().error("Geçersiz hamle");
    at(600);
    auto b = toast().box()->stageBounds();
    ASSERT_TRUE(b);
    // Aimed at the middle of the box. The box is not touchable and an error brings no overlay, so
    // the tap falls through to the button beneath.
    tap(b->x + b->width / 2, b->y + b->height / 2);
    EXPECT_EQ(screenTaps, 1);
}

TEST_F(ToastTest, ANewToastReplacesTheShownOneAtOnce) {
    toast().info("first");
    shown();
    at(1000);
    plat::DisplayRef<plat::ui::LayoutGroup> first = toast().box();
    ASSERT_TRUE(onStage(first));
    toast().warning("second");
    EXPECT_FALSE(onStage(first)) << "removed at once, without fading";
    shown();
    plat::DisplayRef<plat::ui::LayoutGroup> second = toast().box();
    frames();
    EXPECT_TRUE(onStage(second));
    EXPECT_FALSE(first);
    // The replaced toast's timeline went with it: the second runs its own.
    at(3984);
    // At this point the first toast would be 4984 ms old, past its own end at 4000, so a timeline
    // left running would have acted by now.
    EXPECT_TRUE(onStage(second));

    // Two toasts in one frame: only the second is ever seen.
    toast().error("a");
    plat::DisplayRef<plat::ui::LayoutGroup> a = toast().box();
    toast().error("b");
    plat::DisplayRef<plat::ui::LayoutGroup> b = toast().box();
    // A box not yet on the stage is released within the replacing call: no frame runs before this
    // check.
    EXPECT_FALSE(a) << "never shown, released";
    frames();
    EXPECT_TRUE(onStage(b));
}

TEST_F(ToastTest, ReplacingAnIndicatorFadesItsOverlayAndANewIndicatorBringsItsOwn) {
    toast().indicator("wait");
    frames(300);
    plat::DisplayRef<AlphaQuad> firstOverlay = toast().overlay();
    ASSERT_TRUE(firstOverlay);
    const float before = firstOverlay->alpha();
    toast().indicator("wait more");
    frames();
    ASSERT_TRUE(firstOverlay);
    EXPECT_LT(firstOverlay->alpha(), before) << "fading out";
    plat::DisplayRef<AlphaQuad> secondOverlay = toast().overlay();
    ASSERT_TRUE(secondOverlay);
    // The old overlay is still alive here, so different addresses do prove two objects. After its
    // release the address could be used again.
    EXPECT_NE(secondOverlay.get(), firstOverlay.get());
    frames(208);
    EXPECT_FALSE(firstOverlay) << "gone after 0.2 s";
    EXPECT_TRUE(secondOverlay);

    toast().info("done");
    frames(224);
    EXPECT_FALSE(secondOverlay) << "a plain toast ends the indicator too";
    EXPECT_EQ(toast().overlay(), nullptr) << "and brings none";
}

TEST_F(ToastTest, ALongMessageAtTheTopGrowsDownwards) {
    toast().info("kısa");
    frames();
    // Copied as a number, because the next info() replaces the box it is read from.
    const float shortHeight = toast().box()->height();
    std::string longText;
    for (int i = 0; i < 40; ++i) longText += "bağlantı kesildi ";
    toast().info(longText);
    frames();
    auto b = toast().box()->stageBounds();
    ASSERT_TRUE(b);
    EXPECT_GT(b->height, 2 * shortHeight);
    // The box is over twice as tall, yet its top edge is on the same line as before: it does not
    // grow around its centre.
    EXPECT_NEAR(b->y, 50 * StaticPool::STAGE_HEIGHT_RATIO, 0.01);

    // The third argument overrides globalShowLocation for this toast. Here the bottom edge is the
    // fixed one, so added lines push the top edge up.
    toast().info(longText, 3000, std::string(Toast::LOCATION_BOTTOM));
    frames();
    b = toast().box()->stageBounds();
    EXPECT_NEAR(b->bottom(), H - 50 * StaticPool::STAGE_HEIGHT_RATIO, 0.01) << "a bottom toast stands on its line";
}

TEST_F(ToastTest, ASecondServiceCannotBeMade) {
    // Makes sure the one instance exists before a second is tried. The failed attempt has to leave
    // it usable.
    toast();
    EXPECT_THROW({ Toast extra; }, std::logic_error);
    EXPECT_NO_THROW(toast().hideIndicator());
}

}  // namespace
