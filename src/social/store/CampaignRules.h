#pragma once
// The campaign counters and the fixed scenario rules that decide which
// offer, if any, a check shows. Pure: data in, decision out; CampaignHelper
// keeps the counters and shows what is decided.

#include <cstdint>
#include <functional>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "social/store/CampaignOffer.h"

namespace okey {

enum class OfferKind { Sale, Special };

// Kept across runs (the store's events.total).
struct CampaignTotals {
    int64_t entered_game = 0;
    int64_t last_entered_time = 0;  // ms since the epoch
    int64_t daily_entered_chain = 0;
    int64_t lose_chain = 0;
    double chips = 0;
};

// Counters of the current run (the store's events.session).
struct CampaignSession {
    int64_t loses = 0;
    int64_t wins = 0;
    int64_t lose_chain = 0;
    int64_t purchase = 0;
    int64_t canceled_purchase = 0;
    int64_t used_sale = 0;
    int64_t canceled_sale = 0;
    int64_t used_special = 0;
    int64_t canceled_special = 0;
    bool collected_daily_bonus = false;
    int64_t failed_tournament = 0;
    double started_chips = 0;
};

struct CampaignCounters {
    CampaignTotals total;
    CampaignSession session;

    nlohmann::json totalJson() const;
    nlohmann::json sessionJson() const;
    // Lenient: a missing, non-numeric or negative count reads as 0.
    static CampaignTotals totalsFrom(const nlohmann::json& value);
    static CampaignSession sessionFrom(const nlohmann::json& value);
};

class CampaignRules {
public:
    static constexpr int64_t HOUR_MS = 3600000;
    static constexpr int64_t DAY_MS = 24 * HOUR_MS;

    // The letter of the first sale or special scenario whose condition holds.
    static std::optional<char> saleScenario(const CampaignCounters& c);
    static std::optional<char> specialScenario(const CampaignCounters& c);

    // A start at most 24 hours after the previous one, on another weekday
    // (both local), lengthens the chain of daily starts.
    static bool chainsDailyStart(int64_t previousMs, int64_t nowMs, int previousWeekday, int nowWeekday);

    // Whether the offer may be shown for a scenario whose last show was at
    // lastShowAt: an offer is there, it has a positive interval that has
    // passed, no pop-up of its kind is open, and it starts no purchase where
    // nothing can be bought.
    static bool mayShow(const CampaignOffer* offer, int64_t lastShowAt, int64_t nowMs, bool kindOpen,
                        bool billingSupported);

    struct Situation {
        CampaignCounters counters;
        bool updated = false;  // offers fetched in this run
        const CampaignOffer* sale = nullptr;
        const CampaignOffer* special = nullptr;
        bool saleOpen = false;
        bool specialOpen = false;
        bool billingSupported = true;
        int64_t nowMs = 0;
        // The last show of a kind for a scenario letter (0: never).
        std::function<int64_t(OfferKind, char)> lastShowAt;
    };
    struct Decision {
        OfferKind kind;
        char letter;
        bool operator==(const Decision&) const = default;
    };

    enum class Checks { Both, SaleOnly, SpecialOnly };

    // The sale check, then the special check: the first scenario that holds
    // decides its check, shown or not; a shown sale offer stops the special
    // check. Nothing when no offer is to be shown.
    static std::optional<Decision> decide(const Situation& s, Checks checks = Checks::Both);
};

}  // namespace okey
