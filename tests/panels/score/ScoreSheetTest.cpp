/*
 * Checks the plain data behind the score board, with no stage or clock. The cell and total
 * functions turn hands into the figures for a seat, adding partners together on a team table.
 * Parsing turns a server reply into four seats and a list of four-number hands, filling in
 * defaults where the reply has the wrong shape. The fact lines are built from room settings in the
 * language selected at that moment, which is shared state, so the last test sets it back.
 */
#include <gtest/gtest.h>

#include "panels/ScoreSheet.h"
#include "panels/TableFacts.h"
#include "shell/LanguageSelector.h"

namespace okey {
namespace {

using Hands = std::vector<std::array<double, 4>>;
const Hands HANDS = {{10, 20, 30, -101}, {5, 5, 5, 5}};

// Partners sit two seats apart, so on a team table seat 0 shows 10 + 30 = 40 and so does seat 2.
// The totals add these cells over the hands: 40 + 10 = 50.
TEST(ScoreSheetTest, CellsAndTotalsOnSingleAndTeamTables) {
    struct Case {
        bool team;
        std::array<std::int64_t, 4> row0, row1, totals;
    } cases[] = {
        {false, {10, 20, 30, -101}, {5, 5, 5, 5}, {15, 25, 35, -96}},
        {true, {40, -81, 40, -81}, {10, 10, 10, 10}, {50, -71, 50, -71}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.team);
        for (int s = 0; s < 4; ++s) {
            EXPECT_EQ(scoreCellValue(HANDS[0], s, c.team), c.row0[s]);
            EXPECT_EQ(scoreCellValue(HANDS[1], s, c.team), c.row1[s]);
        }
        EXPECT_EQ(scoreTotals(HANDS, c.team), c.totals);
        // No hands is a valid input and gives four zeros, on both kinds of table.
        EXPECT_EQ(scoreTotals({}, c.team), (std::array<std::int64_t, 4>{0, 0, 0, 0}));
    }
}

TEST(ScoreSheetTest, ParsesUntrustedRepliesWithoutFailing) {
    auto sheet = ScoreSheet::fromJson(nlohmann::json::parse(R"({
        "users": [{"name": "Ali", "photo": "p.png", "coin": 1000}, null, {"name": 5, "coin": "x"}],
        "scores": [[1, 2, 3, 4], "bad", [7], [1, 2, 3, 4, 5, 6]]
    })"));
    ASSERT_TRUE(sheet.users[0]);
    EXPECT_EQ(sheet.users[0]->name, "Ali");
    EXPECT_EQ(sheet.users[0]->coin, 1000);
    EXPECT_FALSE(sheet.users[1]);
    // Fields of the wrong type fall back to an empty name and 0 coins, but the seat stays taken; a
    // null entry is what makes it empty.
    ASSERT_TRUE(sheet.users[2]);
    EXPECT_EQ(sheet.users[2]->name, "");
    EXPECT_EQ(sheet.users[2]->coin, 0);
    EXPECT_FALSE(sheet.users[3]);  // a short array: the rest are empty seats
    // A hand that cannot be read becomes a row of zeros instead of being dropped, so later hands
    // keep their number. Short hands are filled up with 0 and long ones are cut after four.
    ASSERT_EQ(sheet.scores.size(), 4u);
    EXPECT_EQ(sheet.scores[1], (std::array<double, 4>{0, 0, 0, 0}));
    EXPECT_EQ(sheet.scores[2], (std::array<double, 4>{7, 0, 0, 0}));
    EXPECT_EQ(sheet.scores[3], (std::array<double, 4>{1, 2, 3, 4}));

    for (const char* bad : {"null", "[]", "\"x\"", R"({"users": 3, "scores": {}})"}) {
        auto s = ScoreSheet::fromJson(nlohmann::json::parse(bad));
        EXPECT_TRUE(s.scores.empty()) << bad;
        EXPECT_FALSE(s.users[0]) << bad;
    }
}

TEST(ScoreSheetTest, TableFactLines) {
    LanguageSelector::selectLanguage("tr");
    // Five lines without a stage: the amount, the hand out of the total (3/11), then three words
    // for the room's flags. The amount is marked gold.
    auto lines = tableFactLines(RoomSettings{false, true, true, 500, 11, std::nullopt}, 3);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].text, "500");
    EXPECT_TRUE(lines[0].gold);
    EXPECT_EQ(lines[1].text, "3/11");
    EXPECT_EQ(lines[2].text, "EŞLİ");
    EXPECT_EQ(lines[3].text, "YARDIMSIZ");
    EXPECT_EQ(lines[4].text, "KATLAMALI");

    struct Stage {
        std::optional<std::int64_t> stage;
        std::string first;  // empty: no stage line
    } stages[] = {{std::nullopt, ""}, {0, ""}, {3, "3. Aşama"}};
    // A stage of 0 is treated like none. A positive one adds a line in front, which moves the
    // amount to index 1.
    for (const auto& s : stages) {
        auto l = tableFactLines(RoomSettings{false, false, false, 100, 1, s.stage}, 1);
        EXPECT_EQ(l.size(), s.first.empty() ? 5u : 6u) << s.stage.value_or(-1);
        if (!s.first.empty()) {
            EXPECT_EQ(l[0].text, s.first);
            EXPECT_FALSE(l[0].gold);
        }
    }

    LanguageSelector::selectLanguage("en");
    auto en = tableFactLines(RoomSettings{true, false, false, 100, 1, std::nullopt}, 1);
    EXPECT_EQ(en[2].text, "SINGLE");
    EXPECT_EQ(en[3].text, "ASSIST");
    EXPECT_EQ(en[4].text, "NO FOLD");
    // The selection outlives this test, so Turkish is put back for those that run after it.
    LanguageSelector::selectLanguage("tr");
}

}  // namespace
}  // namespace okey
