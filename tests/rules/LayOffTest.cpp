/*
 * Places tiles of a hand into the spots that a harvest map offers them and compares the resulting
 * entries. A map starts as JSON, goes through parseHarvestMap, and is then handed to placeLayOffs
 * together with the hand, or to calculateHarvestBlocks, which also refuses a malformed hand. The
 * remaining test feeds the parser broken input and checks that the readable options survive while
 * each bad item is reported.
 */
#include <gtest/gtest.h>

#include "TestTiles.h"
#include "rules/Deck2Helper.h"
#include "rules/HarvestMap.h"

namespace okey {
namespace {

using namespace okey::testing;
using nlohmann::json;

// For maps that must parse without complaint. The message after the expectation is evaluated only
// when it fails, so front() is not called on an empty error list.
HarvestMap mapOf(const json& value) {
    HarvestMapParse parsed = parseHarvestMap(value);
    EXPECT_TRUE(parsed.errors.empty()) << parsed.errors.front();
    return parsed.map;
}

struct LayOffCase {
    const char* name;
    std::vector<TileId> hand;
    // Keyed by the raw tile id in decimal, each with the list of places open to that tile.
    json map;
    nlohmann::ordered_json expected;  // the entries as sent, fields in order
};

class PlaceLayOffs : public ::testing::TestWithParam<LayOffCase> {};

TEST_P(PlaceLayOffs, ChoosesOnePlacePerTile) {
    const LayOffCase& c = GetParam();
    const HarvestMap map = mapOf(c.map);
    const auto entries = Deck2Helper::placeLayOffs(c.hand, map);
    // Comparing the dumped text also checks the order of fields and entries, because ordered_json
    // keeps its keys as inserted.
    EXPECT_EQ(toJson(entries).dump(), c.expected.dump());
    EXPECT_EQ(map, mapOf(c.map)) << "the given map is not changed";
}

// Entries come out by rising tile value, not by id or hand order: red 4 (id 55) precedes blue 9
// (id 34), so it gets the place both want and blue 9 falls back to row 2. An okey swap wins over
// the other options, and its okeyIndex becomes the column. For type 1 the column comes from the
// tile's value, whatever the map says: 6 gives -1, while 7 and 8 give 1. Ids 59 and 72 are both
// red 8, and just the second copy is placed.
INSTANTIATE_TEST_SUITE_P(
    Maps, PlaceLayOffs,
    ::testing::Values(
        LayOffCase{"RunExtensionThenSwap",
                   {K(8), Y(9)},
                   json::parse(R"({"86": [{"row": 2, "type": 1}, {"okey": true, "okeyIndex": 0, "row": 1}],
                                   "7": [{"row": 0, "type": 2, "column": 1}]})"),
                   nlohmann::ordered_json::parse(R"([{"rawIndex": 7, "row": 0, "column": 1, "type": 2},
                                   {"rawIndex": 86, "row": 1, "column": 0, "okey": true}])")},
        LayOffCase{"SwapKeepsItsDouble",
                   {K(8)},
                   json::parse(R"({"7": [{"row": 3, "type": 2, "column": -1},
                                         {"okey": true, "okeyIndex": 1, "row": 0, "double": true}]})"),
                   nlohmann::ordered_json::parse(R"([{"rawIndex": 7, "row": 0, "column": 1, "okey": true, "double": true}])")},
        LayOffCase{"LowerValueTakesASharedPlace",
                   {R(4), B(9), K(2)},
                   json::parse(R"({"55": [{"row": 1, "type": 2, "column": 1}],
                                   "34": [{"row": 1, "type": 2, "column": 1}, {"row": 2, "type": 2, "column": -1}],
                                   "1": [{"row": 0, "type": 2, "column": 1}]})"),
                   nlohmann::ordered_json::parse(R"([{"rawIndex": 1, "row": 0, "column": 1, "type": 2},
                                   {"rawIndex": 55, "row": 1, "column": 1, "type": 2},
                                   {"rawIndex": 34, "row": 2, "column": -1, "type": 2}])")},
        LayOffCase{"NoPlaceLeftNoEntry",
                   {R(4), B(9)},
                   json::parse(R"({"55": [{"row": 1, "type": 2, "column": 1}],
                                   "34": [{"row": 1, "type": 2, "column": 1}]})"),
                   nlohmann::ordered_json::parse(R"([{"rawIndex": 55, "row": 1, "column": 1, "type": 2}])")},
        LayOffCase{"OneCopyPerFace",
                   {R(8), R(8, 1)},
                   json::parse(R"({"59": [{"row": 0, "type": 1}], "72": [{"row": 1, "type": 1}]})"),
                   nlohmann::ordered_json::parse(R"([{"rawIndex": 72, "row": 1, "column": 1, "type": 1}])")},
        LayOffCase{"GroupColumnFollowsTheValue",
                   {Y(7), Y(6)},
                   json::parse(R"({"84": [{"row": 0, "type": 1, "column": -1}],
                                   "83": [{"row": 1, "type": 1, "column": 1}]})"),
                   nlohmann::ordered_json::parse(R"([{"rawIndex": 83, "row": 1, "column": -1, "type": 1},
                                   {"rawIndex": 84, "row": 0, "column": 1, "type": 1}])")},
        LayOffCase{"UnusableOptionStillTakesItsPlace",
                   {K(3), B(5)},
                   json::parse(R"({"2": [{"row": 4, "type": 2, "column": 0}],
                                   "30": [{"row": 4, "type": 2, "column": 0}, {"row": 5, "type": 3}]})"),
                   nlohmann::ordered_json::parse(R"([])")},
        // The pair row 0 and the meld row 0 are different places.
        LayOffCase{"PairRowAndMeldRowDiffer",
                   {K(3), B(5)},
                   json::parse(R"({"2": [{"okey": true, "okeyIndex": 0, "row": 0, "double": true}],
                                   "30": [{"okey": true, "okeyIndex": 0, "row": 0}]})"),
                   nlohmann::ordered_json::parse(R"([{"rawIndex": 2, "row": 0, "column": 0, "okey": true, "double": true},
                                   {"rawIndex": 30, "row": 0, "column": 0, "okey": true}])")},
        LayOffCase{"TilesNotInTheHandAreSkipped",
                   {K(3)},
                   json::parse(R"({"30": [{"row": 0, "type": 1}]})"),
                   nlohmann::ordered_json::parse(R"([])")},
        LayOffCase{"EmptyMap", {K(3)}, json::object(), nlohmann::ordered_json::array()}),
    [](const auto& info) { return std::string(info.param.name); });

// A bad option or key is dropped on its own and the map stays valid, so one unreadable item does
// not cost the good ones.
TEST(HarvestMapParse, DropsWhatItCannotRead) {
    const auto parsed = parseHarvestMap(json::parse(R"({
        "7": [{"row": 0, "type": 2, "column": 1}, {"row": "1", "type": 2}, 5,
              {"okey": true, "row": 1}, {"type": 1}, {"row": 2, "type": 1.5}],
        "abc": [{"row": 0, "type": 1}], "106": [{"row": 0, "type": 1}], "-1": [], "0x1": [], "07": [],
        "20": {"row": 0}
    })"));
    EXPECT_TRUE(parsed.valid);
    // These two stop the test on failure, because the lookups below need key 7 and its first
    // option to exist.
    ASSERT_EQ(parsed.map.size(), 1u);
    ASSERT_EQ(parsed.map.at(7).size(), 1u);
    EXPECT_EQ(parsed.map.at(7)[0].row, 0);
    // One error per dropped item: five options under key 7 (row as text, a bare number, okey
    // without okeyIndex, no row, a fractional type), five keys that are not plain ids from 0 to
    // 105, and the object under key 20 where a list belongs. A leading zero is enough to refuse a
    // key.
    EXPECT_EQ(parsed.errors.size(), 11u);

    // When the top level is not an object there is nothing to salvage, so the whole parse is
    // marked invalid.
    for (const char* bad : {"[]", "null", "3", R"("text")"}) {
        const auto notAMap = parseHarvestMap(json::parse(bad));
        EXPECT_FALSE(notAMap.valid) << bad;
        EXPECT_TRUE(notAMap.map.empty());
    }
}

TEST(CalculateHarvestBlocks, RefusesABadBotHand) {
    const HarvestMap map = mapOf(json::parse(R"({"7": [{"row": 0, "type": 2, "column": 1}]})"));
    std::vector<std::int64_t> tooMany;
    // The ids 0 to 22 are distinct and in range, so the count, one over the limit of 22, is the
    // only reason to refuse this hand.
    for (std::int64_t id = 0; id < 23; ++id) tooMany.push_back(id);
    // After the long hand come a repeated id, an id just past the last tile and a negative one.
    // Each holds id 7, which the map could place, so the empty entries show that a refused hand is
    // not partly used.
    const std::vector<std::vector<std::int64_t>> bad = {tooMany, {7, 7}, {7, 106}, {-1, 7}};
    for (const auto& hand : bad) {
        const HarvestResult result = Deck2Helper::calculateHarvestBlocks(hand, map);
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.entries.empty());
    }
    // Id 40 is the second copy of blue 2 and has no key in the map, so it is passed over and id 7
    // gives the single entry.
    const HarvestResult good = Deck2Helper::calculateHarvestBlocks(std::vector<std::int64_t>{7, 40}, map);
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(good.entries.size(), 1u);
}

}  // namespace
}  // namespace okey
