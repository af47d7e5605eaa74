/*
 * Runs the carousel of four picture buttons on an ellipse and starts what the front one stands
 * for. One angle, scroll_, places all four: touches add to thrust_, tweens set the angle directly,
 * and frameStep() turns it into places, depth and scale. isDown_ holds back the settling while a
 * finger or a holding tween has the ring, and isSnapped_ asks for a turn to the nearest quarter.
 * Quick play goes through the tutorial offer and the chip check before search() sends the request.
 */
#include "lobby/RollButtons.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "link/client/ZelkWSocketClient.h"
#include "link/codes/SocketCodes.h"
#include "link/rest/ReplyEnvelope.h"
#include "link/rest/URLLoaderInline.h"
#include "link/rest/URLPool.h"
#include "lobby/CreateTablePopUp.h"
#include "lobby/LobbyArt.h"
#include "lobby/LobbyHooks.h"
#include "lobby/QuickPlayRules.h"
#include "platform/anim/Juggler.h"
#include "platform/core/Runtime.h"
#include "platform/display/DisplayRef.h"
#include "platform/display/Quad.h"
#include "platform/ui/ImageSkin.h"
#include "platform/ui/PopUpManager.h"
#include "shell/LanguageSelector.h"
#include "shell/OptionsPool.h"
#include "shell/RoomSettings.h"
#include "shell/SharedObjectManager.h"
#include "shell/StaticPool.h"
#include "shell/UserHelper.h"
#include "shell/controls/AlphaQuad.h"
#include "shell/controls/ExtButton.h"
#include "shell/controls/ShellServices.h"
#include "shell/popups/ConfirmPopUp.h"
#include "shell/popups/YesNoPopUp.h"
#include "shell/toast/Toast.h"

namespace okey {

using namespace lobbyart;

namespace {
// The angle between two neighbouring buttons, in radians.
constexpr float QUARTER = std::numbers::pi_v<float> / 2;
constexpr float BUTTON_SIZE = 380;  // the carousel pictures, design units
constexpr float HIT_HEIGHT = 460;

// Gives the closest angle at which a button stands exactly in front: 2.0 / 1.571 = 1.27 rounds to
// 1, so the result is 1.571.
float nearestQuarter(float radians) { return std::round(radians / QUARTER) * QUARTER; }

SharedObjectManager& store() { return SharedObjectManager::getInstance(StaticPool::APP_NAME); }

const TextEntry& textureEntry(int index) {
    const auto& b = LanguageSelector::MAIN_SCREEN.BUTTONS;
    switch (index) {
        case RollButtons::CREATE_TABLE: return b.CREATE_TABLE;
        case RollButtons::QUICK_PLAY: return b.QUICK_PLAY;
        case RollButtons::SELECT_TABLE: return b.SELECT_TABLE;
        default: return b.LEADERBOARD;
    }
}
}  // namespace

RollButtons::RollButtons() { setName("rollButtons"); }

RollButtons::~RollButtons() = default;

void RollButtons::initialize() {
    // Takes the touches between and around the buttons too.
    const float hitW = 2 * (W(ROLL_WIDTH) + W(BUTTON_SIZE) / 2), hitH = W(HIT_HEIGHT);
    auto hit = std::make_unique<AlphaQuad>(hitW, hitH, 0x000000, 0.0f);
    hit->setName("hitArea");
    // The ring's own origin is its centre, so the area starts at minus half its size on both axes.
    hit->setPosition(-hitW / 2, -hitH / 2);
    hitArea_ = addChild(std::move(hit));

    static constexpr const char* NAMES[] = {"createTableButton", "quickPlayButton", "selectTableButton",
                                            "leaderboardButton"};
    for (int i = 0; i < 4; ++i) {
        auto button = std::make_unique<ExtButton>();
        button->setName(NAMES[i]);
        const float size = BUTTON_SIZE;
        if (auto texture = ShellServices::texture(textureEntry(i).text())) {
            auto skin = std::make_unique<plat::ui::ImageSkin>(texture);
            skin->setWidth(size);
            skin->setHeight(size);
            button->setDefaultSkin(std::move(skin));
        } else {
            button->setDefaultSkin(std::make_unique<plat::Quad>(size, size, 0x1565C0));
        }
        button->setSize(size, size);
        // With the pivot in the middle, setPosition() places the button's centre and scaling does
        // not shift it.
        button->setPivot(size / 2, size / 2);
        button->setScale(static_cast<float>(StaticPool::STAGE_WIDTH_RATIO));
        // The places for scroll_ = 0: index 0 at the right, 1 at the bottom, 2 at the left, 3 at
        // the top. The bottom is the front, so quickPlayButton (index 1) starts there.
        button->setPosition(std::round(std::cos(i * QUARTER) * W(ROLL_WIDTH)),
                            std::round(std::sin(i * QUARTER) * H(ROLL_HEIGHT)));
        ExtButton* raw = addChild(std::move(button));
        buttonArray_[static_cast<std::size_t>(i)] = raw;
        connections_ += raw->triggered.add([this, i] { buttonTapped(i); });
    }
    connections_ += touch.add([this](plat::TouchEvent& e) { onTouch(e); });
    startStepping();

    // The intro: one whole turn with an elastic end.
    scroll_ = 0;
    // A full turn of 2 pi ends on the same arrangement it began with, so quick play is in front
    // again when the intro is over.
    moveRing(2 * std::numbers::pi_v<float>, INTRO_SECONDS, true, plat::Ease::ElasticOut);
}

float RollButtons::buttonX(int i) const { return std::cos(scroll_ + i * QUARTER) * W(ROLL_WIDTH); }
float RollButtons::buttonY(int i) const { return std::sin(scroll_ + i * QUARTER) * H(ROLL_HEIGHT); }

// The front button is the one drawn last, which is the order frameStep() keeps by swapping
// children.
int RollButtons::frontIndex() const {
    int front = 0;
    for (int i = 1; i < 4; ++i)
        if (getChildIndex(buttonArray_[i]) > getChildIndex(buttonArray_[front])) front = i;
    return front;
}

// The ring is stepped each frame only while it moves, so a still lobby lets
// the loop sleep.
void RollButtons::startStepping() {
    // The check keeps to one listener however often this is called; a second one would step the
    // ring twice a frame.
    if (!stepping_.connected()) stepping_ = plat::ScopedConnection(enterFrame.add([this](int64_t) { frameStep(); }));
}

void RollButtons::frameStep() {
    // There is nothing to place before initialize() has filled the array.
    if (!buttonArray_[0]) return;
    const float w = static_cast<float>(StaticPool::STAGE_WIDTH_RATIO);
    for (int i = 0; i < 4; ++i) {
        ExtButton* b = buttonArray_[static_cast<std::size_t>(i)];
        const float x = buttonX(i), y = buttonY(i);
        b->setPosition(x, y);
        for (int j = 0; j < 4; ++j) {
            if (j == i) continue;
            ExtButton* other = buttonArray_[static_cast<std::size_t>(j)];
            // A button lower on the screen is nearer, so it must be drawn over those above it.
            if (y > other->y() && getChildIndex(b) < getChildIndex(other)) swapChildren(b, other);
        }
        // In the front half the scale follows the distance from the middle: x = 0 gives 1.0, x at
        // 0.9 of the radius gives 0.9, and the far side gives 0.8. That equals the fixed 0.8 of
        // the back half, so the size does not jump as a button passes the side.
        b->setScale(y > 0 ? w * std::min(1.0f, 1.8f - std::fabs(x) / W(ROLL_WIDTH)) : w * 0.8f);
    }
    scroll_ += thrust_;
    // Friction. A released ring with a thrust of 0.1 moves by 0.1, 0.08, 0.064 and 0.0512, then
    // falls under 0.05 and stops after about 0.295 radians.
    thrust_ *= 0.8f;
    if (!isDown_ && std::fabs(thrust_) < 0.05f) {
        thrust_ = 0;
        if (isSnapped_) {
            isSnapped_ = false;
            moveRing(nearestQuarter(scroll_), STEP_SECONDS, false, plat::Ease::QuadOut);
        }
    }
    // The step may sleep only when nothing can move the ring: no finger, no thrust and no running
    // tween. Whatever sets it moving again has to call startStepping().
    if (!isDown_ && thrust_ == 0 && touchId_ < 0 && !ring_.active()) stepping_.disconnect();
}

// With holds set, isDown_ stays on until the tween completes, so frameStep() cannot start a snap
// against it. If a touch kills the tween first, onTouch() takes over isDown_ and clears it when
// the finger lifts.
void RollButtons::moveRing(float to, double seconds, bool holds, plat::Ease ease) {
    auto tween = plat::Juggler::main().tween(seconds, ease);
    tween->target(*this).animate(
        "scroll", [this] { return scroll_; }, [this](float v) { scroll_ = v; }, to);
    if (holds) {
        isDown_ = true;
        isSnapped_ = false;
        tween->onUpdate([this] { frameStep(); });
        tween->onComplete([this] { isDown_ = false; });
    }
    ring_ = plat::ScopedAnim(tween->handle());
    startStepping();
}

void RollButtons::onTouch(plat::TouchEvent& e) {
    // One finger steers at a time: while touchId_ is set, other touches are ignored.
    if (touchId_ < 0) {
        const plat::Touch* t = e.getTouch(this, plat::TouchPhase::Began);
        if (!t) return;
        touchId_ = t->id;
        startStepping();
        ring_.kill();
        isDown_ = true;
        isSnapped_ = false;
        // A touch may stop the ring between two places, so it jumps to the nearest quarter and the
        // drag starts from there.
        scroll_ = nearestQuarter(scroll_);
        return;
    }
    const plat::Touch* t = e.getTouch(this, std::nullopt, touchId_);
    if (!t) return;
    if (t->phase == plat::TouchPhase::Moved) {
        startStepping();
        const plat::Point move = t->getMovement(*this);
        // A drag to the right lowers the angle, which carries the front button to the right with
        // the finger. Moving a tenth of the stage width changes the thrust by -0.2.
        thrust_ -= 2 * (move.x / static_cast<float>(StaticPool::STAGE_WIDTH));
        // Each move adds a timer, so the finished ones are removed here to keep the list short.
        std::erase_if(snapMarks_, [](const plat::ScopedTimer& m) { return !m.active(); });
        auto& scheduler = plat::Runtime::current().scheduler();
        // The mark may come after the ring has coasted to a stop and the frame
        // step has gone to sleep: it wakes the step, which makes the snap.
        snapMarks_.emplace_back(scheduler, scheduler.setTimeout(SNAP_MARK_MS, [this] {
            isSnapped_ = true;
            startStepping();
        }));
    } else if (t->phase == plat::TouchPhase::Ended) {
        touchId_ = -1;
        isDown_ = false;
        if (thrust_ < 0.1f) {
            const float x = t->getLocation(*this).x;
            const float half = W(CAROUSEL_WIDTH) / 2;
            // Right of the carousel the ring turns back by a quarter, so the left button (pi)
            // comes to pi / 2, the front. The left side does the opposite.
            if (x > half) moveRing(scroll_ - QUARTER, STEP_SECONDS, true, plat::Ease::QuadOut);
            else if (x < -half) moveRing(scroll_ + QUARTER, STEP_SECONDS, true, plat::Ease::QuadOut);
        }
    }
}

void RollButtons::buttonTapped(int index) {
    // Only a button near the middle line reacts, and none while a snap is still due, since the
    // ring is about to turn.
    if (std::fabs(buttonX(index)) > W(FRONT_TOLERANCE) || isSnapped_) return;
    if (index == CREATE_TABLE && UserHelper::currentCoin() < StaticPool::GAME_STATICS.MIN_COIN) {
        Toast::getInstance().error(NO_CHIPS_FOR_TABLE, 3000);
        return;
    }
    // The back button is on the middle line too (cos is 0 at pi / 2 and at 3 pi / 2), so the depth
    // decides between them.
    if (index != frontIndex()) return;
    switch (index) {
        case CREATE_TABLE:
            plat::ui::PopUpManager::instance().addPopUp(std::make_unique<CreateTablePopUp>(), true, true);
            break;
        case QUICK_PLAY: quickPlay(); break;
        case SELECT_TABLE: triggeredSelectRoom.dispatch(); break;
        case LEADERBOARD: triggeredLeaderboard.dispatch(); break;
        default: break;
    }
}

void RollButtons::enableQuickPlay(bool enabled) {
    if (auto* b = buttonArray_[QUICK_PLAY]) b->setEnabled(enabled);
}

void RollButtons::quickPlay() {
    // Turned off first so that a second tap cannot start a second search. Failed replies, too few
    // chips and the end of the search timer turn it on again.
    enableQuickPlay(false);
    const nlohmann::json flag = store().getProperty("user", "extra.show_tutorial", false);
    // A value that is not a boolean counts as no tutorial to offer.
    if (flag.is_boolean() && flag.get<bool>()) {
        offerTutorial();
        return;
    }
    checkChipsAndSearch();
}

void RollButtons::offerTutorial() {
    Toast::getInstance().hideIndicator();
    tutorialRequest_ = URLLoaderInline("POST").loadWithCallback(
        URLPool::DISABLE_TUTORIAL_URL(),
        URLLoaderCallback([this](const nlohmann::json& reply) { onTutorialReply(reply); },
                          [this](const URLLoaderError&) {
                              Toast::getInstance().hideIndicator();
                              enableQuickPlay(true);
                          }));
}

void RollButtons::onTutorialReply(const nlohmann::json& reply) {
    Toast::getInstance().hideIndicator();
    if (!ReplyEnvelope::read(reply).status) {
        enableQuickPlay(true);
        return;
    }
    // Stored only after the server has accepted, so a failed request leaves the offer for the next
    // try.
    store().setProperty("user", "extra.show_tutorial", false, true);
    // The pop-up may outlast the ring. The reference then gives null, where a plain this would
    // dangle.
    plat::DisplayRef<RollButtons> self(this);
    YesNoPopUp::show(
        "Öğretici Tur", "Gerçek kişilerle oynamadan önce kısa bir tura ne dersin?",
        [self] {
            if (LobbyHooks::get().startTutorial) {
                LobbyHooks::get().startTutorial();
            } else if (auto* r = self.get()) {
                r->enableQuickPlay(true);  // no tutorial here: the player may search
            }
        },
        [self] {
            // Refusing the tour continues with the same search the tap asked for.
            if (auto* r = self.get()) r->checkChipsAndSearch();
        },
        "Tura Katıl", "Gerek Yok");
}

void RollButtons::checkChipsAndSearch() {
    // Checked here, after the tutorial branch, so both ways into a search pass it.
    if (!QuickPlayRules::hasEnoughChips(UserHelper::currentCoin(), OptionsPool::MIN_COIN())) {
        ConfirmPopUp::show("Uyarı",
                           "Mevcut çip miktarınız oynamak istediğiniz giriş çipinden düşük. Lütfen ayarlardan daha "
                           "düşük masa çipi seçin ya da çip satın alın.");
        enableQuickPlay(true);
        return;
    }
    search();
}

void RollButtons::search() {
    Toast::getInstance().indicator(SEARCHING);
    auto& scheduler = plat::Runtime::current().scheduler();
    // Ends the waiting state after SEARCH_MS: the indicator goes and the button works again. It is
    // set before the request is sent, and as a member it does not outlive the ring.
    searchTimer_ = plat::ScopedTimer(scheduler, scheduler.setTimeout(SEARCH_MS, [this] {
        Toast::getInstance().hideIndicator();
        enableQuickPlay(true);
    }));
    ZelkWSocketClient::getInstance().send(SocketCodes::REQUEST::JOIN_QUICK_ROOM,
                                          QuickPlayRules::joinPayload(RoomSettings::stored()));
}

}  // namespace okey
