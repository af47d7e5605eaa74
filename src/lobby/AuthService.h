#pragma once
// The sign-in service as the application object sees it: AuthHelper with
// the shell's store, toasts and texts, the entrance screen registered as the
// first screen of a player who is not signed in, the lobby shell as the
// screen after a sign-in, and the way back to the entrance
// when the player signs out of the social network.

#include <functional>

#include "link/auth/AuthHooks.h"
#include "platform/core/Signal.h"
#include "shell/IAuthService.h"

namespace okey {

class AuthService : public IAuthService {
public:
    // closeRealtime: ends the realtime connection on sign-out.
    explicit AuthService(std::function<void()> closeRealtime = {});
    ~AuthService() override;
    AuthService(const AuthService&) = delete;
    AuthService& operator=(const AuthService&) = delete;

    void checkLogin() override;

    // AuthHelper's hooks on the shell's services.
    static AuthHooks shellHooks(std::function<void()> closeRealtime = {});

private:
    void onSignedOut();

    plat::ConnectionBag connections_;
};

}  // namespace okey
