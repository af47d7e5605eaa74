// The table with the real art, drawn into PNGs to look at as a player would:
// the player's turn, another seat's turn with melds on the table, and the
// table at three window shapes, each checked for parts that overlap.
#include <gtest/gtest.h>

#include "TableFixture.h"
#include "panels/GameClock.h"
#include "platform/display/DrawList.h"
#include "platform/display/Painter.h"
#include "platform/gl/Snapshot.h"
#include "shell/controls/DefaultButton.h"
#include "shell/controls/DefaultLabel.h"

namespace okey::test {
namespace {

// One window shape the table is drawn at. Width and height become the size of the fixture's stage.
struct Shape {
    // Ends up in both the test's name and the PNG's file name. Test names take only letters,
    // digits and underscores, hence 19_5x9 without a dot.
    const char* name;
    float width, height;
};

// Takes its parameter through WithParamInterface because TableFixture already brings the test base
// class; TestWithParam would add a second one.
class GameScreenSnapshotTest : public TableFixture, public ::testing::WithParamInterface<Shape> {
protected:
    // GetParam() may be read here already, since the framework sets the parameter before it
    // constructs the fixture.
    GameScreenSnapshotTest() : TableFixture(GetParam().width, GetParam().height, true) {}

    // A table mid-game: discards on every seat, melds and pairs on the table.
    void playedTable(unsigned turnSeat) {
        join();
        // Twenty-one tiles; the last, 104, is a wild.
        const std::vector<TileId> hand{tid(0, 10), tid(0, 11), tid(0, 12), tid(0, 13), tid(2, 10), tid(2, 11), tid(2, 12),
                                       tid(1, 11), tid(1, 12), tid(1, 13), tid(3, 1),  tid(3, 3),  tid(3, 5),  tid(3, 7),
                                       tid(3, 9),  tid(0, 2),  tid(0, 4),  tid(1, 2),  tid(1, 5),  tid(2, 1),  104};
        deal(hand);
        screen->startGame();
        settle(1500);
        // The state has no hand entry, so the tiles dealt above stay on the rack. The discards are
        // listed by seat: the third list is the player's own place (seat 2), the first the top
        // seat's. turnTime is time already spent: of a turn of 35 seconds, 8 leaves 27. On the
        // player's turn a redoCount of 1 brings in the back button, which expectNoOverlaps(true)
        // measures.
        screen->updateState(json{
            {"discardedSlots", {{tid(1, 1), tid(2, 9)}, {tid(0, 8), tid(3, 2)}, {tid(1, 4)}, {tid(1, 3), tid(3, 13)}}},
            {"openedSet",
             {{tid(3, 10), tid(3, 11, 1), tid(3, 12, 1)}, {tid(1, 1, 1), tid(1, 2, 1), tid(1, 3, 1), tid(1, 4, 1)},
              {tid(0, 7), tid(1, 7), tid(3, 7, 1)}, {tid(2, 2), tid(2, 3), tid(2, 4), tid(2, 5)},
              {tid(0, 5), tid(1, 5, 1), tid(2, 5, 1)}, {tid(3, 2, 1), tid(3, 3, 1), tid(3, 4)},
              {tid(0, 9), tid(1, 9), tid(2, 9, 1), tid(3, 9, 1)}, {tid(0, 1), tid(0, 2, 1), tid(0, 3)}}},
            {"openedDouble", {{tid(2, 12, 1), tid(2, 12)}, {tid(0, 6), tid(0, 6, 1)}, {tid(1, 8), tid(1, 8, 1)}, {105, tid(3, 6)}}},
            {"turnSlot", turnSeat},
            {"unified", true},
            {"turnTime", 8},
            {"redoCount", turnSeat == ME ? 1 : 0}});
        // Stored first, because the call below passes a seat and a flag but not the number.
        gc().availableBlockNum = 31;
        screen->updateAvailableBlockNum(turnSeat, false);
        // Score first, then seat: 112 goes to the right badge (seat 3), 104 to the top one (seat
        // 0).
        screen->setPlayerOpeningScore(112, 3);
        screen->setPlayerOpeningScore(104, 0);
        // Lets the movements end, so that bounds and pictures are taken of parts at rest.
        settle(2500);
    }

    void snapshot(const std::string& name) {
        auto pixels = plat::gl::renderToPixels(stage);
        // The skip leaves only this helper, but it marks the test as skipped. Called last in a
        // test, it comes after the layout and draw call checks have run, and a failure they
        // recorded still counts.
        if (!pixels) GTEST_SKIP() << "no GL context";
        plat::gl::writePng(*pixels, std::string(OKEY_BINARY_DIR) + "/" + name + ".png");
    }

    // Draw calls of the frame as the renderer batches it: a handful, however
    // many tiles, melds, discards and badges are on the table.
    int drawCalls() {
        plat::DrawList list;
        plat::Painter painter(list);
        painter.setViewport({0, 0, stage.stageWidth(), stage.stageHeight()});
        painter.drawObject(stage);
        return list.drawCallCount();
    }

    // Parts of the table that must never cover one another.
    void expectNoOverlaps(bool myTurn) {
        struct Part {
            const char* name;
            const plat::DisplayObject* object;
        };
        // Either turn adds three parts to these sixteen, so 19 parts make 171 pairs. The names
        // serve the failure messages only.
        std::vector<Part> parts{
            {"rack", screen->okeyBoard},
            {"pile", screen->availableSlot},
            {"indicator", screen->indicatorSlot},
            {"left place", screen->leftSlot},
            {"own place", screen->rightSlot},
            {"top-left place", screen->leftTopSlot},
            {"top-right place", screen->rightTopSlot},
            {"melds", screen->openedGroup},
            {"my badge", screen->myIndicator},
            {"points", screen->boardPointCallout},
            {"panel", screen->gamePanelGroup},
            {"options", screen->optionsButton},
            {"zoom", screen->zoomButton},
            {"threshold", screen->openThreshold},
            {"align serial", screen->gameButtonGroup->serialAlignButton.get()},
            {"align double", screen->gameButtonGroup->doubleAlignButton.get()},
        };
        if (myTurn) {
            parts.push_back({"open serial", screen->gameButtonGroup->serialOpenButton.get()});
            parts.push_back({"open double", screen->gameButtonGroup->doubleOpenButton.get()});
            parts.push_back({"back", screen->gameButtonGroup->backActionButton.get()});
        } else {
            parts.push_back({"left badge", screen->opponentsGroup->leftOpponent});
            parts.push_back({"top badge", screen->opponentsGroup->topOpponent});
            parts.push_back({"right badge", screen->opponentsGroup->rightOpponent});
        }
        const float W = stage.stageWidth(), H = stage.stageHeight();
        for (std::size_t i = 0; i < parts.size(); ++i) {
            auto a = parts[i].object->stageBounds();
            // A part without bounds ends this helper, and the pairs left go unchecked; the calling
            // test still goes on.
            ASSERT_TRUE(a) << parts[i].name;
            EXPECT_GE(a->x, -1) << parts[i].name;
            EXPECT_GE(a->y, -1) << parts[i].name;
            EXPECT_LE(a->x + a->width, W + 1) << parts[i].name;
            EXPECT_LE(a->y + a->height, H + 1) << parts[i].name;
            for (std::size_t j = i + 1; j < parts.size(); ++j) {
                auto b = parts[j].object->stageBounds();
                ASSERT_TRUE(b) << parts[j].name;
                // Length shared on each axis, negative across a gap: spans 0-100 and 90-150 share
                // 100 - 90 = 10, spans 0-100 and 120-150 give -20. Parts overlap only if both axes
                // share more than one unit, so neighbours that touch, or parts in line on one
                // axis, pass.
                const float ox = std::min(a->x + a->width, b->x + b->width) - std::max(a->x, b->x);
                const float oy = std::min(a->y + a->height, b->y + b->height) - std::max(a->y, b->y);
                EXPECT_FALSE(ox > 1 && oy > 1) << parts[i].name << " covers " << parts[j].name << " by " << ox << " x " << oy;
            }
        }
    }
};

TEST_P(GameScreenSnapshotTest, PlayersTurn) {
    ASSERT_NE(StaticPool::am().getTexture("bg_okey_block"), nullptr);
    playedTable(ME);
    // Confirms that the state really started the player's turn, on which the choice of parts below
    // depends.
    ASSERT_TRUE(screen->isTurnActive);
    ASSERT_TRUE(screen->clock());
    expectNoOverlaps(true);
    EXPECT_LE(drawCalls(), 12);
    snapshot(std::string("game-screen-my-turn-") + GetParam().name);
}

TEST_P(GameScreenSnapshotTest, AnotherSeatsTurnWithMeldsOnTheTable) {
    // Seat 0 sits at the top, so the top badge is the one in turn.
    playedTable(0);
    ASSERT_FALSE(screen->isTurnActive);
    expectNoOverlaps(false);
    // The badge in turn glows (its content, two blurs and two copies) and
    // fills its bar through the stencil (the bar is cut by the badge's art).
    EXPECT_LE(drawCalls(), 24);
    snapshot(std::string("game-screen-other-turn-") + GetParam().name);
}

// Two tests at three shapes give six runs, each with its own PNG. The sizes match their names:
// 1560 / 720 equals 19.5 / 9.
INSTANTIATE_TEST_SUITE_P(Shapes, GameScreenSnapshotTest,
                         ::testing::Values(Shape{"16x9", 1280, 720}, Shape{"4x3", 1024, 768}, Shape{"19_5x9", 1560, 720}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace okey::test
