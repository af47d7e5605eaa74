/*
 * Checks how tiles standing on a rack are scored where they lie, without rearranging them. One
 * table reads single stretches as a run or a group and expects the score and the face each wild
 * takes. The scan tests then place tiles in a rack of two rows and check which stretches count as
 * melds, which as pairs, and how the total changes once the player has opened.
 */
#include <gtest/gtest.h>

#include "TestTiles.h"
#include "rules/BoardScorer.h"

namespace okey {
namespace {

using namespace okey::testing;

// The faces list the position of each wild in the tiles, then the value and colour it stands for.
struct MeldCase {
    const char* name;
    std::vector<TileId> tiles;
    std::optional<unsigned> score;  // nothing: not a meld
    std::vector<WildFace> faces;
};

class ScoreMeld : public ::testing::TestWithParam<MeldCase> {};

TEST_P(ScoreMeld, ReadsRunsAndGroups) {
    const MeldCase& c = GetParam();
    const auto meld = BoardScorer::scoreMeld(tilesOf(c.tiles));
    // Both sides must agree on whether there is a meld before either score is read, since reading
    // a missing one is undefined.
    ASSERT_EQ(meld.has_value(), c.score.has_value());
    if (!meld) return;
    EXPECT_EQ(meld->score, *c.score);
    EXPECT_EQ(meld->wildFaces, c.faces);
}

// A wild counts as the value it stands for, so 5, wild, 7 gives 5 + 6 + 7 = 18. When a run and a
// group both fit, the higher score wins: black 5 and two wilds make 18 as a run against 15 as a
// group, but with the wilds in front the run is 3 + 4 + 5 = 12 and the group wins. The descending
// 7, 6, 5 is not considered there.
INSTANTIATE_TEST_SUITE_P(
    Rows, ScoreMeld,
    ::testing::Values(
        MeldCase{"WildInsideARun", {B(5), W1, B(7)}, 18, {{1, 6, BLUE_INDEX}}},
        MeldCase{"WildBeforeARun", {W1, R(5), R(6)}, 15, {{0, 4, RED_INDEX}}},
        MeldCase{"DescendingRun", {Y(7), Y(6), W1}, 18, {{2, 5, YELLOW_INDEX}}},
        MeldCase{"WildStandsForEleven", {W1, K(12), K(13)}, 36, {{0, 11, BLACK_INDEX}}},
        MeldCase{"NoFourteen", {K(12), K(13), W1}, std::nullopt, {}},
        MeldCase{"NoZero", {W1, K(1), K(2)}, std::nullopt, {}},
        MeldCase{"GroupWildTakesHighestFreeColour", {R(5), B(5), W1}, 15, {{2, 5, YELLOW_INDEX}}},
        MeldCase{"TwoRedsAreNoGroup", {R(5), R(5, 1), B(5)}, std::nullopt, {}},
        // Run and group both hold; the faces are those of the reading that counts.
        MeldCase{"RunBeatsGroup", {K(5), W1, W2}, 18, {{1, 6, BLACK_INDEX}, {2, 7, BLACK_INDEX}}},
        MeldCase{"GroupBeatsRun", {W1, W2, K(5)}, 15, {{0, 5, YELLOW_INDEX}, {1, 5, RED_INDEX}}},
        MeldCase{"FiveAreNeverAGroup", {K(9), R(9), B(9), Y(9), K(9, 1)}, std::nullopt, {}},
        MeldCase{"NoWrap", {K(12), K(13), K(1)}, std::nullopt, {}},
        MeldCase{"OnlyWildsIsNoMeld", {W1, W2, W1}, std::nullopt, {}}),
    [](const auto& info) { return std::string(info.param.name); });

constexpr std::size_t CELLS = 16;  // two rows of 8

// Builds a rack from pairs of cell and tile id. Cells not named stay empty and so separate
// stretches; each cell must be below 16.
std::vector<std::optional<Tile>> rack(const std::vector<std::pair<std::size_t, TileId>>& placed) {
    std::vector<std::optional<Tile>> cells(CELLS);
    for (auto [cell, id] : placed) cells[cell] = tilesOf({id})[0];
    return cells;
}

TEST(BoardScan, MeldsPairsAndFacesInRackOrder) {
    const auto cells = rack({{0, B(5)}, {1, W1}, {2, B(7)},
                             {4, R(8)}, {5, R(8, 1)},
                             {8, R(5)}, {9, B(5)}, {10, Y(5)}, {11, K(5)},
                             {13, R(8)}, {14, R(8, 1)}, {15, R(9)}});
    const BoardScan scan = BoardScorer::scan(cells, false);
    // The run counts 5 + 6 + 7 = 18 and the group of four 5s counts 20. The pair of 8s adds
    // nothing.
    EXPECT_EQ(scan.score, 18u + 20u);
    EXPECT_EQ(scan.melds, (std::vector<std::vector<std::size_t>>{{0, 1, 2}, {8, 9, 10, 11}}));
    EXPECT_EQ(scan.meldIds, (MeldList{{B(5), W1, B(7)}, {R(5), B(5), Y(5), K(5)}}));
    // Two equal tiles beside a third are no pair.
    EXPECT_EQ(scan.pairs, (std::vector<std::array<std::size_t, 2>>{{4, 5}}));
    EXPECT_EQ(scan.wildFaces, (std::vector<WildFace>{{1, 6, BLUE_INDEX}}));
}

TEST(BoardScan, StretchStopsAtTheEndOfTheUpperRow) {
    // Cells 7 and 8 follow each other by index but lie in different rows, so black 1, 2 and 3, 4
    // stay two stretches of two.
    const auto cells = rack({{6, K(1)}, {7, K(2)}, {8, K(3)}, {9, K(4)}});
    const BoardScan scan = BoardScorer::scan(cells, false);
    EXPECT_EQ(scan.score, 0u);
    EXPECT_TRUE(scan.melds.empty());

    const auto longer = rack({{5, K(1)}, {6, K(2)}, {7, K(3)}, {8, K(4)}, {9, K(5)}, {10, K(6)}});
    const BoardScan split = BoardScorer::scan(longer, false);
    EXPECT_EQ(split.melds, (std::vector<std::vector<std::size_t>>{{5, 6, 7}, {8, 9, 10}}));
    EXPECT_EQ(split.score, 6u + 15u);
}

TEST(BoardScan, OpenedScoreIsEveryNumberedTile) {
    const auto cells = rack({{0, K(10)}, {3, R(3)}, {12, W1}});
    // Once opened, position no longer matters: 10 + 3 = 13, and the wild adds nothing. Before
    // opening only melds count, so the same rack scores 0.
    EXPECT_EQ(BoardScorer::scan(cells, true).score, 13u);
    EXPECT_EQ(BoardScorer::scan(cells, false).score, 0u);
}

TEST(BoardScan, WildOutsideAMeldGetsNoFace) {
    const auto cells = rack({{0, K(12)}, {1, K(13)}, {2, W1}, {4, W2}, {5, K(7)}});
    const BoardScan scan = BoardScorer::scan(cells, false);
    EXPECT_TRUE(scan.melds.empty());
    EXPECT_TRUE(scan.wildFaces.empty());
    // A wild beside a single tile makes a pair with it, yet it is given no face.
    EXPECT_EQ(scan.pairs, (std::vector<std::array<std::size_t, 2>>{{4, 5}}));
}

}  // namespace
}  // namespace okey
