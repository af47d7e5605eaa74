#pragma once
// The badge of one other seat at the left, top or right edge of the table:
// the player's photo and name, the points of the hands they opened, a bar
// that fills during their turn and the shelf of gifts they received. A tap
// invites someone to an empty seat, sends the chosen gift while the local
// player picks a receiver, and otherwise opens the player's profile.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "panels/IGiftSender.h"
#include "panels/SeatBadge.h"
#include "panels/TapGesture.h"
#include "platform/anim/Animatable.h"
#include "platform/display/Quad.h"
#include "platform/ui/ImageLoader.h"
#include "platform/display/TextField.h"

namespace okey {

// What a tap on a badge leads to. The pop-ups and the gift catalogue live
// above the table panels, so the application fills these in; an unset hook
// makes the tap do nothing (logged).
struct SeatBadgeHooks {
    // The profile of another player.
    std::function<void(const std::string& otherPlayerId)> openProfile;
    // The invitation to an empty seat of the current room.
    std::function<void(const std::string& roomId, unsigned slot)> openInvitation;
    // The gift record chosen for sending, or null while none is chosen.
    std::function<nlohmann::json()> activeGift;
    // Where gifts go; unset, the realtime client (SocketGiftSender).
    IGiftSender* giftSender = nullptr;
};

class OpponentIndicator : public SeatBadge {
public:
    static constexpr double TOTAL_TIME = 35;    // the turn bar, seconds
    static constexpr double GROW_DELAY = 0.5;   // seconds before the growth
    static constexpr double GROW_SECONDS = 0.5;
    static constexpr float GROWN_SCALE = 1.1f;
    // Design units, times the stage width ratio.
    static constexpr float LONG_SIDE = 366;
    static constexpr float SHORT_SIDE = 108;

    static inline SeatBadgeHooks hooks;

    // side: "left", "top" or "right" (anything else is drawn as "left" and
    // logged). The name and photo are what an empty badge shows at first.
    explicit OpponentIndicator(std::string side, std::string playerName = {}, std::string playerImage = {});
    ~OpponentIndicator() override;

    const std::string side;
    // The seat shown here; the panel sets it from the own seat.
    unsigned slotId = 0;
    // True while the local player picks a gift receiver; set by the panel.
    bool giftState = false;

    // The seat is taken. The name is shown as plain text; the photo path
    // becomes an address (parseMediaUrl) and loads through the ImageLoader.
    void setUser(const std::string& id, const std::string& name, const std::string& photo);
    // The seat is empty: no id, photo or name. Score, bar and shelf stay.
    void clearUser();
    void setOpeningScore(long long score);

    // The player in turn: the shelf hides now; 0.5 s later the badge grows,
    // glows and its bar fills over the turn. `turnTime` is the seconds of
    // the turn already gone, kept within 0 and TOTAL_TIME.
    void active(double turnTime = 0);
    // Not in turn: shelf back, glow off, a growth (pending or running) goes
    // back from where it stands, the bar stops and empties.
    void deactive();

    // What a tap does; also called by the touch handling.
    void tap();

    const std::optional<std::string>& playerId() const { return playerId_; }
    plat::TextField& playerName() { return *playerName_; }
    const plat::TextField& playerName() const { return *playerName_; }
    plat::TextField& openingScoreLabel() { return *openingScoreLabel_; }
    plat::ui::ImageLoader& playerImage() { return *playerImage_; }
    plat::DisplayObjectContainer* timerGroup() const { return timerGroup_; }
    plat::Quad* timer() const { return timer_; }
    plat::DisplayObjectContainer* contentGroup() const { return contentGroup_; }
    // What balloons point at: the drawn badge, grown or not.
    plat::DisplayObject* balloonAnchor() const { return body_; }

    bool isActive() const { return active_; }
    // 0 at rest, 1 grown (the eased scale follows it).
    float growth() const { return growth_; }
    // The bar's share of its run, 0..1.
    float barProgress() const { return barProgress_; }
    bool glowing() const;

protected:
    void onDispose() override;

private:
    bool isTop() const { return side == "top"; }
    void setGrowth(float g);
    void setBarProgress(float p);
    void startTurnBar(double turnTime);
    void stopAll();
    void layoutName(bool withPhoto);

    float badgeWidth_ = 0, badgeHeight_ = 0;
    std::optional<std::string> playerId_;
    plat::Sprite* body_ = nullptr;  // everything that grows, pivot on its screen edge
    plat::DisplayObjectContainer* timerGroup_ = nullptr;
    plat::Quad* timer_ = nullptr;
    plat::DisplayObjectContainer* contentGroup_ = nullptr;
    plat::ui::ImageLoader* playerImage_ = nullptr;
    plat::TextField* playerName_ = nullptr;
    plat::TextField* openingScoreLabel_ = nullptr;
    bool active_ = false;
    float growth_ = 0;
    float barProgress_ = 0;
    plat::ScopedAnim growTween_;
    plat::ScopedAnim barTween_;
    double barPixels() const;
    TapGesture tapGesture_{*this, [this] { tap(); }};
    plat::ScopedConnection photoError_;
};

}  // namespace okey
