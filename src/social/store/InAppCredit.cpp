/*
 * Sends purchases to the server for credit and carries out the answer. install hooks sendInAppData
 * to the purchase signal; a granted reply counts the purchase for the campaigns, confirms it to
 * InApppPurchase and, after APPLY_DELAY_MS, updates the chips and the lobby. A refusal or a failed
 * request ends in creditFailed with the purchase's key. One shared State holds the listener, the
 * requests and the delayed steps until uninstall empties it.
 */
#include "social/store/InAppCredit.h"

#include <map>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "link/rest/ReplyEnvelope.h"
#include "link/rest/URLLoaderInline.h"
#include "link/rest/URLPool.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scheduler.h"
#include "platform/ui/PopUpManager.h"
#include "shell/ScreenPool.h"
#include "shell/SharedObjectManager.h"
#include "shell/StaticPool.h"
#include "social/store/CampaignHelper.h"
#include "social/store/InApppPurchase.h"

namespace okey {

namespace {

struct State {
    plat::ScopedConnection listener;
    std::map<std::string, URLLoaderHandle> requests;  // by purchase key
    std::vector<plat::ScopedTimer> applying;
};

State& state() {
    static State s;
    return s;
}

// The server's balance, the pop-ups and the lobby, a moment after the credit.
void apply(const std::string& userId, const nlohmann::json& data) {
    // The balance is the purchase's player's: nothing to show once another player is signed in.
    if (InApppPurchase::signedInPlayer() != userId) return;
    const nlohmann::json product = data.is_object() && data.contains("product") ? data["product"] : nlohmann::json();
    // With a JSON null as the default, a missing type compares unequal to "coin", and a type that
    // is not text does not throw.
    if (product.is_object() && product.value("type", nlohmann::json()) == "coin") {
        auto coin = product.find("coin");
        if (coin != product.end() && coin->is_number() && coin->get<double>() >= 0)
            SharedObjectManager::getInstance(StaticPool::APP_NAME).setProperty("user", "coin", *coin, true);
        else
            plat::Logger::warning("purchase credit: the reply's chips are not a number");
    }
    // A credit sent again at start-up may land while the player sits at a
    // table: the lobby is rebuilt only when it is what the player sees.
    auto* navigator = ScreenPool::navigator();
    if (!navigator || navigator->activeScreenID() != ScreenPool::MAIN_STACK_SCREEN) return;
    plat::ui::PopUpManager::instance().removeAllPopUps();
    navigator->popToRootScreenAndReplace(ScreenPool::MAIN_STACK_SCREEN);
}

void credited(const StorePurchase& purchase, const nlohmann::json& data) {
    CampaignHelper& campaigns = CampaignHelper::getInstance();
    campaigns.increasePurchase();
    // The product id tells the offer: one with ".sale." in it counts as a purchase and as a used
    // sale, one with neither part just as a purchase.
    if (purchase.productId.find(".sale.") != std::string::npos) campaigns.increaseUsedSale();
    else if (purchase.productId.find(".special.") != std::string::npos) campaigns.increaseUsedSpecial();
    InApppPurchase::creditConfirmed(purchase.key);

    State& s = state();
    // Timers that have run are dropped here, so the list does not grow with the number of
    // purchases.
    std::erase_if(s.applying, [](const plat::ScopedTimer& t) { return !t.active(); });
    // Without a runtime there is no scheduler; the credit is counted and confirmed by now, and
    // just the delayed step is left out.
    if (!plat::Runtime::hasCurrent()) return;
    plat::Scheduler& scheduler = plat::Runtime::current().scheduler();
    s.applying.emplace_back(scheduler, scheduler.setTimeout(InAppCredit::APPLY_DELAY_MS, [user = purchase.userId, data] { apply(user, data); }));
}

void answered(const StorePurchase& purchase, const nlohmann::json& reply) {
    ReplyEnvelope envelope = ReplyEnvelope::read(reply);
    if (envelope.status) {
        credited(purchase, envelope.data);
        return;
    }
    plat::Logger::warning("purchase credit refused: " + (envelope.message.empty() ? envelope.error : envelope.message));
    InApppPurchase::creditFailed(purchase.key);
}

}  // namespace

void InAppCredit::install() {
    State& s = state();
    // Calling install again changes nothing while the listener is connected.
    if (s.listener.connected()) return;
    s.listener = InApppPurchase::purchased().add([](const StorePurchase& p) { sendInAppData(p); });
}

void InAppCredit::uninstall() {
    State& s = state();
    s.listener.disconnect();
    s.requests.clear();
    s.applying.clear();
}

void InAppCredit::sendInAppData(const StorePurchase& purchase) {
    State& s = state();
    // Finished requests leave the map here, not in their own handlers. A purchase whose earlier
    // try failed can thus be sent again, while one still pending under the same key is ignored.
    std::erase_if(s.requests, [](const auto& entry) { return !entry.second.pending(); });
    if (s.requests.count(purchase.key)) return;
    URLLoaderInline loader("POST");
    loader.setData({{"productId", purchase.productId},
                    {"transactionId", purchase.transactionId},
                    {"receipt", purchase.proof.receipt},
                    {"signature", purchase.proof.signature}});
    // Copies, not references: the handlers outlive this call.
    s.requests[purchase.key] = loader.loadWithCallback(
        URLPool::IN_APP_URL(),
        URLLoaderCallback([purchase](const nlohmann::json& reply) { answered(purchase, reply); },
                          [purchase](const URLLoaderError& e) {
                              plat::Logger::warning("purchase credit failed: " + e.text);
                              InApppPurchase::creditFailed(purchase.key);
                          }));
}

std::size_t InAppCredit::requestsPending() {
    // Finished handles stay in the map until the next send, so the map's size could count too
    // many.
    std::size_t n = 0;
    for (const auto& entry : state().requests)
        if (entry.second.pending()) ++n;
    return n;
}

std::size_t InAppCredit::appliesPending() {
    // Timers that have run stay in the list until the next credit, so they are skipped here.
    std::size_t n = 0;
    for (const auto& t : state().applying)
        if (t.active()) ++n;
    return n;
}

}  // namespace okey
