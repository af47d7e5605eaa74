/*
 * Seat numbers from the server are turned into one of three edge badges, always relative to the
 * own seat passed in with the call. Players coming and going pass through place and clear, which
 * change the shared static seat table and the badge together so the two agree. A new table begins
 * with setMultiplePlayers, which also gives each badge its slot number; later joins and leaves
 * don't touch that number. Slides and balloon fades run on the main Juggler, and their handles are
 * kept here so that a new slide or disposal can stop them.
 */
#include "panels/Opponents.h"

#include <cmath>

#include "panels/ChatBalloon.h"
#include "platform/anim/Juggler.h"
#include "platform/core/Logger.h"
#include "platform/ui/AnchorLayout.h"
#include "shell/controls/CalloutPool.h"
#include "shell/toast/Toast.h"

namespace okey {

namespace {

// Positions in slides_ and in the seated flags of setMultiplePlayers. They are not the index
// stored in a SeatEntry, where left is 3.
constexpr int LEFT = 0, TOP = 1, RIGHT = 2;

// Run before a seat number indexes the seat table. Seats are unsigned, so a negative number
// converted on the way in becomes huge and is refused here too.
bool checkSeat(unsigned seat, const char* what) {
    if (seat < SEAT_COUNT) return true;
    plat::Logger::warning(std::string("seat panel: ") + what + " for no seat " + std::to_string(seat));
    return false;
}

// Null when the badge carries another kind of layout data; slide then leaves the badge where it
// is.
plat::ui::AnchorLayoutData* anchorOf(OpponentIndicator* badge) {
    return dynamic_cast<plat::ui::AnchorLayoutData*>(badge->layoutData().get());
}

}  // namespace

Opponents::Opponents() {
    setLayout(std::make_shared<plat::ui::AnchorLayout>());
    const auto make = [this](const char* side, float top, float right, float left, bool vCentre) {
        auto badge = std::make_unique<OpponentIndicator>(side);
        auto data = std::make_shared<plat::ui::AnchorLayoutData>();
        if (vCentre) data->setVerticalCenter(0);
        else data->setHorizontalCenter(0);
        if (!std::isnan(top)) data->setTop(top);
        if (!std::isnan(right)) data->setRight(right);
        if (!std::isnan(left)) data->setLeft(left);
        badge->setLayoutData(std::move(data));
        return addChild(std::move(badge));
    };
    // NaN marks an edge that stays unset, which is why make tests with isnan: NaN never compares
    // equal to itself. A zero would instead pin the badge to that edge.
    const float none = plat::ui::NaN;
    leftOpponent = make("left", none, none, 0, true);
    topOpponent = make("top", 0, none, none, false);
    rightOpponent = make("right", none, 0, none, true);
}

Opponents::~Opponents() { closeAllBalloons(); }

OpponentIndicator* Opponents::badgeAt(const std::string& position) const {
    if (position == "right") return rightOpponent;
    if (position == "top") return topOpponent;
    if (position == "left") return leftOpponent;
    return nullptr;
}

// Null covers both a bad seat and the own seat, so callers must test the result or hand it to
// place or clear, which ignore a null badge.
OpponentIndicator* Opponents::badgeOfSeat(unsigned slot, unsigned mySlotIndex) const {
    if (slot >= SEAT_COUNT || mySlotIndex >= SEAT_COUNT || slot == mySlotIndex) return nullptr;
    return badgeAt(seatPosition(slot, mySlotIndex));
}

void Opponents::place(OpponentIndicator* badge, const PlayerRecord& user) {
    if (!badge || !checkSeat(user.slot, "a player")) return;
    // The entry is written for the seat's place as this badge shows it.
    const unsigned index = badge == rightOpponent ? 2 : badge == topOpponent ? 1 : 3;
    players[user.slot] = SeatEntry{user.name, user.photo, badge->side, index};
    badge->setUser(user._id, user.name, user.photo);
}

void Opponents::setRightPlayer(const PlayerRecord& user) { place(rightOpponent, user); }
void Opponents::setTopPlayer(const PlayerRecord& user) { place(topOpponent, user); }
void Opponents::setLeftPlayer(const PlayerRecord& user) { place(leftOpponent, user); }

void Opponents::setMultiplePlayers(const std::vector<PlayerRecord>& users, unsigned mySlotIndex) {
    // A new table: entries left from the last one must not be read as this one's.
    SeatTable::clear();
    if (!checkSeat(mySlotIndex, "the own seat")) return;
    // With own seat 2 the right badge gets seat 3, the top one 0 and the left one 1; the modulo
    // wraps past the last seat.
    rightOpponent->slotId = (mySlotIndex + 1) % SEAT_COUNT;
    topOpponent->slotId = (mySlotIndex + 2) % SEAT_COUNT;
    leftOpponent->slotId = (mySlotIndex + 3) % SEAT_COUNT;
    std::array<bool, 3> seated{};
    for (const auto& user : users) {
        if (!checkSeat(user.slot, "a player")) continue;
        if (user.slot == mySlotIndex) {
            players[user.slot] = SeatEntry{user.name, user.photo, "bottom", 0};
            continue;
        }
        OpponentIndicator* badge = badgeOfSeat(user.slot, mySlotIndex);
        place(badge, user);
        seated[badge == leftOpponent ? LEFT : badge == topOpponent ? TOP : RIGHT] = true;
    }
    // Badges of seats nobody sits on show no one from an earlier table.
    if (!seated[LEFT]) leftOpponent->clearUser();
    if (!seated[TOP]) topOpponent->clearUser();
    if (!seated[RIGHT]) rightOpponent->clearUser();
}

void Opponents::setNewPlayer(const PlayerRecord& user, unsigned mySlotIndex) {
    if (!checkSeat(user.slot, "a joining player") || !checkSeat(mySlotIndex, "the own seat")) return;
    if (user.slot == mySlotIndex) return;
    place(badgeOfSeat(user.slot, mySlotIndex), user);
}

// The toast depends on the table entry, so a second leave for the same seat is silent but still
// empties the badge. The name is read from the badge and must be taken before clearUser wipes it.
void Opponents::clear(OpponentIndicator* badge, unsigned slot) {
    if (!badge || !checkSeat(slot, "a leave")) return;
    if (players[slot]) {
        const std::string name = badge->playerName().text();
        Toast::getInstance().error(name + " adlı oyuncu masadan ayrıldı.", 3000);
    }
    players[slot].reset();
    badge->clearUser();
}

void Opponents::clearRightPlayer(unsigned slot) { clear(rightOpponent, slot); }
void Opponents::clearTopPlayer(unsigned slot) { clear(topOpponent, slot); }
void Opponents::clearLeftPlayer(unsigned slot) { clear(leftOpponent, slot); }

void Opponents::deleteLeftPlayer(unsigned slot, unsigned mySlotIndex) {
    if (!checkSeat(slot, "a leave") || !checkSeat(mySlotIndex, "the own seat")) return;
    clear(badgeOfSeat(slot, mySlotIndex), slot);
}

void Opponents::slide(int which, float to, double duration) {
    OpponentIndicator* badge = which == LEFT ? leftOpponent : which == TOP ? topOpponent : rightOpponent;
    plat::ui::AnchorLayoutData* d = anchorOf(badge);
    if (!d) return;
    const auto get = [d, which] { return which == LEFT ? d->left() : which == TOP ? d->top() : d->right(); };
    const auto set = [d, which](float v) {
        if (which == LEFT) d->setLeft(v);
        else if (which == TOP) d->setTop(v);
        else d->setRight(v);
    };
    // The earlier slide has to stop first, or two tweens would write the same offset when a hide
    // is followed quickly by a show.
    slides_[static_cast<size_t>(which)].kill();
    // Written as a negation so that zero, negative and NaN durations all place the badge at once.
    if (!(duration > 0)) {
        set(to);
        return;
    }
    auto t = plat::Juggler::main().tween(duration);
    t->target(*badge).animate("offset", get, set, to);
    slides_[static_cast<size_t>(which)] = t->handle();
}

// A badge 300 wide goes to an offset of -300, which puts its inner edge exactly on the panel's
// edge. The shown flag drops at once, not when the slide ends.
void Opponents::hideOpponents() {
    shown_ = false;
    slide(LEFT, -leftOpponent->width(), SLIDE_SECONDS);
    slide(TOP, -topOpponent->height(), SLIDE_SECONDS);
    slide(RIGHT, -rightOpponent->width(), SLIDE_SECONDS);
}

// The gift state is written on every call, so a plain show with the default argument also ends the
// picking of a receiver.
void Opponents::showOpponents(double duration, bool giftState) {
    shown_ = true;
    for (OpponentIndicator* b : {leftOpponent, topOpponent, rightOpponent}) b->giftState = giftState;
    slide(LEFT, 0, duration);
    slide(TOP, 0, duration);
    slide(RIGHT, 0, duration);
    invalidate(plat::ui::Invalidation::LAYOUT);
}

void Opponents::pointActivePlayer(unsigned slot, unsigned mySlotIndex, double turnTime) {
    if (!checkSeat(slot, "a turn") || !checkSeat(mySlotIndex, "the own seat")) return;
    OpponentIndicator* chosen = badgeOfSeat(slot, mySlotIndex);
    if (!chosen) return;  // the own seat: the badges stay as they are
    for (OpponentIndicator* b : {rightOpponent, topOpponent, leftOpponent}) {
        if (b == chosen) b->active(turnTime);
        else b->deactive();
    }
}

void Opponents::showBalloon(const std::string& message, unsigned slot, unsigned mySlotIndex) {
    if (!checkSeat(slot, "a chat balloon") || !checkSeat(mySlotIndex, "the own seat")) return;
    OpponentIndicator* badge = badgeOfSeat(slot, mySlotIndex);
    if (!badge) return;  // the own seat gets no balloon
    if (!players[slot]) {
        plat::Logger::warning("seat panel: chat balloon for empty seat " + std::to_string(slot) + " dropped");
        return;
    }
    // Disposal has already closed the balloons; one opened after it would miss that cleanup.
    if (isDisposed()) return;
    pruneBalloons();

    auto content = std::make_unique<ChatBalloon>();
    content->setText(message);
    // Always towards the middle of the table.
    const plat::ui::CalloutSide side = badge == rightOpponent ? plat::ui::CalloutSide::Left
                                       : badge == topOpponent ? plat::ui::CalloutSide::Bottom
                                                              : plat::ui::CalloutSide::Right;
    plat::ui::Callout* callout = plat::ui::Callout::show(std::move(content), badge->balloonAnchor(), {side}, false,
                                                         CalloutPool::chatBalloonFactory(BALLOON_COLOR));
    if (!callout) return;
    // Starts invisible so the first frame doesn't flash before the fade-in raises the alpha to 1.
    callout->setAlpha(0);

    // Held by pointer because the delayed call below keeps the entry's address, which must survive
    // the vector growing or being pruned around it.
    auto entry = std::make_unique<Balloon>();
    entry->callout = plat::DisplayRef<plat::ui::Callout>(callout);
    auto& juggler = plat::Juggler::main();
    auto in = juggler.tween(BALLOON_FADE_SECONDS);
    in->target(*callout).animate("alpha", [callout] { return callout->alpha(); },
                                 [callout](float v) { callout->setAlpha(v); }, 1);
    entry->fadeIn = in->handle();
    // Counted from the showing, not from the end of the fade-in.
    Balloon* raw = entry.get();
    // The fade-in ends at 0.5 s, the fade-out starts at 3 s and the balloon closes at about 3.5 s.
    // The life link ties the call to this panel, since the callback uses it.
    entry->wait = juggler.delayCall(
        BALLOON_SECONDS,
        [this, raw] {
            plat::ui::Callout* c = raw->callout.get();
            // The callout may have gone during the wait, so it is looked up again through the
            // reference.
            if (!c) return;
            auto out = plat::Juggler::main().tween(BALLOON_FADE_SECONDS);
            out->target(*c)
                .animate("alpha", [c] { return c->alpha(); }, [c](float v) { c->setAlpha(v); }, 0)
                .onComplete([this, c] { closeBalloon(c); });
            raw->fadeOut = out->handle();
        },
        plat::LifeLink(std::weak_ptr<const void>(lifeToken())));
    balloons_.push_back(std::move(entry));
}

std::vector<plat::ui::Callout*> Opponents::balloons() const {
    std::vector<plat::ui::Callout*> out;
    for (const auto& b : balloons_)
        if (auto* c = b->callout.get()) out.push_back(c);
    return out;
}

void Opponents::closeBalloon(plat::ui::Callout* callout) {
    // The callout releases itself; its entry goes with the next pruning.
    if (callout && callout->isOpen()) callout->close();
}

void Opponents::pruneBalloons() {
    std::erase_if(balloons_, [](const std::unique_ptr<Balloon>& b) { return !b->callout; });
}

// Animations are killed before the entries go, because the wait callback holds a raw entry pointer
// and the fade-out calls back into this panel. Running it twice is harmless: disposal and the
// destructor both call it, and the later one finds an empty list.
void Opponents::closeAllBalloons() {
    for (auto& b : balloons_) {
        b->fadeIn.kill();
        b->wait.kill();
        b->fadeOut.kill();
        if (auto* c = b->callout.get()) closeBalloon(c);
    }
    balloons_.clear();
}

void Opponents::onDispose() {
    closeAllBalloons();
    // Slides write to the badges' layout data through raw pointers, so they stop before the base
    // class disposes.
    for (auto& s : slides_) s.kill();
    LayoutGroupInject::onDispose();
}

}  // namespace okey
