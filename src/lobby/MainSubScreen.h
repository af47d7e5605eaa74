/*
 * Declares the page that the lobby navigator starts on. The children are owned by the display tree
 * and the raw pointers only refer to them, null until initialize() runs. The probe, timer and
 * connections are members, so pending work ends with the page.
 */
#pragma once
// The lobby's home page: the title picture, the tournaments, friends and
// help buttons, and the carousel with quick play.

#include "lobby/LobbyPage.h"
#include "lobby/TournamentStateRequest.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Signal.h"

namespace plat::ui {
class ImageLoader;
}

namespace okey {

class ExtButton;
class RollButtons;

class MainSubScreen : public LobbyPage {
public:
    // The wait, in milliseconds, between the probe's reply and the tournament lobby page.
    static constexpr int64_t TOURNAMENT_LOBBY_DELAY_MS = 100;

    MainSubScreen();
    ~MainSubScreen() override;

    plat::ui::ImageLoader* titleImageLoader() const { return titleImageLoader_; }
    plat::ui::LayoutGroup* leftButtonGroup() const { return leftButtonGroup_; }
    ExtButton* tournamentsButton() const { return tournamentsButton_; }
    ExtButton* friendsButton() const { return friendsButton_; }
    ExtButton* helpButton() const { return helpButton_; }
    RollButtons* rollButtons() const { return rollButtons_; }

protected:
    void initialize() override;
    void draw() override;
    void leftPage() override;

private:
    void openTournaments();

    plat::ui::ImageLoader* titleImageLoader_ = nullptr;
    plat::ui::LayoutGroup* leftButtonGroup_ = nullptr;
    ExtButton* tournamentsButton_ = nullptr;
    ExtButton* friendsButton_ = nullptr;
    ExtButton* helpButton_ = nullptr;
    RollButtons* rollButtons_ = nullptr;
    // Its callback holds this, so leftPage() cancels it.
    TournamentStateRequest tournamentProbe_;
    // Runs only between a reply that names another tournament and the page change.
    plat::ScopedTimer redirect_;
    plat::ConnectionBag connections_;
};

}  // namespace okey
