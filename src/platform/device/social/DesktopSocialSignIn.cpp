/*
 * Answers each request with the same failure, sent from a zero-delay timer so that the signal
 * fires after the call has returned.
 */
#include "platform/device/social/DesktopSocialSignIn.h"

#include <algorithm>

#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"

namespace plat {

void DesktopSocialSignIn::later(std::function<void()> fn) {
    // Without a current Runtime there is no scheduler to use, so the request gets no signal.
    if (!Runtime::hasCurrent()) return;
    // Timers that have finished are dropped here, or the list would grow with every request.
    std::erase_if(pending_, [](const ScopedTimer& t) { return !t.active(); });
    Scheduler& s = Runtime::current().scheduler();
    pending_.emplace_back(s, s.setTimeout(0, std::move(fn)));
}

void DesktopSocialSignIn::login(const std::string&) {
    Logger::info(NOT_AVAILABLE);
    later([this] { failed.dispatch(NOT_AVAILABLE); });
}

void DesktopSocialSignIn::requestProfile(const std::string&) {
    later([this] { profileLoaded.dispatch(SocialProfileResult{false, {}, NOT_AVAILABLE}); });
}

void DesktopSocialSignIn::requestFriends() {
    later([this] { friendsLoaded.dispatch(SocialFriendsResult{false, {}, NOT_AVAILABLE}); });
}

}  // namespace plat
