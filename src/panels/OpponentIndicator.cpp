/*
 * Draws one opponent's seat at the left, top or right edge of the table and shows when it is that
 * player's turn. setUser() and clearUser() switch between a taken and an empty seat, and
 * layoutName() arranges the name for either. active() starts a delayed growth whose start also
 * switches on the glow and the time bar; deactive() takes all three back. Both work through
 * growTween_ and barTween_, which are killed before they are replaced. tap() chooses between
 * invitation, gift and profile by whether a player is set and a gift is chosen.
 */
#include "panels/OpponentIndicator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/anim/Easing.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/SteppedTime.h"
#include "platform/display/Stage.h"
#include "platform/core/Logger.h"
#include "platform/display/FragmentFilter.h"
#include "platform/display/Image.h"
#include "shell/PlayerName.h"
#include "shell/StaticPool.h"
#include "shell/controls/RoundMask.h"
#include "shell/controls/ShellServices.h"
#include "shell/controls/TextureMaskStyle.h"
#include "table/GameCoordinator.h"

namespace okey {

namespace {

// Lengths here are design units, multiplied by wr() where they are used.
constexpr float PHOTO_SIDE = 82;       // the round photo in the badge's first square
constexpr float NAME_LENGTH = 100;     // along the badge, with a photo
constexpr float EMPTY_NAME_LENGTH = 166;
// Equals the difference of the two name lengths (166 - 100), so a name ends at the same point with
// or without a photo. Change the three together.
constexpr float EMPTY_NAME_BACK = 66;  // an empty seat's name starts this much earlier
constexpr float NAME_THICKNESS = 44;
constexpr float SCORE_LENGTH = 130;
constexpr float GIFT_GAP = 8;
constexpr uint32_t BAR_COLOR = 0x3FBF4A;
constexpr float BAR_ALPHA = 0.55f;

float wr() { return static_cast<float>(StaticPool::STAGE_WIDTH_RATIO); }
// Nine tenths of the default size, but at least 6: a default of 20 gives 18.
float labelSize() { return std::max(6.0f, 0.9f * static_cast<float>(StaticPool::DEFAULT_FONT_SIZE)); }

// The side becomes part of the picture's name and decides the layout, so an unknown word is logged
// and replaced here, before anything uses it.
std::string checkedSide(std::string side) {
    if (side == "left" || side == "top" || side == "right") return side;
    plat::Logger::warning("seat badge: no side \"" + side + "\", drawn at the left");
    return "left";
}

// Stretches the texture to exactly w by h. Gives null when there is no texture, so callers check
// before adding it.
std::unique_ptr<plat::Image> picture(std::string_view name, float w, float h) {
    auto t = ShellServices::texture(name);
    if (!t) return nullptr;
    auto img = std::make_unique<plat::Image>(t);
    img->setWidth(w);
    img->setHeight(h);
    return img;
}

std::unique_ptr<plat::TextField> label(float w, float h, std::string text) {
    auto t = std::make_unique<plat::TextField>(w, h, std::move(text), "ChunkFive1", labelSize(), 0xFFFFFF);
    t->setHAlign(plat::HAlign::Center);
    t->setVAlign(plat::VAlign::Center);
    t->setAutoScale(true);
    t->setTouchable(false);
    return t;
}

}  // namespace

OpponentIndicator::OpponentIndicator(std::string s, std::string initialName, std::string initialImage)
    : side(checkedSide(std::move(s))) {
    const float r = wr();
    // The top badge lies flat and the side ones stand upright: the same two lengths, swapped.
    badgeWidth_ = (isTop() ? LONG_SIDE : SHORT_SIDE) * r;
    badgeHeight_ = (isTop() ? SHORT_SIDE : LONG_SIDE) * r;
    setSize(badgeWidth_, badgeHeight_);
    const std::string art = "bg_player_" + side;

    // It grows away from its screen edge, so a badge in turn stays whole.
    auto body = std::make_unique<plat::Sprite>();
    // Pivot and position are the same point, so nothing moves at scale 1 and this point stays
    // still at any other. For a right badge it is the right edge: at scale 1.1 the left edge moves
    // out by a tenth of the width.
    const float px = side == "left" ? 0 : side == "right" ? badgeWidth_ : badgeWidth_ / 2;
    const float py = isTop() ? 0 : badgeHeight_ / 2;
    body->setPivot(px, py);
    body->setPosition(px, py);
    body_ = addChild(std::move(body));
    if (auto bg = picture(art, badgeWidth_, badgeHeight_)) body_->addChild(std::move(bg));

    // The bar fills the badge's outline: its group is clipped by the badge's
    // own picture.
    auto timerGroup = std::make_unique<plat::Sprite>();
    timerGroup->setTouchable(false);
    timerGroup_ = body_->addChild(std::move(timerGroup));
    // Without the picture there is no mask, and the bar shows as a plain rectangle.
    if (auto mask = picture(art, badgeWidth_, badgeHeight_)) {
        mask->setStyle(std::make_unique<TextureMaskStyle>());
        timerGroup_->setMask(std::move(mask));
    }
    auto bar = std::make_unique<plat::Quad>(badgeWidth_, badgeHeight_, BAR_COLOR);
    bar->setAlpha(BAR_ALPHA);
    timer_ = timerGroup_->addChild(std::move(bar));

    auto content = std::make_unique<plat::Sprite>();
    content->setTouchable(false);
    contentGroup_ = body_->addChild(std::move(content));
    const float square = SHORT_SIDE * r;  // the photo's place: the first square of the badge
    auto photo = std::make_unique<plat::ui::ImageLoader>();
    photo->setSize(PHOTO_SIDE * r, PHOTO_SIDE * r);
    photo->setScaleMode(plat::ui::ScaleMode::FillCrop);
    photo->setPosition((square - PHOTO_SIDE * r) / 2, (square - PHOTO_SIDE * r) / 2);
    photo->setMask(roundMask(PHOTO_SIDE * r));
    playerImage_ = contentGroup_->addChild(std::move(photo));
    photoError_ = SeatBadge::standInOnError(*playerImage_);
    playerName_ = contentGroup_->addChild(label(NAME_LENGTH * r, NAME_THICKNESS * r, PlayerName::plain(initialName)));

    auto score = label(isTop() ? SCORE_LENGTH * r : (SHORT_SIDE - 12) * r, NAME_THICKNESS * r, "0");
    score->setColor(0xF6D866);
    // The score sits at the right end of the top badge and at the foot of a side one, away from
    // the photo in the first square.
    if (isTop()) score->setPosition(badgeWidth_ - (SCORE_LENGTH + 10) * r, (badgeHeight_ - NAME_THICKNESS * r) / 2);
    else score->setPosition(6 * r, badgeHeight_ - (NAME_THICKNESS + 18) * r);
    openingScoreLabel_ = body_->addChild(std::move(score));

    // Without a photo the badge starts in the empty seat's layout, even if a name was given.
    if (initialImage.empty()) {
        layoutName(false);
    } else {
        showPhoto(*playerImage_, initialImage);
        layoutName(true);
    }
    setBarProgress(0);

    // The shelf stands above a side badge and right of the top one, clear of
    // the balloons, which stand towards the middle of the table.
    const float shelf = SHORT_SIDE * r;
    if (isTop()) makeGiftGroup(shelf, badgeWidth_ + GIFT_GAP * r, 0);
    else makeGiftGroup(shelf, 0, -shelf - GIFT_GAP * r);

    // The seat this badge shows, from the own seat as the table knows it now;
    // the panel sets it again with every table.
    if (const auto& me = GameCoordinator::getInstance().myInfo; me && me->slot < SEAT_COUNT) {
        // Steps from the own seat: with four seats and own slot 2, the right badge shows slot 3,
        // the top one 0 and the left one 1. If the own slot is unknown or out of range, slotId
        // keeps its value.
        const unsigned step = side == "right" ? 1 : side == "top" ? 2 : 3;
        slotId = (me->slot + step) % SEAT_COUNT;
    }
}

// The setters of both animations capture this, so they are stopped here too, for a badge destroyed
// without being disposed.
OpponentIndicator::~OpponentIndicator() { stopAll(); }

void OpponentIndicator::layoutName(bool withPhoto) {
    const float r = wr();
    const float length = (withPhoto ? NAME_LENGTH : EMPTY_NAME_LENGTH) * r;
    const float start = (SHORT_SIDE - (withPhoto ? 0 : EMPTY_NAME_BACK)) * r;
    const float thickness = NAME_THICKNESS * r;
    playerName_->setWidth(length);
    playerName_->setHeight(thickness);
    if (isTop()) {
        playerName_->setRotation(0);
        playerName_->setPosition(start, (badgeHeight_ - thickness) / 2);
    } else {
        // Written downwards along the badge: the box's top edge faces right.
        playerName_->setRotation(std::numbers::pi_v<float> / 2);
        // The quarter turn sends the box's thickness to the left of its position, so x is the
        // centre plus half of it: in a badge 100 wide with a thickness of 44, x is 72 and the name
        // covers 28 to 72.
        playerName_->setPosition((badgeWidth_ + thickness) / 2, start);
    }
    playerImage_->setVisible(withPhoto);
}

void OpponentIndicator::setUser(const std::string& id, const std::string& name, const std::string& photo) {
    playerId_ = id;
    showPhoto(*playerImage_, photo);
    playerName_->setText(PlayerName::plain(name));
    // The photo layout is used even when the photo path is empty, since the seat is taken.
    layoutName(true);
}

void OpponentIndicator::clearUser() {
    // Without an id, tap() treats the seat as empty and offers an invitation.
    playerId_.reset();
    playerImage_->setSource("");
    playerImage_->setTexture(nullptr);
    playerName_->setText("");
    layoutName(false);
}

void OpponentIndicator::setOpeningScore(long long score) { openingScoreLabel_->setText(std::to_string(score)); }

// The filter itself is the record. It is set only once the growth starts, so a badge can be active
// and not glow yet.
bool OpponentIndicator::glowing() const { return body_->filter() != nullptr; }

void OpponentIndicator::setGrowth(float g) {
    // The plain progress is kept, not the eased one: active() and deactive() continue from it, and
    // deactive() also takes its duration from it.
    growth_ = g;
    // ElasticOut swings past its end before it settles, so the scale can briefly exceed
    // GROWN_SCALE.
    const float eased = plat::easing::apply(plat::Ease::ElasticOut, g);
    body_->setScale(1 + (GROWN_SCALE - 1) * eased);
}

void OpponentIndicator::setBarProgress(float p) {
    barProgress_ = std::clamp(p, 0.0f, 1.0f);
    // Side badges fill upwards, the top badge from its left.
    if (isTop()) {
        timer_->setSize(badgeWidth_ * barProgress_, badgeHeight_);
        timer_->setPosition(0, 0);
    } else {
        timer_->setSize(badgeWidth_, badgeHeight_ * barProgress_);
        // Moving the top down as the height grows keeps the foot in place: at 0.25 of a badge 300
        // high, the bar is 75 high and starts at 225.
        timer_->setPosition(0, badgeHeight_ * (1 - barProgress_));
    }
    timer_->setVisible(barProgress_ > 0);
}

void OpponentIndicator::startTurnBar(double turnTime) {
    barTween_.kill();
    // A time that is not finite counts as 0. One at or beyond TOTAL_TIME shows the full bar and
    // needs no animation.
    const double gone = std::isfinite(turnTime) ? std::clamp(turnTime, 0.0, TOTAL_TIME) : 0.0;
    const float from = static_cast<float>(gone / TOTAL_TIME);
    setBarProgress(from);
    if (gone >= TOTAL_TIME) return;
    // The bar fills slowly: it is redrawn only when its edge moves by a screen pixel.
    auto bar = std::make_shared<plat::SteppedTime>(
        TOTAL_TIME, gone,
        [this](double t) {
            // One step is the time the edge takes to cross a pixel, and the result is the next
            // multiple of it: with a step of 0.5, t = 1.2 gives 1.5. The 1e-9 covers a t that
            // rounding left just below a multiple, which would otherwise yield that same moment
            // again.
            const double step = TOTAL_TIME / barPixels();
            return (std::floor(t / step + 1e-9) + 1) * step;
        },
        [this](double t) { setBarProgress(static_cast<float>(t / TOTAL_TIME)); }, nullptr,
        plat::LifeLink(std::weak_ptr<const void>(lifeToken())));
    barTween_ = plat::Juggler::main().add(bar);
}

double OpponentIndicator::barPixels() const {
    // The bar's full length in screen pixels, through every scale up to the stage and the screen's.
    const float length = isTop() ? badgeWidth_ : badgeHeight_;
    plat::Stage* s = stage();
    // Off the stage there is no screen scale to ask for, so the badge's own length serves.
    if (!s || !timer_ || !timer_->parent() || !(length > 0)) return std::max(1.0f, length);
    // Measured in the parent's space, because timer_ itself is resized as the bar fills.
    const plat::Point a = timer_->parent()->localToGlobal({0, 0});
    const plat::Point b = timer_->parent()->localToGlobal(isTop() ? plat::Point{length, 0} : plat::Point{0, length});
    const double px = std::hypot(b.x - a.x, b.y - a.y) * s->pixelScale();
    // Never below 1, so the division in startTurnBar() cannot meet a zero.
    return std::isfinite(px) && px >= 1 ? px : 1;
}

void OpponentIndicator::active(double turnTime) {
    if (isDisposed()) return;
    active_ = true;
    if (giftGroup) giftGroup->setVisible(false);
    // A turn may begin while the last one's animations still run, and two setters would then fight
    // over the same values.
    growTween_.kill();
    barTween_.kill();
    auto t = plat::Juggler::main().tween(GROW_SECONDS);
    t->setDelay(GROW_DELAY);
    // Starts at growth_, so a badge still shrinking turns round at the size it has reached.
    t->target(*this)
        .fromTo("growth", [this](float v) { setGrowth(v); }, growth_, 1)
        .onStart([this, turnTime] {
            // Glow and bar begin only after GROW_DELAY; a turn that ends sooner shows neither.
            body_->setFilter(std::make_shared<plat::GlowFilter>(0xFFFFFF, 1.0f, 2.0f));
            startTurnBar(turnTime);
        });
    growTween_ = t->handle();
}

void OpponentIndicator::deactive() {
    active_ = false;
    if (giftGroup) giftGroup->setVisible(true);
    body_->setFilter(nullptr);
    // A growth still waiting for its delay dies here and never starts.
    growTween_.kill();
    // A badge at growth 0.5 shrinks over half of GROW_SECONDS. One that never began to grow is
    // already at rest.
    if (growth_ > 0 && !isDisposed()) {
        // Backwards along the same path, as long as it took to get here.
        auto t = plat::Juggler::main().tween(GROW_SECONDS * growth_);
        t->target(*this).fromTo("growth", [this](float v) { setGrowth(v); }, growth_, 0);
        growTween_ = t->handle();
    }
    barTween_.kill();
    // Progress 0 also hides the bar.
    setBarProgress(0);
}

void OpponentIndicator::tap() {
    if (!playerId_) {
        if (hooks.openInvitation) hooks.openInvitation(GameCoordinator::getInstance().roomId, slotId);
        else plat::Logger::warning("seat badge: no invitation to open");
        return;
    }
    if (giftState && hooks.activeGift) {
        const nlohmann::json gift = hooks.activeGift();
        // Null means that no gift is chosen, and the tap goes on to the profile. A gift without an
        // id is logged and ends the tap.
        if (!gift.is_null()) {
            if (!gift.is_object() || !gift.contains("id") || gift["id"].is_null()) {
                plat::Logger::warning("seat badge: the chosen gift has no id");
                return;
            }
            // Made at the first gift and then shared by all badges; a sender set in the hooks
            // takes precedence.
            static SocketGiftSender realtime;
            IGiftSender* sender = hooks.giftSender ? hooks.giftSender : &realtime;
            sender->sendGift(*playerId_, gift["id"]);
            return;
        }
    }
    if (hooks.openProfile) hooks.openProfile(*playerId_);
    else plat::Logger::warning("seat badge: no profile to open");
}

void OpponentIndicator::stopAll() {
    growTween_.kill();
    barTween_.kill();
}

void OpponentIndicator::onDispose() {
    // Stopped before the base class disposes, so no setter touches the children afterwards.
    stopAll();
    SeatBadge::onDispose();
}

}  // namespace okey
