#pragma once
// What the lobby opens or tells that lives in later parts of the
// application: the coin store, the profile, the friends lists, the help page,
// the tutorial, the campaign service, the tournament result and analytics.
// Their owners install these calls at start-up; until then a missing call
// does nothing visible and the lobby's own fallback (if any) applies.

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace okey {

struct LobbyHooks {
    // The coin store over a black overlay of alpha 0.5.
    std::function<void()> openCoinStore;
    // The profile pop-up opened with this data ({"otherPlayerId": id} from the
    // leaderboard). The header's own button opens its pop-up through
    // ProfileButton::openProfile, like the seat badges.
    std::function<void(const nlohmann::json& injectedData)> openProfile;
    // Hands the open profile pop-up the user record refreshed after the
    // header's button was tapped; nothing when no such pop-up is open.
    std::function<void(const nlohmann::json& user)> updateOpenProfile;
    std::function<void()> openFriends;
    // The help page; true opens it on the tournament rules.
    std::function<void(bool tournamentRules)> openHelp;
    std::function<void()> startTutorial;

    // The campaign service: the check for an offer on this page, the load of
    // the definitions (the callback says whether it succeeded), whether they
    // are loaded already in this run, and its counters.
    std::function<void()> checkCampaign;
    std::function<void(std::function<void(bool ok)> done)> updateCampaignEvents;
    std::function<bool()> campaignUpdated;
    std::function<void(bool collected)> setCollectedDailyBonus;
    std::function<void()> increaseFailedTournament;

    // The tournament result pop-up for a finished or lost tournament's `result`.
    std::function<void(const nlohmann::json& result)> openTournamentResult;
    // A screen view of the analytics service, where one exists.
    std::function<void(const std::string& screen)> screenView;

    static LobbyHooks& get();
    // Back to no calls at all (tests).
    static void reset();
};

// Runs a hook when it is installed.
template <typename F, typename... Args>
void callHook(const F& hook, Args&&... args) {
    if (hook) hook(std::forward<Args>(args)...);
}

}  // namespace okey
