/*
 * Drives drags through the DragDropManager with simulated touches and checks which calls the
 * source and the targets receive, and in what order. Cells that can play both roles write their
 * calls to one shared log, which the tests compare with the expected sequence. The fixture sets
 * four cells in a row, 200 apart, and gives a tile to the first alone, so the drags start there.
 * The tile itself travels: it leaves its cell as the avatar and is handed back on release, before
 * a target is asked to take the drop. That return lets one fixture run several drags in turn.
 */
#include <set>

#include "platform/ui/Button.h"
#include "platform/ui/DragDropManager.h"
#include "platform/ui/PopUpManager.h"
#include "UiTest.h"

using namespace plat;
using namespace plat::ui;

namespace {

// Shared by all cells, so the order of calls between a source and a target can be checked. It
// outlives a single test, which is why the fixture clears it first.
std::vector<std::string> g_log;

// A cell: dragging starts at the touch, its tile is the avatar.
class Cell : public Sprite, public DragSource, public DropTarget {
public:
    // The two switches act at different moments: accepts decides whether entering the cell accepts
    // the drag, takes decides what the cell answers to the drop itself.
    Cell(std::string name, std::string format, std::set<std::string> accepts, bool takes = true)
        : format_(std::move(format)), accepts_(std::move(accepts)), takes_(takes) {
        setName(std::move(name));
        addChild(uitest::box(50, 50, 0x222222));
        touch.add([this](TouchEvent& e) {
            const Touch* t = e.getTouch(this, TouchPhase::Began);
            if (!t || !tile) return;
            DragData d;
            // The value is stored as a std::string because dragDrop casts it back to exactly that
            // type; any_cast throws on another one.
            d.set(format_, std::string(this->name() + ".tile"));
            auto avatar = detachChild(tile);
            // Cleared before startDrag, not after: a vetoed drag is expected to leave the tile set
            // again once the press returns, and clearing it later would wipe out what dragReleased
            // stored.
            tile = nullptr;
            // The offset puts the avatar 5 left of and 5 above the finger.
            DragDropManager::instance().startDrag(*this, *t, std::move(d), std::move(avatar), {-5, -5});
        });
    }
    DisplayObject* tile = nullptr;
    bool veto = false;

    bool allowDragStart(const DragData&) override { return !veto; }
    void dragReleased(std::unique_ptr<DisplayObject> avatar, bool overTarget) override {
        g_log.push_back(name() + ".released" + (overTarget ? "(over target)" : "(no target)"));
        tile = addChild(std::move(avatar));  // back home until a target takes it
        tile->setPosition(10, 10);
    }
    void dragCompleted(bool dropped, DragData&) override { g_log.push_back(name() + ".complete(" + (dropped ? "dropped" : "not dropped") + ")"); }

    void dragEnter(DragDropEvent& e) override {
        g_log.push_back(name() + ".enter");
        // One accepted format is enough. With an empty set nothing matches, so the cell is entered
        // and yet never becomes a target for the release.
        for (auto& [format, _] : e.data.formats())
            if (accepts_.count(format)) e.acceptDrag();
    }
    void dragExit(DragDropEvent&) override { g_log.push_back(name() + ".exit"); }
    bool dragDrop(DragDropEvent& e) override {
        g_log.push_back(name() + ".drop(" + (takes_ ? "taken" : "refused") + ")");
        // A refusal returns before the value is stored and reaches the source as dragCompleted
        // with dropped false.
        if (!takes_) return false;
        for (auto& [format, value] : e.data.formats()) {
            (void)format;
            dropped = std::any_cast<std::string>(value);
        }
        return true;
    }
    std::string dropped;

private:
    std::string format_;
    std::set<std::string> accepts_;
    bool takes_;
};

class DragDropTest : public uitest::UiTest {
public:
    DragDropTest() {
        g_log.clear();
        // The avatar is shown on the PopUpManager's top layer, so the root has to be set before
        // the first drag.
        PopUpManager::instance().setRoot(&stage);
        rack = stage.addChild(std::make_unique<Cell>("rack", "on_board", std::set<std::string>{"on_board"}));
        discard = stage.addChild(std::make_unique<Cell>("discard", "given", std::set<std::string>{"on_board"}));
        pile = stage.addChild(std::make_unique<Cell>("pile", "available", std::set<std::string>{}));
        refusing = stage.addChild(std::make_unique<Cell>("refusing", "x", std::set<std::string>{"on_board"}, false));
        discard->setPosition(200, 0);
        pile->setPosition(400, 0);
        refusing->setPosition(600, 0);
        rack->tile = rack->addChild(uitest::box(30, 30, 0xFF0000));
    }
    Cell *rack, *discard, *pile, *refusing;
};

}  // namespace

TEST_F(DragDropTest, ReleaseOverAnAcceptingTargetCallsSourceThenTargetThenCompletes) {
    // The press lies inside rack, which accepts its own format and so logs an enter at once. x 120
    // lies in the gap between rack (0 to 50) and discard (200 to 250), hence the exit before the
    // next enter.
    press(25, 25);
    ASSERT_TRUE(DragDropManager::instance().isDragging());
    move(120, 30);
    move(230, 30);
    // The avatar follows the finger, on the top layer.
    DisplayObject* avatar = DragDropManager::instance().avatar();
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->parent(), PopUpManager::instance().topLayer());
    // Finger at 230 less the offset of 5.
    EXPECT_FLOAT_EQ(avatar->stageBounds()->x, 225);
    release(230, 30);
    EXPECT_EQ(g_log, (std::vector<std::string>{"rack.enter", "rack.exit", "discard.enter", "rack.released(over target)",
                                               "discard.drop(taken)", "rack.complete(dropped)"}));
    EXPECT_EQ(discard->dropped, "rack.tile");
    EXPECT_FALSE(DragDropManager::instance().isDragging());
}

TEST_F(DragDropTest, TargetsAcceptByFormatAndANoTargetReleaseIsToldToTheSource) {
    struct Case {
        const char* what;
        float x;
        std::vector<std::string> tail;
    } cases[] = {
        {"a target that does not accept the format", 430,
         {"pile.enter", "rack.released(no target)", "rack.complete(not dropped)"}},
        {"over no target at all", 330, {"rack.released(no target)", "rack.complete(not dropped)"}},
        {"accepting, then refusing the drop", 630,
         {"refusing.enter", "rack.released(over target)", "refusing.drop(refused)", "rack.complete(not dropped)"}},
    };
    for (const auto& c : cases) {
        g_log.clear();
        // Each case needs the tile back in rack, as a press on a cell without one starts nothing.
        press(25, 25);
        move(c.x, 30);
        release(c.x, 30);
        std::vector<std::string> tail(g_log.begin() + 2, g_log.end());  // after rack.enter, rack.exit
        EXPECT_EQ(tail, c.tail) << c.what;
        EXPECT_NE(rack->tile, nullptr) << c.what;  // the tile came home
    }
}

TEST_F(DragDropTest, SourceCanVetoAndADragTapsNothingBeneath) {
    rack->veto = true;
    press(25, 25);
    EXPECT_FALSE(DragDropManager::instance().isDragging());
    EXPECT_NE(rack->tile, nullptr);
    // Ends the first touch, so that the next press is a new one with its own Began phase.
    release(25, 25);

    rack->veto = false;
    auto* button = stage.addChild(std::make_unique<Button>());
    button->setDefaultSkin(uitest::box(50, 50));
    button->setPosition(0, 100);
    int taps = 0;
    button->triggered.add([&] { ++taps; });
    press(25, 25);
    // A second finger cannot start another drag while this one runs.
    EXPECT_TRUE(DragDropManager::instance().isDragging());
    move(25, 125);
    // The finger comes up inside the button, which covers 0 to 50 across and 100 to 150 down, yet
    // the touch belongs to the drag and must not count as a tap.
    release(25, 125);
    EXPECT_EQ(taps, 0);
}
