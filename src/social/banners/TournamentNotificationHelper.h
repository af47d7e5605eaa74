#pragma once
// The tournament banner: on every realtime connection it asks the server
// for the player's tournament state and, when the player is in a bronze,
// silver or gold tournament, slides a banner in at the lower right. There
// is one banner at a time: a later success replaces its picture and slides
// it in again rather than stacking another. It lets touches through.

#include <memory>
#include <string>

#include "link/client/ResponseHandle.h"
#include "platform/anim/Animatable.h"
#include "platform/display/DisplayRef.h"
#include "platform/ui/LayoutGroup.h"
#include "social/RealtimeSend.h"

namespace okey {

class TournamentNotificationHelper {
public:
    static constexpr double SLIDE_IN_SECONDS = 0.5;
    static constexpr const char* TEXTURE = "bg_tournament_bronze";

    static TournamentNotificationHelper& getInstance();
    static bool hasInstance();
    // Throws std::logic_error("call getInstance") while another lives.
    explicit TournamentNotificationHelper(RealtimeSend send = {});
    ~TournamentNotificationHelper();
    TournamentNotificationHelper(const TournamentNotificationHelper&) = delete;
    TournamentNotificationHelper& operator=(const TournamentNotificationHelper&) = delete;

    // Asks for the tournament state; a new check replaces a wait still open.
    void checkTournament();
    // Slides the banner of that texture in; the text is not shown.
    void showTournament(const std::string& texture, const std::string& text = "");

    // A state the banner is shown for: status true and one of the three titles.
    static bool showsBanner(const nlohmann::json& state);

    plat::ui::LayoutGroup* banner() const { return group_.get(); }

private:
    RealtimeSend send_;
    ResponseHandle wait_;
    plat::DisplayRef<plat::ui::LayoutGroup> group_;
    plat::ScopedAnim slide_;
};

}  // namespace okey
