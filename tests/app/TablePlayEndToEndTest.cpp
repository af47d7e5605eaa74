// The whole client against the local game server, the player's own seat
// played through the table screen's own touches and buttons: draws, takes
// from the left and give-backs, discards, sorting, openings of runs and of
// pairs, a lay-off with a wild swap, an undo, the refusals with their
// toasts, and a connection lost right after a take from the left. Whenever
// the server waits for the player, the client's table is compared with the
// server's record: the rack, every seat's whole discard pile, the middle
// pile's count, the melds and pairs and whose turn it is. Three hands are
// played to the game's result.
#include "ClientFixture.h"

#include <array>
#include <iomanip>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "lobby/EnteranceScreen.h"
#include "panels/OpponentIndicator.h"
#include "panels/ResultPopUp.h"
#include "rack/OkeyBoard.h"
#include "rack/OpenedSection.h"
#include "rack/Slot.h"
#include "shell/popups/ConfirmPopUp.h"
#include "support/ToastText.h"
#include "table/ActionButtons.h"

namespace okey::test {
namespace {

// Each colour c takes 26 ids, two copies k of the values 1 to 13. Red 5 is tid(2, 5) = 52 + 0 + 4
// = 56 and its second copy tid(2, 5, 1) = 52 + 13 + 4 = 69. The highest id is 103, so 104 and 105
// lie outside the formula and are written as plain numbers; v must be at least 1.
constexpr TileId tid(unsigned c, unsigned v, unsigned k = 0) { return c * 26 + k * 13 + (v - 1); }

// Twenty-one tiles that make no meld.
const std::vector<TileId> WEAK_HAND{tid(0, 1), tid(0, 3),  tid(0, 5),  tid(0, 7), tid(0, 9),  tid(0, 11), tid(0, 13),
                                    tid(1, 2), tid(1, 4),  tid(1, 6),  tid(1, 8), tid(1, 10), tid(1, 12), tid(2, 1),
                                    tid(2, 4), tid(2, 7),  tid(2, 10), tid(2, 13), tid(3, 2), tid(3, 6),  tid(3, 9)};
// 128 points in runs (black and red 10-13, blue 11-13); the left tile blue 10 joins the blue run.
const std::vector<TileId> OPENING_HAND{tid(0, 10), tid(0, 11), tid(0, 12), tid(0, 13), tid(2, 10), tid(2, 11),
                                       tid(2, 12), tid(2, 13), tid(1, 11), tid(1, 12), tid(1, 13), tid(3, 1),
                                       tid(3, 3),  tid(3, 5),  tid(3, 7),  tid(3, 9),  tid(0, 2),  tid(0, 4),
                                       tid(1, 2),  tid(1, 5),  tid(2, 1)};
// Red 5 takes the wild's place in red 4, wild, red 6; no tile of 10 to 13,
// which the opening before laid on the table.
const std::vector<TileId> LAYOFF_HAND{tid(0, 1), tid(0, 3), tid(0, 3, 1), tid(0, 5), tid(0, 7), tid(0, 7, 1), tid(0, 9),
                                      tid(1, 2), tid(1, 4), tid(1, 4, 1), tid(1, 6), tid(1, 6, 1), tid(1, 8), tid(2, 1),
                                      tid(2, 5), tid(2, 8), tid(2, 8, 1), tid(3, 2), tid(3, 2, 1), tid(3, 6), tid(3, 9)};
// Five pairs and eleven loose tiles.
const std::vector<TileId> PAIRS_HAND{tid(0, 1), tid(0, 1, 1), tid(1, 2), tid(1, 2, 1), tid(2, 4), tid(2, 4, 1), tid(3, 6),
                                     tid(3, 6, 1), tid(0, 9), tid(0, 9, 1), tid(0, 3), tid(0, 5), tid(0, 7), tid(0, 11),
                                     tid(0, 13), tid(1, 4), tid(1, 6), tid(1, 8), tid(1, 10), tid(1, 12), tid(2, 1)};

// Percent-encodes the JSON for the query string: '{' becomes %7B and '"' becomes %22. The bytes
// are taken as unsigned char because isalnum must not get a negative value, and a signed byte over
// 127 would print as eight hex digits. setw lasts for one output only, so it is set again for each
// byte.
std::string urlEncoded(const std::string& s) {
    std::ostringstream out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.') out << c;
        else out << '%' << std::uppercase << std::hex << std::setw(2) << std::setfill('0') << int(c);
    }
    return out.str();
}

using Rows = std::vector<std::vector<TileId>>;

// Makes two tables comparable whatever the order of their rows and tiles: {{9, 3}, {2, 1}} becomes
// {{1, 2}, {3, 9}}. A tile's place within its meld is therefore not checked.
Rows sortedRows(Rows rows) {
    for (auto& r : rows) std::sort(r.begin(), r.end());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Plays the seat through touches on the stage and, after a move, lets client and server come to
// rest before comparing them. The helpers build on each other: draw, takeLeft and giveBack end in
// settleAndCompare, which waits in quiet and then runs expectSameTable. An ASSERT in a helper ends
// that helper only, so the test goes on after it.
class TablePlayEndToEndTest : public ::testing::Test, public ClientFixture {
protected:
    TablePlayEndToEndTest() : ClientFixture(WindowShape{1280, 720, "16x9"}) {
        // A turn long enough for the test; bots that leave the player's
        // client a moment between their steps; three hands.
        serverArgs = {"--seed", "11", "--turn-ms", "900000", "--quick-bots", "--bot-step-ms", "60", "--rounds", "3", "--bot-reply-ms", "15000"};
    }
    void SetUp() override { setUpClient(); }
    void TearDown() override { tearDownClient(); }

    // Set against the server's "sent" count to tell whether the client has caught up. Without a
    // handler it is 0.
    std::uint64_t received() { return app->socketListener() ? app->socketListener()->eventsSinceConnect() : 0; }
    unsigned me() { return model().myInfo ? model().myInfo->slot : 0; }

    // The client has handled every event the server sent, and the server
    // has sent nothing more for a while (it waits for the player, or the
    // hand is over): the record the view is compared with.
    json quiet() {
        // Needs two records in a row that are the same, so it takes at least two rounds. After 200
        // rounds of 450 ms, 90 seconds of waiting, it reports a failure and still returns the last
        // record, so callers always get one to look at.
        json last;
        for (int i = 0; i < 200; ++i) {
            wait([] { return false; }, 450);  // flights land (0.75 s on the client's clock)
            json t = serverTable();
            // Equal counts alone also occur while a bot is between two steps; the unchanged record
            // is what shows that the table rests.
            if (t["sent"].is_number() && t["sent"].get<std::uint64_t>() == received() && t == last) return t;
            last = t;
        }
        ADD_FAILURE() << "the table never settled";
        return last;
    }

    // A player's discards lie to that player's right as seen around the table, so the player's own
    // pile is rightSlot and the pile of the seat before is leftSlot, the one takeLeft draws from.
    // The seat is turned into a screen position relative to me(), since the server numbers seats
    // without regard to who is looking.
    Slot* placeOf(unsigned seat) {
        GameScreen* s = table();
        const std::string& p = seatPosition(seat, me());
        if (p == "bottom") return s->rightSlot;
        if (p == "right") return s->rightTopSlot;
        if (p == "top") return s->leftTopSlot;
        return s->leftSlot;
    }
    // The order is kept, because the discard piles are compared tile by tile and not as sorted
    // sets.
    static std::vector<TileId> pileIds(const Slot* s) {
        std::vector<TileId> out;
        for (Block* b : s->blocks()) out.push_back(b->rawIndex);
        return out;
    }
    // Ids from 106 up are no tiles of the game and are left out. The result is sorted, so aligning
    // the rack or dropping a tile into another cell does not count as a difference.
    std::vector<TileId> rack() {
        std::vector<TileId> out;
        for (Slot* s : table()->okeyBoard->slots)
            if (Block* b = s->topBlock(); b && b->rawIndex < 106) out.push_back(b->rawIndex);
        return sorted(out);
    }
    // Walks rows and columns until the section has no slot at that place, so the grid's size is
    // not written here. Empty cells are skipped and a row without tiles is dropped, because the
    // server lists only melds that exist.
    Rows rowsOf(bool pairs) {
        Rows rows;
        OpenedSection* o = table()->openedGroup;
        for (int r = 0;; ++r) {
            if (!(pairs ? o->doubleSlot(r, 0) : o->serialSlot(r, 0))) break;
            std::vector<TileId> row;
            for (int c = 0;; ++c) {
                Slot* cell = pairs ? o->doubleSlot(r, c) : o->serialSlot(r, c);
                if (!cell) break;
                if (Block* b = cell->topBlock()) row.push_back(b->rawIndex);
            }
            if (!row.empty()) rows.push_back(row);
        }
        return sortedRows(rows);
    }

    // The client's table against the server's record.
    void expectSameTable(const json& t, const std::string& when) {
        SCOPED_TRACE(when);
        ASSERT_NE(table(), nullptr);
        // Outside play the hand is over and nothing is compared; the comparison is not counted
        // either.
        if (t["state"] != "playing") return;
        EXPECT_EQ(rack(), serverHand(t)) << "the rack";
        EXPECT_EQ(sorted(model().myHandIndexes), serverHand(t)) << "the model's hand";
        for (unsigned seat = 0; seat < 4; ++seat)
            EXPECT_EQ(pileIds(placeOf(seat)), t["discards"][seat].get<std::vector<TileId>>()) << "discards of seat " << seat;
        EXPECT_EQ(model().availableBlockNum, t["pile"].get<unsigned>());
        EXPECT_EQ(table()->availableBlockNumLabel->text(), std::to_string(t["pile"].get<unsigned>()));
        EXPECT_EQ(rowsOf(false), sortedRows(t["sets"].get<Rows>())) << "melds";
        EXPECT_EQ(rowsOf(true), sortedRows(t["doubles"].get<Rows>())) << "pairs";
        EXPECT_EQ(model().turnSlot, t["turn"].get<unsigned>()) << "whose turn";
        ++comparisons;
    }
    // The model against the record, between the bots' steps (flights may
    // still be on their way, so the places on the screen are left out).
    void expectSameModel(const json& t) {
        // Valid only when the record's "sent" equals received(), which the caller checks first;
        // otherwise the model may be a step ahead or behind.
        SCOPED_TRACE("between the bots' steps");
        EXPECT_EQ(sorted(model().myHandIndexes), serverHand(t)) << "the model's hand";
        EXPECT_EQ(model().availableBlockNum, t["pile"].get<unsigned>());
        EXPECT_EQ(table()->availableBlockNumLabel->text(), std::to_string(t["pile"].get<unsigned>()));
        EXPECT_EQ(sortedRows(model().midOpenedSetArray), sortedRows(t["sets"].get<Rows>())) << "melds";
        // The model holds pairs as two-part values, so they are turned into rows of two to be
        // sorted and compared like melds.
        Rows pairs;
        for (const auto& [a, b] : model().midOpenedDoubleArray) pairs.push_back({a, b});
        EXPECT_EQ(sortedRows(pairs), sortedRows(t["doubles"].get<Rows>())) << "pairs";
        EXPECT_EQ(model().turnSlot, t["turn"].get<unsigned>()) << "whose turn";
        ++eventChecks;
    }
    // Hands back the record it compared, so the caller can check further fields of the same moment
    // without asking the server again.
    json settleAndCompare(const std::string& when) {
        json t = quiet();
        expectSameTable(t, when);
        return t;
    }

    // Both the screen and the model must agree: the model may name the player's seat before the
    // table has activated the turn, and a touch would then come too early.
    bool myTurnNow() { return table() && table()->isTurnActive && model().isItMyTurn(); }
    // Reads the pop-up and no stored flag, so it turns false again once the pop-up is gone; the
    // wait for the next hand relies on that.
    bool handOver() {
        auto* p = dynamic_cast<ResultPopUp*>(plat::ui::PopUpManager::instance().getPopUpByName("ResultPopUp"));
        return p != nullptr;
    }

    // --- the player's hands on the stage ------------------------------------------
    static plat::Point centreOf(const plat::DisplayObject& o) {
        // An object without bounds gives (-1, -1), a point off the stage, so the touch misses
        // instead of landing on something else.
        auto b = o.stageBounds();
        return b ? plat::Point{b->x + b->width / 2, b->y + b->height / 2} : plat::Point{-1, -1};
    }
    // Deferred work runs after each phase, so what a touch has put off is done before the next
    // phase arrives.
    void touch(plat::TouchPhase phase, plat::Point at) {
        stage.processTouch(1, phase, at.x, at.y, clock.nowMs());
        runtime.runDeferred();
    }
    void drag(const plat::DisplayObject& from, const plat::DisplayObject& to) {
        // Both centres are measured before the first touch, as the tile may move with the finger.
        const auto a = centreOf(from), b = centreOf(to);
        touch(plat::TouchPhase::Began, a);
        // The stop half way gives the drag a movement before it reaches its target: from (100,
        // 600) to (500, 200) it passes (300, 400).
        touch(plat::TouchPhase::Moved, {(a.x + b.x) / 2, (a.y + b.y) / 2});
        touch(plat::TouchPhase::Moved, b);
        touch(plat::TouchPhase::Ended, b);
        wait([] { return false; }, 150);
    }
    void tapButton(const plat::DisplayRef<ExtButton>& button) {
        ASSERT_TRUE(button);
        wait([] { return false; }, 700);  // the bar's slides
        tapCentre(*button.get());
    }
    // Returns null when the tile is not on the rack, which the lay-off check uses to see that a
    // tile has left.
    Slot* cellOf(TileId id) {
        for (Slot* s : table()->okeyBoard->slots)
            if (s->topBlock() && s->topBlock()->rawIndex == id) return s;
        return nullptr;
    }
    // Searches from the last cell backwards and returns null on a full rack, so a caller must have
    // room before it dereferences the result.
    Slot* emptyCell() {
        auto& slots = table()->okeyBoard->slots;
        for (auto it = slots.rbegin(); it != slots.rend(); ++it)
            if (!(*it)->hasBlock()) return *it;
        return nullptr;
    }
    // A loose tile of the rack to throw: one the lay-off marks do not name.
    TileId throwable() {
        // The rack is sorted, so this is the lowest id that is unmarked and below 104, which keeps
        // 104 and 105 in the hand. If no tile qualifies the lowest one goes. The rack must not be
        // empty.
        const auto& marked = model().harvestArray;
        for (TileId id : rack())
            if (std::find(marked.begin(), marked.end(), id) == marked.end() && id < 104) return id;
        return rack().front();
    }

    // A move the rules refuse: its toast, and nothing sent (the server
    // answers every move it gets, so no event may come).
    void expectRefused(const std::function<void()>& act, const std::string& toastStart, bool serverWaits = true) {
        // The count and the rack are taken before the move and checked 600 ms after it, long
        // enough for an answer to show up. Pass serverWaits as false while the bots play, since
        // their events raise the count whatever the player does.
        const auto before = received();
        const auto hand = rack();
        act();
        // rfind from position 0 is a prefix test, so the toast may go on with details such as
        // points.
        EXPECT_EQ(shownToastText().rfind(toastStart, 0), 0u) << "toast: " << shownToastText();
        wait([] { return false; }, 600);
        if (serverWaits) EXPECT_EQ(received(), before) << "a refused move sends nothing";
        EXPECT_EQ(rack(), hand);
    }

    // The server's arrangement of the player's hand; a tile it could not
    // give (on the table already) comes as its twin.
    void arrange(const json& spec) {
        const json r = rest("POST", "test/arrange?spec=" + urlEncoded(spec.dump()));
        ASSERT_TRUE(r.is_object() && r["arranged"] == true) << spec.dump() << " -> " << r.dump();
        EXPECT_EQ(r["count"], 106) << "every tile once";
        // Exchanges belong to one arrangement, so the old ones go first. JSON keys are text, hence
        // stoul: {"30": 43} means that blue 5, id 30, came as its second copy, id 43.
        twins.clear();
        if (r["replaced"].is_object())
            for (auto& [from, to] : r["replaced"].items()) twins[TileId(std::stoul(from))] = to.get<TileId>();
    }
    // Use this for a tile named in an arrangement whenever it is looked up afterwards; a tile that
    // was not exchanged comes back unchanged.
    TileId as(TileId id) const {
        auto it = twins.find(id);
        return it == twins.end() ? id : it->second;
    }
    std::map<TileId, TileId> twins;

    void draw() {
        ASSERT_NE(emptyCell(), nullptr);
        drag(*table()->availableSlot, *emptyCell());
        settleAndCompare("after a draw");
    }
    // The server must note the tile in "leftTaken"; until it is laid down or given back, a discard
    // is refused.
    void takeLeft() {
        ASSERT_TRUE(table()->leftSlot->topBlock());
        drag(*table()->leftSlot, *emptyCell());
        const json t = settleAndCompare("after a take from the left");
        EXPECT_FALSE(t["leftTaken"].is_null());
    }
    // Dropping the tile on the left pile again undoes the take, so the turn is back before its
    // draw and a tile must still be drawn or taken.
    void giveBack(TileId id) {
        ASSERT_NE(cellOf(id), nullptr);
        drag(*cellOf(id), *table()->leftSlot);
        const json t = settleAndCompare("after a give-back");
        EXPECT_TRUE(t["leftTaken"].is_null());
    }
    void discard(TileId id) {
        ASSERT_NE(cellOf(id), nullptr) << id;
        const unsigned before = model().myHandIndexes.size();
        drag(*cellOf(id), *table()->rightSlot);
        // There is no settling here: the bots start as soon as the turn has passed, so the next
        // comparison waits for the loop. The discard may also end the hand, and then the result
        // pop-up counts in place of the change of turn.
        ASSERT_TRUE(wait([&] { return !model().isItMyTurn() || handOver(); }, 5000)) << "the discard ends the turn";
        EXPECT_EQ(model().myHandIndexes.size(), before - 1);
    }
    // To be called only with a tile taken from the left in hand, because it ends by checking that
    // leftDrawn has survived the recovery.
    void dropAndRecover() {
        const json dropped = rest("POST", "test/dropConnection");
        ASSERT_EQ(dropped["dropped"], true);
        auto retry = [] {
            return dynamic_cast<ConfirmPopUp*>(plat::ui::PopUpManager::instance().getPopUpByName("retryConnection"));
        };
        ASSERT_TRUE(wait([&] { return retry() != nullptr; }));
        // The client also tries again by itself behind the dialog; the tap
        // is the player's way when the dialog is still up.
        if (ConfirmPopUp* dialog = retry()) tapCentre(*dialog->yesButton);
        ASSERT_TRUE(wait([&] { return retry() == nullptr && connected(); }));
        ASSERT_TRUE(wait([&] { return serverTable()["paused"] == false; }, 8000));
        settleAndCompare("after the recovery");
        ASSERT_TRUE(myTurnNow()) << "the turn goes on";
        EXPECT_TRUE(model().leftDrawn);
    }

    // These two counts are checked at the end, so that a run which compared next to nothing cannot
    // pass.
    int comparisons = 0;
    int eventChecks = 0;
    std::set<std::string> done;
};

TEST_F(TablePlayEndToEndTest, ThePlayersOwnMovesThroughThreeHandsAgreeWithTheServer) {
    ASSERT_NO_FATAL_FAILURE(start());
    auto* entrance = dynamic_cast<EnteranceScreen*>(main().activeScreen());
    ASSERT_NE(entrance, nullptr);
    tapCentre(*entrance->guestButton());
    ASSERT_TRUE(wait([&] { return lobby() && connected() && app->socketListener(); }));
    ASSERT_TRUE(wait([&] { return lobby()->screenNavigator() && lobby()->screenNavigator()->activeScreen(); }));
    wait([] { return false; }, 600);
    ASSERT_NO_FATAL_FAILURE(quickPlay());
    ASSERT_TRUE(wait([&] { return table() != nullptr; }));
    EXPECT_TRUE(device.keepRunning) << "the table keeps the application running";

    bool refusedOutOfTurn = false;
    // A turn goes through the same stages: wait for it while checking the model, compare at rest,
    // play the situation meant for this hand and turn, or a plain draw and discard when there is
    // none. A situation adds its name to done at its end, and the test closes by counting them.
    for (int hand = 1; hand <= 3; ++hand) {
        SCOPED_TRACE("hand " + std::to_string(hand));
        ASSERT_TRUE(wait([&] { return table() && model().gameStarted && !handOver(); }, 30000)) << "the deal";
        for (int turn = 1;; ++turn) {
            SCOPED_TRACE("turn " + std::to_string(turn));
            // The bots play; once, the player tries the middle pile out of
            // turn. Whenever the client has handled exactly the events the
            // server had sent when it gave its record, the model agrees with it.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!(myTurnNow() || handOver())) {
                // The limit is 60 seconds of real time for each turn, so a stalled game fails here
                // and does not hang the loop.
                ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the player's turn never came";
                if (!refusedOutOfTurn && table() && model().gameStarted && !model().isItMyTurn() &&
                    table()->availableSlot->isOnStage()) {
                    expectRefused([&] { drag(*table()->availableSlot, *emptyCell()); }, "Sıra sizde değil!", false);
                    refusedOutOfTurn = true;
                }
                const json rec = serverTable();
                if (table() && rec["state"] == "playing" && rec["sent"].is_number() &&
                    rec["sent"].get<std::uint64_t>() == received())
                    expectSameModel(rec);
            }
            // The pop-up or the state may have changed while the table settled, so both are looked
            // at again before a move is made.
            json t = settleAndCompare("the turn starts");
            if (handOver() || t["state"] != "playing") break;
            // Whoever starts the hand holds 22 tiles and discards without drawing. The arranged
            // hands have 21 and are followed by a draw, so a starter's turn does not suit them.
            const bool starter = model().myHandIndexes.size() == 22;

            if (hand == 1 && turn == 1 && !starter) {
                arrange({{"hand", WEAK_HAND}});
                settleAndCompare("arranged");
                draw();
                expectRefused([&] { tapButton(table()->gameButtonGroup->serialOpenButton); }, "Elinizin değeri");
                tapButton(table()->gameButtonGroup->doubleAlignButton);
                settleAndCompare("sorted by pairs");
                tapButton(table()->gameButtonGroup->serialAlignButton);
                settleAndCompare("sorted by runs");
                discard(throwable());
                done.insert("draw, refusals, sorting");
            } else if (hand == 1 && turn == 2) {
                // The black 6-7-8 on the table gives the refused lay-off further down a place to
                // drop on. Black and red 10-13 count 46 each and blue 11-13 counts 36, which is
                // 128; blue 10 from the left makes it 138.
                arrange({{"hand", OPENING_HAND}, {"leftTop", tid(1, 10)}, {"melds", json::array({json::array({tid(0, 6, 1), tid(0, 7, 1), tid(0, 8, 1)})})}});
                settleAndCompare("arranged");
                takeLeft();
                giveBack(as(tid(1, 10)));
                // Taken a second time, which shows that a give-back leaves the tile free to take.
                takeLeft();
                // Both refusals come before the opening, while the left tile is in hand and
                // nothing has been laid down; after the opening neither rule would apply.
                expectRefused([&] { drag(*cellOf(as(tid(3, 1))), *table()->rightSlot); }, "Soldan aldığınız taşı açmanız gerekiyor");
                expectRefused([&] { drag(*cellOf(as(tid(3, 3))), *table()->openedGroup->serialSlot(0, 0)); },
                              "Taş işlemeden önce ortaya açmalısınız");
                tapButton(table()->gameButtonGroup->serialAlignButton);
                settleAndCompare("sorted by runs");
                tapButton(table()->gameButtonGroup->serialOpenButton);
                t = settleAndCompare("after opening runs with the left tile");
                EXPECT_TRUE(t["opened"][me()] == "set");
                EXPECT_TRUE(model().leftDrawnOpened);
                discard(throwable());
                done.insert("left take, give-back, opening with it");
            } else if (hand == 2 && turn == 1 && !starter) {
                // "opened" marks the player as having laid down already, as a lay-off is refused
                // before that. The meld is ids 68, 104, 70, and red 5, id 56, replaces 104.
                arrange({{"hand", LAYOFF_HAND}, {"opened", "set"}, {"melds", json::array({json::array({tid(2, 4, 1), TileId(104), tid(2, 6, 1)})})}});
                settleAndCompare("arranged");
                draw();
                tapButton(table()->gameButtonGroup->harvestActionButton);
                t = settleAndCompare("after the lay-off");
                EXPECT_NE(cellOf(as(104)), nullptr) << "the wild came back to the rack";
                EXPECT_EQ(cellOf(as(tid(2, 5))), nullptr);
                snapshot("table-play-after-layoff.png");
                discard(throwable());
                done.insert("lay-off with a wild swap");
            } else if (hand == 3 && !done.count("pairs and an undo") && !starter) {
                // Asks for the situation and not for a turn number: if the player starts hand 3,
                // turn 1 is a plain discard and the pairs come on turn 2.
                arrange({{"hand", PAIRS_HAND}});
                settleAndCompare("arranged");
                draw();
                tapButton(table()->gameButtonGroup->doubleAlignButton);
                settleAndCompare("sorted by pairs");
                tapButton(table()->gameButtonGroup->doubleOpenButton);
                t = settleAndCompare("after opening pairs");
                EXPECT_TRUE(t["opened"][me()] == "double");
                tapButton(table()->gameButtonGroup->backActionButton);
                t = settleAndCompare("after the undo");
                // The field is "set" after runs, "double" after pairs and null before an opening,
                // so null shows that the server took the opening back too.
                EXPECT_TRUE(t["opened"][me()].is_null());
                discard(throwable());
                done.insert("pairs and an undo");
            } else if (hand == 2 && turn == 2) {
                takeLeft();
                // t is still the record from the start of the turn, so the last discard of the
                // seat before is the tile just taken. With me() at 1 that seat is (1 + 3) % 4 = 0.
                const TileId taken = t["discards"][(me() + 3) % 4].back().get<TileId>();
                dropAndRecover();
                giveBack(taken);
                // The give-back has returned the turn's tile, so one from the middle is needed
                // before the discard.
                draw();
                discard(throwable());
                done.insert("lost after a left take, given back");
            } else if (hand == 2 && turn == 3) {
                arrange({{"hand", OPENING_HAND}, {"leftTop", tid(1, 10)}});
                settleAndCompare("arranged");
                takeLeft();
                dropAndRecover();
                // The sorting and the opening work on the rack as the recovery rebuilt it, with
                // the left tile among its tiles.
                tapButton(table()->gameButtonGroup->serialAlignButton);
                settleAndCompare("sorted by runs");
                tapButton(table()->gameButtonGroup->serialOpenButton);
                t = settleAndCompare("after opening runs with the left tile, after the recovery");
                EXPECT_TRUE(t["opened"][me()] == "set");
                discard(throwable());
                done.insert("lost after a left take, laid down");
            } else {
                if (!starter) draw();
                // A draw can bring the end of the hand, and then there is no turn left to discard
                // in.
                if (handOver()) break;
                discard(throwable());
            }
        }
        ASSERT_TRUE(wait([&] { return handOver(); }, 30000)) << "the hand's result";
        const json end = serverTable();
        // One result for each hand played, so a hand counted twice or missed shows here.
        EXPECT_EQ(end["results"], hand);
        if (hand < 3) {
            EXPECT_EQ(end["state"], "between");
            // Server and client are both waited for: the server may already be playing while the
            // old result is still on the screen.
            ASSERT_TRUE(wait([&] { return serverTable()["state"] == "playing" && table() && model().gameStarted && !handOver(); },
                             40000))
                << "the next hand";
        } else {
            EXPECT_EQ(end["state"], "done") << "the game's result";
        }
    }
    EXPECT_TRUE(refusedOutOfTurn);
    // A situation skipped because the player started that hand would be missing here, so the test
    // cannot pass without having played it.
    EXPECT_EQ(done.size(), 6u) << "every situation was played";
    for (const auto& d : done) std::cout << "played: " << d << "\n";
    EXPECT_GT(comparisons, 30);
    EXPECT_GT(eventChecks, 30);
    std::cout << "compared at rest: " << comparisons << ", between the bots' steps: " << eventChecks << "\n";
    EXPECT_EQ(serverTable()["bots"]["refused"], 0);
}

}  // namespace
}  // namespace okey::test
