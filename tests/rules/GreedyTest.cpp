/*
 * Runs the meld search and the pairing of doubles on small fixed hands and compares the exact
 * result, order included. Each hand is a list of tile ids that tilesOf turns into tiles under the
 * okey face yellow 13. Melds come back as tile ids with a total score, pairs as positions in the
 * hand.
 */
#include <gtest/gtest.h>

#include "TestTiles.h"
#include "rules/Deck2Helper.h"

namespace okey {
namespace {

using namespace okey::testing;

struct GreedyCase {
    const char* name;
    std::vector<TileId> hand;
    ArrangementResult expected;
};

class FindBestSets : public ::testing::TestWithParam<GreedyCase> {};

TEST_P(FindBestSets, TakesTheBestCut) {
    EXPECT_EQ(Deck2Helper::findBestSets(tilesOf(GetParam().hand)), GetParam().expected);
}

// A numbered tile adds its value and a wild adds nothing here: 3, 4 and a wild score 7, and a 9
// with two wilds scores 9. SeriesThenGroup is 1 + 2 + 3 plus three sevens, so 27. The case names
// become test names, so they must be unique and hold no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Hands, FindBestSets,
    ::testing::Values(
        GreedyCase{"WildEndsASeries", {K(3), K(4), K(7), W1}, {7, {{K(3), K(4), W1}}}},
        GreedyCase{"NothingFollowsThirteen", {K(12), K(13), W1}, {0, {}}},
        GreedyCase{"GroupTakesBothWilds", {R(9), W1, W2}, {9, {{R(9), W1, W2}}}},
        GreedyCase{"EmptyHand", {}, {0, {}}},
        GreedyCase{"NoMeld", {K(1), B(5), R(9), Y(13)}, {0, {}}},
        GreedyCase{"SeriesThenGroup",
                   {K(1), K(2), K(3), R(7), B(7), Y(7), K(9)},
                   {27, {{K(1), K(2), K(3)}, {R(7), B(7), Y(7)}}}},
        // Black 2, already in the series from black 1, does not start a second
        // series with the other copies of 3 and 4.
        GreedyCase{"TakenTileStartsNoSeries",
                   {R(1), K(1), K(2), K(3), K(3, 1), K(4), K(4, 1)},
                   {10, {{K(1), K(2), K(3), K(4)}}}},
        GreedyCase{"GroupColoursAreDistinct", {K(5), R(5), R(5, 1)}, {0, {}}},
        GreedyCase{"GroupHoldsAtMostFour",
                   {K(5), R(5), B(5), Y(5), W1},
                   {20, {{K(5), R(5), B(5), Y(5)}}}},
        GreedyCase{"WildNeverJoinsItself", {W1, W2}, {0, {}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FindBestSets, GroupNeedsANumberedTile) {
    // Three wild tiles can only come from a malformed list; still no group.
    std::vector<Tile> tiles = tilesOf({W1, W2, W1});
    EXPECT_EQ(Deck2Helper::findBestSets(tiles), (ArrangementResult{0, {}}));
}

struct DoublesCase {
    const char* name;
    std::vector<TileId> hand;
    std::vector<TilePair> expected;
};

class FindDoubles : public ::testing::TestWithParam<DoublesCase> {};

TEST_P(FindDoubles, PairsEqualsThenWilds) {
    EXPECT_EQ(Deck2Helper::findDoubles(tilesOf(GetParam().hand)), GetParam().expected);
}

// Expected numbers are positions in the hand, with the wild first in its pair. In the first case
// the fives at 0 and 3 and the twos at 1 and 5 pair up, then the wild at 2 takes black 11 at 4
// rather than black 8 at 6.
INSTANTIATE_TEST_SUITE_P(
    Hands, FindDoubles,
    ::testing::Values(
        DoublesCase{"EqualsThenWildWithHighest",
                    {R(5), B(2), W1, R(5, 1), K(11), B(2, 1), K(8)},
                    {{0, 3}, {1, 5}, {2, 4}}},
        DoublesCase{"AdjacentWildsTakeTheTwoHighest", {W1, W2, K(3), R(9), B(7)}, {{0, 3}, {1, 4}}},
        DoublesCase{"EarlierOfEqualHighest", {K(9), R(9), W1}, {{2, 0}}},
        DoublesCase{"WildsNeverPairEachOther", {W1, W2}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Positions (0, 2) and (1, 3) turn back into tile ids, with the order of pairs and of tiles within
// them kept.
TEST(FindDoubles, PairIdsFollowTheTiles) {
    const std::vector<Tile> tiles = tilesOf({R(5), W1, R(5, 1), K(11)});
    const auto pairs = Deck2Helper::findDoubles(tiles);
    EXPECT_EQ(Deck2Helper::pairIds(tiles, pairs), (MeldList{{R(5), R(5, 1)}, {W1, K(11)}}));
}

}  // namespace
}  // namespace okey
