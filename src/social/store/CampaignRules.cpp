/*
 * Reads and writes the campaign counters as JSON and picks from them the offer to show. The
 * scenario functions walk fixed lists of conditions, where the first that holds gives the letter;
 * mayShow then tests the offer and the time since that letter's last show; decide joins both, for
 * the sale first and then for the special offer. No clock is read here: the time and the last
 * shows come in with the Situation.
 */
#include "social/store/CampaignRules.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace okey {

namespace {

int64_t countOf(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return 0;
    auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return 0;
    const double v = it->get<double>();
    if (!std::isfinite(v) || v <= 0) return 0;
    // 9e15 lies below 2^53 (about 9.007e15), so whole numbers up to it are exact in a double and
    // the cast cannot overflow. Fractions are cut: 2.7 gives 2, and 0.5 gives 0.
    if (v >= 9e15) return static_cast<int64_t>(9e15);
    return static_cast<int64_t>(v);
}

double amountOf(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return 0;
    auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return 0;
    const double v = it->get<double>();
    return std::isfinite(v) && v > 0 ? v : 0;
}

// Takes a real JSON true; 1 or "true" reads as false.
bool flagOf(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return false;
    auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

// The keys must match those in totalsFrom, or a saved counter comes back as 0.
nlohmann::json CampaignCounters::totalJson() const {
    return {{"entered_game", total.entered_game},
            {"last_entered_time", total.last_entered_time},
            {"daily_entered_chain", total.daily_entered_chain},
            {"lose_chain", total.lose_chain},
            {"chips", total.chips}};
}

nlohmann::json CampaignCounters::sessionJson() const {
    const CampaignSession& s = session;
    return {{"loses", s.loses},
            {"wins", s.wins},
            {"lose_chain", s.lose_chain},
            {"purchase", s.purchase},
            {"canceled_purchase", s.canceled_purchase},
            {"used_sale", s.used_sale},
            {"canceled_sale", s.canceled_sale},
            {"used_special", s.used_special},
            {"canceled_special", s.canceled_special},
            {"collected_daily_bonus", s.collected_daily_bonus},
            {"failed_tournament", s.failed_tournament},
            {"started_chips", s.started_chips}};
}

CampaignTotals CampaignCounters::totalsFrom(const nlohmann::json& v) {
    CampaignTotals t;
    t.entered_game = countOf(v, "entered_game");
    t.last_entered_time = countOf(v, "last_entered_time");
    t.daily_entered_chain = countOf(v, "daily_entered_chain");
    t.lose_chain = countOf(v, "lose_chain");
    t.chips = amountOf(v, "chips");
    return t;
}

CampaignSession CampaignCounters::sessionFrom(const nlohmann::json& v) {
    CampaignSession s;
    s.loses = countOf(v, "loses");
    s.wins = countOf(v, "wins");
    s.lose_chain = countOf(v, "lose_chain");
    s.purchase = countOf(v, "purchase");
    s.canceled_purchase = countOf(v, "canceled_purchase");
    s.used_sale = countOf(v, "used_sale");
    s.canceled_sale = countOf(v, "canceled_sale");
    s.used_special = countOf(v, "used_special");
    s.canceled_special = countOf(v, "canceled_special");
    s.collected_daily_bonus = flagOf(v, "collected_daily_bonus");
    s.failed_tournament = countOf(v, "failed_tournament");
    s.started_chips = amountOf(v, "started_chips");
    return s;
}

std::optional<char> CampaignRules::saleScenario(const CampaignCounters& c) {
    if (c.total.lose_chain > 0) return 'A';
    if (c.session.purchase > 0) return 'C';
    return std::nullopt;
}

// The order is part of the rule. With 5 starts, a daily chain of 2, no purchase and one cancelled
// sale, C is chosen and J is not reached; after a purchase that used no sale the C line fails and
// the same counters give J.
std::optional<char> CampaignRules::specialScenario(const CampaignCounters& c) {
    const CampaignTotals& t = c.total;
    const CampaignSession& s = c.session;
    if (t.entered_game == 1) return 'A';
    if (t.daily_entered_chain >= 2 && s.purchase == 0) return 'C';
    if (s.used_sale > 0) return 'D';
    if (s.canceled_sale > 0) return 'J';
    if (s.collected_daily_bonus) return 'E';
    if (s.failed_tournament > 0) return 'F';
    if (s.lose_chain > 0 && t.chips == 0) return 'G';
    if (s.started_chips > t.chips) return 'H';
    return std::nullopt;
}

bool CampaignRules::chainsDailyStart(int64_t previousMs, int64_t nowMs, int previousWeekday, int nowWeekday) {
    // At the very first start there is no previous one.
    if (previousMs <= 0) return false;
    // Monday 23:00 to Tuesday 08:00 is 9 hours on another weekday and counts. Monday 08:00 to
    // 20:00 fails on the weekday, Monday 20:00 to Tuesday 21:00 on its 25 hours; exactly 24 hours
    // still counts.
    return nowMs - previousMs <= DAY_MS && previousWeekday != nowWeekday;
}

bool CampaignRules::mayShow(const CampaignOffer* offer, int64_t lastShowAt, int64_t nowMs, bool kindOpen,
                            bool billingSupported) {
    if (!offer || kindOpen) return false;
    // No interval, or one of 0, would show the offer at every check.
    if (!offer->interval || !(*offer->interval > 0)) return false;
    if (!billingSupported && offer->hasButton(CampaignButton::PURCHASE)) return false;
    // An interval of 1.5 means 5,400,000 ms, and a gap of exactly that is enough. A lastShowAt of
    // 0 makes the gap the whole time since the epoch, so a usual interval does not hold back a
    // first show.
    return static_cast<double>(nowMs - lastShowAt) >= *offer->interval * static_cast<double>(HOUR_MS);
}

std::optional<CampaignRules::Decision> CampaignRules::decide(const Situation& s, Checks checks) {
    if (!s.updated) return std::nullopt;
    auto last = [&](OfferKind kind, char letter) { return s.lastShowAt ? s.lastShowAt(kind, letter) : 0; };
    // An open special pop-up blocks the sale check, and an open sale pop-up the special check
    // below, so one kind is not opened over the other.
    if (checks != Checks::SpecialOnly && !s.specialOpen) {
        // The first scenario that holds is final. With a losing chain and a purchase the letter is
        // A; if A's interval has not passed, C is not tried.
        if (auto letter = saleScenario(s.counters)) {
            if (mayShow(s.sale, last(OfferKind::Sale, *letter), s.nowMs, s.saleOpen, s.billingSupported))
                return Decision{OfferKind::Sale, *letter};
        }
    }
    if (checks != Checks::SaleOnly && !s.saleOpen) {
        if (auto letter = specialScenario(s.counters)) {
            if (mayShow(s.special, last(OfferKind::Special, *letter), s.nowMs, s.specialOpen, s.billingSupported))
                return Decision{OfferKind::Special, *letter};
        }
    }
    return std::nullopt;
}

}  // namespace okey
