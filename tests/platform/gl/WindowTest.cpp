/*
 * Feeds hand-made SDL events to a hidden window and checks what they cause on the stage, on the
 * window's own signals and in the runtime. The fixture attaches its window to a runtime with a
 * manual clock, so its frames depend on the time a test advances, and mouse positions are scaled
 * to stage points before touch listeners see them. The remaining tests open windows of their own,
 * to check when opening is refused and what ends the wait of an idle loop.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Runtime.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/gl/Window.h"
#include "support/SdlEvents.h"
#include "support/WakingPipe.h"

using namespace plat;

namespace {
using okey::test::windowEvent;
// SDL_Event is a union: motion and button events keep their coordinates in different members, so x
// and y must go into the one that belongs to the type.
SDL_Event mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}
SDL_Event key(SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    return e;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = gl::Window::open({320, 180, "test", true});
        // A skip in SetUp also keeps the test body from running, so the tests use the window
        // without a null check.
        if (!window) GTEST_SKIP() << "no window";
        window->attach(runtime, stage);
    }
    // The runtime is built on the clock, so the clock is declared first. Members are destroyed in
    // reverse order, which takes the window away before the stage and the runtime it is attached
    // to.
    ManualClock clock;
    Runtime runtime{clock};
    Stage stage{640, 360};  // twice the window: coordinates are scaled
    std::unique_ptr<gl::Window> window;
};
}  // namespace

TEST_F(WindowTest, MouseDrivesTouchesInStageCoordinates) {
    auto* q = stage.addChild(std::make_unique<Quad>(100, 100));
    q->setPosition(100, 100);
    std::vector<std::pair<TouchPhase, Point>> seen;
    q->touch.add([&](TouchEvent& e) {
        for (auto* t : e.getTouches(q)) seen.push_back({t->phase, {t->globalX, t->globalY}});
    });
    window->handleEvent(mouse(SDL_MOUSEMOTION, 60, 60));
    window->handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 60, 60));
    // Window (200, 100) is stage (400, 200), well outside the quad, which covers 100 to 200 both
    // ways. The move and the release must still go to the quad on which the touch began.
    window->handleEvent(mouse(SDL_MOUSEMOTION, 200, 100));
    window->handleEvent(mouse(SDL_MOUSEBUTTONUP, 200, 100));
    std::vector<std::pair<TouchPhase, Point>> expected = {{TouchPhase::Hover, {120, 120}},
                                                          {TouchPhase::Began, {120, 120}},
                                                          {TouchPhase::Moved, {400, 200}},
                                                          {TouchPhase::Ended, {400, 200}}};
    // Must be an ASSERT: the loop below indexes both lists by the size of one.
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].first, expected[i].first) << i;
        EXPECT_EQ(seen[i].second, expected[i].second) << i;
    }
}

TEST_F(WindowTest, FocusLossDeactivatesAndStopsFramesAndInput) {
    int frames = 0, deactivations = 0, activations = 0, touches = 0;
    stage.enterFrame.add([&](int64_t) { ++frames; });
    stage.touch.add([&](TouchEvent& e) {
        if (e.getTouch(&stage, TouchPhase::Ended)) ++touches;
    });
    window->deactivated.add([&] { ++deactivations; });
    window->activated.add([&] { ++activations; });
    runtime.advance(32);
    int before = frames;
    EXPECT_GT(before, 0);

    window->handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
    window->handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_EQ(touches, 1);  // the touch in progress ends
    EXPECT_FALSE(window->active());
    EXPECT_TRUE(runtime.paused());
    runtime.advance(100);
    EXPECT_EQ(frames, before);
    // A whole click while inactive must not end a second touch, so the count stays at the 1 left
    // by the focus loss.
    window->handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
    window->handleEvent(mouse(SDL_MOUSEBUTTONUP, 10, 10));
    EXPECT_EQ(touches, 1);

    window->handleEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    window->handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));  // still minimised
    EXPECT_FALSE(window->active());
    window->handleEvent(windowEvent(SDL_WINDOWEVENT_RESTORED));
    EXPECT_TRUE(window->active());
    runtime.advance(32);
    EXPECT_GT(frames, before);
    // Focus loss and minimising are two reasons for one inactive spell, so each signal fires once
    // for the whole sequence.
    EXPECT_EQ(deactivations, 1);
    EXPECT_EQ(activations, 1);
}

TEST_F(WindowTest, EscapeIsTheBackKeyAndItsDefaultCanBePrevented) {
    int closes = 0;
    window->closeRequested.add([&] { ++closes; });
    window->handleEvent(key(SDLK_ESCAPE));
    EXPECT_EQ(closes, 1);
    bool prevent = true;
    int backs = 0;
    stage.keyDown.add([&](KeyboardEvent& e) {
        if (!e.isBack()) return;
        ++backs;
        if (prevent) e.preventDefault();
    });
    // The listener now prevents the default, so the key still reaches the stage but no further
    // close is requested.
    window->handleEvent(key(SDLK_ESCAPE));
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(closes, 1);
    window->handleEvent(key(SDLK_SPACE));
    EXPECT_EQ(closes, 1);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    window->handleEvent(quit);
    EXPECT_EQ(closes, 2);
}

TEST(WindowOpen, AShownWindowOnADriverThatShowsNothingIsRefusedUnlessAskedFor) {
    // As on a machine without a display: SDL falls back to its offscreen
    // driver although nobody chose it.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "", SDL_HINT_OVERRIDE);
    std::string why;
    auto shown = gl::Window::open({320, 180, "test", false}, &why);
    // The hint is process-wide, so it is reset before the checks and cannot leak into the next
    // open.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    EXPECT_FALSE(shown);
    EXPECT_NE(why.find("no display"), std::string::npos) << why;
    EXPECT_EQ(why.find('\n'), std::string::npos) << "one line";
    // Chosen on purpose (tests, benchmarks), or hidden anyway: it opens.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    auto chosen = gl::Window::open({320, 180, "test", false}, &why);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    EXPECT_TRUE(chosen) << why;
    auto hidden = gl::Window::open({320, 180, "test", true}, &why);
    EXPECT_TRUE(hidden) << why;
}

TEST(WindowWait, TheWindowsWaitEndsForADescriptorAndForAWakeUp) {
    // On a desktop the loop sits in the window system's wait; a descriptor
    // (the network) or another thread must still end it at once.
    auto window = gl::Window::open({160, 90, "wait", true});
    if (!window) GTEST_SKIP() << "no window";
    RealClock clock;
    Runtime runtime(clock);
    Stage stage(160, 90);
    window->attach(runtime, stage);
    {
        okey::test::WakingPipe pipe(runtime);
        ASSERT_TRUE(pipe.ok());
        EXPECT_TRUE(pipe.wakesTheLoop());
    }
    EXPECT_TRUE(okey::test::wakeUpEndsTheWait(runtime));
    // Locals are destroyed in reverse order, so the stage and the runtime go before the window
    // here, unlike in the fixture. Detaching first parts them while all three still exist.
    window->detach();
}
