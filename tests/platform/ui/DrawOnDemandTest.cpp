// Frames on demand, on the manual clock: an unchanged stage draws nothing
// and lets the loop sleep; each kind of change draws the frames it needs.
#include <gtest/gtest.h>

#include <functional>

#include "UiTest.h"
#include "platform/anim/Juggler.h"
#include "platform/gl/Snapshot.h"
#include "platform/gl/Window.h"
#include "support/SdlEvents.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"

using namespace plat;

namespace {

using okey::test::windowEvent;

// Runs a real window on the test clock and judges by its count of drawn frames. The very first
// picture is drawn in SetUp and checked there, so the tests start from a stage with nothing left
// to draw.
class DrawOnDemand : public uitest::UiTest {
protected:
    void SetUp() override {
        // The process's offscreen context keeps the GL driver loaded between the
        // cases: the driver leaks a little each time it is unloaded.
        gl::OffscreenContext::instance();
        window = gl::Window::open({200, 150, "frames", true});
        if (!window) GTEST_SKIP() << "no window";
        quad = stage.addChild(uitest::box(20, 20, 0x336699));
        window->attach(runtime, stage);
        frames(100);  // the first picture
        ASSERT_EQ(window->framesDrawn(), 1u);
    }
    void TearDown() override {
        // TearDown runs after a skipped SetUp too, when there is no window. Otherwise the window
        // lets go of the runtime and the stage before it is destroyed.
        if (window) window->detach();
    }
    // Frames drawn while the clock runs ms further.
    uint64_t drawnDuring(int64_t ms) {
        // The counter runs on over the window's whole life, so the difference is what counts.
        const uint64_t before = window->framesDrawn();
        frames(ms);
        return window->framesDrawn() - before;
    }

    std::unique_ptr<gl::Window> window;
    Quad* quad = nullptr;
};

// nextFrameIn has three kinds of answer: no value when nothing is due, 0 when a frame is wanted
// now, and otherwise the milliseconds until the next timer. The timer here is asked about before
// the clock moves, so the full 3000 are left.
TEST_F(DrawOnDemand, AnUnchangedStageDrawsNothingAndTheLoopSleepsUntilItsNextTimer) {
    EXPECT_EQ(drawnDuring(5000), 0u);
    EXPECT_EQ(runtime.nextFrameIn(), std::nullopt) << "nothing due: only an event can wake the loop";
    auto& s = runtime.scheduler();
    ScopedTimer t(s, s.setTimeout(3000, [] {}));
    EXPECT_EQ(runtime.nextFrameIn(), 3000);
    // Input that changes nothing shown draws nothing either.
    hover(5, 5);
    // Well away from the 20 by 20 quad in the corner.
    tap(150, 100);
    EXPECT_EQ(drawnDuring(100), 0u);
}

// One row of the table below: a change to make and the number of frames it should cost. apply
// takes the base fixture because EachChange is declared only after this type and needs it as its
// parameter; the lambdas cast back down, which holds since the table is run by EachChange alone.
struct Change {
    const char* name;
    std::function<void(DrawOnDemand&)> apply;
    uint64_t frames;
};

// Opens up the fixture's protected members to the lambdas in the table, which are not members
// themselves.
class EachChange : public DrawOnDemand, public ::testing::WithParamInterface<Change> {
public:
    Quad* shown() { return quad; }
    Stage& theStage() { return stage; }
    gl::Window& theWindow() { return *window; }
};

TEST_P(EachChange, DrawsOnce) {
    GetParam().apply(*this);
    // The first half second counts the frames for the change, the second shows that it does not
    // keep the stage drawing.
    EXPECT_EQ(drawnDuring(500), GetParam().frames);
    EXPECT_EQ(drawnDuring(500), 0u) << "and then nothing more";
}

const Change CHANGES[] = {
    {"property", [](DrawOnDemand& t) { static_cast<EachChange&>(t).shown()->setX(40); }, 1},
    {"several properties in one frame",
     [](DrawOnDemand& t) {
         // Three setters before the next frame still add up to one drawing.
         auto* q = static_cast<EachChange&>(t).shown();
         q->setX(40);
         q->setAlpha(0.5f);
         q->setColor(0xFF0000);
     },
     1},
    {"tree", [](DrawOnDemand& t) { static_cast<EachChange&>(t).theStage().addChild(uitest::box(5, 5)); }, 1},
    {"expose", [](DrawOnDemand& t) { static_cast<EachChange&>(t).theWindow().handleEvent(windowEvent(SDL_WINDOWEVENT_EXPOSED)); }, 1},
    {"resize", [](DrawOnDemand& t) { static_cast<EachChange&>(t).theWindow().handleEvent(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED)); }, 1},
    {"texture arrives",
     [](DrawOnDemand& t) {
         auto& s = static_cast<EachChange&>(t).theStage();
         auto* img = s.addChild(std::make_unique<Image>(nullptr));
         img->setSize(10, 10);
         // Marks the stage as drawn, so that adding and sizing the image no longer counts and the
         // texture is the one change left.
         s.redrawn();  // the empty image was drawn already
         // 10 x 10 pixels at 4 bytes each make the 400 bytes.
         img->setTexture(Texture::fromPixels(10, 10, std::vector<uint8_t>(400, 200)));
     },
     1},
    {"change of a hidden object",
     [](DrawOnDemand& t) {
         // Hiding the quad is a visible change of its own. redrawn() settles it first, which
         // leaves only the move of an object nobody can see.
         auto* q = static_cast<EachChange&>(t).shown();
         q->setVisible(false);
         static_cast<EachChange&>(t).theStage().redrawn();
         q->setX(80);
     },
     0},
};

// GoogleTest allows only letters, digits and underscores in these names, so "texture arrives"
// becomes "texture_arrives". The names must also stay different from each other after the
// replacement.
INSTANTIATE_TEST_SUITE_P(Kinds, EachChange, ::testing::ValuesIn(CHANGES), [](const auto& info) {
    std::string n = info.param.name;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

TEST_F(DrawOnDemand, ATweenDrawsEachFrameItMovesAndNoMore) {
    int updates = 0;
    auto tween = Juggler::main().tween(0.5);
    Quad* q = quad;
    tween->target(*q).animate("x", [q] { return q->x(); }, [q](float v) { q->setX(v); }, 100).onUpdate([&] { ++updates; });
    EXPECT_EQ(runtime.nextFrameIn(), 0) << "a running tween wants every frame";
    // Twice the tween's length, so a tween that went on asking for frames after its end would show
    // up as drawings without updates.
    const uint64_t drawn = drawnDuring(1000);
    EXPECT_GT(updates, 20);
    EXPECT_EQ(drawn, static_cast<uint64_t>(updates));
    EXPECT_FLOAT_EQ(quad->x(), 100);
    EXPECT_EQ(runtime.nextFrameIn(), std::nullopt);
}

TEST_F(DrawOnDemand, DelaysLetTheLoopSleepUntilTheyEnd) {
    Juggler& juggler = Juggler::main();
    // Two waits run side by side: the tween starts after 1000 ms and plays for 250, the call comes
    // after 2000. The loop has to wake for whichever is nearer.
    juggler.delayCall(2.0, [this] { quad->setX(50); });
    auto tween = juggler.tween(0.25);
    Quad* q = quad;
    tween->setDelay(1.0).target(*q).animate("y", [q] { return q->y(); }, [q](float v) { q->setY(v); }, 30);
    EXPECT_EQ(runtime.nextFrameIn(), 1000) << "the tween's delay is the shorter wait";
    EXPECT_EQ(drawnDuring(900), 0u);
    EXPECT_EQ(runtime.nextFrameIn(), 100);
    // Covers the last 100 ms of the delay and the 250 ms of play. At about 16 ms a frame the play
    // takes 15 to 17 frames.
    const uint64_t tweenFrames = drawnDuring(400);  // the tween plays
    EXPECT_GE(tweenFrames, 15u);
    EXPECT_LE(tweenFrames, 17u);
    EXPECT_FLOAT_EQ(quad->y(), 30);
    const auto left = runtime.nextFrameIn();
    ASSERT_TRUE(left);
    // The 100 is the time SetUp let pass before the call was made, so the call is due at about
    // 2100 on the clock. After 900 and 400 ms more the clock stands near 1400 and some 700 are
    // left.
    EXPECT_NEAR(static_cast<double>(*left), 2000.0 - clock.nowMs() + 100, 1.0);  // the delayed call is left
    EXPECT_EQ(drawnDuring(1000), 1u);  // its one change
    EXPECT_FLOAT_EQ(quad->x(), 50);
    EXPECT_EQ(runtime.nextFrameIn(), std::nullopt);
}

TEST_F(DrawOnDemand, TheCaretBlinkDrawsEachBlink) {
    auto* input = stage.addChild(std::make_unique<ui::TextInput>());
    input->setSize(100, 30);
    // Draws the new input before it gets the focus, so the next count holds the focus change
    // alone.
    frames(16);
    input->setFocus();
    const uint64_t focus = drawnDuring(16);
    EXPECT_EQ(focus, 1u);
    // Four changes in 2000 ms is one every 500 ms.
    EXPECT_EQ(drawnDuring(2000), 4u) << "on, off, on, off";
    input->clearFocus();
    // The one frame takes the caret away; a blink still running would draw more.
    EXPECT_EQ(drawnDuring(2000), 1u);
}

TEST_F(DrawOnDemand, ATouchDrawsWhatItChangesAndALayoutIsDrawnInItsFrame) {
    auto* button = stage.addChild(std::make_unique<ui::Button>());
    button->setDefaultSkin(uitest::box(60, 30, 0x00FF00));
    button->setSkinForState(ui::ButtonState::Down, uitest::box(60, 30, 0xFF0000));
    button->setPosition(100, 100);
    // Gets the new button drawn first, so that the counts below belong to the press and the
    // release.
    frames(100);
    press(110, 110);
    EXPECT_EQ(drawnDuring(100), 1u);
    EXPECT_EQ(button->currentState(), ui::ButtonState::Down);
    release(110, 110);
    EXPECT_EQ(drawnDuring(100), 1u);

    // A component's new text is laid out and drawn in one frame.
    auto* label = stage.addChild(std::make_unique<ui::Label>("one"));
    EXPECT_EQ(runtime.nextFrameIn(), 0);
    // A second frame here would mean that the text was laid out only after the stage had been
    // drawn.
    EXPECT_EQ(drawnDuring(16), 1u);
    label->setText("two words");
    EXPECT_EQ(drawnDuring(16), 1u);
    EXPECT_EQ(drawnDuring(500), 0u);
}

TEST_F(DrawOnDemand, NothingIsDrawnInTheBackgroundAndTheReturnDrawsOnce) {
    window->handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    // Both changes are made while in the background: a property set at once and a tween that wants
    // frames. Neither may wake the loop, and the single frame on return shows them together.
    quad->setX(70);
    auto tween = Juggler::main().tween(0.5);
    Quad* q = quad;
    tween->target(*q).animate("y", [q] { return q->y(); }, [q](float v) { q->setY(v); }, 70);
    EXPECT_EQ(runtime.nextFrameIn(), std::nullopt) << "in the background only timers and events count";
    EXPECT_EQ(drawnDuring(1000), 0u);
    window->handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_EQ(drawnDuring(16), 1u);
    // Had the 1000 ms in the background counted, the half-second tween would already stand at 70.
    EXPECT_LT(quad->y(), 10) << "the tween goes on from where it stood";
}

}  // namespace
