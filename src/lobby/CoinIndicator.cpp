/*
 * Lays out the coin picture beside a label and keeps the label in step with the player's balance.
 * showStored reads the balance from the shared store and passes it to setData, which checks it and
 * writes the label; a value refused by either one leaves the last good amount in place.
 */
#include "lobby/CoinIndicator.h"

#include <string>

#include <nlohmann/json.hpp>

#include "lobby/LobbyArt.h"
#include "platform/core/Logger.h"
#include "platform/ui/LinearLayout.h"
#include "shell/Chips.h"
#include "shell/SharedObjectManager.h"
#include "shell/StaticPool.h"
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
    // Comes last because setData can write the text only once the label exists.
    showStored();
}

void CoinIndicator::showStored() {
    // The balance as stored, 0 when absent; the server writes some counts as
    // text, so a text that reads as a number counts as that number.
    const nlohmann::json coin = SharedObjectManager::getInstance(StaticPool::APP_NAME).getProperty("user", "coin", 0);
    // A text whose number is 0 is accepted only when it is exactly "0", so a 0 from the conversion
    // is not taken for an empty balance.
    const bool readable = coin.is_number() || (coin.is_string() && (coin == "0" || UserHelper::toNumber(coin) != 0));
    if (!readable) {
        plat::Logger::warning("stored chip count " + coin.dump() + " is no number: the header keeps " +
                              std::to_string(chips_));
        return;
    }
    setData(UserHelper::toNumber(coin));
}

void CoinIndicator::setData(double chips) {
    const auto amount = Chips::whole(chips);
    if (!amount) {
        plat::Logger::warning("chip count " + nlohmann::json(chips).dump() + " is no chip amount: the header keeps " +
                              std::to_string(chips_));
        return;
    }
    chips_ = *amount;
    // Before initialize there is no label, and only the amount is kept.
    if (coinLabel_) coinLabel_->setText(std::to_string(chips_));
}

}  // namespace okey
