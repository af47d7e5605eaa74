#pragma once
// The player's own tournament: its title, the seven stages with the one
// reached, the prizes of that stage and the next in a callout, the games
// lost against the losses that end it, the next game and the rules. A
// tournament that is over for the player shows its result instead.

#include <array>

#include "lobby/LobbyPage.h"
#include "lobby/TournamentStateRequest.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Signal.h"
#include "platform/display/DisplayRef.h"

namespace plat {
class Image;
}
namespace plat::ui {
class Callout;
class Label;
}  // namespace plat::ui

namespace okey {

class DefaultButton;
class ExtButton;
class TournamentStageInfo;

class TournamentLobbySubScreen : public LobbyPage {
public:
    static constexpr int64_t SEARCH_MS = 5000;
    static constexpr float STAGE_ICON_SIZE = 160;  // design units (H)
    static constexpr float LOSS_MARK_SIZE = 60;
    static constexpr uint32_t LOSS_COLOR = 0xFF0000;

    TournamentLobbySubScreen();
    ~TournamentLobbySubScreen() override;

    // Shows a state reply (nothing for a refusal).
    void applyState(const TournamentState& reply);
    void playNextGame();

    plat::ui::Label* titleLabel() const { return titleLabel_; }
    plat::ui::LayoutGroup* stageContainer() const { return stageContainer_; }
    plat::ui::LayoutGroup* lossesGroup() const { return lossesGroup_; }
    plat::ui::LayoutGroup* contentGroup() const { return contentGroup_; }
    DefaultButton* playButton() const { return playButton_; }
    DefaultButton* rulesButton() const { return rulesButton_; }
    ExtButton* backButton() const { return backButton_; }
    plat::ui::Callout* stageCallout() const { return callout_.get(); }
    TournamentStageInfo* stageInfo() const;
    // Whether the stage icon is drawn in colour.
    bool stageInColour(int index) const;

protected:
    void initialize() override;
    void draw() override;
    void leftPage() override;

private:
    void showStages(const TournamentState::State& state);
    void showLosses(const TournamentState::State& state);
    void closeCallout();

    plat::ui::Label* titleLabel_ = nullptr;
    plat::ui::LayoutGroup* contentGroup_ = nullptr;
    plat::ui::LayoutGroup* stageContainer_ = nullptr;
    plat::ui::LayoutGroup* lossesGroup_ = nullptr;
    DefaultButton* playButton_ = nullptr;
    DefaultButton* rulesButton_ = nullptr;
    ExtButton* backButton_ = nullptr;
    std::array<plat::DisplayObject*, 7> stageIcons_{};
    plat::DisplayRef<plat::ui::Callout> callout_;
    TournamentStateRequest stateRequest_;
    plat::ScopedTimer searchTimer_;
    plat::ConnectionBag connections_;
};

}  // namespace okey
