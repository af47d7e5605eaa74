/*
 * Checks how tile ids map to faces and tiles, how tiles compare and sort, and how tiles, okey
 * selections and id lists look as JSON. Ids 0 to 103 are numbered tiles, 26 per colour in two
 * copies of 13, and 104 and 105 are the wild ones. A tile is built from an id plus the okey face
 * of the game, so the same id can give different flags under different faces.
 */
#include <gtest/gtest.h>

#include "TestTiles.h"
#include "rules/BlockHelper.h"
#include "rules/TileRecord.h"

namespace okey {
namespace {

using namespace okey::testing;
using nlohmann::json;

struct Decoding {
    TileId id;
    unsigned colour;
    unsigned value;
    unsigned copy;
};

// The rows sit at the edges of colours and copies, where an off-by-one would show. Id 77 is 2 * 26
// + 13 + 12, so colour 2, second copy, value 13, and tileId must lead back to the same id.
TEST(TileId, DecodesColourValueAndCopy) {
    const Decoding table[] = {{0, BLACK_INDEX, 1, 0},  {12, BLACK_INDEX, 13, 0}, {13, BLACK_INDEX, 1, 1},
                              {25, BLACK_INDEX, 13, 1}, {26, BLUE_INDEX, 1, 0},  {77, RED_INDEX, 13, 1},
                              {78, YELLOW_INDEX, 1, 0}, {103, YELLOW_INDEX, 13, 1}};
    for (const Decoding& d : table) {
        const auto face = BlockHelper::getValueAndColor(d.id);
        ASSERT_TRUE(face) << d.id;
        EXPECT_FALSE(face->isOkey);
        EXPECT_EQ(face->colorIndex, d.colour) << d.id;
        EXPECT_EQ(face->value, d.value) << d.id;
        EXPECT_EQ(tileId(d.colour, d.value, d.copy), d.id);
    }
    const auto wild = BlockHelper::getValueAndColor(104);
    ASSERT_TRUE(wild);
    EXPECT_TRUE(wild->isOkey);
    // Without an okey face a wild has no value or colour of its own, so both are empty rather than
    // zero.
    EXPECT_FALSE(wild->value);
    EXPECT_FALSE(wild->colorIndex);
    EXPECT_FALSE(BlockHelper::getValueAndColor(PILE_PLACEHOLDER_ID));
}

// A numbered tile whose own face is the okey face is a fake okey, in both copies: ids 12 and 25
// for black 13, 78 and 91 for yellow 1. The wild tiles take over the value and colour of the okey
// face and start closed.
TEST(TileId, FactoryMarksWildAndFakeOkeys) {
    const OkeyFace blackThirteen{13, BLACK_INDEX};
    for (TileId id = 0; id <= LAST_TILE_ID; ++id) {
        const auto tile = BlockHelper::tileByIndex(id, blackThirteen);
        ASSERT_TRUE(tile);
        EXPECT_EQ(tile->rawIndex, id);
        EXPECT_EQ(tile->isFakeOkey, id == 12 || id == 25) << id;
        EXPECT_EQ(tile->isOkey, id >= 104) << id;
        EXPECT_EQ(tile->isClosed, id >= 104) << id;
        if (tile->isOkey) {
            EXPECT_EQ(tile->value, 13u);
            EXPECT_EQ(tile->colorIndex, BLACK_INDEX);
        }
    }
    const OkeyFace yellowOne{1, YELLOW_INDEX};
    for (TileId id = 0; id <= LAST_NUMBERED_ID; ++id) {
        EXPECT_EQ(BlockHelper::tileByIndex(id, yellowOne)->isFakeOkey, id == 78 || id == 91) << id;
    }
    // The last value is what -1 becomes as an unsigned 32-bit number, so the range has to be
    // checked before the id is narrowed.
    for (std::int64_t bad : {-1LL, 106LL, 999LL, 4294967295LL}) {
        EXPECT_FALSE(BlockHelper::tileByIndex(bad, yellowOne)) << bad;
    }
}

TEST(TileId, FacesCompareByIdAndByTile) {
    struct Pair {
        TileId a, b;
        bool byId;
        bool byTile;
    };
    // The two comparisons part ways on wilds: by id, 104 equals neither 105 nor 12, while as tiles
    // both pairs are equal. Black 13 matches the wild although the wild carries yellow 13 here, so
    // its being wild decides and not its face. Ids 12 and 38 share the value 13 but differ in
    // colour.
    const Pair table[] = {{12, 25, true, true},   {12, 12, true, true},     {12, 38, false, false},
                          {104, 105, false, true}, {12, 104, false, true}, {B(7), B(7, 1), true, true},
                          {B(7), R(7), false, false}};
    for (const Pair& p : table) {
        EXPECT_EQ(BlockHelper::equalRawIndex(p.a, p.b), p.byId) << p.a << "," << p.b;
        const auto a = tilesOf({p.a})[0];
        const auto b = tilesOf({p.b})[0];
        EXPECT_EQ(BlockHelper::isEquals(a, b), p.byTile) << p.a << "," << p.b;
        EXPECT_EQ(BlockHelper::isEquals(b, a), p.byTile) << p.b << "," << p.a;
    }
}

TEST(TileId, HandsFromIdsAreChecked) {
    const std::vector<TileId> ids = {5, 104, 77, 12, 105};
    const HandTiles hand = BlockHelper::tilesByRawHand(std::span<const TileId>(ids), TEST_OKEY);
    ASSERT_TRUE(hand.ok());
    // The round trip keeps the order and returns the wilds as their own ids, not as the face they
    // stand for.
    EXPECT_EQ(BlockHelper::rawHandByTiles(hand.tiles), ids);

    std::vector<std::int64_t> full;
    for (std::int64_t id = 0; id < 22; ++id) full.push_back(id);
    EXPECT_TRUE(BlockHelper::checkHand(full).empty());
    // A 23rd id, itself valid and new, turns the accepted full hand into one refused for its size
    // alone.
    full.push_back(22);
    const std::vector<std::vector<std::int64_t>> refused = {full, {3, 9, 3}, {3, 106}, {-5}};
    for (const auto& bad : refused) {
        const HandTiles out = BlockHelper::tilesByRawHand(std::span<const std::int64_t>(bad), TEST_OKEY);
        EXPECT_FALSE(out.ok());
        EXPECT_TRUE(out.tiles.empty());
    }
}

// Red 3 stands before the second black 3 and black 9 before blue 9, so each pair must keep its
// order. Empty slots are null pointers and move to the front.
TEST(TileId, SortByValueIsStableWithEmptiesFirst) {
    std::vector<Tile> tiles = tilesOf({K(9), R(3), B(9), Y(1), K(3, 1)});
    std::vector<const Tile*> handles = {&tiles[0], nullptr, &tiles[1], &tiles[2], nullptr, &tiles[3], &tiles[4]};
    BlockHelper::sortByValue(handles);
    const std::vector<const Tile*> expected = {nullptr, nullptr, &tiles[3], &tiles[1], &tiles[4], &tiles[0], &tiles[2]};
    EXPECT_EQ(handles, expected);

    // Sorting the tiles themselves changes what the handles point at, so it comes after the
    // handles are checked.
    BlockHelper::sortByValue(tiles);
    EXPECT_EQ(BlockHelper::rawHandByTiles(tiles), (std::vector<TileId>{Y(1), R(3), K(3, 1), K(9), B(9)}));
}

TEST(TileRecord, WireForms) {
    // A wild is sent with the okey face it stands for, here yellow 5, while rawIndex still tells
    // which wild it is.
    const Tile wild = tilesOf({W1}, OkeyFace{5, YELLOW_INDEX})[0];
    EXPECT_EQ(toTileRecord(wild).dump(),
              R"({"colorIndex":3,"value":5,"isFakeOkey":false,"isOkey":true,"rawIndex":104})");

    std::string error;
    const auto selection = parseOkeySelection(
        json::parse(R"({"indicator":{"value":4,"colorIndex":3},"okey":{"value":5,"colorIndex":3},
                        "givenBlock":{"rawIndex":30,"value":5,"colorIndex":1}})"),
        error);
    ASSERT_TRUE(selection) << error;
    EXPECT_EQ(selection->okey, (OkeyFace{5, YELLOW_INDEX}));
    EXPECT_EQ(selection->givenBlock, 30u);

    // In turn: no okey, a value above 13, a given tile with an id out of range, and a top level
    // that is not an object.
    for (const char* bad : {R"({"indicator":{"value":4,"colorIndex":3}})",
                            R"({"indicator":{"value":4,"colorIndex":3},"okey":{"value":14,"colorIndex":3}})",
                            R"({"indicator":{"value":4,"colorIndex":3},"okey":{"value":5,"colorIndex":3},
                                "givenBlock":{"rawIndex":999}})",
                            "[]"}) {
        // Cleared for each input, so a message left by the previous one cannot satisfy the check
        // below.
        error.clear();
        EXPECT_FALSE(parseOkeySelection(json::parse(bad), error)) << bad;
        EXPECT_FALSE(error.empty());
    }

    EXPECT_EQ(parseTileIds(json::parse("[0, 105, 33]"), error), (std::vector<std::int64_t>{0, 105, 33}));
    // One bad element refuses the whole list. The last number is the largest unsigned 64-bit
    // value, which would read as -1 if it were converted to a signed one unchecked.
    for (const char* bad : {"[1, 106]", "[-1]", "[2.5]", R"(["3"])", "{}", "[18446744073709551615]"}) {
        EXPECT_FALSE(parseTileIds(json::parse(bad), error)) << bad;
    }
}

}  // namespace
}  // namespace okey
