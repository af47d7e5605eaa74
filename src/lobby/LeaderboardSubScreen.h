#pragma once
// The leaderboard page: the server's list of players, fetched once per
// visit, each row with its place, photo, name and chips; a tapped row opens
// that player's profile.

#include <vector>

#include "link/rest/URLLoaderHandle.h"
#include "lobby/LeaderboardRow.h"
#include "lobby/LobbyPage.h"
#include "platform/core/Signal.h"

namespace plat::ui {
class Label;
class List;
}  // namespace plat::ui

namespace okey {

class ExtButton;

class LeaderboardSubScreen : public LobbyPage {
public:
    LeaderboardSubScreen();
    ~LeaderboardSubScreen() override;

    // Shows the rows of a reply (an unusable reply shows none).
    void applyReply(const nlohmann::json& reply);
    // The row's player, as a tap opens it.
    void openRow(int index);

    plat::ui::Label* titleLabel() const { return titleLabel_; }
    plat::ui::LayoutGroup* contentGroup() const { return contentGroup_; }
    plat::ui::List* playerList() const { return playerList_; }
    ExtButton* backButton() const { return backButton_; }
    const std::vector<LeaderboardRow>& rows() const { return rows_; }

protected:
    void initialize() override;
    void draw() override;
    void leftPage() override;

private:
    plat::ui::Label* titleLabel_ = nullptr;
    plat::ui::LayoutGroup* contentGroup_ = nullptr;
    plat::ui::List* playerList_ = nullptr;
    plat::DisplayObject* scrollTrack_ = nullptr;
    ExtButton* backButton_ = nullptr;
    std::vector<LeaderboardRow> rows_;
    URLLoaderHandle request_;
    plat::ConnectionBag connections_;
};

}  // namespace okey
