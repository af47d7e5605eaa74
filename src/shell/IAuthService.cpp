/*
 * Answers a sign-in check with false from a zero-delay timer, after checkLogin has returned.
 */
#include "shell/IAuthService.h"

#include "platform/core/Runtime.h"

namespace okey {

void StandInAuthService::checkLogin() {
    auto& scheduler = plat::Runtime::current().scheduler();
    pending_ = plat::ScopedTimer(scheduler, scheduler.setTimeout(0, [this] { loginChecked.dispatch(false); }));
}

}  // namespace okey
