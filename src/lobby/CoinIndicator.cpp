#include "lobby/CoinIndicator.h"

#include <cmath>

#include "lobby/LobbyArt.h"
#include "platform/ui/LinearLayout.h"
#include "shell/UserHelper.h"
#include "shell/controls/DefaultLabel.h"

namespace okey {

using namespace lobbyart;

CoinIndicator::CoinIndicator() { setName("coinIndicator"); }

void CoinIndicator::initialize() {
    auto layout = std::make_shared<plat::ui::HorizontalLayout>();
    layout->setGap(W(14));
    layout->setVerticalAlign(plat::ui::VerticalAlign::Middle);
    setLayout(layout);
    if (auto coin = picture("ic_coin")) {
        coin->setWidth(W(58));
        coin->setHeight(W(58));
        coin->setTouchable(false);
        addChild(std::move(coin));
    }
    auto label = std::make_unique<DefaultLabel>();
    label->setName("coinLabel");
    label->setFontSize(W(38));
    label->setFontColor(LABEL_COLOR);
    label->setTouchable(false);
    coinLabel_ = addChild(std::move(label));
    setData(UserHelper::currentCoin());
}

void CoinIndicator::setData(double chips) {
    chips_ = std::isfinite(chips) ? chips : 0;
    if (coinLabel_) coinLabel_->setText(chipsText(chips_));
}

}  // namespace okey
