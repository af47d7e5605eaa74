#pragma once
// A full-screen page of player lists under a tab bar, each list made anew
// when its tab is shown, with the page's invitation mode and seat set on it
// before it initialises. FriendsPopUp shows the friends; GameInvitationPopUp
// the online players first and then the friends, both inviting to a seat.

#include <optional>
#include <string>

#include "platform/ui/TabNavigator.h"
#include "social/common/SocialPage.h"
#include "social/friends/PlayerListRow.h"

namespace okey {

class PlayerList;

class PlayerListsPage : public SocialPage {
public:
    bool invitationMode() const { return invitationMode_; }
    void setInvitationMode(bool on) { invitationMode_ = on; }
    const std::optional<SeatInvitation>& invitation() const { return invitation_; }
    void setInvitation(std::optional<SeatInvitation> seat) { invitation_ = std::move(seat); }

    plat::ui::TabNavigator* tabNavigator() const { return tabs_; }
    // The list of the tab shown, or null.
    PlayerList* activeList() const;

protected:
    PlayerListsPage(std::string name, std::string title);
    void buildContent() override;
    void layoutContent(float x, float y, float width, float height) override;
    virtual void addTabs() = 0;

    template <typename List>
    void addListTab(const std::string& id, const std::string& caption) {
        plat::ui::TabNavigatorItem item;
        item.label = caption;
        item.factory = [] { return std::make_unique<List>(); };
        item.properties["invitation"] = [mode = invitationMode_, seat = invitation_](plat::DisplayObject& o) {
            applyInvitation(o, mode, seat);
        };
        tabs_->addTab(id, std::move(item));
    }

private:
    static void applyInvitation(plat::DisplayObject& list, bool mode, const std::optional<SeatInvitation>& seat);

    bool invitationMode_ = false;
    std::optional<SeatInvitation> invitation_;
    plat::ui::TabNavigator* tabs_ = nullptr;
};

// The friends page of the lobby and of the own profile.
class FriendsPopUp : public PlayerListsPage {
public:
    FriendsPopUp();
    static FriendsPopUp* open();

protected:
    void addTabs() override;
};

// Invites players to one empty seat of the player's table.
class GameInvitationPopUp : public PlayerListsPage {
public:
    GameInvitationPopUp();
    // Opened by an empty seat's badge, in invitation mode for that seat.
    static GameInvitationPopUp* open(SeatInvitation seat);

protected:
    void addTabs() override;
};

}  // namespace okey
