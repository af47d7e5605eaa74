/*
 * Checks the search that splits a hand into the best-scoring runs and groups. Fixed hands pin down
 * both the candidate melds, in the order they are listed, and the arrangement chosen from them.
 * Larger hands are compared with a separate reference search and cross the limit of 30 candidates,
 * above which the search gives up and the arrangement comes from Deck2Helper. The last tests cover
 * tiles without a real face and the JSON form of a result.
 */
#include <gtest/gtest.h>

#include "ReferenceSearch.h"
#include "TestTiles.h"
#include "rules/Deck2Helper.h"
#include "rules/DeckHelper.h"
#include "rules/HandHelper.h"

namespace okey {
namespace {

using namespace okey::testing;

// A candidate with its tiles as ids, so that expected lists can be written by hand. Equality
// covers the order of the ids as well.
struct ListedCandidate {
    int score;
    std::vector<TileId> ids;
    bool operator==(const ListedCandidate&) const = default;
};

// A candidate names its members by their index in the entry list, not by tile id, so the ids must
// be looked up in the same entries that were searched.
std::vector<ListedCandidate> candidatesOf(const std::vector<TileId>& hand) {
    const std::vector<Tile> tiles = tilesOf(hand);
    const std::vector<SearchEntry> entries = HandHelper::toEntries(tiles);
    std::vector<ListedCandidate> out;
    for (const SerialCandidate& c : DeckHelper::listCandidates(entries)) {
        ListedCandidate l{c.score, {}};
        for (std::uint8_t e : c.members()) l.ids.push_back(entries[e].id);
        out.push_back(l);
    }
    return out;
}

// A hand with its full candidate list, in listing order, and the chosen result. Hands without a
// meld expect an empty result and no candidates.
struct Example {
    const char* name;
    std::vector<TileId> hand;
    SearchOutcome outcome;
    ArrangementResult result;
    std::vector<ListedCandidate> candidates;
};

class BestSearchExamples : public ::testing::TestWithParam<Example> {};

TEST_P(BestSearchExamples, ListsCandidatesAndChoosesTheBest) {
    const Example& ex = GetParam();
    const SerialSearch search = DeckHelper::findBestSerialSets(tilesOf(ex.hand));
    EXPECT_EQ(search.outcome, ex.outcome);
    EXPECT_EQ(search.result, ex.result);
    EXPECT_EQ(candidatesOf(ex.hand), ex.candidates);
}

// In these hands a wild adds 20 to a run, so 3 + 4 + 5 = 12 becomes 32, while in a group it adds
// the group's value, so 15 becomes 20. Wilds are appended at the end and fill no gap: black 3, 4,
// 6 with a wild lists nothing, not even 3, 4 and the wild. The order of the list matters because
// of two candidates with equal scores the later one wins.
INSTANTIATE_TEST_SUITE_P(
    Hands, BestSearchExamples,
    ::testing::Values(
        Example{"TwoTiles", {K(3), K(4)}, SearchOutcome::NoMeld, {}, {}},
        Example{"Unrelated", {K(3), B(8), R(12)}, SearchOutcome::NoMeld, {}, {}},
        Example{"RunTakesTheWild",
                {K(3), K(4), K(5), W1},
                SearchOutcome::Found,
                {32, {{K(3), K(4), K(5), W1}}},
                {{12, {K(3), K(4), K(5)}}, {32, {K(3), K(4), K(5), W1}}, {29, {K(4), K(5), W1}}}},
        Example{"NothingFollowsThirteen", {K(12), K(13), W1}, SearchOutcome::NoMeld, {}, {}},
        Example{"WildStaysOutAfterThirteen",
                {K(12), K(13), W1, K(11)},
                SearchOutcome::Found,
                {36, {{K(11), K(12), K(13)}}},
                {{36, {K(11), K(12), K(13)}}}},
        Example{"GapEndsTheChain", {K(3), K(4), K(6), W1}, SearchOutcome::NoMeld, {}, {}},
        Example{"GroupWithWild",
                {R(5), B(5), Y(5), W1},
                SearchOutcome::Found,
                {20, {{R(5), B(5), Y(5), W1}}},
                {{15, {R(5), B(5), Y(5)}}, {20, {R(5), B(5), Y(5), W1}}, {15, {B(5), Y(5), W1}}}},
        Example{"OneTileAndTwoWildsIsNoGroup", {R(7), W1, W2}, SearchOutcome::NoMeld, {}, {}},
        Example{"EqualScoresTheLaterCandidateWins",
                {K(4), K(5), K(6), R(5), B(5)},
                SearchOutcome::Found,
                {15, {{K(5), R(5), B(5)}}},
                {{15, {K(4), K(5), K(6)}}, {15, {K(5), R(5), B(5)}}}},
        Example{"RunAndGroupTogether",
                {R(5), B(5), Y(5), K(5), K(4), K(6)},
                SearchOutcome::Found,
                {30, {{K(4), K(5), K(6)}, {R(5), B(5), Y(5)}}},
                {{15, {K(4), K(5), K(6)}},
                 {15, {R(5), B(5), Y(5)}},
                 {20, {R(5), B(5), Y(5), K(5)}},
                 {15, {B(5), Y(5), K(5)}}}},
        // Each option searches its own copy of the tiles: the group, tried
        // first, must not hide the better black run from the options after it.
        Example{"EveryOptionSeesAllItsTiles",
                {B(1), B(2), B(3), K(10), K(11), K(12), R(10), Y(10)},
                SearchOutcome::Found,
                {39, {{K(10), K(11), K(12)}, {B(1), B(2), B(3)}}},
                {{33, {K(10), K(11), K(12)}}, {6, {B(1), B(2), B(3)}}, {30, {K(10), R(10), Y(10)}}}},
        // Wilds appended in one pass of a start are gone for its later passes:
        // red 5 with both wilds is not listed from the first start.
        Example{"WildSupplyIsSpentWithinAStart",
                {R(5), B(5), Y(5), R(5, 1), W1, W2},
                SearchOutcome::Found,
                {20, {{Y(5), R(5, 1), W1, W2}}},
                {{15, {R(5), B(5), Y(5)}},
                 {20, {R(5), B(5), Y(5), W1}},
                 {15, {B(5), Y(5), R(5, 1)}},
                 {20, {B(5), Y(5), R(5, 1), W1}},
                 {15, {Y(5), R(5, 1), W1}},
                 {20, {Y(5), R(5, 1), W1, W2}}}},
        // An appended wild does not become the colour reference: after the
        // first pass the second yellow still meets yellow and stays out.
        Example{"WildIsNoColourReference",
                {R(5), B(5), Y(5), Y(5, 1), W1, W2},
                SearchOutcome::Found,
                {20, {{B(5), Y(5), W1, W2}}},
                {{15, {R(5), B(5), Y(5)}},
                 {20, {R(5), B(5), Y(5), W1}},
                 {15, {B(5), Y(5), W1}},
                 {20, {B(5), Y(5), W1, W2}},
                 {15, {Y(5), W1, W2}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Black 1..9 alone lists 28 runs; two short runs in values no other colour
// holds make 30, a third makes 31.
TEST(BestSearch, GivesUpAboveThirtyCandidates) {
    // Nine tiles in a row hold 7 runs of three, 6 of four and so on down to 1 of nine, which makes
    // 28. No value occurs in more than two colours, so no group adds to the count.
    std::vector<TileId> hand;
    for (unsigned v = 1; v <= 9; ++v) hand.push_back(K(v));
    for (unsigned v = 11; v <= 13; ++v) hand.push_back(B(v));
    for (unsigned v = 11; v <= 13; ++v) hand.push_back(R(v));

    const SerialSearch thirty = DeckHelper::findBestSerialSets(tilesOf(hand));
    EXPECT_EQ(thirty.candidateCount, 30u);
    ASSERT_EQ(thirty.outcome, SearchOutcome::Found);
    // The three longest runs share no tile: 1 to 9 gives 45, and 11 + 12 + 13 gives 36 in each of
    // two colours, 117 together.
    EXPECT_EQ(thirty.result.score, 45 + 36 + 36);
    EXPECT_EQ(thirty.result, reference::findBestSerialSets(tilesOf(hand)).result);

    for (unsigned v = 1; v <= 3; ++v) hand.push_back(Y(v));
    const SerialSearch thirtyOne = DeckHelper::findBestSerialSets(tilesOf(hand));
    EXPECT_EQ(thirtyOne.outcome, SearchOutcome::TooManyCandidates);
    // The reference search has no such limit and lists all 31, which shows that the count and not
    // the hand made the search stop.
    EXPECT_EQ(reference::findBestSerialSets(tilesOf(hand)).candidates.size(), 31u);
    EXPECT_EQ(DeckHelper::findBestArrangement(tilesOf(hand)), Deck2Helper::findBestSets(tilesOf(hand)));
    // A hand without melds gives no value at all, which callers must tell apart from an
    // arrangement.
    EXPECT_EQ(DeckHelper::findBestArrangement(tilesOf({K(1), B(5), R(9)})), std::nullopt);
}

TEST(BestSearch, TileWithoutARealFaceIsLeftOut) {
    std::vector<Tile> tiles = tilesOf({K(3), K(4), K(5)});
    // Neither added tile has a face from the real set. Both must be passed over without spoiling
    // the search, so the answer is that of the three black tiles alone, 3 + 4 + 5 = 12.
    tiles.push_back(Tile{0, 0, 999});
    tiles.push_back(Tile{6, 7, 5});
    const SerialSearch search = DeckHelper::findBestSerialSets(tiles);
    ASSERT_EQ(search.outcome, SearchOutcome::Found);
    EXPECT_EQ(search.result, (ArrangementResult{12, {{K(3), K(4), K(5)}}}));
}

TEST(BestSearch, ResultWireForm) {
    const auto json = toJson(ArrangementResult{32, {{K(3), K(4), K(5), W1}}});
    // The set holds tile ids, which count from 0, so black 3 is written as 2 and the first wild as
    // 104.
    EXPECT_EQ(json.dump(), R"({"score":32,"set":[[2,3,4,104]]})");
}

}  // namespace
}  // namespace okey
