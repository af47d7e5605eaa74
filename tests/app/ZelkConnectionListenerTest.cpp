// The realtime handler, event by event: each case gives a state (the screen
// shown, the table model), delivers one event through the real realtime
// client, and checks what the table, the toasts, the navigation and the
// sends became.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RealtimeFakes.h"
#include "app/ZelkConnectionListener.h"
#include "link/client/ZelkWSocketClient.h"
#include "link/codes/SocketCodes.h"
#include "link/io/FakeIoServer.h"
#include "platform/core/Clock.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"
#include "rack/Block.h"
#include "table/GameCoordinator.h"
#include "table/IChatPanel.h"
#include "table/SeatTable.h"

namespace okey::test {
namespace {

using nlohmann::json;
namespace GL = SocketCodes::GAME_LOGIC;
namespace RQ = SocketCodes::REQUEST;
namespace RS = SocketCodes::RESULT;

// colour 0 black .. 3 yellow, value 1..13
constexpr unsigned id(unsigned colour, unsigned value, unsigned copy = 0) { return 26 * colour + 13 * copy + value - 1; }

// One seat record in the form the server sends. The name is derived from the id ("b1" gives
// "N-b1"), so a case that checks names needs no table of its own, and the photo stays empty.
json player(const std::string& who, unsigned slot) { return {{"_id", who}, {"name", "N-" + who}, {"photo", ""}, {"slot", slot}}; }

// Only the id and the users vary. The settings are fixed because the reconnect test expects these
// same values echoed in its 1075 send, so a change here must be made there as well.
json room(const std::string& roomId, const json& users) {
    return {{"id", roomId}, {"capacity", 4}, {"round", 1}, {"users", users}, {"isTournament", false},
            {"roomSettings", {{"is_assist", false}, {"is_folding", false}, {"is_team", false}, {"min_coin", 750}, {"turns", 1}}}};
}

// "me" must stay the first record and in slot 0: seated() takes users[0] as the local player.
// Cases also rely on the four seats being full, for instance when they pop the last user or expect
// a size of 4.
const json TABLE = room("r1", {player("me", 0), player("b1", 1), player("b2", 2), player("b3", 3)});

// A wild tile travels with the okey's face (here red 5).
json record(unsigned raw) {
    // Ordinary ids end at 103, which is id(3, 13, 1) = 78 + 13 + 12. Anything above is a wild tile
    // and cannot be divided into colour and value.
    const bool wild = raw > 103;
    // The inverse of id() for ordinary tiles, with the copy lost: 58 gives colour 58 / 26 = 2 and
    // value 58 % 13 + 1 = 7, and id(2, 7) is 58 again. Expected strings such as "7/2" are these
    // two numbers, value first.
    return {{"colorIndex", wild ? 2 : raw / 26}, {"value", wild ? 5 : raw % 13 + 1}, {"isFakeOkey", false},
            {"isOkey", wild}, {"rawIndex", raw}, {"isClosed", wild}};
}

// The chat panel as the model hands lines to it.
struct ChatLog final : IChatPanel {
    // Declaring a ChatLog is enough to receive lines, since it makes itself the current panel on
    // construction.
    ChatLog() { makeCurrent(); }
    void showMessage(const ChatLine& l) override {
        // The line is flattened to one string so that a whole conversation can be compared as a
        // list. The last part is the colour index.
        lines.push_back(l.name + "|" + l.avatar + "|" + l.message + "|" + std::to_string(l.index));
    }
    Lines lines;
};

// The fixture for one scenario: a real client and the real handler between a fake server and a
// recording shell. Input enters either as a server frame through deliver() or by calling the
// listener directly, and the results are read from the shell, the notices, the logs and the shared
// coordinator. The coordinator and the seat table are static, so two Worlds should not be in use
// at the same time.
class World {
public:
    World() {
        // The sink captures this World and is installed for the whole process, so the destructor
        // has to put the previous one back before logs is destroyed.
        previousSink = plat::Logger::setSink([this](plat::LogLevel, const std::string& l) { logs.push_back(l); });
        client.initialize();
        // One listener takes all four roles, so an event reaches the same handler whichever group
        // its code belongs to.
        client.setConnectionRequestListener(&listener);
        client.setNotificationListener(&listener);
        client.setGameLogicListener(&listener);
        client.setChatListener(&listener);
        // The hooks lead out of the handler to the rest of the app. Here each leaves one line in
        // notices, in the order of the calls; an achievement line joins icon and description with
        // a space.
        listener.setHooks({[this] { notices.push_back("checkTournament"); },
                           [this](const std::string& icon, const std::string& desc) {
                               notices.push_back("achievement " + icon + " " + desc);
                           },
                           [this] { notices.push_back("refreshUser"); }});
        // EXPECT rather than ASSERT, because a fatal gtest assertion returns from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(client.connect("ws://127.0.0.1:3000/socket.io/", "tok"));
        server.open();
        // Whatever connecting itself has noted is dropped. deliver() clears only the shell, so
        // notices would otherwise carry these lines into the checks of a case.
        notices.clear();
        // Both are static and outlive the World. They are emptied here and again in the
        // destructor, so a case neither inherits players from an earlier test nor leaves its own
        // behind.
        GameCoordinator::reset(false);
        SeatTable::clear();
    }
    ~World() {
        GameCoordinator::reset(false);
        SeatTable::clear();
        plat::Logger::setSink(previousSink);
    }

    // Seated at TABLE in seat 0, the table screen shown.
    void seated(bool onTable = true) {
        // Starting from a reset model gives the values that later cases count on: no turn seat, an
        // empty hand and thresholds of 101 and 5.
        GameCoordinator::reset(false);
        std::string why;
        // The record goes through the real parser, so the model is filled from the same JSON shape
        // that the events carry.
        auto r = parseRoomRecord(TABLE, why);
        gc().initGame(*r, r->users[0], false);
        SeatTable::setMultiplePlayers(r->users, 0);
        // Only this flag separates a lobby case from a table case. The model holds the same room
        // and players in both, so a difference in the outcome comes from the screen shown and not
        // from missing data.
        shell.onTable = onTable;
    }
    void dealt(const std::vector<TileId>& hand) {
        // The indicator is yellow 12 and the okey yellow 13. No ordinary tile that the cases put
        // in a hand is a yellow 13, so none of them turns wild by accident.
        OkeySelection s{{12, 3}, {13, 3}, std::nullopt};
        // A failed ASSERT leaves only this helper and not the calling test, which would then go on
        // with an empty hand.
        ASSERT_TRUE(gc().initMyHand(hand, s, 101, 5));
    }

    void deliver(int32_t code, const json& payload) {
        // Clearing first means the lists afterwards hold the effects of this event alone, also
        // when a test delivers several in a row. Open pop-ups and the recorded quiet attempts
        // survive a clear.
        shell.clear();
        // In Socket.IO framing "42" marks a message that carries an event, followed by a JSON
        // array. A code of 1081 with a null payload would travel as 42[1081,null]. The client
        // decodes it and calls the listener, so its dispatch is tested too.
        server.send("42" + json::array({code, payload}).dump());
    }

    GameCoordinator& gc() { return GameCoordinator::getInstance(); }

    // Declaration order matters from here on: the runtime is built on the clock, the client on the
    // server's factory and the listener on the shell, and members are constructed top to bottom.
    // The clock is manual, so timers run only when a test advances the runtime.
    plat::ManualClock clock;
    plat::Runtime runtime{clock};
    testing::FakeIoServer server;
    ZelkWSocketClient client{server.factory()};
    FakeRealtimeShell shell;
    ZelkConnectionListener listener{shell};
    // The hook calls in order. They stay apart from the shell's lists and are not touched by
    // deliver().
    Lines notices;
    Lines logs;
    plat::Logger::Sink previousSink;
};

// One table row, filled by position, so the order of the fields is part of each case. The four
// lists are complete expectations: an empty one demands that nothing happened there. A null given
// leaves the player in no room, and a null then means there is nothing more to check.
struct Case {
    const char* name;
    std::function<void(World&)> given;
    int32_t code;
    json payload;
    Lines table;
    Lines toasts;
    Lines shell;
    Lines sends;
    std::function<void(World&)> then;
};

void run(const std::vector<Case>& cases) {
    // Each case gets a new World, so the order of the cases is free. The checks are EXPECTs, which
    // lets the remaining cases run after one has failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        if (c.given) c.given(w);
        w.deliver(c.code, c.payload);
        EXPECT_EQ(w.shell.tableView.calls, c.table);
        EXPECT_EQ(w.shell.toasts, c.toasts);
        EXPECT_EQ(w.shell.shell, c.shell);
        EXPECT_EQ(w.shell.sends, c.sends);
        // Dropped and unknown events count as well: their arrival proves that the link is alive.
        // Exactly one clear is expected, so a case for an operation that clears the watchdog
        // itself, such as RESPOND, does not fit this runner.
        EXPECT_EQ(w.shell.watchdogClears, 1) << "every event clears the watchdog";
        // Runs last and sees the state after the event, for what the four lists cannot show,
        // chiefly the coordinator.
        if (c.then) c.then(w);
    }
}

// The table is shown but no hand has been started. Result events are refused in this state, while
// a count-down, a start or a next hand is accepted.
auto seated = [](World& w) { w.seated(); };
auto inLobby = [](World& w) { w.seated(false); };
// On the table with the hand being played.
auto playing = [](World& w) {
    w.seated();
    // The flag is set directly instead of delivering a start, so that the case under test remains
    // the only event.
    w.gc().gameStarted = true;
};

// A join is judged by who newPlayer is. For the local player it replaces the room and shows a
// fresh table, whatever screen was up; for anybody else it counts only while the table is shown. A
// leave likewise needs the table and a seat from 0 to 3.
TEST(RealtimeHandler, Seats) {
    run({
        {"own join in the lobby: the model is set up and the table slides up over the root",
         nullptr, GL::USER_JOINED_ROOM, {{"newPlayer", player("me", 2)}, {"roomInfo", room("r9", json::array({player("me", 2)}))}},
         {}, {"hideIndicator"}, {"popToRoot", "freshTable slideUp", "removeAllPopUps"}, {},
         [](World& w) {
             // The room had not been known before the event, so these values can only come from
             // its roomInfo. The turn stays at NO_SEAT until a turn start arrives.
             EXPECT_EQ(w.gc().roomId, "r9");
             EXPECT_EQ(w.gc().myInfo->slot, 2u);
             EXPECT_EQ(w.gc().users.size(), 1u);
             EXPECT_EQ(w.gc().turnSlot, GameCoordinator::NO_SEAT);
             EXPECT_TRUE(w.shell.onTable);
         }},
        {"own join while another table is shown: a fresh table for the new room",
         seated, GL::USER_JOINED_ROOM, {{"newPlayer", player("me", 0)}, {"roomInfo", room("r2", json::array({player("me", 0)}))}},
         {}, {"hideIndicator"}, {"popToRoot", "freshTable slideUp", "removeAllPopUps"}, {},
         [](World& w) { EXPECT_EQ(w.gc().roomId, "r2"); }},
        {"another player sits down at the shown table",
         [](World& w) { w.seated(); w.gc().users.pop_back(); }, GL::USER_JOINED_ROOM,
         {{"newPlayer", player("b9", 3)}, {"roomInfo", TABLE}}, {"setNewPlayer b9@3"}, {}, {}, {},
         [](World& w) { EXPECT_EQ(w.gc().users.back()._id, "b9"); }},
        {"another player's join while the lobby is shown changes nothing",
         inLobby, GL::USER_JOINED_ROOM, {{"newPlayer", player("b9", 3)}, {"roomInfo", TABLE}}, {}, {}, {}, {},
         [](World& w) { EXPECT_EQ(w.gc().users.size(), 4u); }},
        {"an own join without a usable room is dropped",
         nullptr, GL::USER_JOINED_ROOM, {{"newPlayer", player("me", 0)}, {"roomInfo", {{"users", json::array()}}}},
         {}, {}, {}, {}, [](World& w) { EXPECT_FALSE(w.gc().myInfo); }},
        {"a join without a player is dropped", seated, GL::USER_JOINED_ROOM, {{"roomInfo", TABLE}}, {}, {}, {}, {}, nullptr},
        {"a player leaves: the badge goes and only the first record of that seat",
         [](World& w) { w.seated(); w.gc().users.push_back(w.gc().users[2]); }, GL::USER_LEFT_ROOM, {{"leftSlot", 2}},
         {"deleteLeftPlayer 2"}, {}, {}, {},
         [](World& w) {
             // The case seats five records, two of them for slot 2. Four must remain with the copy
             // still last; removing both would leave three and end with slot 3.
             ASSERT_EQ(w.gc().users.size(), 4u);
             EXPECT_EQ(w.gc().users.back().slot, 2u);
         }},
        {"a leave while the lobby is shown changes nothing", inLobby, GL::USER_LEFT_ROOM, {{"leftSlot", 2}}, {}, {}, {},
         {}, [](World& w) { EXPECT_EQ(w.gc().users.size(), 4u); }},
        {"a leave of a seat that is no seat is dropped", seated, GL::USER_LEFT_ROOM, {{"leftSlot", 7}}, {}, {}, {}, {},
         nullptr},
    });
}

// Three rules cross here. Calls to the table need the table shown, whereas deals, turn seats and
// next hands reach the model on any screen. Count-down, start and next hand are refused while a
// hand is being played, and a result is accepted only in a started hand that has no result yet. A
// malformed payload is dropped whole, with no partial change.
TEST(RealtimeHandler, GameFlow) {
    // A short hand is enough, as the number of tiles is not checked. 104 is a wild tile, and the
    // indicator black 4 makes black 5 the okey.
    const json deal = {{"hand", {1, 2, 3, 104}}, {"selection", {{"indicator", {{"value", 4}, {"colorIndex", 0}}}, {"okey", {{"value", 5}, {"colorIndex", 0}}}}},
                       {"openingThreshold", 101}, {"openingDoubleThreshold", 5}};
    json badDeal = deal;
    // 106 is no tile. The two good ids before it must not reach the hand either, which is why the
    // case expects it to be empty.
    badDeal["hand"] = {1, 2, 106};
    // At least one score record is needed: the same result with an empty userScores is dropped.
    const json result = {{"userScores", {{{"user", {{"id", "me"}, {"name", "Ben"}}}, {"score", 3}}}}, {"nextRound", true}};
    run({
        {"count-down on the table", seated, GL::GAME_PREPARED, {}, {"prepareGame"}, {}, {}, {}, nullptr},
        {"count-down without the table", inLobby, GL::GAME_PREPARED, {}, {}, {}, {}, {}, nullptr},
        {"the deal reaches the model on any screen", inLobby, GL::SENT_INITIAL_HAND, deal, {}, {}, {}, {},
         [](World& w) {
             EXPECT_EQ(w.gc().myHandIndexes, (std::vector<TileId>{1, 2, 3, 104}));
             // OkeyFace takes the value first and then the colour, so this is black 5.
             EXPECT_EQ(w.gc().okey, (OkeyFace{5, 0}));
         }},
        {"a deal with a tile that is no tile changes nothing", seated, GL::SENT_INITIAL_HAND, badDeal, {}, {}, {}, {},
         [](World& w) { EXPECT_TRUE(w.gc().myHandIndexes.empty()); }},
        {"a deal without thresholds keeps the ones held", inLobby, GL::SENT_INITIAL_HAND,
         {{"hand", {1, 2}}, {"selection", deal["selection"]}}, {}, {}, {}, {},
         [](World& w) {
             // The hand is taken although the thresholds are missing, and 101 is the value held
             // since the reset. A threshold that is present but negative refuses the whole deal
             // instead.
             EXPECT_EQ(w.gc().myHandIndexes.size(), 2u);
             EXPECT_EQ(w.gc().openingThreshold, 101u);
         }},
        {"a deal whose threshold is no count is dropped", inLobby, GL::SENT_INITIAL_HAND,
         {{"hand", {1, 2}}, {"selection", deal["selection"]}, {"openingThreshold", -3}}, {}, {}, {}, {},
         [](World& w) { EXPECT_TRUE(w.gc().myHandIndexes.empty()); }},
        {"the game starts on the table", seated, GL::GAME_STARTED, {}, {"startGame"}, {}, {}, {}, nullptr},
        {"turn start on the table: seat stored, the table starts the turn", seated, GL::START_TURN,
         {{"turnSlot", 0}, {"turnTime", 0}}, {R"(startTurn {"turnSlot":0,"turnTime":0})"}, {}, {}, {},
         [](World& w) { EXPECT_TRUE(w.gc().isItMyTurn()); }},
        {"turn start in the lobby only stores the seat", inLobby, GL::START_TURN, {{"turnSlot", 2}}, {}, {}, {}, {},
         [](World& w) { EXPECT_EQ(w.gc().turnSlot, 2u); }},
        {"turn start of a seat that is no seat is dropped", seated, GL::START_TURN, {{"turnSlot", 4}}, {}, {}, {}, {},
         [](World& w) { EXPECT_EQ(w.gc().turnSlot, GameCoordinator::NO_SEAT); }},
        {"pause", seated, GL::GAME_STOPPED, {}, {"pauseGame"}, {}, {}, {}, nullptr},
        {"resume, then the same turn start", seated, GL::GAME_RESUMED, {{"turnSlot", 2}, {"turnTime", 5}},
         {"resumeGame", R"(startTurn {"turnSlot":2,"turnTime":5})"}, {}, {}, {},
         [](World& w) { EXPECT_EQ(w.gc().turnSlot, 2u); }},
        {"resume without the table does nothing", inLobby, GL::GAME_RESUMED, {{"turnSlot", 2}}, {}, {}, {}, {},
         [](World& w) { EXPECT_EQ(w.gc().turnSlot, GameCoordinator::NO_SEAT); }},
        {"hand result", playing, GL::ROUND_COMPLETED, {{"result", result}}, {"finishRound " + result.dump()}, {}, {}, {},
         [](World& w) { EXPECT_TRUE(w.gc().handFinished); }},
        {"game result", playing, GL::GAME_COMPLETED, {{"result", result}}, {"finishGame " + result.dump()}, {}, {}, {}, nullptr},
        {"a result before the hand was started is dropped", seated, GL::ROUND_COMPLETED, {{"result", result}}, {}, {}, {}, {}, nullptr},
        {"a result without scores is dropped", playing, GL::ROUND_COMPLETED,
         {{"result", {{"userScores", json::array()}, {"nextRound", true}}}}, {}, {}, {}, {}, nullptr},
        {"a second result of the hand is dropped", [](World& w) { playing(w), w.gc().handFinished = true; },
         GL::ROUND_COMPLETED, {{"result", result}}, {}, {}, {}, {}, nullptr},
        {"a count-down in the middle of the hand is dropped", playing, GL::GAME_PREPARED, {}, {}, {}, {}, {}, nullptr},
        {"a start in the middle of the hand is dropped", playing, GL::GAME_STARTED, {}, {}, {}, {}, {}, nullptr},
        {"a next hand in the middle of the hand is dropped", playing, GL::NEXT_ROUND_PREPARED, {{"roomInfo", TABLE}}, {},
         {}, {}, {}, [](World& w) { EXPECT_TRUE(w.gc().gameStarted); }},
        {"a result in the lobby is dropped", inLobby, GL::ROUND_COMPLETED, {{"result", result}}, {}, {}, {}, {}, nullptr},
        {"a result that is no record is dropped", seated, GL::GAME_COMPLETED, {{"result", 3}}, {}, {}, {}, {}, nullptr},
        {"next hand on the table: model reset, a fresh table at once", seated, GL::NEXT_ROUND_PREPARED,
         {{"roomInfo", room("r1", {player("me", 0), player("b1", 1)})}, {"isTournament", true}}, {}, {},
         {"popToRoot", "freshTable instant"}, {},
         [](World& w) {
             // The local player has to be found again in the new list of users, since the payload
             // has no newPlayer to name him.
             EXPECT_EQ(w.gc().myInfo->_id, "me");
             EXPECT_EQ(w.gc().users.size(), 2u);
             // room() writes false into the record itself, so true can only have come from the
             // field beside roomInfo.
             EXPECT_TRUE(w.gc().isTournament);
         }},
        {"next hand in the lobby resets the model and shows nothing", inLobby, GL::NEXT_ROUND_PREPARED,
         {{"roomInfo", TABLE}}, {}, {}, {}, {}, [](World& w) { EXPECT_FALSE(w.shell.onTable); }},
        {"next hand before any join is dropped", nullptr, GL::NEXT_ROUND_PREPARED, {{"roomInfo", TABLE}}, {}, {}, {}, {},
         [](World& w) { EXPECT_FALSE(w.gc().myInfo); }},
        {"a lost table", seated, GL::CURRENT_STATE_UPDATED, {{"noRoom", true}}, {},
         {"error 3000: Uzun süre bağlantınız koptuğu için oyundan çıktınız."}, {"popToRoot"}, {}, nullptr},
        {"a full state goes to the table whole", seated, GL::CURRENT_STATE_UPDATED, {{"turnSlot", 1}},
         {R"(updateState {"turnSlot":1})"}, {}, {}, {}, nullptr},
        {"a full state in the lobby is dropped", inLobby, GL::CURRENT_STATE_UPDATED, {{"turnSlot", 1}}, {}, {}, {}, {}, nullptr},
        {"a finished hand", seated, GL::USER_HAND_FINISHED, {{"name", "Ali"}}, {R"(showFinishedUser {"name":"Ali"})"}, {},
         {}, {}, nullptr},
        {"turn time-out shows nothing", seated, GL::TURN_TIMEOUT, {}, {}, {}, {}, {}, nullptr},
        {"an unknown code reaches no operation", seated, 9999, {{"x", 1}}, {}, {}, {}, {},
         [](World& w) {
             // An unknown code leaves no trace on the table or in the toasts, so the log line is
             // the only proof that it arrived and was recognised as unknown.
             EXPECT_TRUE(std::any_of(w.logs.begin(), w.logs.end(),
                                     [](const std::string& l) { return l.find("unknown event 9999") != std::string::npos; }));
         }},
    });
}

// The local player's moves are on the screen before the server confirms them, so a confirmation
// mostly changes nothing; what another seat does has to be shown. The cases use move type 1 for a
// discard, 2 for a take, 3 for an opening, 4 for a lay-off and 5 for a give-back. A move that
// lacks its seat or its tile has no effect.
TEST(RealtimeHandler, Moves) {
    auto withHand = [](World& w) {
        w.seated();
        // The ids are 2, 32, 60 and 104. The discard cases depend on them: 32 is still in the hand
        // and must leave it, while id(3, 7) = 84 is not, which stands for a tile already dropped.
        w.dealt({id(0, 3), id(1, 7), id(2, 9), 104});
    };
    // The first row is black 3, 4, 5 and the second the 7 of three colours, so the score is 12 +
    // 21 = 33. The points label is set only when totalOpenedHandScore is above zero, which is why
    // the variants that put it to 0 expect no setPlayerOpeningScore.
    const json opening = {{"moveType", 3}, {"turnSlot", 1}, {"openType", "set"}, {"openedHands", {{2, 3, 4}, {58, 32, 84}}},
                          {"isRedo", false}, {"isHarvested", false}, {"playerName", "Bot"}, {"handScore", 33},
                          {"totalOpenedHandScore", 33}};
    // The base is taken by value, so the shared opening stays intact for the next case. update()
    // replaces whole top-level keys and adds new ones such as openedHandsNum; it does not merge
    // inside them.
    auto with = [&](json base, json changes) {
        base.update(changes);
        return base;
    };
    // The compact dump of openedHands, which is how the fake table writes rows into its calls.
    const std::string rows = "[[2,3,4],[58,32,84]]";
    run({
        {"own draw from the pile: the table reveals the face",
         withHand, GL::MOVE_COMPLETED, {{"moveType", 2}, {"turnSlot", 0}, {"random", true}, {"takenBlock", 42}},
         {"revealDrawnTile 42"}, {}, {}, {}, nullptr},
        {"own take from the left is on the rack already", withHand, GL::MOVE_COMPLETED,
         {{"moveType", 2}, {"turnSlot", 0}, {"random", false}, {"takenBlock", record(30)}}, {}, {}, {}, {}, nullptr},
        {"another seat takes a discard that lies on the table",
         [](World& w) {
             w.seated();
             // The take is noted only if a widget with raw id 30 lies among the received tiles.
             // The case after this one asks for 31 without such a widget and expects no call.
             w.shell.tableView.received.push_back(std::make_unique<Block>(5, 1, 30));
         },
         GL::MOVE_COMPLETED, {{"moveType", 2}, {"turnSlot", 1}, {"random", false}, {"takenBlock", record(30)}},
         {"noteTakenDiscard 30"}, {}, {}, {}, nullptr},
        {"another seat takes a tile no widget bears", seated, GL::MOVE_COMPLETED,
         {{"moveType", 2}, {"turnSlot", 1}, {"random", false}, {"takenBlock", record(31)}}, {}, {}, {}, {}, nullptr},
        {"another seat draws from the pile", seated, GL::MOVE_COMPLETED, {{"moveType", 2}, {"turnSlot", 3}, {"random", true}},
         {}, {}, {}, {}, nullptr},
        {"own discard still in the hand goes onto the own place", withHand, GL::MOVE_COMPLETED,
         {{"moveType", 1}, {"turnSlot", 0}, {"givenBlock", record(id(1, 7))}}, {"addBlockToGivens 32"}, {}, {}, {},
         [](World& w) { EXPECT_EQ(w.gc().myHandIndexes, (std::vector<TileId>{id(0, 3), id(2, 9), 104})); }},
        {"own discard already dropped changes nothing", withHand, GL::MOVE_COMPLETED,
         {{"moveType", 1}, {"turnSlot", 0}, {"givenBlock", record(id(3, 7))}}, {}, {}, {}, {},
         [](World& w) { EXPECT_EQ(w.gc().myHandIndexes.size(), 4u); }},
        {"another seat's discard flies onto its place with its face", seated, GL::MOVE_COMPLETED,
         {{"moveType", 1}, {"turnSlot", 2}, {"givenBlock", record(104)}}, {"setGivenBlock 104 5/2 okey closed@2"}, {},
         {}, {}, nullptr},
        {"another seat gives back", seated, GL::MOVE_COMPLETED, {{"moveType", 5}, {"turnSlot", 3}, {"takenBlock", record(58)}},
         {"setGivenBack 58 7/2@3"}, {}, {}, {}, nullptr},
        {"own give-back is on the table already", seated, GL::MOVE_COMPLETED,
         {{"moveType", 5}, {"turnSlot", 0}, {"takenBlock", record(58)}}, {}, {}, {}, {}, nullptr},
        {"another seat opens runs: tiles fly from its badge, rows replaced, toast, points",
         seated, GL::MOVE_COMPLETED, opening,
         {"setBlockStateToOpponent " + rows + "@1", "setOpenedSerialHand " + rows, "setPlayerOpeningScore 33@1"},
         {"info 3000: Bot adlı oyuncu 33 puanlık seri açtı."}, {}, {}, nullptr},
        {"own pairs opening: the player counts as opened",
         seated, GL::MOVE_COMPLETED,
         with(opening, {{"turnSlot", 0}, {"openType", "double"}, {"openedHands", {{1, 14}}}, {"openedHandsNum", 5},
                        {"totalOpenedHandScore", 0}, {"playerName", "Ben"}}),
         {"setOpenedDoubleHand [[1,14]]"}, {"info 3000: Ben adlı oyuncu 5 tane çift açtı."}, {}, {},
         [](World& w) { EXPECT_TRUE(w.gc().alreadyOpened); }},
        {"an undone opening replaces the rows without a toast", seated, GL::MOVE_COMPLETED,
         with(opening, {{"turnSlot", 0}, {"isRedo", true}, {"totalOpenedHandScore", 0}}), {"setOpenedSerialHand " + rows},
         {}, {}, {}, [](World& w) { EXPECT_FALSE(w.gc().alreadyOpened); }},
        {"a lay-off onto the rows", seated, GL::MOVE_COMPLETED, with(opening, {{"isHarvested", true}, {"totalOpenedHandScore", 0}}),
         {"setBlockStateToOpponent " + rows + "@1", "setOpenedSerialHand " + rows}, {"info 3000: Bot adlı oyuncu taş işledi."},
         {}, {}, nullptr},
        {"an opening with rows that are no tiles is dropped", seated, GL::MOVE_COMPLETED,
         with(opening, {{"openedHands", {{2, 3, 999}}}}), {}, {}, {}, {}, nullptr},
        {"an opening of an unknown kind is dropped", seated, GL::MOVE_COMPLETED, with(opening, {{"openType", "triple"}}), {},
         {}, {}, {}, nullptr},
        {"own lay-off confirmed", [](World& w) { w.seated(); w.gc().harvestedArray.push_back({}); }, GL::MOVE_COMPLETED,
         {{"moveType", 4}, {"turnSlot", 0}}, {}, {}, {}, {}, [](World& w) { EXPECT_TRUE(w.gc().harvestedArray.empty()); }},
        {"another seat's lay-off waits for its rows", [](World& w) { w.seated(); w.gc().harvestedArray.push_back({}); },
         GL::MOVE_COMPLETED, {{"moveType", 4}, {"turnSlot", 1}}, {}, {}, {}, {},
         [](World& w) { EXPECT_EQ(w.gc().harvestedArray.size(), 1u); }},
        {"an unknown move type does nothing", seated, GL::MOVE_COMPLETED, {{"moveType", 9}, {"turnSlot", 1}}, {}, {}, {}, {}, nullptr},
        {"a discard without its tile is dropped", seated, GL::MOVE_COMPLETED, {{"moveType", 1}, {"turnSlot", 2}}, {}, {}, {}, {}, nullptr},
        {"a move result without a seat is dropped", seated, GL::MOVE_COMPLETED, {{"moveType", 1}, {"givenBlock", record(3)}},
         {}, {}, {}, {}, nullptr},
        {"moves are not shown without the table", inLobby, GL::MOVE_COMPLETED,
         {{"moveType", 5}, {"turnSlot", 3}, {"takenBlock", record(58)}}, {}, {}, {}, {}, nullptr},
    });
}

// A value goes into the model on any screen, and the label or pile is redrawn only while the table
// is shown. A value of the wrong kind leaves the model as it was.
TEST(RealtimeHandler, GameInformation) {
    // The keys are raw tile ids written as strings, and each holds a list of the places where that
    // tile can go. A place either names a row, column and type or stands for an okey in a row.
    const json map = {{"7", {{{"row", 0}, {"type", 2}, {"column", 1}}}}, {"86", {{{"row", 1}, {"okey", true}, {"okeyIndex", 0}}}}};
    // n is the count held before the event and turn the seat whose turn it is. A tile flies only
    // if the count shrinks in another seat's turn: 20 to 19 with seat 2 does, 20 to 19 with seat 0
    // does not, and 0 to 20 is the first count after a reset and does not either.
    auto counted = [](std::uint32_t n, std::uint32_t turn) {
        // Captured by value, because the returned function runs after counted() has ended.
        return [n, turn](World& w) {
            w.seated();
            w.gc().availableBlockNum = n;
            w.gc().turnSlot = turn;
        };
    };
    run({
        {"opening threshold: the model and the label", seated, GL::UPDATED_GAME_INFO, {{"type", "openingThreshold"}, {"value", 120}},
         {"showThresholds 120/5"}, {}, {}, {}, [](World& w) { EXPECT_EQ(w.gc().openingThreshold, 120u); }},
        {"pairs threshold in the lobby: the model only", inLobby, GL::UPDATED_GAME_INFO,
         {{"type", "openingDoubleThreshold"}, {"value", 6}}, {}, {}, {}, {},
         [](World& w) { EXPECT_EQ(w.gc().openingDoubleThreshold, 6u); }},
        {"a threshold that is no number is dropped", seated, GL::UPDATED_GAME_INFO, {{"type", "openingThreshold"}, {"value", "x"}},
         {}, {}, {}, {}, [](World& w) { EXPECT_EQ(w.gc().openingThreshold, 101u); }},
        {"the lay-off map replaces the last and marks its ids", seated, GL::UPDATED_GAME_INFO, {{"type", "harvestArray"}, {"value", map}},
         {}, {}, {}, {},
         [](World& w) {
             // A sorted copy, as the ids come out of a map and their order is not part of what is
             // promised.
             auto ids = w.gc().harvestArray;
             std::sort(ids.begin(), ids.end());
             EXPECT_EQ(ids, (std::vector<TileId>{7, 86}));
             EXPECT_EQ(w.gc().harvestObject.size(), 2u);
         }},
        {"a lay-off map that is no map is dropped", seated, GL::UPDATED_GAME_INFO, {{"type", "harvestArray"}, {"value", {1, 2}}},
         {}, {}, {}, {}, [](World& w) { EXPECT_TRUE(w.gc().harvestArray.empty()); }},
        {"a smaller pile in another seat's turn flies a tile to it", counted(20, 2), GL::UPDATED_GAME_INFO,
         {{"type", "availableBlockNum"}, {"value", 19}}, {"updateAvailableBlockNum 2 animate"}, {}, {}, {},
         [](World& w) { EXPECT_EQ(w.gc().availableBlockNum, 19u); }},
        {"a smaller pile in the own turn flies nothing", counted(20, 0), GL::UPDATED_GAME_INFO,
         {{"type", "availableBlockNum"}, {"value", 19}}, {"updateAvailableBlockNum 0"}, {}, {}, {}, nullptr},
        {"the first count after a reset never flies", counted(0, 2), GL::UPDATED_GAME_INFO,
         {{"type", "availableBlockNum"}, {"value", 20}}, {"updateAvailableBlockNum 2"}, {}, {}, {}, nullptr},
        {"the pile count in the lobby: the model only", inLobby, GL::UPDATED_GAME_INFO, {{"type", "availableBlockNum"}, {"value", 9}},
         {}, {}, {}, {}, [](World& w) { EXPECT_EQ(w.gc().availableBlockNum, 9u); }},
        {"other information types do nothing", seated, GL::UPDATED_GAME_INFO, {{"type", "removeOpeningHand"}, {"value", 1}}, {}, {},
         {}, {}, nullptr},
    });
}

// The toasts do not depend on the screen, and some cases use the lobby to show it. They are
// compared character by character, spacing included. Codes that need no message still clear the
// watchdog. Refusal 26 also empties the set the player had laid out, because the server did not
// accept it.
TEST(RealtimeHandler, PenaltiesAndRefusals) {
    run({
        {"penalty for a discard that could be laid off", inLobby, GL::PENALTY, {{"type", 2}, {"playerName", "Ali"}}, {},
         {"error 3000: Ali işler taş attığı için 101 ceza puanı aldı!"}, {}, {}, nullptr},
        {"penalty for taking an opening back", seated, GL::PENALTY, {{"type", 3}, {"playerName", "Ali"}}, {},
         {"error 3000: Ali açtığı eli geri topladığı için 101 ceza puanı aldı!"}, {}, {}, nullptr},
        {"penalty for taking lay-offs back", seated, GL::PENALTY, {{"type", 4}, {"playerName", "Ali"}}, {},
         {"error 3000: Ali  işlediği taşları geri topladığı için 101 ceza puanı aldı"}, {}, {}, nullptr},
        {"a wrong opening shows nothing", seated, GL::PENALTY, {{"type", 1}, {"playerName", "Ali"}}, {}, {}, {}, {}, nullptr},
        {"an opening must leave a tile", [](World& w) { w.seated(); w.gc().openedSetArray = {{1, 2, 3}}; }, GL::INVALID_MOVE,
         {{"reason", 26}}, {}, {"error 3000: Taşları açtığında, elinde en az bir taş kalmalı!"}, {}, {},
         [](World& w) { EXPECT_TRUE(w.gc().openedSetArray.empty()); }},
        {"no valid meld", seated, GL::INVALID_MOVE, {{"reason", 27}, {"data", "set"}}, {}, {"error 3000: Mevcut per yok"}, {}, {}, nullptr},
        {"no valid pair", inLobby, GL::INVALID_MOVE, {{"reason", 27}, {"data", "double"}}, {}, {"error 3000: Mevcut çift yok"}, {},
         {}, nullptr},
        {"no valid something else", seated, GL::INVALID_MOVE, {{"reason", 27}, {"data", "x"}}, {}, {}, {}, {}, nullptr},
        {"runs after pairs", seated, GL::INVALID_MOVE, {{"reason", 28}}, {}, {"error 3000: Çifte gittiğiniz için seri açamazsınız!"},
         {}, {}, nullptr},
        {"pairs while nobody went pairs", seated, GL::INVALID_MOVE, {{"reason", 29}},
         {}, {"error 3000: Çifte giden olmadığı için çift açamazsınız!"}, {}, {}, nullptr},
        {"not the player's turn shows nothing", seated, GL::INVALID_MOVE, {{"reason", 24}}, {}, {}, {}, {}, nullptr},
    });
}

// Balloons and gifts belong to the table, whereas achievements are passed on from any screen. An
// achievement without a description is still announced, with an empty text after the space, and
// one without an icon is skipped.
TEST(RealtimeHandler, ChatGiftsAchievements) {
    // The fake table starts with its chat hidden, so plain seating is enough; the next case sets
    // chatShown to get the opposite.
    auto hiddenChat = [](World& w) { w.seated(); };
    const json line = {{"name", "Bot"}, {"photo", "p.png"}, {"message", "Merhaba"}, {"slot", 1}};
    run({
        {"a line from a seat: the chat line and a balloon while the chat is hidden", hiddenChat, SocketCodes::CHAT::RECEIVED_MESSAGE, line,
         {"showBalloon Merhaba@1"}, {}, {}, {}, nullptr},
        {"no balloon while the chat is shown", [](World& w) { w.seated(); w.shell.tableView.chatShown = true; },
         SocketCodes::CHAT::RECEIVED_MESSAGE, line, {}, {}, {}, {}, nullptr},
        {"a line without a seat is dropped", seated, SocketCodes::CHAT::RECEIVED_MESSAGE, {{"message", "x"}}, {}, {}, {}, {}, nullptr},
        {"a gift at the table", seated, RQ::SEND_GIFT, {{"from", {{"slot", 1}}}, {"to", {{"slot", 0}}}, {"gift", {{"id", "g"}}}},
         {R"(sendGiftToSlot {"from":{"slot":1},"gift":{"id":"g"},"to":{"slot":0}})"}, {}, {}, {}, nullptr},
        {"a gift without the table", inLobby, RQ::SEND_GIFT, {{"from", {{"slot", 1}}}}, {}, {}, {}, {}, nullptr},
        {"achievements, each a banner in order", inLobby, RS::ACHIEVEMENT_GAINED,
         {{"achievements", {{{"icon", "a.png"}, {"desc", "İlk oyun"}}, {{"icon", "b.png"}}, {{"desc", "no icon"}}}}}, {}, {}, {}, {},
         [](World& w) { EXPECT_EQ(w.notices, (Lines{"achievement a.png İlk oyun", "achievement b.png "})); }},
        {"an empty list shows nothing", seated, RS::ACHIEVEMENT_GAINED, {{"achievements", json::array()}}, {}, {}, {}, {},
         [](World& w) { EXPECT_TRUE(w.notices.empty()); }},
        {"private messages and tournament notices show nothing", seated, SocketCodes::CHAT::RECEIVED_PRIVATE_MESSAGE, {{"m", 1}},
         {}, {}, {}, {}, nullptr},
    });
}

TEST(RealtimeHandler, ChatLinesTakeTheSeatColour) {
    World w;
    w.seated();
    // The panel exists, but chatShown is still false. Lines therefore go to the log and to a
    // balloon at the same time, since the balloon depends on that flag alone.
    ChatLog chat;
    // The line from seat 3 must still get colour 3, so the colour has to follow from the slot
    // number and not from a player found in the seat.
    SeatTable::players[3].reset();  // the seat emptied before its last line arrived
    w.deliver(SocketCodes::CHAT::RECEIVED_MESSAGE, {{"name", "Bot"}, {"photo", "p"}, {"message", "a"}, {"slot", 2}});
    w.deliver(SocketCodes::CHAT::RECEIVED_MESSAGE, {{"name", "Eski"}, {"photo", "q"}, {"message", "b"}, {"slot", 3}});
    w.deliver(SocketCodes::CHAT::RECEIVED_MESSAGE, {{"name", "Ben"}, {"photo", ""}, {"message", "c"}, {"slot", 0}});
    // Top is 1, left 3, the local player 0; the echo of the own line gets no balloon.
    EXPECT_EQ(chat.lines, (Lines{"Bot|p|a|1", "Eski|q|b|3", "Ben||c|0"}));
    // Each deliver() clears the shell, so only the call made for the last line is left here, while
    // the chat log has kept all three lines.
    EXPECT_EQ(w.shell.tableView.calls, Lines{"showBalloon c@0"});
}

TEST(RealtimeHandler, SlowConnectionWarningAfterOneSecond) {
    // The two gaps sit on either side of the limit: exactly 1000 ms is still fine and 1001 ms is
    // slow.
    for (const auto& [gap, warned] : {std::pair{1000.0, false}, std::pair{1001.0, true}}) {
        World w;
        // Both times are set by hand because the handler asks the shell for them. They are not
        // records, so the clear inside deliver() leaves them alone.
        w.shell.lastSend = 5000;
        w.shell.now = 5000 + gap;
        w.deliver(RS::RESPOND, {});
        EXPECT_EQ(w.shell.toasts, warned ? Lines{"warning: Bağlantınız yavaş!"} : Lines{}) << gap;
        EXPECT_EQ(w.shell.watchdogClears, 2) << "both the event and the operation clear it";
    }
}

// Nobody is seated in this test, so bot work is answered without a room or a table on the player's
// side. The replies are compared as text, which fixes the order of their keys too.
TEST(RealtimeHandler, BotRequestsAreAnsweredAndRefusedOnesAreNot) {
    World w;
    // The hand is black 3, 4 and 5, one run worth 3 + 4 + 5 = 12. The okey is yellow 13, so none
    // of the tiles is wild. No given tile is sent, and the two results that would use one come
    // back as null.
    w.deliver(GL::BOT_WORK, {{"type", "calculateBotBoard"}, {"botId", "b1"}, {"roomId", "r1"}, {"hand", {2, 3, 4}},
                             {"selection", {{"indicator", {{"value", 12}, {"colorIndex", 3}}}, {"okey", {{"value", 13}, {"colorIndex", 3}}}}}});
    // ASSERT, because the next check reads element 0.
    ASSERT_EQ(w.shell.sends.size(), 1u);
    EXPECT_EQ(w.shell.sends[0],
              R"(1089 {"type":"calculatedBotBoard","botId":"b1","roomId":"r1","bestSet":{"score":12,"set":[[2,3,4]]},)"
              R"("bestDouble":[],"bestSetWithGiven":null,"bestDoubleWithGiven":null})");
    // The lay-off request uses the last map received.
    w.deliver(GL::UPDATED_GAME_INFO, {{"type", "harvestArray"}, {"value", {{"7", {{{"row", 0}, {"type", 2}, {"column", 1}}}}}}});
    // This request carries no map. Tile 7 has a place in the map just stored and 9 has none, so
    // only 7 is in the reply.
    w.deliver(GL::BOT_WORK, {{"type", "calculateHarvestBlocks"}, {"botId", "b2"}, {"roomId", "r1"}, {"hand", {7, 9}}});
    ASSERT_EQ(w.shell.sends.size(), 1u);
    EXPECT_EQ(w.shell.sends[0],
              R"(1089 {"type":"calculatedHarvestBlocks","botId":"b2","roomId":"r1","harvestArray":[{"rawIndex":7,"row":0,"column":1,"type":2}]})");
    // A request with the bot's own map is placed with that map; the
    // player's map (and the player's marks) stay as they were.
    const HarvestMap playersMap = w.gc().harvestObject;
    // The bot's map has a place for 9 only, the reverse of the player's map, so the reply shows
    // which of the two was used.
    w.deliver(GL::BOT_WORK, {{"type", "calculateHarvestBlocks"}, {"botId", "b3"}, {"roomId", "r1"}, {"hand", {7, 9}},
                             {"harvestObject", {{"9", {{{"row", 0}, {"type", 2}, {"column", 1}}}}}}});
    ASSERT_EQ(w.shell.sends.size(), 1u);
    EXPECT_EQ(w.shell.sends[0],
              R"(1089 {"type":"calculatedHarvestBlocks","botId":"b3","roomId":"r1","harvestArray":[{"rawIndex":9,"row":0,"column":1,"type":2}]})");
    EXPECT_EQ(w.gc().harvestObject.size(), playersMap.size());
    // The size alone would not notice a swap, since both maps have one entry. Tile 7 must still be
    // there and 9 must not.
    EXPECT_EQ(w.gc().harvestObject.count(7), 1u);
    EXPECT_EQ(w.gc().harvestObject.count(9), 0u);
    // Tile 1 is named twice, and the bot, the room and the selection are missing. The earlier
    // reply was cleared by deliver(), so an empty list means that this request got none.
    w.deliver(GL::BOT_WORK, {{"type", "calculateBotBoard"}, {"hand", {1, 1, 2}}});
    EXPECT_TRUE(w.shell.sends.empty());
}

// What is sent after a reconnect depends on the model. With a started game or other players
// seated, the table state is requested (1081); alone at a waiting table, the room is opened again
// with its own settings (1075); with no players known, nothing goes out. The lobby gets no toast
// and no send, but the tournament check runs in each case.
TEST(RealtimeHandler, ConnectionConfirmed) {
    struct Row {
        const char* name;
        std::function<void(World&)> given;
        Lines toasts;
        Lines sends;
    };
    const std::vector<Row> rows = {
        {"started game: the table is asked for", [](World& w) { w.seated(); w.gc().gameStarted = true; },
         {"hideIndicator", "info 3000: Sunucu bağlantısı sağlandı. "}, {"1081 null"}},
        {"others seated, not started: the table is asked for", seated,
         {"hideIndicator", "info 3000: Sunucu bağlantısı sağlandı. "}, {"1081 null"}},
        {"alone at a waiting table: it is opened again",
         [](World& w) {
             w.seated();
             // Only the local player is left, as users[0] is "me".
             w.gc().users.resize(1);
         },
         {"hideIndicator", "info 3000: Sunucu bağlantısı sağlandı. "},
         {R"(1075 {"roomSettings":{"is_assist":false,"is_folding":false,"is_team":false,"min_coin":750,"turns":1}})"}},
        {"no seated players known: nothing is sent",
         [](World& w) {
             w.seated();
             w.gc().users.clear();
         },
         {"hideIndicator", "info 3000: Sunucu bağlantısı sağlandı. "}, {}},
        {"in the lobby only the tournament is asked", inLobby, {}, {}},
        {"a count-down that ended during the loss is sent again",
         [](World& w) {
             w.seated();
             // The listener is told that the send was made and remembers it with its room. As no
             // deal has followed, the reconnect repeats it, after the request for the table.
             w.listener.onTableSent(RQ::PLAYER_PREPARED, "r1");
         },
         {"hideIndicator", "info 3000: Sunucu bağlantısı sağlandı. "}, {"1081 null", R"(1072 "r1")"}},
        {"after the deal the count-down is not sent again",
         [](World& w) {
             w.seated();
             w.listener.onTableSent(RQ::PLAYER_PREPARED, "r1");
             // The deal shows that the server has moved past the count-down, so the remembered
             // send is forgotten. Repeating it now would announce readiness for a hand already
             // dealt.
             w.deliver(GL::SENT_INITIAL_HAND, {{"hand", {1}}, {"selection", {{"indicator", {{"value", 1}, {"colorIndex", 0}}}, {"okey", {{"value", 2}, {"colorIndex", 0}}}}},
                                               {"openingThreshold", 101}, {"openingDoubleThreshold", 5}});
         },
         {"hideIndicator", "info 3000: Sunucu bağlantısı sağlandı. "}, {"1081 null"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        World w;
        r.given(w);
        // A given may deliver an event itself, as the last row does, so the records are cleared
        // only after it has run.
        w.shell.clear();
        w.notices.clear();
        // Called directly instead of through the client, so that no real reconnect is needed to
        // reach this state.
        w.listener.onConnectDone(0);
        EXPECT_EQ(w.shell.toasts, r.toasts);
        EXPECT_EQ(w.shell.sends, r.sends);
        EXPECT_EQ(w.shell.watchdogClears, 1);
        EXPECT_EQ(w.notices, Lines{"checkTournament"});
    }
}

TEST(RealtimeHandler, ConnectionLostOpensOneRetryDialog) {
  {
    // The block destroys this World before the lobby one is built, because both use the same
    // static coordinator, seat table and log sink.
    World w;
    w.seated();
    w.listener.onDisConnectDone(0);
    // The old indicator is taken down before the new one goes up, so two are never stacked.
    EXPECT_EQ(w.shell.toasts, (Lines{"hideIndicator", "indicator: Sunucu bağlantısı sağlanamıyor."}));
    EXPECT_EQ(w.shell.shell, (Lines{"dialog retryConnection: Bağlantı Sağlanamıyor | Sunucu ile bağlantı sağlanamıyor. Lütfen tekrar deneyin. | Tekrar Bağlan"}));
    w.shell.clear();
    // A second loss while the dialog is open must add neither a dialog nor an indicator. The clear
    // above emptied the records but left the dialog open.
    w.listener.onDisConnectDone(0);
    EXPECT_TRUE(w.shell.toasts.empty());
    EXPECT_TRUE(w.shell.shell.empty());
    w.shell.dialogButton();
    EXPECT_EQ(w.shell.reconnects, 1);
    // The connection is back (by the button or by the watchdog): the dialog goes.
    w.shell.clear();
    w.listener.onConnectDone(0);
    EXPECT_EQ(w.shell.shell, Lines{"closePopUp retryConnection"});
    EXPECT_FALSE(w.shell.hasPopUp("retryConnection"));
  }
    World lobby;
    lobby.listener.onDisConnectDone(0);
    // In the lobby the dialog is the only sign of the loss; the indicator belongs to the table.
    EXPECT_TRUE(lobby.shell.toasts.empty());
    EXPECT_EQ(lobby.shell.shell.size(), 1u);
}

// Follows the retry loop through its whole life on the manual clock: backing off, success, a new
// start, a dialog removed from outside, the user's own attempt and signing out. The steps build on
// each other, so their order cannot be changed.
TEST(RealtimeHandler, WhileTheRetryDialogIsOpenTheClientTriesAgainByItselfBackingOff) {
    World w;
    // The connection under the handler goes quietly: its heartbeat would report a loss of its own.
    w.client.disconnect();
    // The shell stamps its attempts with the World's clock, so they can be compared with times
    // taken from w.clock.
    w.shell.clock = [&w] { return w.clock.nowMs(); };
    // Every attempt fails at once, as against a server that is down.
    w.shell.onQuietAttempt = [&w] { w.listener.onDisConnectDone(0); };
    w.seated();
    const int64_t lost = w.clock.nowMs();
    w.listener.onDisConnectDone(0);
    // Drops the dialog and the indicator of the first loss, so that whatever is recorded from here
    // on comes from the retries.
    w.shell.clear();
    w.runtime.advance(22000);
    std::vector<int64_t> at;
    for (int64_t t : w.shell.quietAttempts) at.push_back(t - lost);
    // The waits double from 1000 to 2000 and 4000 ms; the next would be 8000 but is held at 5000.
    // Summed up: 1000, 3000, 7000, 12000, 17000 and 22000, the last falling exactly on the end of
    // the advance.
    EXPECT_EQ(at, (std::vector<int64_t>{1000, 3000, 7000, 12000, 17000, 22000})) << "1, 2, 4 s, then 5 s apart";
    EXPECT_TRUE(w.shell.shell.empty()) << "one dialog, never a second";
    EXPECT_TRUE(w.shell.toasts.empty()) << "the attempts behind the dialog show nothing";
    EXPECT_EQ(w.shell.reconnects, 0);

    // A success closes the dialog and ends the loop; the table is asked for.
    w.listener.onConnectDone(0);
    EXPECT_EQ(w.shell.shell, Lines{"closePopUp retryConnection"});
    EXPECT_EQ(w.shell.sends, Lines{"1081 null"});
    // The quiet attempts are never cleared in this test, so all later counts are relative to this
    // number. 30 seconds without a new one show that the timer was really stopped.
    const std::size_t tried = w.shell.quietAttempts.size();
    w.runtime.advance(30000);
    EXPECT_EQ(w.shell.quietAttempts.size(), tried);

    // The next loss starts over from 1 s. The dialog taken away with every
    // pop-up while the link is still down comes back, and the tries go on.
    const int64_t again = w.clock.nowMs();
    w.listener.onDisConnectDone(0);
    w.runtime.advance(1000);
    ASSERT_EQ(w.shell.quietAttempts.size(), tried + 1);
    // If the delay had been kept from the previous loss, this attempt would come only after 5000
    // ms.
    EXPECT_EQ(w.shell.quietAttempts.back() - again, 1000);
    // Something other than the handler takes the dialog away here. The shell still reports the
    // link as down, and that is what tells this case from signing out further below.
    w.shell.removeAllPopUps();
    w.shell.clear();
    w.runtime.advance(2000);
    EXPECT_EQ(w.shell.shell.size(), 1u) << "the dialog again";
    EXPECT_TRUE(w.shell.hasPopUp("retryConnection"));
    w.runtime.advance(4000);
    // The 2000 and 4000 ms together add just one attempt to the one made at 1000 ms, so bringing
    // the dialog back does not cause extra tries.
    EXPECT_EQ(w.shell.quietAttempts.size(), tried + 2);

    // Its button makes the attempt of its own (with its notice) and the loop
    // waits for that attempt's outcome: a failure opens the dialog again.
    w.shell.onQuietAttempt = nullptr;
    w.shell.dialogButton();
    w.shell.closePopUp("retryConnection");  // as the dialog does after its callback
    EXPECT_EQ(w.shell.reconnects, 1);
    // Far longer than the longest wait, yet no quiet attempt is made, so one running beside the
    // user's own attempt is ruled out.
    w.runtime.advance(30000);
    EXPECT_EQ(w.shell.quietAttempts.size(), tried + 2);
    // The outcome of the button's attempt. Without it the loop would stay silent and no dialog
    // would be open.
    w.listener.onDisConnectDone(0);
    EXPECT_TRUE(w.shell.hasPopUp("retryConnection"));

    // Signed out meanwhile (every pop-up removed, the link closed on purpose): the loop ends.
    w.shell.down = false;
    w.shell.removeAllPopUps();
    w.shell.clear();
    w.runtime.advance(30000);
    EXPECT_EQ(w.shell.quietAttempts.size(), tried + 2);
    EXPECT_TRUE(w.shell.shell.empty());
}

// The fetch goes through the refreshUser hook. A completed game triggers it on any screen, while a
// completed round does not.
TEST(RealtimeHandler, EventsThatChangeThePlayersChipsFetchTheUserAgain) {
    // This result has no scores, and no hand has been started, so the table would refuse it. The
    // user is fetched all the same: the refresh must not depend on the result being shown.
    const json result = {{"result", {{"userScores", json::array()}, {"nextRound", false}}}};
    struct Row {
        int32_t code;
        json payload;
        bool onTable;
        bool refreshes;
    } rows[] = {
        {RS::JOINED_TOURNAMENT, {{"type", "BRONZE"}}, false, true},  // the entry is paid
        {GL::GAME_COMPLETED, result, true, true},                    // the reward is settled
        {GL::GAME_COMPLETED, result, false, true},                   // on any screen
        {GL::ROUND_COMPLETED, result, true, false},
        {RS::LEFT_TOURNAMENT, json::object(), false, false},
        {GL::START_TURN, {{"turnSlot", 1}}, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.code) + (r.onTable ? " at the table" : " in the lobby"));
        World w;
        w.seated(r.onTable);
        w.notices.clear();
        w.deliver(r.code, r.payload);
        // The whole list is compared, so a second fetch for the same event would fail as well.
        EXPECT_EQ(w.notices, r.refreshes ? Lines{"refreshUser"} : Lines{});
    }
}

}  // namespace
}  // namespace okey::test
