#pragma once
// A list of players in a data grid: photo, name and status, and in
// invitation mode an invite button per row that invites the row's player
// to one empty seat. It loads its rows once, when built; a failed load is
// an empty list. A photo tap opens that player's profile; an invite tap
// sends the invitation and answers with the list's dialog. Rows act only on
// the tap that marked them: a row marked before is not acted on again by a
// tap elsewhere in it.

#include <optional>
#include <string>
#include <vector>

#include "link/rest/URLLoaderHandle.h"
#include "platform/ui/DataGrid.h"
#include "shell/controls/LayoutGroupInject.h"
#include "social/friends/PlayerListRow.h"

namespace okey {

class PlayerList : public LayoutGroupInject {
public:
    struct Words {
        std::string sentTitle, sentMessage, failedTitle, failedMessage;
    };

    ~PlayerList() override;

    bool invitationMode() const { return invitationMode_; }
    void setInvitationMode(bool on) { invitationMode_ = on; }
    const std::optional<SeatInvitation>& invitation() const { return invitation_; }
    void setInvitation(std::optional<SeatInvitation> seat) { invitation_ = std::move(seat); }

    plat::ui::DataGrid* dataGrid() const { return dataGrid_; }
    const PlayerListRow* rowAt(int index) const;
    int rowCount() const;
    // Invitations still waiting for their reply.
    std::size_t pendingInvitations() const;

protected:
    PlayerList(std::string name, std::string url, std::string field, Words words);
    void initialize() override;
    void draw() override;
    void onDispose() override;

private:
    void onTriggered(int index);
    void invite(const PlayerListRow& row);

    std::string url_, field_;
    Words words_;
    bool invitationMode_ = false;
    std::optional<SeatInvitation> invitation_;
    plat::ui::DataGrid* dataGrid_ = nullptr;
    std::shared_ptr<plat::ui::ListCollection> rows_;
    URLLoaderHandle load_;
    std::vector<URLLoaderHandle> invitations_;
    plat::ConnectionBag connections_;
};

// The signed-in player's friends.
class MyFriendsList : public PlayerList {
public:
    MyFriendsList();
};

// The players online now.
class OnlinePlayerList : public PlayerList {
public:
    OnlinePlayerList();
};

}  // namespace okey
