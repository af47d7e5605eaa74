#pragma once
// Plain stand-ins for the table's panels that the panels library does not
// have yet, with the operations the table screen calls on them: the seat
// badges of the three other seats and of the player, and the table's
// information panel with its chat and gift buttons. Each draws only a box,
// a name and the buttons, so that the table lays out and plays.

#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/anim/Animatable.h"
#include "platform/core/Signal.h"
#include "platform/display/TextField.h"
#include "platform/ui/Layout.h"
#include "shell/controls/ExtButton.h"
#include "shell/controls/LayoutGroupInject.h"
#include "table/TableRecords.h"

namespace okey {

// One other seat's badge at the left, top or right edge.
class SeatBadgeStandIn : public LayoutGroupInject {
public:
    static constexpr float LONG_SIDE = 366;  // design units (width ratio)
    static constexpr float SHORT_SIDE = 108;

    explicit SeatBadgeStandIn(std::string side);

    const std::string side;
    bool giftState = false;
    unsigned slotId = 0;

    void setUser(const std::string& id, const std::string& name, const std::string& photo);
    void clearUser();
    void setOpeningScore(long long score);
    void active();
    void deactive();
    // A gift arriving from another badge; the stand-in shows none.
    void addGiftTween(plat::DisplayObject* from, const nlohmann::json& gift);

    const std::string& playerId() const { return playerId_; }
    const std::string& playerName() const { return name_->text(); }
    const std::string& openingScore() const { return score_->text(); }
    bool isActive() const { return active_; }

private:
    std::string playerId_;
    plat::TextField* name_ = nullptr;
    plat::TextField* score_ = nullptr;
    bool active_ = false;
    plat::ScopedAnim grow_;
};

// The three other seats, anchored to the left, top and right edges.
class SeatPanelStandIn : public LayoutGroupInject {
public:
    static constexpr double SLIDE_SECONDS = 0.4;

    SeatPanelStandIn();
    ~SeatPanelStandIn() override;

    SeatBadgeStandIn* leftOpponent = nullptr;
    SeatBadgeStandIn* topOpponent = nullptr;
    SeatBadgeStandIn* rightOpponent = nullptr;

    void setMultiplePlayers(const std::vector<PlayerRecord>& users, unsigned mySlotIndex);
    void setNewPlayer(const PlayerRecord& user, unsigned mySlotIndex);
    void deleteLeftPlayer(unsigned slot, unsigned mySlotIndex);
    void pointActivePlayer(unsigned slot, unsigned mySlotIndex);
    void showOpponents(double duration = SLIDE_SECONDS, bool giftState = false);
    void hideOpponents();
    void showBalloon(const std::string& message, unsigned slot, unsigned mySlotIndex);

    // The badge drawn at a place ("right", "top", "left"), or nullptr.
    SeatBadgeStandIn* badgeAt(const std::string& position) const;
    bool shown() const { return shown_; }

private:
    void slide(SeatBadgeStandIn* badge, float to, double duration);
    SeatBadgeStandIn* badgeOfSeat(unsigned slot, unsigned mySlotIndex) const;

    std::array<plat::ScopedAnim, 3> slides_;
    bool shown_ = true;
};

// The player's own badge beside the rack.
class MyBadgeStandIn : public LayoutGroupInject {
public:
    MyBadgeStandIn();
    void setUser(const std::string& name);
    void addGiftTween(plat::DisplayObject* from, const nlohmann::json& gift);

private:
    plat::TextField* name_ = nullptr;
};

// The table's information panel: the chat and gift buttons.
class TablePanelStandIn : public LayoutGroupInject {
public:
    TablePanelStandIn();

    plat::Signal<> toggledChatButton;
    ExtButton* chatButton = nullptr;
    ExtButton* giftButton = nullptr;

private:
    plat::ConnectionBag taps_;
};

}  // namespace okey
