#pragma once
// Notices a silent realtime connection from the client side. Every text send
// of any transport re-arms two one-shot timers: after RECONNECT_DELAY_MS the
// client connects again; after LEAVE_DELAY_MS, on the table screen only, the
// player is told, leaves the table and is taken back to the root screen. Any
// sign of life from the server (a pong, the connect confirmation, an event)
// clears both through clear().
//
// The timer ids live in the transport's clientTimeoutId and
// warningClientTimeoutId so that every realtime layer reaches the same pair.
// One watchdog at a time; the application holds it for the run.

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/core/LifeToken.h"
#include "platform/core/Signal.h"

namespace plat {
class Runtime;
}

namespace okey {

class IConnectionDialogs;
class IScreenInfo;

class LivenessWatchdog {
public:
    static constexpr int64_t RECONNECT_DELAY_MS = 3100;
    static constexpr int64_t LEAVE_DELAY_MS = 40000;
    static constexpr std::string_view GAME_SCREEN_ID = "GameScreen";
    static constexpr std::string_view LEFT_GAME_TEXT = "Bağlantı sağlanamadığı için oyundan çıkarıldınız.";

    struct Hooks {
        std::function<void()> reconnect;  // connect again with the current address and token
        std::function<void()> leaveRoom;  // send LEAVE_ROOM without a payload
    };

    // Listens to the transport's sentMessage from now on. screens and dialogs
    // may be null (nothing is shown, the 40 s rule never applies); they must
    // outlive the watchdog. Throws std::logic_error when one already exists.
    LivenessWatchdog(plat::Runtime& runtime, Hooks hooks, IScreenInfo* screens, IConnectionDialogs* dialogs);
    LivenessWatchdog(const LivenessWatchdog&) = delete;
    LivenessWatchdog& operator=(const LivenessWatchdog&) = delete;
    ~LivenessWatchdog();

    // What a text send does: cancel both timers and start them afresh.
    void arm();

    // Cancels both timers with no other effect; safe with no watchdog.
    static void clear();
    static bool reconnectPending();
    static bool leavePending();

private:
    void onReconnectDue();
    void onLeaveDue();

    plat::Runtime& runtime_;
    Hooks hooks_;
    IScreenInfo* screens_;
    IConnectionDialogs* dialogs_;
    plat::ScopedConnection sentConnection_;
};

}  // namespace okey
