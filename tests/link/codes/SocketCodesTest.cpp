/*
 * Checks the shared tables of wire numbers in two ways. The first test walks the listed groups at
 * run time and holds the event groups to fixed ranges, to unique values and to a lookup that turns
 * each value back into its name. The second pins single constants to literal numbers, so
 * renumbering one in the header fails here even when it stays inside its range. Neither test opens
 * a connection or keeps state between runs.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "link/codes/ResultCode.h"
#include "link/codes/SocketCodes.h"

namespace okey {
namespace {

namespace SC = SocketCodes;

// A code names one event whatever its group: every event code lies in its
// group's range, and no value is listed twice among the event groups.
TEST(SocketCodes, EventGroupsKeepToDisjointRanges) {
    // Both ends are inclusive, and the ranges leave gaps between them: RESULT ends at 20,
    // GAME_LOGIC runs from 101 to 141 and REQUEST starts at 1001. A code added past an end needs
    // its range widened here too.
    const std::map<std::string, std::pair<int, int>> ranges = {
        {"REQUEST", {1001, 1089}}, {"GAME_LOGIC", {101, 141}}, {"RESULT", {0, 20}}, {"CHAT", {10000, 10003}}};
    // Shared by all event groups, so a value that turns up in two different groups is caught as
    // well as one repeated inside a group.
    std::set<int32_t> seen;
    std::set<std::string> eventGroups;
    for (const SC::CodeGroup& group : SC::groups()) {
        EXPECT_FALSE(group.entries.empty()) << group.name;
        // Groups without the event flag are checked only for having entries. Their numbers may
        // overlap event codes: the PENALTIES values 1 to 4 lie inside RESULT's 0 to 20.
        if (!group.eventCodes) continue;
        eventGroups.insert(std::string(group.name));
        // An event group missing from the table makes at() throw, which fails the test, so a new
        // group can't slip by unchecked.
        auto range = ranges.at(std::string(group.name));
        for (const SC::CodeEntry& e : group.entries) {
            EXPECT_GE(e.value, range.first) << e.name;
            EXPECT_LE(e.value, range.second) << e.name;
            EXPECT_TRUE(seen.insert(e.value).second) << e.name << " reuses " << e.value;
            EXPECT_EQ(SC::eventName(e.value), e.name);
        }
    }
    // Every name collected has already been found in the table, so equal sizes mean that none of
    // its four groups is absent or has lost its event flag.
    EXPECT_EQ(eventGroups.size(), ranges.size());
    // 999 falls in the gap between 141 and 1001, and -1 lies below every range; an unknown code
    // gives an empty name instead of an error.
    EXPECT_EQ(SC::eventName(999), "");
    EXPECT_EQ(SC::eventName(-1), "");
}

// The codes the rest of the client names, by the names it uses. Each line
// fails to compile when a name is missing; the values are the wire's.
TEST(SocketCodes, CodesNamedElsewhereExist) {
    struct Named {
        int32_t code;
        int32_t wire;
    };
    const Named named[] = {
        {SC::REQUEST::JOIN_ROOM, 1007},
        {SC::REQUEST::LEAVE_ROOM, 1010},
        {SC::REQUEST::MOVE, 1031},
        {SC::REQUEST::JOIN_QUICK_ROOM, 1070},
        {SC::REQUEST::PLAYER_PREPARED, 1072},
        {SC::REQUEST::CREATE_ROOM, 1075},
        {SC::REQUEST::GET_USER_SCORES, 1076},
        {SC::REQUEST::JOIN_ROOM_SELECTION_AREA, 1077},
        {SC::REQUEST::LEAVE_ROOM_SELECTION_AREA, 1078},
        {SC::REQUEST::GET_TOURNAMENT_STATE, 1079},
        {SC::REQUEST::JOIN_TOURNAMENT, 1080},
        {SC::REQUEST::RECOVER_ROOM_CONNECTION, 1081},
        {SC::REQUEST::GET_DISCARDED_BLOCKS, 1082},
        {SC::REQUEST::PLAY_TOURNAMENT_GAME, 1083},
        {SC::REQUEST::LEAVE_TOURNAMENT, 1084},
        {SC::REQUEST::GAMEPLAY_ACTION, 1085},
        {SC::REQUEST::REDO_ACTION, 1086},
        {SC::REQUEST::UPDATE_GAME_STATE, 1087},
        {SC::REQUEST::SEND_GIFT, 1088},
        {SC::REQUEST::BOT_WORK_DONE, 1089},
        {SC::GAME_LOGIC::USER_JOINED_ROOM, 105},
        {SC::GAME_LOGIC::USER_LEFT_ROOM, 106},
        {SC::GAME_LOGIC::MOVE_COMPLETED, 113},
        {SC::GAME_LOGIC::GAME_PREPARED, 120},
        {SC::GAME_LOGIC::GAME_STARTED, 121},
        {SC::GAME_LOGIC::GAME_STOPPED, 122},
        {SC::GAME_LOGIC::GAME_COMPLETED, 123},
        {SC::GAME_LOGIC::SENT_INITIAL_HAND, 127},
        {SC::GAME_LOGIC::START_TURN, 128},
        {SC::GAME_LOGIC::INVALID_MOVE, 129},
        {SC::GAME_LOGIC::UPDATED_GAME_INFO, 130},
        {SC::GAME_LOGIC::TURN_TIMEOUT, 131},
        {SC::GAME_LOGIC::PENALTY, 132},
        {SC::GAME_LOGIC::ROUND_COMPLETED, 133},
        {SC::GAME_LOGIC::NEXT_ROUND_PREPARED, 134},
        {SC::GAME_LOGIC::GAME_RESUMED, 136},
        {SC::GAME_LOGIC::CURRENT_STATE_UPDATED, 137},
        {SC::GAME_LOGIC::USER_COIN_NOT_ENOUGH, 138},
        {SC::GAME_LOGIC::CHECK_DOUBLED_PLAYER, 139},
        {SC::GAME_LOGIC::BOT_WORK, 140},
        {SC::GAME_LOGIC::USER_HAND_FINISHED, 141},
        {SC::RESULT::SUCCESS, 0},
        {SC::RESULT::ACHIEVEMENT_GAINED, 12},
        {SC::RESULT::ROOM_LIST_UPDATED, 13},
        {SC::RESULT::TOURNAMENT_FULL, 14},
        {SC::RESULT::JOINED_TOURNAMENT, 15},
        {SC::RESULT::TOURNAMENT_STATE, 16},
        {SC::RESULT::LEFT_TOURNAMENT, 17},
        {SC::RESULT::RESPOND, 18},
        {SC::RESULT::ROOM_FULL, 19},
        {SC::CHAT::SEND_MESSAGE, 10000},
        {SC::CHAT::RECEIVED_MESSAGE, 10001},
        {SC::CHAT::RECEIVED_PRIVATE_MESSAGE, 10003},
        {SC::REASON::MUST_HAVE_LEAST_A_BLOCK, 26},
        {SC::REASON::NO_VALID_PAIR, 27},
        {SC::REASON::ALREADY_OPENED_DOUBLE, 28},
        {SC::REASON::NO_OPENED_DOUBLE, 29},
        {SC::PENALTIES::WRONG_OPENED_HAND, 1},
        {SC::PENALTIES::HANDLED_BLOCK_GIVEN, 2},
        {SC::PENALTIES::TAKEN_OPENED_HAND_BACK, 3},
        {SC::PENALTIES::TAKEN_HARVESTED_BLOCK_BACK, 4},
        {SC::TOURNAMENT_STATICS::STATE_TYPES::WAITING_PLAYERS, 1},
        {SC::TOURNAMENT_STATICS::STATE_TYPES::WAITING_TABLES, 2},
        {SC::TOURNAMENT_STATICS::STATE_TYPES::WAITING_TIME, 3},
        {SC::TOURNAMENT_STATICS::STATE_TYPES::TOURNAMENT_DONE, 4},
        {SC::TOURNAMENT_STATICS::STATE_TYPES::TOURNAMENT_OPENED, 5},
        {SC::TOURNAMENT_STATICS::STATE_TYPES::TOURNAMENT_ELIMINATED, 6},
        {ResultCode::SUCCESS, 0},
        {ResultCode::USER_PAUSED_ERROR, 10},
    };
    // EXPECT lets the loop run on, so one run reports every mismatch. The output shows only the
    // two numbers; look up the wire value in the table to find the row.
    for (const Named& n : named) EXPECT_EQ(n.code, n.wire);
}

}  // namespace
}  // namespace okey
