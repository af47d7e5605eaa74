// The lobby's pure rules: date-time texts, the bonus count-down and the daily
// bonus by the UTC date, quick play's chips, the order of open tables, the
// tournament's words and the leaderboard's badges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lobby/BonusRules.h"
#include "lobby/LeaderboardRow.h"
#include "lobby/QuickPlayRules.h"
#include "lobby/RoomListEntry.h"
#include "lobby/TournamentState.h"
#include "lobby/W3cDateTime.h"
#include "shell/Chips.h"
#include "shell/RoomSettings.h"

namespace okey::test {
namespace {

using nlohmann::json;

// Runs a test in a time zone and puts the process's zone back after.
class TimeZone {
public:
    explicit TimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) saved_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~TimeZone() {
        if (saved_) setenv("TZ", saved_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> saved_;
};

constexpr int64_t MARCH_5_2026_10H_UTC = 1772704800000;  // 2026-03-05T10:00:00Z

TEST(W3cDateTime, ReadsTheServersFormsAndNothingElse) {
    struct Case {
        const char* text;
        std::optional<int64_t> epochMs;
    } cases[] = {
        {"2026-03-05T10:00:00Z", MARCH_5_2026_10H_UTC},
        {"2026-03-05T10:00:00.250Z", MARCH_5_2026_10H_UTC + 250},
        {"2026-03-05T13:00:00+03:00", MARCH_5_2026_10H_UTC},
        {"2026-03-05T05:30:00-04:30", MARCH_5_2026_10H_UTC},
        {"2026-03-05T10:00Z", MARCH_5_2026_10H_UTC},
        {"2026-03-05T10:00:00", std::nullopt},       // no zone: which instant?
        {"2026-03-05 10:00:00Z", std::nullopt},
        {"2026-3-5T10:00:00Z", std::nullopt},
        {"2026-13-05T10:00:00Z", std::nullopt},
        {"2026-02-30T10:00:00Z", std::nullopt},
        {"2026-03-05T25:00:00Z", std::nullopt},
        {"2026-03-05T10:00:00Zjunk", std::nullopt},
        {"yesterday", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(W3cDateTime::parse(std::string(c.text)), c.epochMs) << c.text;
    EXPECT_EQ(W3cDateTime::parseValue(json(1772704800000)), std::nullopt);  // a number is no date-time text
    EXPECT_EQ(W3cDateTime::parseValue(json()), std::nullopt);
}

TEST(BonusRules, CountdownShowsHoursModuloADayAndNeverANegativeTime) {
    struct Case {
        int64_t ms;
        const char* text;
    } cases[] = {
        {((4 * 60 + 5) * 60 + 9) * 1000 + 400, "04:05:09"},
        {1500, "00:00:01"},
        {500, "00:00:00"},
        {0, "00:00:00"},
        {-1, "00:00:00"},
        {-3600 * 1000, "00:00:00"},
        {(26 * 3600 - 1) * 1000LL, "01:59:59"},
        {24 * 3600 * 1000LL, "00:00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(BonusRules::countdownText(c.ms), c.text) << c.ms;
}

// The day of the daily bonus is the server's: a UTC date, whatever the
// device's zone, so the client asks exactly when the server gives.
TEST(BonusRules, DailyBonusIsDueOnAnotherUtcDate) {
    const json last = "2026-03-05T20:00:00Z";  // 23:00 in Istanbul, 15:00 in New York on 5 March
    struct Case {
        const char* now;
        bool due;
    } cases[] = {
        {"2026-04-05T10:00:00Z", true},        // a month later
        {"2026-03-05T21:30:00Z", false},       // past midnight in Istanbul, still the 5th in UTC
        {"2026-03-05T23:59:59.999Z", false},   // the last moment of the UTC day
        {"2026-03-06T00:00:00Z", true},        // the next UTC day, 19:00 on the 5th in New York
        {"2026-03-06T02:00:00+03:00", false},  // a zone designator changes nothing: 23:00Z on the 5th
        {"2026-03-04T23:59:59Z", true},        // the day before
    };
    for (const char* zone : {"UTC", "Europe/Istanbul", "America/New_York", "Pacific/Kiritimati"}) {
        TimeZone tz(zone);
        for (const Case& c : cases)
            EXPECT_EQ(BonusRules::isDailyBonusDue(last, *W3cDateTime::parse(std::string(c.now))), c.due)
                << zone << " " << c.now;
    }
    // Nothing to compare with: no request.
    const int64_t now = *W3cDateTime::parse(std::string("2026-04-05T10:00:00Z"));
    EXPECT_FALSE(BonusRules::isDailyBonusDue(json(), now));
    EXPECT_FALSE(BonusRules::isDailyBonusDue("not a time", now));
    EXPECT_FALSE(BonusRules::isDailyBonusDue(json::object(), now));
    // Before 1970 the days are counted the same way.
    EXPECT_TRUE(W3cDateTime::sameUtcDate(-1, -86400000));
    EXPECT_FALSE(W3cDateTime::sameUtcDate(-1, 0));
}

TEST(QuickPlayRules, ChipsCheckAgainstTheGreaterOfTheFloorAndTheStoredEntry) {
    struct Case {
        double coin, storedEntry;
        bool searches;
    } cases[] = {
        {400, 750, false},  {600, 300, true},   // the floor is max(500, 300) = 500
        {500, 500, true},   {499, 300, false},  {750, 750, true},  {749, 750, false},
        {1e9, 1e9, true},   {0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuickPlayRules::hasEnoughChips(c.coin, c.storedEntry), c.searches) << c.coin << " / " << c.storedEntry;
    EXPECT_EQ(QuickPlayRules::requiredChips(300), 500);
    EXPECT_EQ(QuickPlayRules::requiredChips(6000), 6000);
}

TEST(Chips, WholeNumbersInRangeAndNothingElse) {
    struct Case {
        json value;
        std::optional<std::int64_t> chips;
    } cases[] = {
        {750, 750},         {0, 0},          {2500.0, 2500},           {1250000, 1250000},
        {9e15, 9000000000000000}, {-1, std::nullopt}, {-5, std::nullopt}, {1000.6, std::nullopt},
        {1500.5, std::nullopt},   {1e300, std::nullopt}, {9.1e15, std::nullopt}, {"750", std::nullopt},
        {json(), std::nullopt},   {true, std::nullopt}, {json::array({750}), std::nullopt},
        {json(std::uint64_t(18446744073709551615ull)), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Chips::whole(c.value), c.chips) << c.value.dump();
        if (c.value.is_number()) EXPECT_EQ(QuickPlayRules::wholeChips(c.value.get<double>()), c.chips) << c.value.dump();
    }
    EXPECT_EQ(Chips::whole(std::nan("")), std::nullopt);
    EXPECT_EQ(Chips::whole(HUGE_VAL), std::nullopt);
}

std::vector<std::string> ids(const std::vector<RoomListEntry>& list) {
    std::vector<std::string> out;
    for (auto& e : list) out.push_back(e.id);
    return out;
}

TEST(RoomListEntry, SortedByEntryChipsWithEqualEntriesInTheServersOrder) {
    const json list = json::parse(R"([
        {"id":"a","roomInfo":{"min_coin":6000,"turns":2}},
        {"id":"b","roomInfo":{"min_coin":750}},
        {"id":"c","roomInfo":{}},
        {"id":"d","roomInfo":{"min_coin":750.0}},
        {"id":"e"},
        {"id":"f","roomInfo":{"min_coin":"cheap"}},
        {"id":"g","roomInfo":{"min_coin":1e300}},
        {"id":"h","roomInfo":{"min_coin":-5}},
        {"id":"i","roomInfo":{"min_coin":1000.6}},
        {"id":"j","roomInfo":{"min_coin":750,"is_team":"yes"}},
        {"id":"k","roomInfo":{"min_coin":750,"turns":1.5}},
        {"id":"b","roomInfo":{"min_coin":750,"turns":3}},
        {"roomInfo":{"min_coin":1}},
        "junk"
    ])");
    std::vector<RoomListEntry> rooms = RoomListEntry::readList(list);
    RoomListEntry::sort(rooms);
    // Options that do not read (no entry fee that is a chip amount, a flag
    // that is no Boolean, a fraction of a hand, none at all) drop the room;
    // a room listed twice keeps its first entry.
    EXPECT_EQ(ids(rooms), (std::vector<std::string>{"c", "b", "d", "a"}));
    EXPECT_EQ(rooms[1].roomInfo.turns, 0u);
    // The same list in another order: the equal ones follow it.
    json reversed = json::array();
    for (auto it = list.rbegin(); it != list.rend(); ++it) reversed.push_back(*it);
    rooms = RoomListEntry::readList(reversed);
    RoomListEntry::sort(rooms);
    EXPECT_EQ(ids(rooms), (std::vector<std::string>{"c", "b", "d", "a"}));
    EXPECT_EQ(rooms[1].roomInfo.turns, 3u);
    // The list reads options as every received RoomSettings is read.
    std::string error;
    for (const json& entry : list) {
        if (!entry.is_object() || !entry.contains("id") || !entry.contains("roomInfo")) continue;
        EXPECT_EQ(RoomListEntry::read(entry).has_value(), parseRoomSettings(entry["roomInfo"], error).has_value())
            << entry.dump();
    }
}

TEST(RoomListEntry, SeatsBySeatNumberWithMissingOnesFree) {
    auto e = RoomListEntry::read(json::parse(
        R"({"id":7,"roomInfo":{"min_coin":1000,"turns":3,"is_team":true},
            "users":[null,{"name":"Ayşe","photo":"p/a.png"},{"name":5}]})"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->id, "7");
    EXPECT_EQ(e->roomInfo.min_coin, 1000);
    EXPECT_EQ(e->roomInfo.turns, 3u);
    EXPECT_TRUE(e->roomInfo.is_team);
    EXPECT_FALSE(e->roomInfo.is_assist);  // absent: false
    EXPECT_FALSE(e->users[0]);
    ASSERT_TRUE(e->users[1]);
    EXPECT_EQ(e->users[1]->name, "Ayşe");
    ASSERT_TRUE(e->users[2]);  // taken, by a player without a readable name
    EXPECT_EQ(e->users[2]->name, "");
    EXPECT_FALSE(e->users[3]);
    EXPECT_TRUE(RoomListEntry::readList(json::object()).empty());
}

TEST(TournamentState, TheWordsOfTheOfferAndOfWhatIsMissing) {
    auto offer = TournamentState::read(json::parse(R"({"status":false,"error":"no_tournament","type":"GOLD","minCoin":5000})"));
    ASSERT_TRUE(offer.joinPrompt());
    EXPECT_EQ(offer.joinPrompt()->title, "Turnuvaya Katıl!");
    EXPECT_EQ(offer.joinPrompt()->message,
              "Turnuvaya girmek için 5000 çip ödeyeceksiniz. Girmek istediğinize emin misiniz?");
    EXPECT_EQ(offer.type, "GOLD");

    auto coin = TournamentState::read(json::parse(R"({"status":false,"error":"not_enough_coin","minCoin":25000})"));
    ASSERT_TRUE(coin.notEnoughCoinPrompt());
    EXPECT_EQ(coin.notEnoughCoinPrompt()->title, "Çip Yetersiz!");
    EXPECT_EQ(coin.notEnoughCoinPrompt()->message, "Turnuvaya katılmak için en az 25000 çip gerekiyor.");

    auto level = TournamentState::read(json::parse(R"({"status":false,"error":"not_enough_level","minLevel":10})"));
    ASSERT_TRUE(level.notEnoughLevelPrompt());
    EXPECT_EQ(level.notEnoughLevelPrompt()->title, "Uyarı");
    EXPECT_EQ(level.notEnoughLevelPrompt()->message, "Turnuvaya katılmak için 10. seviyeye ulaşmalısınız");

    // Numbers that are no amount give no words at all.
    for (const char* bad : {R"({"minCoin":"5000"})", R"({"minCoin":-1})", R"({"minCoin":1e300})", R"({})"})
        EXPECT_FALSE(TournamentState::read(json::parse(bad)).joinPrompt()) << bad;
    EXPECT_FALSE(TournamentState::read(json::parse(R"({"minLevel":null})")).notEnoughLevelPrompt());
}

TEST(TournamentState, TheStateIsKeptInRange) {
    auto t = TournamentState::read(json::parse(R"({"status":true,"state":{"stateType":5,"title":"Bronz Turnuva",
        "stageIndex":3,"prize":{"current":{"chip":8000},"next":null},"maxLosses":2,"totalLosses":7}})"));
    ASSERT_TRUE(t.status && t.state);
    EXPECT_EQ(t.state->stateType, 5);
    EXPECT_EQ(t.state->stageIndex, 3);
    EXPECT_EQ(t.state->currentPrize, 8000);
    EXPECT_EQ(t.state->nextPrize, std::nullopt);
    EXPECT_EQ(t.state->maxLosses, 2);
    EXPECT_EQ(t.state->totalLosses, 2);  // never more marks red than there are

    auto odd = TournamentState::read(json::parse(
        R"({"status":true,"state":{"stateType":9,"stageIndex":7,"maxLosses":100000,"totalLosses":-3}})"));
    ASSERT_TRUE(odd.state);
    EXPECT_EQ(odd.state->stateType, 0);
    EXPECT_EQ(odd.state->stageIndex, std::nullopt);
    EXPECT_EQ(odd.state->maxLosses, TournamentState::MAX_LOSS_MARKS);
    EXPECT_EQ(odd.state->totalLosses, 0);
    EXPECT_FALSE(TournamentState::read(json("x")).status);
}

TEST(LeaderboardRow, TheFirstThreePlacesHaveTheirBadges) {
    EXPECT_EQ(LeaderboardRow::badgeFor(1).tint, 0xFFCC00u);
    EXPECT_EQ(LeaderboardRow::badgeFor(2).tint, 0xFFFFFFu);
    EXPECT_EQ(LeaderboardRow::badgeFor(3).tint, 0xDA9594u);
    for (int place : {1, 2, 3}) EXPECT_TRUE(LeaderboardRow::badgeFor(place).glows);
    for (int place : {4, 5, 50}) {
        EXPECT_EQ(LeaderboardRow::badgeFor(place).tint, 0x969696u);
        EXPECT_FALSE(LeaderboardRow::badgeFor(place).glows);
    }
    auto rows = LeaderboardRow::readList(json::parse(R"([{"_id":"a","name":"A","coin":0},{"coin":1e300},7,{"coin":-3}])"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].coin, 0);
    EXPECT_EQ(rows[1].coin, 0);
    EXPECT_EQ(rows[2].coin, 0);
}

}  // namespace
}  // namespace okey::test
