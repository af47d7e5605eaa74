// The shipped best search against the literal reference on seeded random
// hands: the same candidates in the same order, the same outcome, the same
// melds and score.

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "HandGenerator.h"
#include "ReferenceSearch.h"
#include "WorstHands.h"
#include "rules/DeckHelper.h"
#include "rules/HandHelper.h"

namespace okey {
namespace {

std::size_t handCount() {
    if (const char* env = std::getenv("OKEY_RULES_DIFF_HANDS")) return std::strtoull(env, nullptr, 10);
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
    return 3000;  // sanitizer and debug builds run a share; the Release build runs them all
#else
    return 100000;
#endif
}

void expectSame(const std::vector<Tile>& hand, const std::string& label) {
    const reference::Search expected = reference::findBestSerialSets(hand);
    const SerialSearch actual = DeckHelper::findBestSerialSets(hand);

    const std::vector<SearchEntry> entries = HandHelper::toEntries(hand);
    const auto listed = DeckHelper::listCandidates(entries);
    ASSERT_EQ(listed.size(), expected.candidates.size()) << label;
    for (std::size_t c = 0; c < listed.size(); ++c) {
        reference::Candidate got{listed[c].score, {}};
        for (std::uint8_t e : listed[c].members()) got.ids.push_back(entries[e].id);
        ASSERT_EQ(got, expected.candidates[c]) << label << " candidate " << c;
    }
    ASSERT_EQ(actual.outcome, expected.outcome) << label;
    ASSERT_EQ(actual.result, expected.result) << label;
}

TEST(BestSearchDifferential, MatchesReferenceOnSeededHands) {
    testing::HandGenerator generator(20240611);
    const std::size_t count = handCount();
    for (std::size_t i = 0; i < count; ++i) {
        const std::vector<Tile> hand = generator.hand();
        expectSame(hand, "hand " + std::to_string(i));
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST(BestSearchDifferential, MatchesReferenceOnWorstCases) {
    for (std::size_t i = 0; i < testing::WORST_HANDS.size(); ++i) {
        const auto& ids = testing::WORST_HANDS[i];
        expectSame(testing::tilesOf(std::vector<TileId>(ids.begin(), ids.end())), "worst " + std::to_string(i));
        if (::testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace okey
