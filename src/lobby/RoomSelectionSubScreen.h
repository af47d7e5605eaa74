#pragma once
// The open-table browser page. It joins the server's room-selection area
// and draws every room list the server pushes while the page is shown; the
// standing subscription belongs to the page and goes with it, and leaving
// the page tells the server so that it stops pushing lists. A tap on a free
// seat asks the server for it; a refusal for lack of chips says so.

#include <string>

#include "link/client/ResponseHandle.h"
#include "lobby/LobbyPage.h"
#include "lobby/RoomListEntry.h"
#include "platform/core/Signal.h"

namespace okey {

class DefaultButton;
class ExtButton;
class SlideTables;

class RoomSelectionSubScreen : public LobbyPage {
public:
    RoomSelectionSubScreen();
    ~RoomSelectionSubScreen() override;

    // Every room list of the server while the page exists.
    void updateRoomList(const nlohmann::json& list);
    // Asks the server for a seat of a listed room.
    void joinSeat(const std::string& roomId, unsigned seat);

    SlideTables* slideTables() const { return slideTables_; }
    DefaultButton* leftSlideButton() const { return leftSlideButton_; }
    DefaultButton* rightSlideButton() const { return rightSlideButton_; }
    ExtButton* backButton() const { return backButton_; }

protected:
    void initialize() override;
    void draw() override;
    void leftPage() override;

private:
    SlideTables* slideTables_ = nullptr;
    DefaultButton* leftSlideButton_ = nullptr;
    DefaultButton* rightSlideButton_ = nullptr;
    ExtButton* backButton_ = nullptr;
    ResponseHandle roomList_;
    ResponseHandle coinNotEnough_;
    bool joinedArea_ = false;
    plat::ConnectionBag connections_;
};

}  // namespace okey
