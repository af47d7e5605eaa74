#pragma once
// What the stage callout of the player's tournament holds: the prize of the
// stage reached and, when there is one, the prize of the next stage.

#include <optional>

#include "shell/controls/LayoutGroupInject.h"

namespace okey {

class DefaultLabel;

class TournamentStageInfo : public LayoutGroupInject {
public:
    TournamentStageInfo();

    // The prizes in chips; no next prize hides the next-stage part.
    void setData(std::optional<double> current, std::optional<double> next);

    DefaultLabel* stagePrizeLabel() const { return stagePrizeLabel_; }
    plat::ui::LayoutGroup* nextStageGroup() const { return nextStageGroup_; }
    DefaultLabel* nextStagePrizeLabel() const { return nextStagePrizeLabel_; }

protected:
    void initialize() override;

private:
    DefaultLabel* stagePrizeLabel_ = nullptr;
    plat::ui::LayoutGroup* nextStageGroup_ = nullptr;
    DefaultLabel* nextStagePrizeLabel_ = nullptr;
};

}  // namespace okey
