/*
 * Leads the device's social sign-in to a sign-in with the game server. Once a session is open, its
 * profile is requested, and a profile with a user id is handed to AuthHelper, which talks to the
 * server. The device service answers through signals, so pending flags carry the state between a
 * request and its result and keep a second one from starting. Friend lists take a separate path,
 * where one result answers all callers waiting at that moment.
 */
#include "link/auth/FacebookHelper.h"

#include <stdexcept>

#include "link/auth/AuthHelper.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"
#include "platform/device/social/SocialSignIn.h"

namespace okey {

namespace {
FacebookHelper* g_instance = nullptr;
std::unique_ptr<FacebookHelper> g_owned;

void analytics(const char* action) {
    if (AuthHelper::hooks().analyticsEvent) AuthHelper::hooks().analyticsEvent("Facebook", action);
}

// Without an error toast hook nothing is shown; without a text hook the English sentence is used.
void notAvailable() {
    const AuthHooks& h = AuthHelper::hooks();
    if (!h.errorToast) return;
    h.errorToast(h.text ? h.text(AuthText::SOCIAL_NOT_AVAILABLE) : "Facebook sign-in is not available on this device.",
                 AuthHooks::DEFAULT_DURATION);
}
}  // namespace

FacebookHelper& FacebookHelper::getInstance() {
    if (!g_instance) g_owned = std::make_unique<FacebookHelper>();
    return *g_instance;
}

bool FacebookHelper::hasInstance() { return g_instance != nullptr; }

FacebookHelper::FacebookHelper() {
    if (g_instance) throw std::logic_error("call getInstance method");
    g_instance = this;
}

FacebookHelper::~FacebookHelper() {
    if (g_instance == this) g_instance = nullptr;
}

// The methods here reach the device service through this call, so the listeners are connected
// before anything is requested. The address of the service is compared, so repeated calls connect
// only once.
plat::SocialSignIn& FacebookHelper::service() {
    plat::SocialSignIn& s = plat::SocialSignIn::instance();
    if (connectedTo_ != &s) {
        // The process's service changed (tests): listen to the new one only.
        connections_.clear();
        connectedTo_ = &s;
        // Results of the former service no longer arrive. A flag left set would make login, and
        // for the profile getFbInfo too, ignore later calls.
        loginPending_ = profilePending_ = false;
        connections_ += s.signedIn.add([this] { onSignedIn(); });
        connections_ += s.signedOut.add([this] { onSignedOut(); });
        connections_ += s.cancelled.add([this] {
            loginPending_ = false;
            plat::Logger::info("social sign-in cancelled");
        });
        connections_ += s.failed.add([this](const std::string& why) {
            loginPending_ = false;
            plat::Logger::warning("social sign-in failed: " + why);
        });
        connections_ += s.profileLoaded.add([this](const plat::SocialProfileResult& r) { onProfile(r); });
        connections_ += s.friendsLoaded.add([this](const plat::SocialFriendsResult& r) { onFriends(r); });
    }
    return s;
}

void FacebookHelper::initFacebook(const std::string& appId, const std::string& urlSuffix) {
    plat::SocialSignIn& s = service();
    if (!s.isAvailable()) {
        plat::Logger::info("no social sign-in on this device");
        return;
    }
    s.init(appId, urlSuffix);
}

void FacebookHelper::login() {
    analytics("login");
    plat::SocialSignIn& s = service();
    if (!s.isAvailable()) {
        notAvailable();
        return;
    }
    // Covers the three stages of one sign-in: opening the session, reading the profile and the
    // server request. A repeated tap in any of them is ignored.
    if (loginPending_ || profilePending_ || AuthHelper::getInstance().running() != AuthHelper::SignIn::NONE) {
        plat::Logger::info("social sign-in already on its way; ignored");
        return;
    }
    if (!s.isSessionOpen()) {
        // Set before the call, so a signal raised during it can clear the flag. The sign-in
        // continues in onSignedIn.
        loginPending_ = true;
        s.login(READ_PERMISSIONS);
        return;
    }
    IS_LOGON = true;
    plat::Scheduler& sched = plat::Runtime::current().scheduler();
    // An open session needs no login call, so logged_in is raised here instead. It waits for the
    // scheduler, so the caller may still connect to it after login returns.
    known_ = plat::ScopedTimer(sched, sched.setTimeout(0, [this] { logged_in.dispatch(); }));
    getFbInfo();
}

void FacebookHelper::onSignedIn() {
    loginPending_ = false;
    IS_LOGON = true;
    logged_in.dispatch();
    getFbInfo();
}

// IS_LOGON is not changed here; it falls in onSignedOut, once the service reports the end of the
// session.
void FacebookHelper::logout() {
    analytics("logout");
    plat::SocialSignIn& s = service();
    if (s.isSessionOpen()) s.logout();
}

void FacebookHelper::onSignedOut() {
    IS_LOGON = false;
    logged_out.dispatch();
}

void FacebookHelper::getFbInfo() {
    plat::SocialSignIn& s = service();
    // A request already on its way serves this call too, since its result leads to the same
    // sign-in.
    if (profilePending_) return;
    profilePending_ = true;
    s.requestProfile(PROFILE_FIELDS);
}

void FacebookHelper::onProfile(const plat::SocialProfileResult& result) {
    // Drops a profile nobody is waiting for, which would otherwise start a server sign-in unasked.
    if (!profilePending_) return;
    profilePending_ = false;
    // A failed read ends the sign-in without a retry. With the flag cleared, a later login finds
    // the session still open and asks for the profile again.
    if (!result.ok || result.profile.id.empty()) {
        plat::Logger::warning("social profile not read: " + (result.ok ? std::string("no user id") : result.error));
        return;
    }
    const plat::SocialProfile& p = result.profile;
    AuthHelper::getInstance().loginWithFacebook(p.id, p.email, p.pictureUrl, p.name);
}

std::shared_ptr<FacebookHelper::FriendsSignal> FacebookHelper::getFbFriends() {
    auto signal = std::make_shared<FriendsSignal>();
    plat::SocialSignIn& s = service();
    // Added before the request, so a result that arrives during the call still finds its waiter.
    friendWaiters_.push_back(signal);
    s.requestFriends();
    return signal;
}

void FacebookHelper::onFriends(const plat::SocialFriendsResult& result) {
    std::vector<std::shared_ptr<FriendsSignal>> waiters;
    // The list is emptied before any listener runs, so a listener may call getFbFriends again: its
    // signal joins the new list and does not disturb the loop below.
    waiters.swap(friendWaiters_);
    // On a failure the waiters are let go and their signals do not fire; a successful but empty
    // result gives them an empty array.
    if (!result.ok) {
        plat::Logger::warning("social friend list not read: " + result.error);
        return;
    }
    nlohmann::json list = nlohmann::json::array();
    for (const auto& f : result.friends) list.push_back({{"id", f.id}, {"name", f.name}, {"picture", f.pictureUrl}});
    for (auto& w : waiters) w->dispatch(list);
}

}  // namespace okey
