// The table's local rules as tables of cases: the seat mapping, the pile
// checks, the opening checks with their texts, the cell layout of an
// arrangement, the move payloads and the reading of a full state.
#include <gtest/gtest.h>

#include "game/FullState.h"
#include "game/TableRules.h"
#include "shell/LanguageSelector.h"
#include "table/SeatTable.h"

namespace okey::test {
namespace {

using nlohmann::json;
using namespace TableRules;

// Feeds plain values to the table's rule functions and compares the answers, with no screen or
// server involved. The refusal functions return an empty optional when a move is allowed and the
// text for the player when it is not, so the tables list both outcomes side by side. The later
// tests cover where melds go on the rack, the exact JSON of the moves, and how parseFullState()
// drops a bad field while keeping the others.
class TableRulesTest : public ::testing::Test {
protected:
    // The expected refusals are compared letter by letter in Turkish, so the language has to be
    // fixed before any rule runs.
    TableRulesTest() { LanguageSelector::selectLanguage("tr"); }
};

TEST_F(TableRulesTest, SeatMapping) {
    struct Case {
        unsigned me, seat;
        const char* position;
        unsigned colour;
    };
    // The rows follow (seat - me) modulo 4: 0 is bottom, 1 right, 2 top, 3 left. For me 2 and seat
    // 0 that is -2, hence 2 and "top". The colours go 0, 2, 1, 3 in the same order, so they do not
    // simply equal the distance.
    const Case cases[] = {
        {2, 2, "bottom", 0}, {2, 3, "right", 2}, {2, 0, "top", 1}, {2, 1, "left", 3},
        {0, 1, "right", 2},  {0, 2, "top", 1},   {0, 3, "left", 3}, {3, 0, "right", 2},
        {3, 1, "top", 1},    {3, 2, "left", 3},  {1, 0, "left", 3}, {1, 1, "bottom", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(seatPosition(c.seat, c.me), c.position) << "me " << c.me << " seat " << c.seat;
        EXPECT_EQ(seatColourIndex(c.seat, c.me), c.colour) << "me " << c.me << " seat " << c.seat;
    }
}

TEST_F(TableRulesTest, PileChecks) {
    struct Case {
        TurnState t;
        std::optional<std::string> draw, discard;
        bool takeLeft;
    };
    TurnState fresh{true, false, false, false, false, false, false, 21};
    // The variants are copies of earlier ones, so a change here also reaches starter, left,
    // leftOpened and given.
    TurnState drawn = fresh;
    drawn.blockDrawn = true;
    TurnState starter = fresh;
    starter.blockDrawn = true;
    starter.handSize = 22;
    TurnState firstCleared = fresh;  // a full state cleared blockDrawn on a 22-tile hand
    // The 22 tiles alone make refuseDraw() answer as in a first turn, while refuseDiscard() still
    // asks for a draw because blockDrawn is false.
    firstCleared.handSize = 22;
    TurnState first = fresh;
    // The first turn needs no draw before a discard, and a draw is refused.
    first.firstTurn = true;
    TurnState left = drawn;
    left.leftDrawn = true;
    TurnState leftOpened = left;
    // Once the tile taken from the left is laid down, the discard is free again; the draw stays
    // refused.
    leftOpened.leftDrawnOpened = true;
    TurnState given = drawn;
    given.blockGiven = true;
    const Case cases[] = {
        {fresh, std::nullopt, "Önce taş çekmeniz gerekiyor", true},
        {drawn, "Daha önce taş çektiniz!", std::nullopt, false},
        {starter, "Daha önce taş çektiniz!", std::nullopt, false},
        {firstCleared, "İlk el sizde olduğu için önce taş açmalasınız.", "Önce taş çekmeniz gerekiyor", true},
        {first, "İlk el sizde olduğu için önce taş açmalasınız.", std::nullopt, true},
        {left, "Zaten soldan çektiniz!", "Soldan aldığınız taşı açmanız gerekiyor", false},
        {leftOpened, "Zaten soldan çektiniz!", std::nullopt, false},
        {given, "Daha önce taş çektiniz!", "Sıra sizde değil!", false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(refuseDraw(cases[i].t), cases[i].draw) << "case " << i;
        EXPECT_EQ(refuseDiscard(cases[i].t), cases[i].discard) << "case " << i;
        EXPECT_EQ(mayTakeLeft(cases[i].t), cases[i].takeLeft) << "case " << i;
    }
    EXPECT_TRUE(startsWithTileDrawn(22));
    EXPECT_FALSE(startsWithTileDrawn(21));
}

TEST_F(TableRulesTest, GiveBackOnlyTheTakenTileDuringTheTurn) {
    EXPECT_TRUE(acceptsGiveBack(40, 40, true, true));
    EXPECT_FALSE(acceptsGiveBack(41, 40, true, true));   // another tile
    EXPECT_FALSE(acceptsGiveBack(40, 40, false, true));  // not the player's turn
    EXPECT_FALSE(acceptsGiveBack(40, 40, true, false));  // already given back
    // 0 is a valid tile id, so "nothing taken" has to be -1 and must not match it.
    EXPECT_FALSE(acceptsGiveBack(0, -1, true, true));    // nothing taken
}

TEST_F(TableRulesTest, OpeningsNeedTheTurnADrawAndNoDiscard) {
    TurnState t{true, false, true, false, false, false, false, 22};
    EXPECT_EQ(refuseTableMove(t), std::nullopt);
    // One condition is broken at a time and restored before the next, so each text can be traced
    // to a single field.
    t.myTurn = false;
    EXPECT_EQ(refuseTableMove(t), "Sıra sizde değil!");
    t.myTurn = true;
    t.blockGiven = true;
    EXPECT_EQ(refuseTableMove(t), "Sıra sizde değil!");
    t.blockGiven = false;
    t.blockDrawn = false;
    EXPECT_EQ(refuseTableMove(t), "Önce taş çekmeniz gerekiyor");
    // blockDrawn is still false here: the first turn alone lifts the need to draw.
    t.firstTurn = true;
    EXPECT_EQ(refuseTableMove(t), std::nullopt);
}

TEST_F(TableRulesTest, SerialOpeningChecks) {
    struct Case {
        SerialOpening o;
        std::optional<std::string> refusal;
    };
    const std::string leftText = "Soldan çektiğiniz taş ile el açabilmek için 101'i geçmelisiniz";
    // The first three numbers are the value of the melds, the threshold and the tiles they use.
    // The last is the value of the meld with the left take, which is subtracted in a tournament:
    // 130 - 29 = 101 passes, 130 - 30 = 100 does not.
    const Case cases[] = {
        {{101, 101, 12}, std::nullopt},
        {{82, 101, 9}, "Elinizin değeri 82. Açmak için en az 101 olmalı."},
        {{0, 101, 0}, "Elinizin değeri 0. Açmak için en az 101 olmalı."},
        {{60, 120, 21}, std::nullopt},  // the melds hold 21 tiles: the hand finishes
        {{30, 101, 3, true}, std::nullopt},
        {{110, 101, 12}, "Elinizin değeri 110. Açmak için en az 120 olmalı."},
        // Tournament: the meld holding the left take must leave 101 without it.
        {{130, 101, 12, false, true, true, 29}, std::nullopt},  // 101 left: enough
        {{130, 101, 12, false, true, true, 30}, leftText},      // 100 left
        {{130, 101, 12, false, true, true, 33}, leftText},
        {{130, 101, 12, false, false, true, 33}, std::nullopt},  // not a tournament
        {{130, 101, 12, true, true, true, 33}, std::nullopt},    // opened before
        {{130, 101, 12, false, true, false, 33}, std::nullopt},  // no left take
        {{130, 101, 12, false, true, true, std::nullopt}, std::nullopt},  // in no meld
    };
    // Row 5 is written with threshold 101, which 110 would pass, but its text names 120. It
    // therefore runs here with 120, and the loop skips it by index; a row inserted above it means
    // changing both 5s.
    auto withThreshold = cases[5].o;
    withThreshold.threshold = 120;
    EXPECT_EQ(refuseOpenSerial(withThreshold), cases[5].refusal);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        if (i == 5) continue;
        EXPECT_EQ(refuseOpenSerial(cases[i].o), cases[i].refusal) << "case " << i;
    }
}

TEST_F(TableRulesTest, DoubleOpeningChecks) {
    EXPECT_EQ(refuseOpenDouble({5, 5, false}), std::nullopt);
    EXPECT_EQ(refuseOpenDouble({3, 5, false}), "Elinizde 3 çift var. Açmak için en az 5 çift olmalı.");
    EXPECT_EQ(refuseOpenDouble({6, 7, false}), "Elinizde 6 çift var. Açmak için en az 7 çift olmalı.");
    // A player who has opened before may add a single pair, whatever the threshold.
    EXPECT_EQ(refuseOpenDouble({1, 5, true}), std::nullopt);
}

TEST_F(TableRulesTest, CellLayout) {
    struct Case {
        std::vector<std::size_t> lengths;
        unsigned slots;
        std::vector<int> starts;
        int next;
    };
    // Half the slots form a row, one cell is left free between melds, and no meld crosses a row
    // end. In the third case the pairs start at 0, 3, 6, 9 and 12; the next would take 15 and 16,
    // so it moves to 16. In the second, the fourth meld ends exactly at 15 and the gap still
    // counts, so the fifth starts at 17. next is the cell right after the last meld, without a
    // gap.
    const Case cases[] = {
        {{3, 3, 3, 3, 3}, 32, {0, 4, 8, 12, 16}, 19},
        {{3, 4, 3, 3, 3}, 32, {0, 4, 9, 13, 17}, 20},
        {{2, 2, 2, 2, 2, 2}, 32, {0, 3, 6, 9, 12, 16}, 18},
        {{13, 3}, 32, {0, 16}, 19},      // three cells left in the row: too few with the gap
        {{3, 13}, 32, {0, 16}, 29},      // as long as the cells left: the gap would split it
        {{3, 3}, 36, {0, 4}, 7},
        {{}, 32, {}, 0},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto plan = planCells(cases[i].lengths, cases[i].slots);
        // Fatal, because the loop below indexes starts and lengths by the plan's own size.
        ASSERT_EQ(plan.cells.size(), cases[i].starts.size()) << "case " << i;
        for (std::size_t m = 0; m < plan.cells.size(); ++m) {
            EXPECT_EQ(plan.cells[m].front(), cases[i].starts[m]) << "case " << i << " meld " << m;
            EXPECT_EQ(plan.cells[m].size(), cases[i].lengths[m]);
        }
        EXPECT_EQ(plan.next, cases[i].next) << "case " << i;
    }
}

TEST_F(TableRulesTest, MovePayloadsKeepTheServersFieldOrder) {
    // Value, colour and id all differ, and only one of the two okey flags is set, so swapped
    // fields would show in the text.
    Tile t{8, 2, 59, false, true, false};
    // Comparing the dumped text pins the key order. A plain nlohmann::json sorts its keys and
    // would put givenBlock before moveType.
    EXPECT_EQ(giveMove(t).dump(),
              R"({"moveType":1,"givenBlock":{"colorIndex":2,"value":8,"isFakeOkey":true,"isOkey":false,"rawIndex":59}})");
    EXPECT_EQ(drawMove().dump(), R"({"moveType":2,"takenBlock":"random"})");
    EXPECT_EQ(takeMove(t).dump(),
              R"({"moveType":2,"takenBlock":{"colorIndex":2,"value":8,"isFakeOkey":true,"isOkey":false,"rawIndex":59}})");
    EXPECT_EQ(openMove(OPEN_SET, {{0, 1, 2}}).dump(), R"({"moveType":3,"openType":"set","openedHand":[[0,1,2]]})");
    // The kind is sent as its number, 2 for RunExtension, and the empty fifth member does not
    // appear in the payload.
    EXPECT_EQ(harvestMove({{7, 0, 1, HarvestKind::RunExtension, {}}}).dump(),
              R"({"moveType":4,"harvestArray":[{"rawIndex":7,"row":0,"column":1,"type":2}]})");
    EXPECT_EQ(giveBackMove().dump(), R"({"moveType":5})");
    EXPECT_EQ(thresholdText(101, 5), "Min Seri:101 Çift:5");
}

TEST_F(TableRulesTest, FullStateLeavesOutWhatIsMalformed) {
    auto good = json::parse(R"({"hand":[0,1,2],"selection":{"indicator":{"value":5,"colorIndex":2},
        "okey":{"value":6,"colorIndex":2}},"openingThreshold":120,"openingDoubleThreshold":6,
        "discardedSlots":[[3],[],[4,5],[105]],"openedSet":[[10,11,12]],"openedDouble":[[20,46]],
        "turnSlot":3,"unified":true,"turnTime":12.5,"redoCount":1,"leftDrawn":true,"customData":"double_align"})");
    auto s = parseFullState(good);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->errors.empty());
    EXPECT_EQ(s->hand, (std::vector<TileId>{0, 1, 2}));
    EXPECT_EQ(s->openingThreshold, 120u);
    ASSERT_TRUE(s->discardedSlots);
    EXPECT_EQ((*s->discardedSlots)[3], (std::vector<TileId>{105}));
    EXPECT_EQ(s->turnSlot, 3u);
    // firstTurn and blockDrawn are not in the JSON above; a missing field is no error and does not
    // read as true.
    EXPECT_FALSE(s->firstTurn);
    EXPECT_EQ(s->leftDrawn, true);
    EXPECT_FALSE(s->blockDrawn);

    struct Case {
        const char* field;
        json value;
    };
    // Each row spoils one field: an id past 105, which the good state accepts, a tile held twice,
    // a list of other than four discard places, a pair of three tiles, a seat outside 0 to 3, a
    // negative time, or a wrong type.
    const Case bad[] = {
        {"hand", {0, 1, 106}},
        {"hand", {0, 0}},
        {"hand", "all"},
        {"discardedSlots", {{1}, {2}, {3}}},
        {"discardedSlots", {{1}, {2}, {3}, {4}, {5}}},
        {"discardedSlots", {{1}, {2}, {999}, {4}}},
        {"openedSet", {{1, 2, 3}, {-4}}},
        {"openedDouble", {{1, 2, 3}}},
        {"turnSlot", 4},
        {"turnSlot", -1},
        {"turnSlot", "3"},
        {"turnTime", -2},
        {"leftDrawn", 1},
    };
    for (const auto& c : bad) {
        // A fresh copy of the good state for each row, so that errors come from the one replaced
        // field.
        json v = good;
        v[c.field] = c.value;
        auto r = parseFullState(v);
        // A bad field does not reject the whole state: the result is still there, with the error
        // recorded and that field empty.
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->errors.empty()) << c.field << " " << c.value.dump();
        const std::string f = c.field;
        if (f == "hand") EXPECT_FALSE(r->hand);
        if (f == "discardedSlots") EXPECT_FALSE(r->discardedSlots);
        if (f == "openedSet") EXPECT_FALSE(r->openedSet);
        if (f == "openedDouble") EXPECT_FALSE(r->openedDouble);
        if (f == "turnSlot") EXPECT_FALSE(r->turnSlot);
        if (f == "turnTime") EXPECT_FALSE(r->turnTime);
        if (f == "leftDrawn") EXPECT_FALSE(r->leftDrawn);
        EXPECT_TRUE(r->openedSet || f == "openedSet");  // the rest still applies
    }
    json noSelection = good;
    noSelection.erase("selection");
    // The hand is dropped when the selection is missing, though the state itself is still
    // returned.
    EXPECT_FALSE(parseFullState(noSelection)->hand);
    // Only input that is no object at all yields no state.
    EXPECT_FALSE(parseFullState(json::array()));
}

}  // namespace
}  // namespace okey::test
