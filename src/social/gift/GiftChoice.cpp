/*
 * Runs one gift choice at a time on a single shared state. begin stores the gift and the table,
 * turns the gift state on and starts a timer; startTour then shows the tour, whose exit leads to
 * finish. sendTo sends the active gift and sets a flag against repeats, and onEcho passes the
 * player's own echo to end. finish is where these paths meet: the tour's exit, the screen's
 * leaving, end and a new begin all reach it, so it has to work from inside the handlers of those
 * events.
 */
#include "social/gift/GiftChoice.h"

#include "link/client/ZelkWSocketClient.h"
#include "link/codes/SocketCodes.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"
#include "shell/tour/Step.h"
#include "shell/tour/Tutorial.h"

namespace okey {

namespace {

// A choice is running exactly while active holds a gift; table can be emptied first, when the
// screen leaves.
struct State {
    GiftChoice::TableLocator locator;
    GiftChoice::Sender sender;
    std::optional<GiftRecord> active;
    std::optional<GiftTable> table;
    bool sent = false;
    plat::ScopedTimer delay;
    std::unique_ptr<Tutorial> tour;
    plat::ScopedConnection exited;
    plat::ScopedConnection screenLeft;
};

State& state() {
    static State s;
    return s;
}

void retireTour() {
    State& s = state();
    // Disconnected first, so that letting the tour go cannot call finish again.
    s.exited.disconnect();
    if (!s.tour) return;
    // The tour may be inside its own exit(): release it after the handler.
    std::shared_ptr<Tutorial> old(s.tour.release());
    // The deferred lambda shares ownership of the tour and keeps it alive until it has run.
    if (plat::Runtime::hasCurrent())
        plat::Runtime::current().defer([old] {});
}

// Gift state off (while the screen is still shown), no active gift.
void finish() {
    State& s = state();
    s.delay.cancel();
    s.screenLeft.disconnect();
    retireTour();
    // The table is moved out and the state cleared before hideGiftState runs, so that callback
    // already sees no running choice.
    std::optional<GiftTable> table = std::move(s.table);
    s.table.reset();
    s.active.reset();
    s.sent = false;
    if (table && table->screen && table->screen->parent() && table->hideGiftState) table->hideGiftState();
}

void startTour() {
    State& s = state();
    if (!s.table || !s.active) return;
    auto* screen = s.table->screen.get();
    if (!screen || !screen->isOnStage()) {
        finish();
        return;
    }
    // The targets are asked for when the tour starts, not at begin, so they are the objects of
    // that moment. Null entries are removed: four targets with one null leave three.
    std::vector<plat::DisplayObject*> targets = s.table->tourTargets ? s.table->tourTargets() : std::vector<plat::DisplayObject*>{};
    std::erase(targets, nullptr);
    s.tour = std::make_unique<Tutorial>(GiftChoice::TOUR_ID, screen);
    // On the gift button's left where there is room; where the button stands
    // at the screen's left edge the callout takes another side rather than
    // leave the screen.
    using Side = plat::ui::CalloutSide;
    // TOUR_TEXT begins with a space, so a label "Çay" gives "Çay hediyesi vereceğiniz oyuncuyu
    // seçin".
    auto step = std::make_shared<Step>(targets, s.active->label + GiftChoice::TOUR_TEXT, GiftChoice::TOUR_TITLE,
                                       StepButton(GiftChoice::CANCEL, "exit"), std::nullopt, std::nullopt, false,
                                       std::vector<Side>{Side::Left, Side::Bottom, Side::Right, Side::Top});
    s.tour->addStep(step);
    // Connected before start, so an exit raised while starting is not missed.
    s.exited = s.tour->exited.add([] { finish(); });
    s.tour->start();
}

}  // namespace

void GiftChoice::setTableLocator(TableLocator locator) { state().locator = std::move(locator); }
void GiftChoice::setSender(Sender sender) { state().sender = std::move(sender); }

bool GiftChoice::begin(GiftRecord gift) {
    State& s = state();
    // The table is looked up before anything changes, so a refused begin leaves a running choice
    // as it was.
    std::optional<GiftTable> table = s.locator ? s.locator() : std::nullopt;
    if (!table || !table->screen) return false;
    // The old choice ends while its own table is still stored, so the gift state is turned off on
    // the right screen.
    if (running()) finish();
    s.active = std::move(gift);
    s.table = std::move(table);
    s.sent = false;
    if (s.table->showGiftState) s.table->showGiftState();
    if (auto* screen = s.table->screen.get())
        s.screenLeft = screen->removedFromStage.addOnce([] {
            // A screen that has left has no gift state left to end.
            state().table.reset();
            finish();
        });
    // Without a runtime there is no timer and no tour, but the choice itself is running.
    if (!plat::Runtime::hasCurrent()) return true;
    auto& scheduler = plat::Runtime::current().scheduler();
    s.delay = plat::ScopedTimer(scheduler, scheduler.setTimeout(TOUR_DELAY_MS, [] { startTour(); }));
    return true;
}

bool GiftChoice::sendTo(const std::string& playerId) {
    State& s = state();
    if (!s.active || playerId.empty()) return false;
    if (s.sent) {
        plat::Logger::info("gifts: already sent, waiting for its echo");
        return false;
    }
    // Set before the send, so a call that comes back in during it sends nothing. The flag stays
    // set until finish, begin or reset clears it.
    s.sent = true;
    const nlohmann::json payload = {{"playerId", playerId}, {"giftId", s.active->id}};
    if (s.sender)
        s.sender(SocketCodes::REQUEST::SEND_GIFT, payload);
    else
        ZelkWSocketClient::getInstance().send(SocketCodes::REQUEST::SEND_GIFT, payload);
    return true;
}

void GiftChoice::onEcho(const GiftEcho& echo, int ownSlot) {
    if (echo.from.slot != ownSlot || !running()) return;
    end();
}

void GiftChoice::end() {
    State& s = state();
    // During the delay there is no tour yet, and the choice is finished directly below.
    if (s.tour && Tutorial::activeTutorial() == s.tour.get()) {
        s.tour->exit();  // exited finishes the choice
        // The exit normally runs finish through the exited signal; this check avoids a second run
        // and falls through if the choice is still active.
        if (!running()) return;
    }
    finish();
}

const std::optional<GiftRecord>& GiftChoice::activeGift() { return state().active; }
bool GiftChoice::running() { return state().active.has_value(); }
bool GiftChoice::sent() { return state().sent; }
Tutorial* GiftChoice::tour() { return state().tour.get(); }

// Unlike finish, this destroys the tour at once and does not call hideGiftState. The locator goes
// too, so begin returns false until a new one is set, and sendTo falls back to the realtime
// client.
void GiftChoice::reset() {
    State& s = state();
    s.delay.cancel();
    s.exited.disconnect();
    s.screenLeft.disconnect();
    s.tour.reset();
    s.table.reset();
    s.active.reset();
    s.sent = false;
    s.locator = {};
    s.sender = {};
}

}  // namespace okey
