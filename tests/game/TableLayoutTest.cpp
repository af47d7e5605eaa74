// The table at the window shapes of phones and tablets (16:9, 4:3, 19.5:9):
// every named control in its shown place stays inside the stage and covers
// no other; buttons out of view are wholly beyond the edge and slide in
// from behind the seat badges; and the tiles of the melds area read by
// number and colour at both zooms, a wild one in its rack look.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TableFixture.h"
#include "panels/GameClock.h"
#include "platform/display/Image.h"
#include "platform/display/Mesh.h"
#include "shell/controls/DefaultButton.h"
#include "shell/controls/DefaultLabel.h"
#include "shell/controls/ExtButton.h"

namespace okey::test {
namespace {

// Builds a whole table at three window shapes and measures what ends up on the stage.
// playedTable() brings it to mid-game, showEverything() slides in the rest, and controls() gathers
// what is in view for expectInsideAndApart(), which compares the stage boxes pair by pair.
// expectMeldsReadable() walks the meld cells instead and sizes their glyphs against a tile on the
// rack. Slides and zooms take time, which the tests spend through settle() and runtime.advance()
// before they measure; one test measures halfway on purpose.
struct Shape {
    const char* name;
    float width, height;
};

// The name is what failure messages print. The pointer owns nothing, so a list of these must not
// outlive the screen it was taken from.
struct Named {
    std::string name;
    const plat::DisplayObject* object;
};

class TableLayoutTest : public TableFixture, public ::testing::WithParamInterface<Shape> {
protected:
    // GoogleTest sets the parameter before it builds the fixture, so GetParam() can already size
    // the stage in the base class initialiser.
    TableLayoutTest() : TableFixture(GetParam().width, GetParam().height, true) {}

    // A table mid-game: discards on every seat, melds and pairs on the table
    // with wild tiles and a fake okey (the okey is the red 6).
    void playedTable(unsigned turnSeat) {
        join();
        // The black 10, tid(0, 10), has to stay in this hand: expectMeldsReadable() looks it up on
        // the rack as its reference for glyph height.
        const std::vector<TileId> hand{tid(0, 10), tid(0, 11), tid(0, 12), tid(0, 13), tid(2, 10), tid(2, 11), tid(2, 12),
                                       tid(1, 11), tid(1, 12), tid(1, 13), tid(3, 1),  tid(3, 3),  tid(3, 5),  tid(3, 7),
                                       tid(3, 9),  tid(0, 2),  tid(0, 4),  tid(1, 2),  tid(1, 5),  tid(2, 1),  tid(1, 8)};
        deal(hand);
        screen->startGame();
        settle(1500);
        // The state goes onto a running game that has had time to settle. With ME in turnSlot the
        // table ends zoomed in with the opponents' badges away, which the tests below assert
        // before they measure.
        screen->updateState(json{
            {"discardedSlots", {{tid(1, 1), tid(2, 9)}, {tid(0, 8), tid(3, 2)}, {tid(1, 4)}, {tid(1, 3), tid(3, 13)}}},
            {"openedSet",
             {{tid(3, 10), tid(3, 11, 1), tid(3, 12, 1)}, {tid(1, 1, 1), 104, tid(1, 3, 1), tid(1, 4, 1)},
              {tid(0, 7), tid(1, 7), tid(3, 7, 1)}, {tid(2, 2), tid(2, 3), tid(2, 4), tid(2, 5)},
              {tid(0, 5), tid(1, 5, 1), tid(2, 5, 1)}, {tid(2, 6), tid(2, 7), tid(2, 8)},
              {tid(0, 9), tid(1, 9), tid(2, 9, 1), tid(3, 9, 1)}, {tid(0, 1), tid(0, 2, 1), tid(0, 3)}}},
            {"openedDouble", {{tid(2, 12, 1), tid(2, 12)}, {tid(0, 6), tid(0, 6, 1)}, {105, tid(3, 6)}}},
            {"turnSlot", turnSeat},
            {"unified", true},
            {"turnTime", 8},
            {"redoCount", turnSeat == ME ? 1 : 0}});
        gc().availableBlockNum = 31;
        screen->updateAvailableBlockNum(turnSeat, false);
        screen->setPlayerOpeningScore(112, 3);
        settle(2500);
    }

    // Every action button slid in; in the own turn the badges back too (a
    // zoom out or the gift choice shows them beside the clock).
    void showEverything() {
        auto& bar = *screen->gameButtonGroup;
        bar.showAlignButtons();
        bar.showOpenButtons();
        bar.showBackButtons();
        bar.showHarvestButtons();
        // In the own turn the melds are zoomed in and the badges away, so the check on shown()
        // below depends on this tap.
        if (screen->isTurnActive) tap(*screen->zoomButton);
        settle(1500);
        ASSERT_TRUE(screen->opponentsGroup->shown());
    }

    // Raised whenever a sliding button overlaps a badge, so that the test can tell it compared
    // something. GoogleTest builds a new fixture for each test, so it starts at 0 each time.
    int crossings = 0;

    // The filter looks at the state at the moment of the call, so let the table settle first: a
    // button still beyond the edge would be missing from the list.
    std::vector<Named> controls() const {
        auto& bar = *screen->gameButtonGroup;
        std::vector<Named> all{
            {"rack", screen->okeyBoard},
            {"pile", screen->availableSlot},
            {"pile count", screen->availableBlockNumLabel},
            {"indicator", screen->indicatorSlot},
            {"left place", screen->leftSlot},
            {"own place", screen->rightSlot},
            {"top-left place", screen->leftTopSlot},
            {"top-right place", screen->rightTopSlot},
            {"melds", screen->openedGroup},
            {"my badge", screen->myIndicator},
            {"points", screen->boardPointCallout},
            {"info panel", screen->gamePanelGroup},
            {"options", screen->optionsButton},
            {"zoom", screen->zoomButton},
            {"threshold", screen->openThreshold},
            {"discards button", screen->seeDiscardedsButton},
            {"align serial", bar.serialAlignButton.get()},
            {"align double", bar.doubleAlignButton.get()},
            {"open serial", bar.serialOpenButton.get()},
            {"open double", bar.doubleOpenButton.get()},
            {"back", bar.backActionButton.get()},
            {"lay-off", bar.harvestActionButton.get()},
            {"left badge", screen->opponentsGroup->leftOpponent},
            {"top badge", screen->opponentsGroup->topOpponent},
            {"right badge", screen->opponentsGroup->rightOpponent},
            {"clock", screen->clock()},
        };
        std::vector<Named> shown;
        for (auto& n : all) {
            // A control that is null, invisible or off the stage is dropped without a failure.
            if (!n.object || !n.object->visible() || !n.object->stage()) continue;
            // An action button counts where it is slid in; out of view it
            // is checked on its own.
            if (auto* b = dynamic_cast<const ExtButton*>(n.object);
                b && b->parent() == &bar && !(bar.edgeOffset(*b) >= 0))
                continue;
            shown.push_back(n);
        }
        return shown;
    }

    // What a control covers on the stage: the clock's pictures stand round
    // its origin, outside its own box.
    static std::optional<plat::Rect> extentOf(const plat::DisplayObject* o) {
        auto r = o->stageBounds();
        auto* clock = dynamic_cast<const GameClock*>(o);
        if (!r || !clock) return r;
        for (const auto& child : clock->children()) {
            auto c = child->stageBounds();
            if (!c || !child->visible()) continue;
            // The right and bottom edges are taken before x and y move, because the width still
            // counts from the old x. A box at 100, 50 wide, joined with a child at 80, 40 wide,
            // gives x1 = 150, then x = 80 and width 70; moving x first would give x1 = 130 and
            // lose 20.
            const float x1 = std::max(r->x + r->width, c->x + c->width), y1 = std::max(r->y + r->height, c->y + c->height);
            r->x = std::min(r->x, c->x);
            r->y = std::min(r->y, c->y);
            r->width = x1 - r->x;
            r->height = y1 - r->y;
        }
        return r;
    }

    // Compares each pair once, since j starts after i. The half unit of slack lets boxes touch
    // each other or the stage edge despite rounding.
    void expectInsideAndApart(const std::vector<Named>& parts) {
        const float W = stage.stageWidth(), H = stage.stageHeight();
        for (std::size_t i = 0; i < parts.size(); ++i) {
            auto a = extentOf(parts[i].object);
            // A fatal failure returns from this helper only; the remaining parts go unchecked, but
            // the calling test carries on.
            ASSERT_TRUE(a) << parts[i].name;
            EXPECT_TRUE(a->x >= -0.5f && a->y >= -0.5f && a->x + a->width <= W + 0.5f && a->y + a->height <= H + 0.5f)
                << parts[i].name << " leaves the stage: " << a->x << "," << a->y << " " << a->width << "x" << a->height;
            for (std::size_t j = i + 1; j < parts.size(); ++j) {
                auto b = extentOf(parts[j].object);
                ASSERT_TRUE(b) << parts[j].name;
                // The shared length on one axis, negative where there is a gap: spans 0-100 and
                // 90-150 give 10, spans 0-100 and 120-150 give -20.
                const float ox = std::min(a->x + a->width, b->x + b->width) - std::max(a->x, b->x);
                const float oy = std::min(a->y + a->height, b->y + b->height) - std::max(a->y, b->y);
                // Boxes cover each other only when they overlap on both axes; controls side by
                // side in one row overlap in y alone.
                EXPECT_FALSE(ox > 0.5f && oy > 0.5f)
                    << parts[i].name << " covers " << parts[j].name << " by " << ox << " x " << oy;
            }
        }
    }

    // The height of a text's glyphs on the stage.
    static float glyphHeight(const plat::TextField& text) {
        auto box = text.stageBounds();
        // Guards the division below. The 0 it returns then fails the minimum heights that the
        // callers demand.
        if (!box || text.height() <= 0) return 0;
        // Scales the glyph height from the field's own units to the stage: glyphs of 20 in a field
        // 40 high that takes up 30 on the stage come to 15.
        return text.textBounds().height * box->height / text.height();
    }

    // Every tile in the melds area shows its number (or the fake okey's
    // icon) and its colour, or the closed art of a wild tile; the numbers at
    // least `share` of the rack's in height.
    void expectMeldsReadable(float share, const char* zoom) {
        SCOPED_TRACE(zoom);
        const Slot* rackCell = rackCellOf(tid(0, 10));
        ASSERT_TRUE(rackCell && rackCell->topBlock());
        const float rackGlyph = glyphHeight(*rackCell->topBlock()->numberField());
        // The melds are judged relative to this height, so a tiny rack glyph would make every
        // share easy to reach.
        ASSERT_GT(rackGlyph, 8);
        int tiles = 0, wilds = 0, fakes = 0;
        // Checks all tiles of one cell; an empty cell passes without a check. A fatal failure in
        // here leaves the lambda, so the later tiles of that cell are not counted and the totals
        // at the end fall short too.
        auto check = [&](Slot* cell) {
            for (Block* b : cell->blocks()) {
                ++tiles;
                const std::string what = "tile " + std::to_string(b->rawIndex);
                EXPECT_TRUE(b->isSimple()) << what;
                if (b->isOkey) {
                    ++wilds;
                    ASSERT_NE(b->background(), nullptr) << what;
                    EXPECT_EQ(b->background()->texture(), StaticPool::am().getTexture("bg_okey_block_closed")) << what;
                    // The closed art stands in for number and colour, so neither is looked for on
                    // a wild tile.
                    continue;
                }
                ASSERT_NE(b->colorDot(), nullptr) << what;
                EXPECT_EQ(b->colorDot()->color(), Block::COLOR_POOL[b->colorIndex]) << what;
                auto dot = b->colorDot()->stageBounds();
                ASSERT_TRUE(dot);
                EXPECT_GE(dot->height, 0.3f * rackGlyph) << what;
                if (b->isFakeOkey) {
                    ++fakes;
                    ASSERT_NE(b->fakeOkeyIcon(), nullptr) << what;
                    // A fake okey has its colour dot checked above but is not asked for a number.
                    continue;
                }
                ASSERT_NE(b->numberField(), nullptr) << what;
                EXPECT_EQ(b->numberField()->text(), std::to_string(b->value)) << what;
                EXPECT_EQ(b->numberField()->color(), Block::COLOR_POOL[b->colorIndex]) << what;
                EXPECT_GE(glyphHeight(*b->numberField()), share * rackGlyph) << what;
                // The fixed minimum matters where the share is small: with a rack glyph of 12, a
                // share of 0.6 asks for just 7.2, and 8 decides; with 20 it asks for 12.
                EXPECT_GE(glyphHeight(*b->numberField()), 8) << what;
            }
        };
        for (int r = 0; r < OpenedSection::SERIAL_ROWS; ++r)
            for (int c = 0; c < OpenedSection::SERIAL_COLUMNS; ++c) check(screen->openedGroup->serialSlot(r, c));
        for (int r = 0; r < OpenedSection::DOUBLE_ROWS; ++r)
            for (int c = 0; c < OpenedSection::DOUBLE_COLUMNS; ++c) check(screen->openedGroup->doubleSlot(r, c));
        // 27 tiles in the eight melds of openedSet plus 6 in the three pairs. Without these totals
        // an empty melds area would pass; change them together with playedTable().
        EXPECT_EQ(tiles, 33);
        EXPECT_EQ(wilds, 2);
        EXPECT_EQ(fakes, 1);
    }
};

TEST_P(TableLayoutTest, OwnTurnWithEveryControlShown) {
    playedTable(ME);
    // Both are needed before measuring: without the turn showEverything() skips the zoom, and a
    // null clock would silently drop out of controls().
    ASSERT_TRUE(screen->isTurnActive);
    ASSERT_TRUE(screen->clock());
    showEverything();
    expectInsideAndApart(controls());
    // Each button takes the touches at its middle, under the badges' layer.
    auto& bar = *screen->gameButtonGroup;
    for (ExtButton* b : {bar.serialAlignButton.get(), bar.doubleAlignButton.get(), bar.serialOpenButton.get(),
                         bar.doubleOpenButton.get(), bar.backActionButton.get(), bar.harvestActionButton.get()}) {
        bool onButton = false;
        // The hit may land on a child of the button, so the search climbs the parents. A miss
        // returns null and leaves onButton false.
        for (auto* o = stage.hitTest(centreOf(*b)); o; o = o->parent())
            if (o == b) onButton = true;
        EXPECT_TRUE(onButton) << b->name();
    }
}

TEST_P(TableLayoutTest, OwnTurnZoomedInWithTheBadgesAway) {
    playedTable(ME);
    ASSERT_TRUE(screen->openedGroup->isZoomed());
    ASSERT_FALSE(screen->opponentsGroup->shown());
    auto& bar = *screen->gameButtonGroup;
    bar.showBackButtons();
    bar.showHarvestButtons();
    settle(1000);
    auto parts = controls();
    // The opponents' badges are out of view here, so they are not held to the stage edges. The
    // suffix also matches "my badge", which this test therefore leaves out.
    std::erase_if(parts, [](const Named& n) { return n.name.ends_with("badge"); });
    expectInsideAndApart(parts);
}

TEST_P(TableLayoutTest, AnotherSeatsTurnWithItsBadgeGrown) {
    playedTable(0);
    ASSERT_FALSE(screen->isTurnActive);
    settle(1500);  // the badge in turn has grown
    expectInsideAndApart(controls());
}

TEST_P(TableLayoutTest, ButtonsOutOfViewAreBeyondTheEdgeAndSlideInFromBehindTheBadges) {
    join();
    auto& bar = *screen->gameButtonGroup;
    const float W = stage.stageWidth();
    for (ExtButton* b : {bar.serialAlignButton.get(), bar.doubleAlignButton.get(), bar.serialOpenButton.get(),
                         bar.doubleOpenButton.get(), bar.backActionButton.get(), bar.harvestActionButton.get()}) {
        auto r = b->stageBounds();
        ASSERT_TRUE(r);
        // The button may wait on either side: its right edge at or left of 0, or its left edge at
        // or beyond the stage width, each with half a unit of slack.
        EXPECT_TRUE(r->x + r->width <= 0.5f || r->x >= W - 0.5f) << b->name() << " shows at " << r->x;
    }
    // Half way in, where a sliding button meets a seat badge, the badge is
    // the one drawn.
    auto passesUnderTheBadges = [this](ExtButton* b) {
        auto button = b->stageBounds();
        ASSERT_TRUE(button);
        for (OpponentIndicator* badge : {screen->opponentsGroup->leftOpponent, screen->opponentsGroup->rightOpponent}) {
            auto r = badge->stageBounds();
            ASSERT_TRUE(r);
            const float x0 = std::max(button->x, r->x), x1 = std::min(button->x + button->width, r->x + r->width);
            const float y0 = std::max(button->y, r->y), y1 = std::min(button->y + button->height, r->y + r->height);
            // Overlaps thinner than 2 are skipped, so the point tested below, the middle of the
            // overlap, lies inside both boxes and not on an edge.
            if (x1 - x0 < 2 || y1 - y0 < 2) continue;
            ++crossings;
            bool onBadge = false;
            // Whatever is drawn on top at that point takes the hit; climbing the parents finds the
            // badge even when one of its pictures was struck.
            for (auto* o = stage.hitTest({(x0 + x1) / 2, (y0 + y1) / 2}, plat::HitMode::Shape); o; o = o->parent())
                if (o == badge) onBadge = true;
            EXPECT_TRUE(onBadge) << b->name() << " over the " << badge->side << " badge";
        }
    };
    deal({tid(0, 1), tid(0, 2), tid(0, 3), tid(1, 5), tid(1, 6)});
    screen->startGame();
    // Short steps, not a full settle, because the buttons have to be caught while they move. The
    // double button is sampled 250 later than the serial one.
    runtime.advance(250);
    passesUnderTheBadges(bar.serialAlignButton.get());
    runtime.advance(250);
    passesUnderTheBadges(bar.doubleAlignButton.get());
    // Gives the align buttons time to arrive before the next group is sent in.
    runtime.advance(1000);
    bar.showOpenButtons();
    bar.showBackButtons();
    bar.showHarvestButtons();
    runtime.advance(250);
    for (ExtButton* b : {bar.serialOpenButton.get(), bar.backActionButton.get(), bar.harvestActionButton.get()})
        passesUnderTheBadges(b);
    runtime.advance(250);
    passesUnderTheBadges(bar.doubleOpenButton.get());
    // Where no button meets a badge the lambda checks nothing, so at least one crossing is
    // required for the test to mean anything.
    EXPECT_GT(crossings, 0);
}

TEST_P(TableLayoutTest, MeldsReadByNumberAndColourAtBothZooms) {
    playedTable(ME);
    ASSERT_TRUE(screen->openedGroup->isZoomed());
    expectMeldsReadable(0.75f, "zoomed in");
    // Zoomed in has to be measured first, as that is how playedTable(ME) leaves the table; the
    // smaller tiles after the tap get the lower share.
    tap(*screen->zoomButton);
    settle(1500);
    ASSERT_FALSE(screen->openedGroup->isZoomed());
    expectMeldsReadable(0.6f, "zoomed out");
}

// The shape names become part of the test names, where GoogleTest allows no dot, hence 19_5x9. The
// sizes match the names: 1560 / 720 is 2.17, as is 19.5 / 9.
INSTANTIATE_TEST_SUITE_P(Shapes, TableLayoutTest,
                         ::testing::Values(Shape{"16x9", 1280, 720}, Shape{"4x3", 1024, 768}, Shape{"19_5x9", 1560, 720}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace okey::test
