// What asks the loop for frames at a dealt table, on the manual clock: the
// frames are run as the real loop would run them (at the frame rate while
// something wants one now, else after the wait the loop was told), with the
// window's own wish (a changed picture) standing beside the others.

#include <cmath>
#include <string>

#include "platform/anim/Juggler.h"
#include "shell/controls/CircleLoader.h"

#include "TableFixture.h"

namespace okey::test {
namespace {

constexpr TileId t(unsigned c, unsigned v) { return c * 26 + (v - 1); }
const std::vector<TileId> HAND{t(1, 2), t(1, 3), t(1, 4),  t(1, 5), t(1, 6), t(0, 1),  t(0, 4),
                               t(0, 8), t(0, 12), t(2, 1), t(2, 3), t(2, 9), t(2, 13), t(3, 2),
                               t(3, 5), t(3, 7), t(3, 10), t(3, 12), t(1, 9), t(1, 11), t(1, 13)};

class FrameRequestTest : public TableFixture {
protected:
    FrameRequestTest() {
        runtime.setFrameLog(true);
        redraw = runtime.addFrameSource([this](std::optional<int64_t>& until) {
            if (stage.requiresRedraw()) until = 0;
        }, "redraw");
    }
    struct Run {
        int frames = 0;
        int drawn = 0;      // frames after which the picture had changed
        int everyFrame = 0;  // frames that were wanted at the frame rate
        std::string why;     // who wanted those
    };
    // The real loop for ms: each frame, then the wait it would take.
    Run runLikeTheLoop(int64_t ms) {
        Run r;
        const int64_t end = clock.nowMs() + ms;
        for (;;) {
            const std::optional<int64_t> next = runtime.nextFrameIn();
            const bool now = next && *next <= 0;
            std::string why;
            for (const auto& w : runtime.frameWantedBy()) why += w + "; ";
            if (!next) break;  // only an event would bring work
            const int64_t step = std::max<int64_t>(*next, runtime.frameInterval());
            if (clock.nowMs() + step > end) break;
            clock.setNow(clock.nowMs() + step);
            runtime.runFrame();
            ++r.frames;
            if (now) {
                ++r.everyFrame;
                r.why += why;
            }
            if (stage.requiresRedraw()) ++r.drawn;
            stage.redrawn();
        }
        clock.setNow(end);
        return r;
    }
    std::string wantedBy() {
        runtime.nextFrameIn();
        std::string all;
        for (const auto& w : runtime.frameWantedBy()) all += w + "; ";
        return all;
    }
    plat::ScopedConnection redraw;
};

TEST_F(FrameRequestTest, AStillTableAsksForNoFrameAndTheClockOnlyWhenItsPictureChanges) {
    join();
    deal(HAND);
    screen->startGame();
    settle(3000);
    stage.redrawn();

    // Dealt, nobody's turn running: nothing moves, so nothing asks.
    const auto idle = runtime.nextFrameIn();
    EXPECT_TRUE(!idle || *idle > 0) << "wanted by: " << wantedBy();
    EXPECT_EQ(runLikeTheLoop(5000).frames, 0) << "wanted by: " << wantedBy();

    // The own turn: the clock slides in at the full frame rate.
    startTurn(ME);
    const Run slide = runLikeTheLoop(static_cast<int64_t>(TurnClock::SLIDE_SECONDS * 1000) + 50);
    EXPECT_GE(slide.everyFrame, 28);  // 0.5 s at 60 frames a second

    // The turn's other entrances (the action buttons, the opened section) move at the full rate, and end.
    runLikeTheLoop(1500);

    // Then the ring and the seconds: a frame each time the ring's edge moves
    // a screen pixel or the text changes, and only then.
    GameClock* clockShown = ClockHelper::getInstance().clock();
    ASSERT_NE(clockShown, nullptr);
    ASSERT_NE(clockShown->ring(), nullptr) << "started once in place";
    const auto c = clockShown->ring()->localToGlobal({0, 0});
    const auto e = clockShown->ring()->localToGlobal({GameClock::RING_RADIUS, 0});
    const double ringPixels = std::hypot(e.x - c.x, e.y - c.y);
    const double changes = 10.0 / TurnClock::TURN_SECONDS * 2 * 3.14159265 * ringPixels + 10 + 1;
    const Run ring = runLikeTheLoop(10000);
    EXPECT_LE(ring.frames, changes * 1.1 + 2);
    EXPECT_GE(ring.frames, changes * 0.8);
    EXPECT_GE(ring.drawn, ring.frames - 2);  // every frame run shows something new
    EXPECT_LE(ring.everyFrame, 2) << ring.why;
    EXPECT_LT(ring.frames, 10 * 60 / 3);  // far from the frame rate
}

TEST_F(FrameRequestTest, AFlightAsksForEveryFrameUntilItLands) {
    join();
    deal(HAND);
    screen->startGame();
    settle(3000);
    stage.redrawn();
    // A tile flying across the table: a tween of its position, frame by frame.
    plat::DisplayObject* tile = screen->okeyBoard;
    auto flight = plat::Juggler::main().tween(0.4);
    flight->target(*tile).animate("x", [tile] { return tile->x(); }, [tile](float v) { tile->setX(v); }, tile->x() + 300);
    EXPECT_NE(wantedBy().find("tween of"), std::string::npos) << wantedBy();
    const Run r = runLikeTheLoop(400);
    EXPECT_GE(r.everyFrame, 23);
    EXPECT_GE(r.drawn, 23);
    settle(100);
    stage.redrawn();
    const auto after = runtime.nextFrameIn();
    EXPECT_TRUE(!after || *after > 0) << "wanted by: " << wantedBy();
}

}  // namespace
}  // namespace okey::test
