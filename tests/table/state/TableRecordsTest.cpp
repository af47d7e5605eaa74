// Room, player and settings records as the server sends them, and the seat
// table filled from them.
#include <gtest/gtest.h>

#include "table/SeatTable.h"
#include "table/TableRecords.h"

namespace okey::test {
namespace {

using nlohmann::json;

// Fills one room with good and broken parts to show that a broken seat entry costs that entry
// alone and not the room.
TEST(TableRecordsTest, RoomIsReadWithItsPlayersAndSettings) {
    // Six entries give two players: u1 takes seat 0 and u2 seat 3. Seat 7 does not exist in a room
    // of four, the fourth entry has no _id, the fifth is not an object, and u4 asks for seat 3
    // after u2 has it, so the first one listed wins.
    auto value = json::parse(R"({"id":"r1","capacity":4,"round":2,"isTournament":true,
        "roomSettings":{"is_assist":true,"is_folding":false,"is_team":true,"min_coin":2500,"turns":5,"stage":3},
        "users":[{"_id":"u1","name":"Ayşe","photo":"p.png","slot":0},
                 {"_id":"u2","name":"Mehmet","slot":3},
                 {"_id":"u3","slot":7},
                 {"name":"no id","slot":1},
                 "junk",
                 {"_id":"u4","slot":3}]})");
    std::string error;
    auto room = parseRoomRecord(value, error);
    ASSERT_TRUE(room) << error;
    EXPECT_EQ(room->id, "r1");
    EXPECT_EQ(room->round, 2u);
    EXPECT_TRUE(room->isTournament);
    ASSERT_EQ(room->users.size(), 2u);  // bad seats, no id, junk and a taken seat dropped
    EXPECT_EQ(room->users[0], (PlayerRecord{"u1", "Ayşe", "p.png", 0}));
    EXPECT_EQ(room->users[1]._id, "u2");
    ASSERT_TRUE(room->roomSettings);
    EXPECT_EQ(*room->roomSettings, (RoomSettings{true, false, true, 2500, 5, 3}));
    // Comparing the dumped text instead of the values also fixes the order of the keys.
    EXPECT_EQ(toJson(*room->roomSettings).dump(),
              R"({"is_assist":true,"is_folding":false,"is_team":true,"min_coin":2500,"turns":5,"stage":3})");
}

TEST(TableRecordsTest, UnusableRoomsAreRefused) {
    // Each text breaks one rule, and unlike a bad seat each of these costs the whole room.
    const char* bad[] = {
        R"([])",
        R"({"round":1})",
        R"({"id":""})",
        R"({"id":"r","round":-1})",
        R"({"id":"r","round":"2"})",
        R"({"id":"r","users":{}})",
        R"({"id":"r","isTournament":1})",
        R"({"id":"r","roomSettings":{"min_coin":"lots"}})",
        R"({"id":"r","roomSettings":{"min_coin":-5}})",
        R"({"id":"r","roomSettings":{"turns":1.5}})",
    };
    for (const char* text : bad) {
        // A fresh string per text, so a message left by an earlier one cannot pass for this one's.
        std::string error;
        EXPECT_FALSE(parseRoomRecord(json::parse(text), error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    std::string error;
    // A numeric id is taken as its text, and a null round counts as absent, whereas the string "2"
    // above is refused.
    auto bare = parseRoomRecord(json::parse(R"({"id":12,"round":null})"), error);
    ASSERT_TRUE(bare) << error;
    EXPECT_EQ(bare->id, "12");
    EXPECT_FALSE(bare->round);
    EXPECT_FALSE(bare->roomSettings);
}

TEST(SeatTableTest, SeatsAreDrawnAroundTheLocalPlayer) {
    // The seats are static and outlive a test, so they are emptied here and again at the end.
    SeatTable::clear();
    // Local player in seat 2.
    SeatTable::setMultiplePlayers({{"a", "A", "", 0}, {"b", "B", "", 1}, {"me", "Me", "", 2}, {"d", "D", "", 3}}, 2);
    // Positions go by the distance from the local seat, modulo four: seat 3 is one on and right,
    // seat 0 two on and top, seat 1 three on and left. The index is not that distance: right has 2
    // and top has 1.
    struct Case {
        unsigned seat;
        const char* position;
        unsigned index;
    } cases[] = {{2, "bottom", 0}, {3, "right", 2}, {0, "top", 1}, {1, "left", 3}};
    for (const auto& c : cases) {
        ASSERT_TRUE(SeatTable::players[c.seat]) << c.seat;
        EXPECT_EQ(SeatTable::players[c.seat]->position, c.position);
        EXPECT_EQ(SeatTable::players[c.seat]->index, c.index);
    }

    // The second argument is the local seat. The removed player is returned, and an empty result
    // means nobody was removed.
    auto left = SeatTable::deleteLeftPlayer(3, 2);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->name, "D");
    EXPECT_FALSE(SeatTable::players[3]);
    EXPECT_FALSE(SeatTable::deleteLeftPlayer(3, 2));
    EXPECT_FALSE(SeatTable::deleteLeftPlayer(2, 2));  // never the local seat
    EXPECT_TRUE(SeatTable::players[2]);
    EXPECT_FALSE(SeatTable::deleteLeftPlayer(9, 2));

    SeatTable::setNewPlayer({"me2", "Other me", "", 2}, 2);  // nothing for the local seat
    EXPECT_EQ(SeatTable::players[2]->name, "Me");
    SeatTable::setNewPlayer({"e", "E", "", 3}, 2);
    EXPECT_EQ(SeatTable::players[3]->name, "E");
    SeatTable::clear();
}

}  // namespace
}  // namespace okey::test
