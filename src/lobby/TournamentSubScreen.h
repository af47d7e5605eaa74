#pragma once
// The tournament choice page: bronze, silver and gold, each asked of the
// server when chosen. The answer offers the entry (and its fee), says what
// is missing (chips or level), or leads to the player's own tournament.

#include <array>

#include "link/client/ResponseHandle.h"
#include "lobby/LobbyPage.h"
#include "lobby/TournamentStateRequest.h"
#include "platform/anim/Animatable.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Signal.h"

namespace okey {

class DefaultButton;
class ExtButton;

class TournamentSubScreen : public LobbyPage {
public:
    static constexpr int64_t OWN_TOURNAMENT_DELAY_MS = 300;
    // A choice whose answer has not come by then is given up, so that the
    // page takes choices again.
    static constexpr int64_t REPLY_TIMEOUT_MS = 10000;

    TournamentSubScreen();
    ~TournamentSubScreen() override;

    // Asks for the state of a kind ("BRONZE", "SILVER", "GOLD"). Replies
    // carry no request id, so a choice made while another awaits its answer
    // is ignored: each answer goes to the kind that asked.
    void choose(const std::string& type);
    bool awaitingAnswer() const { return stateRequest_.waiting(); }
    // Acts on the answer to a choice.
    void tournamentCallback(const TournamentState& reply);

    plat::ui::LayoutGroup* bronzeLight() const { return lights_[0]; }
    plat::ui::LayoutGroup* silverLight() const { return lights_[1]; }
    plat::ui::LayoutGroup* goldLight() const { return lights_[2]; }
    plat::ui::LayoutGroup* bronzeContentGroup() const { return contents_[0]; }
    plat::ui::LayoutGroup* silverContentGroup() const { return contents_[1]; }
    plat::ui::LayoutGroup* goldContentGroup() const { return contents_[2]; }
    DefaultButton* bronzeButton() const { return buttons_[0]; }
    DefaultButton* silverButton() const { return buttons_[1]; }
    DefaultButton* goldButton() const { return buttons_[2]; }
    ExtButton* backButton() const { return backButton_; }

protected:
    void initialize() override;
    void draw() override;
    void leftPage() override;

private:
    void startIntro();
    void join(const std::string& type);

    std::array<plat::ui::LayoutGroup*, 3> lights_{};
    std::array<plat::ui::LayoutGroup*, 3> contents_{};
    std::array<DefaultButton*, 3> buttons_{};
    ExtButton* backButton_ = nullptr;
    TournamentStateRequest stateRequest_;
    ResponseHandle joinWait_;
    plat::ScopedTimer redirect_;
    plat::ScopedTimer replyTimeout_;
    std::array<plat::ScopedAnim, 6> intro_;
    plat::ConnectionBag connections_;
};

}  // namespace okey
