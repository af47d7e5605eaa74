#pragma once
// The campaign counters and the decision when to offer the sale or the
// special offer. The counters of the player's behaviour live in the local
// store "campaign" (every change is written through at once, atomically);
// the two offers are fetched from the server; a check runs the scenario
// rules (CampaignRules) and opens the offer's pop-up at most once per the
// offer's interval for each scenario.
//
// Fed by start-up (starts, starting chips), the stored user (chips), the
// results (wins and losses), the purchase credit, the offer pop-ups, the
// bonus button and the tournament page; checked by the lobby.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "link/rest/URLLoaderHandle.h"
#include "platform/core/LifeToken.h"
#include "social/store/CampaignOffer.h"
#include "social/store/CampaignRules.h"

namespace plat {
class LocalStore;
}

namespace okey {

class CampaignHelper {
public:
    static constexpr int64_t hours = CampaignRules::HOUR_MS;
    static inline const std::string STORE_NAME = "campaign";

    static CampaignHelper& getInstance();
    static bool hasInstance();
    // Forgets the one instance (tests; the store's file stays).
    static void resetInstance();
    // Throws std::logic_error("call getInstance") while another lives.
    CampaignHelper();
    ~CampaignHelper();
    CampaignHelper(const CampaignHelper&) = delete;
    CampaignHelper& operator=(const CampaignHelper&) = delete;

    // --- counters -----------------------------------------------------------
    // One more application start (the first step of start-up).
    void increaseEnteredGame();
    // The chips at sign-in.
    void setStartedChips(double chips);
    // The stored user's chips (after every write of the stored user).
    void updateTotalChips();
    // Once per result shown: won when ranked first, else lost.
    void increaseWins();
    void increaseLoses();
    // After the server credited a purchase; a sale or special product also counts its offer.
    void increasePurchase();
    void increaseUsedSale();
    void increaseUsedSpecial();
    // An offer pop-up closed with its close button.
    void increaseCanceledSale();
    void increaseCanceledSpecial();
    void increaseFailedTournament();
    void setCollectedDailyBonus(bool collected);

    const CampaignCounters& counters() const { return counters_; }

    // --- offers -------------------------------------------------------------
    // Fetches the offers: the callback gets true after a success, false after
    // a network failure, and is not called when the server refuses, nor once
    // its owner (a view, by its life link) is gone.
    void updateCampaignEvents(std::function<void(bool)> callback = {}, plat::LifeLink owner = {});
    // Offers fetched in this run.
    bool updated() const { return updated_; }
    // A fetch is on its way.
    bool fetching() const { return fetch_.pending(); }
    const std::optional<CampaignOffer>& saleOffer() const { return sale_; }
    const std::optional<CampaignOffer>& specialOffer() const { return special_; }
    // Takes the offers of a reply's data.campaigns (what a fetch does on success).
    void setCampaigns(const nlohmann::json& campaigns);

    // The sale check, then the special check; opens at most one pop-up.
    void checkCampaign();
    void checkSaleCampaign();
    void checkSpecialCampaign();
    // Opens the kind's pop-up for a scenario unless its interval has not
    // passed; the note only describes the scenario. True when opened.
    bool showSaleCampaign(char letter, const std::string& note = {});
    bool showSpecialCampaign(char letter, const std::string& note = {});

    // The last show of a kind's pop-up for a scenario, ms since the epoch (0: never).
    int64_t lastShowAt(OfferKind kind, char letter) const;

private:
    plat::LocalStore& store() const;
    void load();
    void startSession();
    void changed();  // writes the counters through
    int64_t nowMs() const;
    CampaignRules::Situation situation() const;
    bool show(OfferKind kind, char letter);

    CampaignCounters counters_;
    std::optional<CampaignOffer> sale_, special_;
    bool updated_ = false;
    URLLoaderHandle fetch_;
    std::function<void(bool)> fetchCallback_;
    plat::LifeLink fetchOwner_;
};

}  // namespace okey
