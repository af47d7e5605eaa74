// The answers to the server's bot requests: the best melds with the greedy
// fallback, the pairs, the same with the offered tile, the lay-offs from the
// last map, and the requests that get no answer at all.
#include <gtest/gtest.h>

#include <numeric>

#include "rules/BlockHelper.h"
#include "rules/Deck2Helper.h"
#include "rules/DeckHelper.h"
#include "table/BotWork.h"

namespace okey {
namespace {

using nlohmann::json;

// colour 0 black .. 3 yellow, value 1..13, copy 0 or 1
constexpr std::int64_t id(int colour, int value, int copy = 0) { return 26 * colour + 13 * copy + value - 1; }

// With no offered tile the givenBlock key is left out altogether rather than sent as null.
json selection(json given = nullptr) {
    json s = {{"indicator", {{"value", 12}, {"colorIndex", 3}}}, {"okey", {{"value", 13}, {"colorIndex", 3}}}};
    if (!given.is_null()) s["givenBlock"] = given;
    return s;
}

json boardRequest(json hand, json given = nullptr) {
    return {{"type", "calculateBotBoard"}, {"botId", "bot7"}, {"roomId", 42}, {"hand", hand}, {"selection", selection(given)}};
}

// Divides an id back into its face: 47 gives colour 47 / 26 = 1 and value 47 % 13 + 1 = 9, a blue
// 9. The remainder drops the copy, so 34 and 47 differ in rawIndex alone.
json record(std::int64_t raw) {
    return {{"colorIndex", raw / 26}, {"value", raw % 13 + 1}, {"isFakeOkey", false}, {"isOkey", false},
            {"rawIndex", raw}, {"isClosed", false}};
}

// A refusal is recorded as a failure and yields a null json, so the caller runs on. Dumping and
// parsing turns the ordered reply into a plain json, which compares with the expected literals
// whatever the order of the keys.
json answer(const json& request, const HarvestMap* map = nullptr) {
    std::string error;
    auto reply = BotWork::reply(request, map, error);
    EXPECT_TRUE(reply) << error;
    return reply ? json::parse(reply->dump()) : json();
}

// black 3 4 5, red blue yellow 7, blue 9 twice, a wild.
const json HAND = {id(0, 3), id(0, 4), id(0, 5), id(2, 7), id(1, 7), id(3, 7), id(1, 9), id(1, 9, 1), 104};

TEST(BotWork, BoardWithoutOfferedTileGivesBestMeldsAndPairsAndNoGivenField) {
    const json reply = answer(boardRequest(HAND));
    EXPECT_EQ(reply["type"], "calculatedBotBoard");
    EXPECT_EQ(reply["botId"], "bot7");
    EXPECT_EQ(reply["roomId"], 42);
    // The wild ends the run (3-4-5-wild, 32) rather than the group: 32 + 21.
    EXPECT_EQ(reply["bestSet"], json::parse(R"({"score":53,"set":[[2,3,4,104],[58,32,84]]})"));
    // 34 and 47 are the two copies of blue 9. The wild pairs with 58, a red 7, although bestSet
    // uses both of them too: the two answers are independent.
    EXPECT_EQ(reply["bestDouble"], json::parse("[[34,47],[104,58]]"));
    EXPECT_TRUE(reply["bestSetWithGiven"].is_null());
    EXPECT_TRUE(reply["bestDoubleWithGiven"].is_null());
    EXPECT_FALSE(reply.contains("givenBlock"));
    // The server reads the fields in this order.
    std::vector<std::string> keys;
    std::string error;
    // Asked directly, because answer() returns a json that sorts its keys and would lose the order
    // under test.
    const auto ordered = BotWork::reply(boardRequest(HAND), nullptr, error);
    ASSERT_TRUE(ordered);
    for (const auto& [k, v] : ordered->items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"type", "botId", "roomId", "bestSet", "bestDouble", "bestSetWithGiven",
                                              "bestDoubleWithGiven"}));
}

TEST(BotWork, OfferedTileIsAddedOnceAndEchoedUnchanged) {
    // Black 6 extends the run: 3-4-5-6 plus the wild.
    json given = record(id(0, 6));
    given["extra"] = "kept";
    const json reply = answer(boardRequest(HAND, given));
    EXPECT_EQ(reply["bestSetWithGiven"]["set"][0], json::parse("[2,3,4,5,104]"));
    // The wild counts 20 here, as it did behind 3-4-5, so the run is worth 38 and the sevens 21:
    // 59 together, against 53 without the offer.
    EXPECT_EQ(reply["bestSetWithGiven"]["score"], 3 + 4 + 5 + 6 + 20 + 21);
    EXPECT_EQ(reply["givenBlock"], given);
    EXPECT_EQ(reply["bestSet"]["score"], 53);

    // A tile the hand holds already is not counted twice.
    const json held = answer(boardRequest(HAND, record(id(0, 3))));
    EXPECT_EQ(held["bestSetWithGiven"], held["bestSet"]);
    EXPECT_EQ(held["bestDoubleWithGiven"], held["bestDouble"]);
}

// The limit of 22 applies to the hand alone; the offered tile comes on top. Blue 12, id 37,
// continues blue 1 to 11, and with two colours no group of three is possible, so the melds are
// runs.
TEST(BotWork, FullHandWithOfferedTileSearchesTwentyThreeTiles) {
    json hand = json::array();
    for (int v = 1; v <= 11; ++v) hand.push_back(id(1, v));
    for (int v = 1; v <= 11; ++v) hand.push_back(id(2, v));
    ASSERT_EQ(hand.size(), 22u);
    const json reply = answer(boardRequest(hand, record(id(1, 12))));
    ASSERT_TRUE(reply["bestSetWithGiven"].is_object());
    const json& melds = reply["bestSetWithGiven"]["set"];
    const bool usesGiven = std::any_of(melds.begin(), melds.end(), [](const json& m) {
        return std::find(m.begin(), m.end(), json(id(1, 12))) != m.end();
    });
    EXPECT_TRUE(usesGiven);
}

// Runs of three can start at 11 places, runs of four at 10, and so on down to a single run of
// thirteen: 11 + 10 + ... + 1 = 66 candidates, more than the exact search accepts.
TEST(BotWork, TooManyCandidatesFallsBackToTheGreedyFinder) {
    // A whole colour from 1 to 13: 66 runs.
    json hand = json::array();
    std::vector<Tile> tiles;
    for (int v = 1; v <= 13; ++v) {
        hand.push_back(id(0, v));
        // The face {13, 3} has to match the okey in selection(), so that the finder is called here
        // under the same okey as the request.
        tiles.push_back(*BlockHelper::tileByIndex(id(0, v), {13, 3}));
    }
    // Guards the premise: if the exact search took this hand, the comparison below would no longer
    // show that the fallback ran.
    ASSERT_EQ(DeckHelper::findBestSerialSets(tiles).outcome, SearchOutcome::TooManyCandidates);
    const json reply = answer(boardRequest(hand));
    EXPECT_EQ(reply["bestSet"], json::parse(toJson(Deck2Helper::findBestSets(tiles)).dump()));
    // All thirteen tiles are used: 1 + 2 + ... + 13 = 91.
    EXPECT_EQ(reply["bestSet"]["score"], 91);
}

TEST(BotWork, HandWithoutMeldsAnswersNullBestSet) {
    const json reply = answer(boardRequest({id(0, 1), id(1, 5), id(2, 9), id(3, 12, 1)}));
    EXPECT_TRUE(reply["bestSet"].is_null());
    EXPECT_EQ(reply["bestDouble"], json::array());
}

TEST(BotWork, LayOffsComeFromTheLastMapAndNoMapAnswersEmpty) {
    HarvestMap map;
    map[id(0, 8)] = {HarvestOption{std::nullopt, std::nullopt, std::nullopt, 0, 2, 1}};
    // Id 86 has two options, yet one entry comes back, and it is the second, the one with okey
    // set. Its column 0 is the option's second member; for id 7 the column 1 comes from the sixth
    // member and the type 2 from the fifth.
    map[id(3, 9)] = {HarvestOption{std::nullopt, std::nullopt, std::nullopt, 2, 1, std::nullopt},
                     HarvestOption{true, 0, std::nullopt, 1, std::nullopt, std::nullopt}};
    // Lay-offs need no selection. The room id is text here and a number in the board tests, and
    // comes back in the type it was sent in. Blue 1, id 26, has no options and so gives no entry.
    const json request = {{"type", "calculateHarvestBlocks"}, {"botId", "bot7"}, {"roomId", "r1"},
                          {"hand", {id(0, 8), id(3, 9), id(1, 1)}}};
    const json reply = answer(request, &map);
    EXPECT_EQ(reply["type"], "calculatedHarvestBlocks");
    EXPECT_EQ(reply["roomId"], "r1");
    EXPECT_EQ(reply["harvestArray"], json::parse(R"([{"rawIndex":7,"row":0,"column":1,"type":2},
                                                     {"rawIndex":86,"row":1,"column":0,"okey":true}])"));
    EXPECT_EQ(answer(request, nullptr)["harvestArray"], json::array());
    HarvestMap empty;
    EXPECT_EQ(answer(request, &empty)["harvestArray"], json::array());
}

TEST(BotWork, RefusedRequestsGetNoReply) {
    json tooMany = json::array();
    for (int i = 0; i < 23; ++i) tooMany.push_back(i);
    // These three start from an accepted request and change one thing: the selection is gone, the
    // offered id is one past 105, or the okey's value is one past 13.
    json noSelection = boardRequest(HAND);
    noSelection.erase("selection");
    json badGiven = boardRequest(HAND, {{"rawIndex", 106}});
    json badOkey = boardRequest(HAND);
    badOkey["selection"]["okey"]["value"] = 14;
    const struct {
        const char* what;
        json payload;
    } cases[] = {
        {"more than 22 tiles", boardRequest(tooMany)},
        {"more than 22 tiles, lay-offs", {{"type", "calculateHarvestBlocks"}, {"hand", tooMany}}},
        {"a repeated id", boardRequest({1, 2, 1})},
        {"an id above 105", boardRequest({1, 2, 106})},
        {"a negative id", boardRequest({1, -1})},
        {"the pile's placeholder", boardRequest({999})},
        {"a hand that is no list", boardRequest({{"0", 1}})},
        {"a text id", boardRequest({"3"})},
        {"no hand", {{"type", "calculateBotBoard"}, {"selection", selection()}}},
        {"no selection", noSelection},
        {"an offered tile that is no tile", badGiven},
        {"an okey that is no face", badOkey},
        {"an unknown type", {{"type", "calculateSomething"}, {"hand", {1, 2, 3}}}},
        {"no type", {{"hand", {1, 2, 3}}}},
        {"no object", json::array({1, 2})},
    };
    // A refusal has two halves: no reply, and a reason in error. The string is new for each case,
    // so an earlier reason can't satisfy the second check.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(BotWork::reply(c.payload, nullptr, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

}  // namespace
}  // namespace okey
