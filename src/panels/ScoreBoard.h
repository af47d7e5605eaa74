#pragma once
// The grid of every hand played at the table, one column per absolute
// seat, and a totals row beneath. On a team table the cells show the
// team's sums and seats 0 and 2 are marked.

#include <functional>

#include "panels/ScoreSheet.h"
#include "platform/ui/DataGrid.h"
#include "shell/controls/LayoutGroupInject.h"

namespace okey {

class ScoreBoard : public LayoutGroupInject {
public:
    // isTeam tells whether the current table plays in teams; by default the
    // game state's room settings.
    explicit ScoreBoard(std::function<bool()> isTeam = {});

    void setScoreBoard(const std::array<std::optional<ScoreSheetUser>, ScoreSheet::SEATS>& users,
                       const std::vector<std::array<double, ScoreSheet::SEATS>>& scores);

    bool isTeam() const { return team_; }

    plat::ui::LayoutGroup* contentGroup = nullptr;
    plat::ui::DataGrid* scoreGrid = nullptr;
    plat::ui::DataGrid* totalGrid = nullptr;

protected:
    void draw() override;

private:
    std::function<bool()> isTeamSource_;
    bool team_ = false;
};

}  // namespace okey
