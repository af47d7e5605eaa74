/*
 * Runs two one-shot timers that each text send restarts and clear() cancels, so they fire when
 * sends go unanswered. The ids sit in the transport's static fields and the scheduler in
 * file-level variables, which lets the static functions work without an instance. A fired timer
 * acts through the hooks, and the longer one also uses the dialogs and screens.
 */
#include "link/io/LivenessWatchdog.h"

#include <stdexcept>
#include <string>

#include "link/io/IConnectionDialogs.h"
#include "link/io/IScreenInfo.h"
#include "link/websocket/WebSocket.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"

namespace okey {

namespace {

using Transport = transport::WebSocket;

LivenessWatchdog* g_instance = nullptr;
// The scheduler the two ids belong to. Ids are only cancelled there: a stale
// id from a runtime that is gone must not reach a timer of the next one.
plat::Scheduler* g_scheduler = nullptr;
plat::LifeLink g_schedulerLife;

bool schedulerLive() { return g_scheduler && !g_schedulerLife.expired(); }

}  // namespace

LivenessWatchdog::LivenessWatchdog(plat::Runtime& runtime, Hooks hooks, IScreenInfo* screens,
                                   IConnectionDialogs* dialogs)
    : runtime_(runtime), hooks_(std::move(hooks)), screens_(screens), dialogs_(dialogs) {
    // Throwing here leaves the existing watchdog's timers and g_instance alone, since the
    // destructor does not run for an object whose constructor threw.
    if (g_instance) throw std::logic_error("a LivenessWatchdog already exists");
    g_instance = this;
    sentConnection_ = Transport::sentMessage.add([this] { arm(); });
}

LivenessWatchdog::~LivenessWatchdog() {
    sentConnection_.disconnect();
    // Pending callbacks capture this, so they are cancelled before the object goes.
    clear();
    if (g_instance == this) g_instance = nullptr;
}

void LivenessWatchdog::arm() {
    clear();
    plat::Scheduler& s = runtime_.scheduler();
    g_scheduler = &s;
    g_schedulerLife = s.lifeLink();
    Transport::warningClientTimeoutId = s.setTimeout(RECONNECT_DELAY_MS, [this] { onReconnectDue(); });
    Transport::clientTimeoutId = s.setTimeout(LEAVE_DELAY_MS, [this] { onLeaveDue(); });
}

void LivenessWatchdog::clear() {
    if (schedulerLive()) {
        if (Transport::warningClientTimeoutId) g_scheduler->cancel(Transport::warningClientTimeoutId);
        if (Transport::clientTimeoutId) g_scheduler->cancel(Transport::clientTimeoutId);
    }
    // Zero means no timer, and the ids are reset even when their scheduler is gone.
    Transport::warningClientTimeoutId = 0;
    Transport::clientTimeoutId = 0;
}

bool LivenessWatchdog::reconnectPending() {
    return schedulerLive() && Transport::warningClientTimeoutId &&
           g_scheduler->isActive(Transport::warningClientTimeoutId);
}

bool LivenessWatchdog::leavePending() {
    return schedulerLive() && Transport::clientTimeoutId && g_scheduler->isActive(Transport::clientTimeoutId);
}

void LivenessWatchdog::onReconnectDue() {
    // Zeroed before the hook runs: reconnecting may send and arm again, and a later reset would
    // lose the new id.
    Transport::warningClientTimeoutId = 0;
    plat::Logger::warning("realtime: no answer from the server, connecting again");
    if (hooks_.reconnect) hooks_.reconnect();
}

void LivenessWatchdog::onLeaveDue() {
    Transport::clientTimeoutId = 0;
    // A null screens_ returns here, so the calls below may use it unchecked.
    if (!screens_ || screens_->activeScreenId() != GAME_SCREEN_ID) return;
    plat::Logger::warning("realtime: no answer at the table, leaving the game");
    if (dialogs_) dialogs_->showErrorToast(std::string(LEFT_GAME_TEXT));
    // The leave is itself a send: it arms the timers once more.
    if (hooks_.leaveRoom) hooks_.leaveRoom();
    screens_->popToRootScreen();
}

}  // namespace okey
