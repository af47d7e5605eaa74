/*
 * Passes the start-up steps on to the campaign counters and the billing classes, keeping no state
 * of its own.
 */
#include "social/store/StoreStartup.h"

#include "shell/SharedObjectManager.h"
#include "shell/UserHelper.h"
#include "social/store/CampaignHelper.h"
#include "social/store/InAppCredit.h"
#include "social/store/InApppPurchase.h"

namespace okey {

void StoreStartup::countStart() {
    CampaignHelper::getInstance().increaseEnteredGame();
    SharedObjectManager::setUserWrittenHook([] { CampaignHelper::getInstance().updateTotalChips(); });
}

void StoreStartup::startBilling(const std::string& storePublicKey) {
    if (!InApppPurchase::isSupported()) return;
    // Goes before init(), so that crediting is set up by the time billing starts and purchases can
    // come in.
    InAppCredit::install();
    InApppPurchase::init(storePublicKey);
}

void StoreStartup::signedIn() {
    CampaignHelper::getInstance().setStartedChips(UserHelper::currentCoin());
    InApppPurchase::resendUnconfirmed();
}

}  // namespace okey
