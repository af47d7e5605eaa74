#pragma once
// One open table of the browser: the table picture with its options in five
// lines, and four seat buttons at the server's seat numbers (0 bottom,
// 1 right, 2 top, 3 left; not turned towards the viewer, who is not seated).
// A free seat shows the sit picture and takes a tap; a taken one shows the
// player's photo and name and is disabled.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "lobby/RoomListEntry.h"
#include "platform/core/Signal.h"
#include "shell/controls/LayoutGroupInject.h"

namespace plat {
class TextField;
}

namespace okey {

class ExtButton;

class TableSelectionItemRenderer : public LayoutGroupInject {
public:
    // The card's design size (W); the browser scales it to its page.
    static constexpr float CARD_WIDTH = 960;
    static constexpr float CARD_HEIGHT = 640;
    static constexpr uint32_t ENTRY_COLOR = 0xF6D866;

    TableSelectionItemRenderer();
    ~TableSelectionItemRenderer() override;

    const std::optional<std::string>& roomId() const { return roomId_; }
    void setId(std::string roomId) { roomId_ = std::move(roomId); }
    // The five lines, in this order of arguments.
    void setInfo(bool isAssist, bool isTeam, bool isFolding, std::int64_t minCoin, std::uint32_t turns);
    void setUsers(const std::array<std::optional<SeatOccupant>, SEAT_COUNT>& users);

    plat::ui::LayoutGroup* gameInfoGroup() const { return gameInfoGroup_; }
    // The five lines' texts, top to bottom.
    std::array<std::string, 5> infoTexts() const;
    ExtButton* seatButton(unsigned seat) const { return seats_[seat]; }
    ExtButton* bottomButton() const { return seats_[0]; }
    ExtButton* rightButton() const { return seats_[1]; }
    ExtButton* topButton() const { return seats_[2]; }
    ExtButton* leftButton() const { return seats_[3]; }

    // A free seat was tapped: the room id and the seat.
    plat::Signal<const std::string&, unsigned> seatTapped;

protected:
    void initialize() override;
    void draw() override;

private:
    void showSeat(unsigned seat, const std::optional<SeatOccupant>& user);

    std::optional<std::string> roomId_;
    plat::ui::LayoutGroup* gameInfoGroup_ = nullptr;
    std::array<ExtButton*, SEAT_COUNT> seats_{};
    std::array<std::optional<SeatOccupant>, SEAT_COUNT> shown_{};
    std::array<bool, SEAT_COUNT> seatSet_{};
    plat::ConnectionBag connections_;
};

}  // namespace okey
