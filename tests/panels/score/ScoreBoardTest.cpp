/*
 * Checks what the score board shows once it has users and hands. Each test puts a board on the
 * stage with a callback that says whether the table is a team one, hands over data through
 * setScoreBoard, and then runs the clock so that the grid has renderers to read. Column 0 holds
 * the row labels and columns 1 to 4 stand for seats 0 to 3, so a seat's colour is found at the
 * column less one. Hands are rows of the score grid, while the totals are header texts of a second
 * grid.
 */
#include <gtest/gtest.h>

#include "../ClockFixture.h"
#include "../Pictures.h"
#include "panels/ScoreBoard.h"
#include "panels/ScoreBoardCells.h"
#include "platform/core/Logger.h"
#include "platform/display/Quad.h"

namespace okey::test {
namespace {

class ScoreBoardTest : public ClockFixture {
protected:
    ScoreBoardTest() { StaticPool::am().addTexture("img_no_photo", plat::Texture::blank(128, 128)); }

    // The stage owns the board, so the returned pointer is good until the board is removed from
    // it.
    ScoreBoard* makeBoard(bool team) {
        auto* b = stage.addChild(std::make_unique<ScoreBoard>([team] { return team; }));
        b->setSize(1000, 600);
        return b;
    }

    // The texts of one grid row, columns 0..4.
    std::vector<std::string> rowTexts(ScoreBoard& b, int row) {
        // Texts are placed by the cell's own column index, so the order of the children does not
        // matter. A row without a renderer gives an empty list, which fails the comparison instead
        // of crashing.
        std::vector<std::string> out(5);
        auto* r = dynamic_cast<plat::DisplayObjectContainer*>(b.scoreGrid->list()->rendererFor(row));
        if (!r) return {};
        for (int i = 0; i < r->numChildren(); ++i)
            if (auto* cell = dynamic_cast<ScoreBoardRenderer*>(r->getChildAt(i)))
                out[static_cast<std::size_t>(cell->columnIndex())] = cell->label->text();
        return out;
    }

    // Read from the column headers: the total grid carries its figures there and not in rows.
    std::vector<std::string> totals(ScoreBoard& b) {
        std::vector<std::string> out;
        for (const auto& c : b.totalGrid->columns()) out.push_back(c.headerText);
        return out;
    }

    // Seat 1 is left empty, and the chips sit around the shortening: 999 stays whole, 1000 becomes
    // 1K, and 12,500,000 is cut to 12M.
    std::array<std::optional<ScoreSheetUser>, 4> users{ScoreSheetUser{"Ali", "a.png", 999}, std::nullopt,
                                                       ScoreSheetUser{"Ece", "", 1000},
                                                       ScoreSheetUser{"Can", "", 12'500'000}};
    std::vector<std::array<double, 4>> hands{{10, 20, 30, -101}, {5, 5, 5, 5}};
};

// On a team table seats 0 and 2 play together, as do 1 and 3, and both partners show the sum. The
// first hand gives 10 + 30 = 40 and 20 - 101 = -81; with 10 each from the second hand the totals
// are 50 and -71.
TEST_F(ScoreBoardTest, RowsAndTotalsOnSingleAndTeamTables) {
    struct Case {
        bool team;
        std::vector<std::string> row0, row1, totals;
        std::uint32_t seat0Tint;
        bool seat0Marked;
    } cases[] = {
        {false, {"1", "10", "20", "30", "-101"}, {"2", "5", "5", "5", "5"}, {"T:", "15", "25", "35", "-96"},
         SEAT_COLORS[0], false},
        {true, {"1", "40", "-81", "40", "-81"}, {"2", "10", "10", "10", "10"}, {"T:", "50", "-71", "50", "-71"},
         TEAM_COLOR, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.team);
        auto* b = makeBoard(c.team);
        b->setScoreBoard(users, hands);
        // Renderers have to exist before rowTexts and headerRendererAt can find them, so two
        // frames pass first.
        runtime.advance(32);
        EXPECT_EQ(rowTexts(*b, 0), c.row0);
        EXPECT_EQ(rowTexts(*b, 1), c.row1);
        EXPECT_EQ(totals(*b), c.totals);
        auto* h1 = dynamic_cast<ScoreBoardHeaderRenderer*>(b->scoreGrid->headerRendererAt(1));
        auto* h2 = dynamic_cast<ScoreBoardHeaderRenderer*>(b->scoreGrid->headerRendererAt(2));
        ASSERT_TRUE(h1 && h2);
        EXPECT_EQ(h1->tintColor(), c.seat0Tint);
        EXPECT_EQ(h2->tintColor(), SEAT_COLORS[1]);  // seat 1 is never marked
        EXPECT_EQ(h1->frameColor(), SEAT_COLORS[0]);  // the frame keeps the seat's colour, also in a team
        stage.removeChild(b);
    }
}

TEST_F(ScoreBoardTest, HeadersShowUsersEmptySeatsAndShortChips) {
    std::vector<std::string> logged;
    // The sink writes into a local list by reference, so the previous one is put back before that
    // list goes out of scope.
    auto previous = plat::Logger::setSink([&](plat::LogLevel, const std::string& line) { logged.push_back(line); });
    auto* b = makeBoard(false);
    // No hands: the score grid stays without rows, yet the totals still read 0 for the four seats.
    b->setScoreBoard(users, {});
    runtime.advance(32);
    plat::Logger::setSink(previous);
    // The photo path became a server address (refused here: no host is allowed in tests).
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(),
                            [](const std::string& l) { return l.find("http://127.0.0.1:3000/a.png") != std::string::npos; }));
    EXPECT_EQ(b->scoreGrid->dataProvider()->length(), 0);
    EXPECT_EQ(totals(*b), (std::vector<std::string>{"T:", "0", "0", "0", "0"}));

    struct Head {
        int column;
        std::string name, chips;
        bool coins;
        std::string photo;  // the picture's source; empty: no picture shown
    } heads[] = {{0, "El", "", false, ""},
                 {1, "Ali", "999", true, "img_no_photo"},  // its address failed: the stand-in
                 {2, "Boş", "", false, ""},
                 {3, "Ece", "1K", true, "img_no_photo"},
                 {4, "Can", "12M", true, "img_no_photo"}};
    for (const auto& h : heads) {
        auto* r = dynamic_cast<ScoreBoardHeaderRenderer*>(b->scoreGrid->headerRendererAt(h.column));
        ASSERT_NE(r, nullptr) << h.column;
        EXPECT_EQ(r->playerName->text(), h.name) << h.column;
        EXPECT_EQ(r->coinGroup->visible(), h.coins) << h.column;
        EXPECT_EQ(r->imageGroup->visible(), !h.photo.empty()) << h.column;
        if (!h.photo.empty()) {
            EXPECT_EQ(shownPicture(*r->playerImageLoader), h.photo) << h.column;
            // Column 0 has no photo and is skipped here, so the index cannot fall to -1.
            EXPECT_EQ(r->frameColor(), SEAT_COLORS[h.column - 1]) << h.column;
        }
        if (h.coins) {
            EXPECT_EQ(r->coinText->text(), h.chips) << h.column;
        }
    }
}

}  // namespace
}  // namespace okey::test
