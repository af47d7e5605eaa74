/*
 * Moves the clock held by ClockHelper between the right screen edge and its shown place, with
 * tweens on the main juggler. A turn's start reuses a clock still on screen or creates one whose
 * timer waits for the slide to end. A turn's end slides the clock out and then hides it.
 */
#include "panels/TurnClock.h"

#include "panels/ClockHelper.h"
#include "platform/anim/Juggler.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellServices.h"

namespace okey {

namespace {
void play(std::string_view id) {
    if (TurnClock::playSound) TurnClock::playSound(id);
    else ShellServices::playEffect(id);
}
}  // namespace

float TurnClock::shownX(float screenWidth) {
    // A gap above 0 wins; otherwise, on a screen 1280 wide with a ratio of 1, the result is 1280 -
    // 120 = 1160.
    if (shownRightGap > 0) return screenWidth - shownRightGap;
    return static_cast<float>(screenWidth - RIGHT_GAP * StaticPool::STAGE_WIDTH_RATIO);
}

float TurnClock::shownY(float screenHeight) {
    if (shownCentreY > 0) return shownCentreY;
    return static_cast<float>(HEIGHT_SHARE * screenHeight);
}

void TurnClock::keepInPlace(float screenWidth, float screenHeight) {
    GameClock* c = ClockHelper::getInstance().clock();
    // A running slide sets x itself, so the clock is not moved under it.
    if (!c || plat::Juggler::main().containsTweens(c)) return;
    c->setPosition(shownX(screenWidth), shownY(screenHeight));
}

GameClock* TurnClock::startMyTurn(plat::DisplayObjectContainer* layer, double secondsGone, float screenWidth,
                                  float screenHeight) {
    const double gone = secondsGone >= 0 ? secondsGone : 0;
    auto& helper = ClockHelper::getInstance();
    if (GameClock* shown = helper.clock()) {
        // A slide-out still running would remove the clock of this turn.
        plat::Tween::killTweensOf(shown);
        shown->setX(shownX(screenWidth));
        // A slide-in killed above never reaches its completion callback, so the timer has to be
        // started here.
        shown->startTimer(gone);
        return shown;
    }
    GameClock* c = helper.show(layer, TURN_SECONDS, StaticPool::STAGE_HEIGHT_RATIO);
    if (!c) return nullptr;
    c->enteredLastSecond.addOnce([] { play("ENTERED_TIMEOUT"); });
    // The slide animates x alone, so y has to be final from the start.
    c->setPosition(screenWidth, shownY(screenHeight));
    plat::Juggler::main()
        .tween(SLIDE_SECONDS)
        ->target(*c)
        .animate("x", [c] { return c->x(); }, [c](float v) { c->setX(v); }, shownX(screenWidth))
        .onComplete([c, gone] { c->startTimer(gone); });
    return c;
}

void TurnClock::endMyTurn(float screenWidth) {
    GameClock* c = ClockHelper::getInstance().clock();
    if (!c) return;
    // Removed before the slide, so a clock that runs out on its way off reaches no listener.
    c->completed.removeAll();
    plat::Juggler::main()
        .tween(SLIDE_SECONDS)
        ->target(*c)
        .animate("x", [c] { return c->x(); }, [c](float v) { c->setX(v); }, screenWidth)
        .onComplete([c] {
            // Only the clock that slid out; a later turn's clock stays.
            if (ClockHelper::getInstance().clock() == c) ClockHelper::getInstance().hide();
        });
}

}  // namespace okey
