/*
 * Keeps the counters that decide when a sale or special offer is shown, holds the current offers,
 * and opens their pop-ups. Counter changes go through changed(), which writes session and totals
 * together to a local store. Offers arrive through setCampaigns and live in memory only. A check
 * gathers a Situation, lets CampaignRules judge it and passes the chosen kind and scenario letter
 * to show(), which records the time that later checks read back.
 */
#include "social/store/CampaignHelper.h"

#include <memory>
#include <stdexcept>

#include "link/rest/ReplyEnvelope.h"
#include "link/rest/URLLoaderInline.h"
#include "link/rest/URLPool.h"
#include "platform/core/Clock.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"
#include "platform/store/LocalStore.h"
#include "shell/UserHelper.h"
#include "social/store/CampaignPopUp.h"
#include "social/store/InApppPurchase.h"

namespace okey {

namespace {

// Returns a reference so that the constructor and destructor can set the pointer themselves.
CampaignHelper*& liveInstance() {
    static CampaignHelper* instance = nullptr;
    return instance;
}

const char* kindName(OfferKind kind) { return kind == OfferKind::Sale ? "sale" : "special"; }

nlohmann::json freshCampaigns() {
    return {{"sale", {{"last_show_at", 0}}}, {"special", {{"last_show_at", 0}}}};
}

}  // namespace

CampaignHelper& CampaignHelper::getInstance() {
    if (!liveInstance()) new CampaignHelper();  // registers itself; lives for the whole run
    return *liveInstance();
}

bool CampaignHelper::hasInstance() { return liveInstance() != nullptr; }

// Deleting null does nothing. The destructor clears the pointer, so the next getInstance builds a
// new helper, which loads the store again and begins another session.
void CampaignHelper::resetInstance() { delete liveInstance(); }

CampaignHelper::CampaignHelper() {
    if (liveInstance()) throw std::logic_error("call getInstance");
    liveInstance() = this;
    // Has to come before startSession, which writes both counter sets: in the other order the
    // stored totals would be overwritten with fresh ones before they were read.
    load();
    startSession();
}

CampaignHelper::~CampaignHelper() {
    if (liveInstance() == this) liveInstance() = nullptr;
}

plat::LocalStore& CampaignHelper::store() const { return plat::LocalStore::named(STORE_NAME); }

int64_t CampaignHelper::nowMs() const {
    // Without a current runtime the time is 0, the same value that stands for a scenario never
    // shown.
    return plat::Runtime::hasCurrent() ? plat::Runtime::current().clock().epochMs() : 0;
}

void CampaignHelper::load() {
    plat::LocalStore& s = store();
    nlohmann::json campaigns = s.get("campaigns");
    // A store without a campaigns object is treated as new: both keys are written and the totals
    // keep their initial values.
    if (!campaigns.is_object()) {
        s.set("campaigns", freshCampaigns());
        s.set("events", {{"session", counters_.sessionJson()}, {"total", counters_.totalJson()}});
        return;  // written with the session
    }
    // Each kind keeps its scenario records; a damaged kind starts again.
    for (const char* kind : {"sale", "special"}) {
        if (!campaigns[kind].is_object()) campaigns[kind] = {{"last_show_at", 0}};
    }
    s.set("campaigns", std::move(campaigns));
    nlohmann::json events = s.get("events");
    // Only the totals are read back. If events is not an object or lacks them, totalsFrom receives
    // null.
    const nlohmann::json total = events.is_object() ? events.value("total", nlohmann::json()) : nullptr;
    counters_.total = CampaignCounters::totalsFrom(total);
}

void CampaignHelper::startSession() {
    counters_.session = CampaignSession{};
    changed();
}

// Writes the complete counters each time. A failed flush is only logged; the values stay in memory
// and go out with the next change.
void CampaignHelper::changed() {
    store().set("events", {{"session", counters_.sessionJson()}, {"total", counters_.totalJson()}});
    if (auto r = store().flush(); !r) plat::Logger::error("campaign counters not written: " + r.error);
}

void CampaignHelper::increaseEnteredGame() {
    CampaignTotals& t = counters_.total;
    const int64_t now = nowMs();
    ++t.entered_game;
    // Both weekdays and the chain rule need the previous entry time, so it is overwritten only
    // after they have been used.
    const int previousDay = plat::Clock::localDateOf(t.last_entered_time).weekday;
    const int today = plat::Clock::localDateOf(now).weekday;
    if (CampaignRules::chainsDailyStart(t.last_entered_time, now, previousDay, today)) ++t.daily_entered_chain;
    t.last_entered_time = now;
    changed();
}

void CampaignHelper::setStartedChips(double chips) {
    // Negative amounts and NaN both fail the comparison and are stored as 0.
    counters_.session.started_chips = chips > 0 ? chips : 0;
    changed();
}

void CampaignHelper::updateTotalChips() {
    const double coin = UserHelper::currentCoin();
    counters_.total.chips = coin > 0 ? coin : 0;
    changed();
}

// Ends both losing streaks. The streak in the totals can span sessions: with 2 losses carried over
// and 1 more now, the session holds 1 and the totals 3, and a win sets both to 0.
void CampaignHelper::increaseWins() {
    ++counters_.session.wins;
    counters_.session.lose_chain = 0;
    counters_.total.lose_chain = 0;
    changed();
}

void CampaignHelper::increaseLoses() {
    ++counters_.session.loses;
    ++counters_.session.lose_chain;
    ++counters_.total.lose_chain;
    changed();
}

void CampaignHelper::increasePurchase() {
    ++counters_.session.purchase;
    changed();
}

void CampaignHelper::increaseUsedSale() {
    ++counters_.session.used_sale;
    changed();
}

void CampaignHelper::increaseUsedSpecial() {
    ++counters_.session.used_special;
    changed();
}

void CampaignHelper::increaseCanceledSale() {
    ++counters_.session.canceled_sale;
    changed();
}

void CampaignHelper::increaseCanceledSpecial() {
    ++counters_.session.canceled_special;
    changed();
}

void CampaignHelper::increaseFailedTournament() {
    ++counters_.session.failed_tournament;
    changed();
}

void CampaignHelper::setCollectedDailyBonus(bool collected) {
    counters_.session.collected_daily_bonus = collected;
    changed();
}

// Replaces both offers at once, so a kind that is absent or null drops the offer held before. A
// malformed one is dropped too, but with a warning. The updated_ flag is set even when neither
// kind yields an offer.
void CampaignHelper::setCampaigns(const nlohmann::json& campaigns) {
    auto take = [&](const char* kind) -> std::optional<CampaignOffer> {
        if (!campaigns.is_object() || !campaigns.contains(kind) || campaigns[kind].is_null()) return std::nullopt;
        std::string why;
        auto offer = CampaignOffer::parse(campaigns[kind], &why);
        if (!offer) plat::Logger::warning(std::string("campaign offer ") + kind + " left out: " + why);
        return offer;
    };
    sale_ = take("sale");
    special_ = take("special");
    updated_ = true;
}

void CampaignHelper::updateCampaignEvents(std::function<void(bool)> callback, plat::LifeLink owner) {
    fetchCallback_ = std::move(callback);
    fetchOwner_ = owner;
    auto answer = [this](bool ok) {
        // Moved out and cleared before it is called, so it runs at most once and a callback stored
        // during the call is not wiped. It is skipped when its owner has gone.
        auto cb = std::move(fetchCallback_);
        fetchCallback_ = {};
        if (cb && !fetchOwner_.expired()) cb(ok);
    };
    fetch_ = URLLoaderInline("GET").loadWithCallback(
        URLPool::CAMPAIGN(),
        URLLoaderCallback(
            [this, answer](const nlohmann::json& reply) {
                ReplyEnvelope envelope = ReplyEnvelope::read(reply);
                if (!envelope.status) return;
                setCampaigns(envelope.data.is_object() ? envelope.data.value("campaigns", nlohmann::json()) : nullptr);
                answer(true);
            },
            [answer](const URLLoaderError& e) {
                plat::Logger::info("campaign offers not fetched: " + e.text);
                answer(false);
            }));
}

// Follows campaigns, kind, letter and last_show_at, giving 0 where a step is missing or of the
// wrong type. With {"sale": {"A": {"last_show_at": 5000}}}, sale A gives 5000 and sale B gives 0.
// The last_show_at directly under a kind is not read here.
int64_t CampaignHelper::lastShowAt(OfferKind kind, char letter) const {
    const nlohmann::json* campaigns = store().find("campaigns");
    if (!campaigns || !campaigns->is_object()) return 0;
    auto k = campaigns->find(kindName(kind));
    if (k == campaigns->end() || !k->is_object()) return 0;
    auto record = k->find(std::string(1, letter));
    if (record == k->end() || !record->is_object()) return 0;
    auto at = record->find("last_show_at");
    return at != record->end() && at->is_number() ? at->get<int64_t>() : 0;
}

// The offer pointers refer to this helper's own members and the function captures this, so the
// result is for immediate use and must not be kept across setCampaigns.
CampaignRules::Situation CampaignHelper::situation() const {
    CampaignRules::Situation s;
    s.counters = counters_;
    s.updated = updated_;
    s.sale = sale_ ? &*sale_ : nullptr;
    s.special = special_ ? &*special_ : nullptr;
    s.saleOpen = SaleCampaignPopUp::activeInstance() != nullptr;
    s.specialOpen = SpecialCampaignPopUp::activeInstance() != nullptr;
    s.billingSupported = InApppPurchase::isSupported();
    s.nowMs = nowMs();
    s.lastShowAt = [this](OfferKind kind, char letter) { return lastShowAt(kind, letter); };
    return s;
}

bool CampaignHelper::show(OfferKind kind, char letter) {
    const std::optional<CampaignOffer>& offer = kind == OfferKind::Sale ? sale_ : special_;
    if (!offer) return false;
    std::unique_ptr<CampaignPopUp> popUp;
    if (kind == OfferKind::Sale) popUp = std::make_unique<SaleCampaignPopUp>();
    else popUp = std::make_unique<SpecialCampaignPopUp>();
    // The time is recorded only after the content was accepted and the pop-up opened, so a failed
    // attempt does not count as a showing.
    if (!popUp->setContent(*offer) || !CampaignPopUp::open(std::move(popUp))) return false;
    nlohmann::json campaigns = store().get("campaigns");
    // Indexing an array or a string by key would throw, so a value that is not an object is
    // replaced first.
    if (!campaigns.is_object()) campaigns = freshCampaigns();
    campaigns[kindName(kind)][std::string(1, letter)] = {{"last_show_at", nowMs()}};
    store().set("campaigns", std::move(campaigns));
    // The pop-up is already open at this point, so a failed write is logged and the result stays
    // true.
    if (auto r = store().flush(); !r) plat::Logger::error("campaign records not written: " + r.error);
    return true;
}

void CampaignHelper::checkSaleCampaign() {
    if (auto d = CampaignRules::decide(situation(), CampaignRules::Checks::SaleOnly)) show(d->kind, d->letter);
}

void CampaignHelper::checkSpecialCampaign() {
    if (auto d = CampaignRules::decide(situation(), CampaignRules::Checks::SpecialOnly)) show(d->kind, d->letter);
}

void CampaignHelper::checkCampaign() {
    // An error ends the check without a trace on screen.
    try {
        checkSaleCampaign();
        // Gathers its own situation, so it judges the state left by the sale check. If the sale
        // check throws, this one is skipped.
        checkSpecialCampaign();
    } catch (const std::exception& e) {
        plat::Logger::error(std::string("campaign check: ") + e.what());
    }
}

// The caller names the scenario, so decide() is not asked; mayShow still applies the offer, last
// showing, open pop-up and billing conditions to it.
bool CampaignHelper::showSaleCampaign(char letter, const std::string&) {
    auto s = situation();
    if (!CampaignRules::mayShow(s.sale, lastShowAt(OfferKind::Sale, letter), s.nowMs, s.saleOpen,
                                s.billingSupported))
        return false;
    return show(OfferKind::Sale, letter);
}

bool CampaignHelper::showSpecialCampaign(char letter, const std::string&) {
    auto s = situation();
    // Passes the special offer's own pointer, last showing and open state; an open sale pop-up is
    // not among the conditions handed over here.
    if (!CampaignRules::mayShow(s.special, lastShowAt(OfferKind::Special, letter), s.nowMs, s.specialOpen,
                                s.billingSupported))
        return false;
    return show(OfferKind::Special, letter);
}

}  // namespace okey
