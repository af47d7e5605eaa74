/*
 * Lays out two prize texts in a centred column, the second inside a group of its own so that
 * caption and amount can be hidden together. initialize creates the labels empty and setData fills
 * them, forcing the creation if it has not happened yet.
 */
#include "lobby/TournamentStageInfo.h"

#include "lobby/LobbyArt.h"
#include "platform/ui/LinearLayout.h"
#include "shell/controls/DefaultLabel.h"

namespace okey {

using namespace lobbyart;

namespace {
constexpr uint32_t CAPTION_COLOR = 0xBDBDBD;
constexpr uint32_t PRIZE_COLOR = 0xFFCC00;

std::unique_ptr<DefaultLabel> label(const std::string& name, const std::string& text, uint32_t color, float size) {
    auto l = std::make_unique<DefaultLabel>(text);
    l->setName(name);
    l->setFontColor(color);
    l->setFontSize(size);
    l->setTouchable(false);
    return l;
}
}  // namespace

TournamentStageInfo::TournamentStageInfo() { setName("TournamentStageInfo"); }

void TournamentStageInfo::initialize() {
    auto layout = std::make_shared<plat::ui::VerticalLayout>();
    layout->setGap(H(8));
    layout->setHorizontalAlign(plat::ui::HorizontalAlign::Center);
    setLayout(layout);
    addChild(label("stageTitle", "AŞAMA ÖDÜLÜ", CAPTION_COLOR, fontSize(0.7f)));
    stagePrizeLabel_ = addChild(label("stagePrizeLabel", "", PRIZE_COLOR, fontSize()));

    auto next = std::make_unique<plat::ui::LayoutGroup>();
    next->setName("nextStageGroup");
    auto nextLayout = std::make_shared<plat::ui::VerticalLayout>();
    nextLayout->setHorizontalAlign(plat::ui::HorizontalAlign::Center);
    next->setLayout(nextLayout);
    nextStageGroup_ = addChild(std::move(next));
    nextStageGroup_->addChild(label("nextStageTitle", "SONRAKİ AŞAMA", CAPTION_COLOR, fontSize(0.7f)));
    nextStagePrizeLabel_ = nextStageGroup_->addChild(label("nextStagePrizeLabel", "", PRIZE_COLOR, fontSize(0.85f)));
}

// May be called again at any time: each call overwrites both prizes, and a hidden next-stage group
// comes back when a next prize is given.
void TournamentStageInfo::setData(std::optional<double> current, std::optional<double> next) {
    // The labels exist only after initialize, which validate triggers. The tournament page calls
    // setData before the callout is shown, so without this line the pointer below would still be
    // null.
    if (!stagePrizeLabel_) validate();
    stagePrizeLabel_->setText(current ? chipsText(*current) + " ÇİP" : "");
    if (next) {
        nextStagePrizeLabel_->setText(chipsText(*next) + " ÇİP");
        nextStageGroup_->setVisible(true);
        nextStageGroup_->setIncludeInLayout(true);
    } else {
        nextStageGroup_->setVisible(false);
        // Hiding alone would keep the group's space in the column; leaving the layout as well lets
        // the callout shrink to the current prize.
        nextStageGroup_->setIncludeInLayout(false);
    }
}

}  // namespace okey
