/*
 * Feeds two grids from one set of scores: the upper takes a row per hand, the lower shows headers
 * only and carries the totals as its header texts. Each call to setScoreBoard settles the team
 * flag first, then gives both grids their columns; the renderers made by the factories hold this
 * board's pointer and read the flag back when they commit. Layout is left to draw, which shares
 * the height between the grids.
 */
#include "panels/ScoreBoard.h"

#include <algorithm>

#include "panels/ScoreBoardCells.h"
#include "platform/ui/LinearLayout.h"
#include "shell/StaticPool.h"
#include "table/GameCoordinator.h"

namespace okey {

namespace {
// Design units of the 1920 x 1080 layout, by the width ratio.
constexpr float HAND_COLUMN_WIDTH = 100;
constexpr float TOTAL_HEIGHT = 70;

float ratio() { return static_cast<float>(StaticPool::STAGE_WIDTH_RATIO); }

// Without room settings the table counts as a plain one, so nothing is summed or marked.
bool teamFromGameState() {
    const auto& rs = GameCoordinator::getInstance().roomSettings;
    return rs && rs->is_team;
}
}  // namespace

ScoreBoard::ScoreBoard(std::function<bool()> isTeam)
    : isTeamSource_(isTeam ? std::move(isTeam) : std::function<bool()>(teamFromGameState)) {
    contentGroup = addChild(std::make_unique<plat::ui::LayoutGroup>());
    scoreGrid = contentGroup->addChild(std::make_unique<plat::ui::DataGrid>());
    totalGrid = contentGroup->addChild(std::make_unique<plat::ui::DataGrid>());
    totalGrid->setHeaderOnly(true);

    scoreGrid->setHeaderRendererFactory([this] { return std::make_unique<ScoreBoardHeaderRenderer>(this); });
    scoreGrid->setCellRendererFactory([this] { return std::make_unique<ScoreBoardRenderer>(this); });
    totalGrid->setHeaderRendererFactory([] {
        auto cell = std::make_unique<plat::ui::DefaultHeaderRenderer>();
        cell->setHAlign(plat::HAlign::Center);
        cell->setFontColor(0xFFFFFF);
        cell->setFontName("ChunkFive1");
        cell->setFontSize(static_cast<float>(StaticPool::DEFAULT_FONT_SIZE));
        return cell;
    });
}

void ScoreBoard::setScoreBoard(const std::array<std::optional<ScoreSheetUser>, ScoreSheet::SEATS>& users,
                               const std::vector<std::array<double, ScoreSheet::SEATS>>& scores) {
    // Asked once per fill and before the grids get any data: the cells read it through isTeam()
    // and the totals below use the same value, so both agree even if the source changes later.
    team_ = isTeamSource_();

    std::vector<plat::ui::DataGridColumn> columns;
    columns.push_back({"num", "El", HAND_COLUMN_WIDTH * ratio(), {}, {}});
    for (int s = 0; s < ScoreSheet::SEATS; ++s) {
        const auto& u = users[static_cast<std::size_t>(s)];
        // The optional itself goes into the column's data, empty or not. The header casts to
        // exactly that type, so storing the bare user here would make every seat look empty.
        columns.push_back({std::to_string(s), u ? u->name : std::string("Boş"), plat::ui::NaN, u, {}});
    }
    scoreGrid->setColumns(std::move(columns));

    std::vector<std::any> rows;
    rows.reserve(scores.size());
    for (const auto& hand : scores) rows.emplace_back(hand);
    scoreGrid->setDataProvider(std::make_shared<plat::ui::ListCollection>(std::move(rows)));

    // On a team table one hand of {10, 20, 30, 40} gives 40, 60, 40, 60, since each seat's column
    // shows its team's sum.
    auto totals = scoreTotals(scores, team_);
    std::vector<plat::ui::DataGridColumn> totalColumns;
    totalColumns.push_back({"num", "T:", HAND_COLUMN_WIDTH * ratio(), {}, {}});
    for (int s = 0; s < ScoreSheet::SEATS; ++s)
        totalColumns.push_back({std::to_string(s), std::to_string(totals[static_cast<std::size_t>(s)]), plat::ui::NaN, {}, {}});
    totalGrid->setColumns(std::move(totalColumns));

    scoreGrid->redraw();
    totalGrid->redraw();
}

// The hands fill the board above the totals row.
void ScoreBoard::draw() {
    const float w = width(), h = height(), total = TOTAL_HEIGHT * ratio();
    if (w > 0 && h > 0) {
        contentGroup->setSize(w, h);
        // At ratio 1 and height 800 the hands get 730 and the totals start at y 730. On a board
        // lower than the totals row the hands shrink to 0 and the totals stay at the top.
        scoreGrid->setSize(w, std::max(0.0f, h - total));
        totalGrid->setSize(w, total);
        totalGrid->setY(std::max(0.0f, h - total));
    }
    LayoutGroupInject::draw();
}

}  // namespace okey
