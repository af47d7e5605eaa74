#pragma once
// What the application object needs of the sign-in service: the check of
// the stored sign-in at start-up and the events that choose the screens.
// The sign-in service implements it; the stand-in below serves until then.

#include "platform/core/Scheduler.h"
#include "platform/core/Signal.h"

namespace okey {

class IAuthService {
public:
    virtual ~IAuthService() = default;

    // Starts checking the stored sign-in token; the outcome arrives later
    // through the signals, never inside this call.
    virtual void checkLogin() = 0;

    // The check ended; false: no valid stored sign-in.
    plat::Signal<bool> loginChecked;
    // The stored token was accepted, or a guest sign-in succeeded.
    plat::Signal<> logged;
    // A Facebook sign-in succeeded on the server.
    plat::Signal<> logged_with_facebook;
    // The realtime connection may open.
    plat::Signal<> ready_for_websocket;
};

// Knows no server: every check ends without a valid sign-in, so the
// entrance screen shows.
class StandInAuthService : public IAuthService {
public:
    void checkLogin() override;

private:
    plat::ScopedTimer pending_;
};

}  // namespace okey
