#pragma once
// Drives the device's social sign-in service: its start, the user's
// sign-in and sign-out, the own profile (with which AuthHelper signs in on
// the server) and the friend list. A device without the service says so in
// an error toast when the player asks to sign in; no user is ever made up.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Scheduler.h"
#include "platform/core/Signal.h"

namespace plat {
class SocialSignIn;
struct SocialFriendsResult;
struct SocialProfileResult;
}  // namespace plat

namespace okey {

class FacebookHelper {
public:
    static constexpr const char* READ_PERMISSIONS = "public_profile,email";
    static constexpr const char* PROFILE_FIELDS = "email,picture";

    // A social user is known to be signed in during this run.
    static inline bool IS_LOGON = false;

    static FacebookHelper& getInstance();
    static bool hasInstance();
    // Throws std::logic_error("call getInstance method") while another lives.
    FacebookHelper();
    ~FacebookHelper();
    FacebookHelper(const FacebookHelper&) = delete;
    FacebookHelper& operator=(const FacebookHelper&) = delete;

    void initFacebook(const std::string& appId, const std::string& urlSuffix);
    // The player's sign-in; ignored while an earlier one waits for the service.
    void login();
    void logout();
    // Reads the own profile and signs in on the server with it.
    void getFbInfo();
    // Fires once with the friends as a list of {id, name, picture}; silent on a failure.
    using FriendsSignal = plat::Signal<const nlohmann::json&>;
    std::shared_ptr<FriendsSignal> getFbFriends();

    bool loginPending() const { return loginPending_; }
    bool profilePending() const { return profilePending_; }

    plat::Signal<> logged_in;
    plat::Signal<> logged_out;

private:
    plat::SocialSignIn& service();
    void onSignedIn();
    void onSignedOut();
    void onProfile(const plat::SocialProfileResult& result);
    void onFriends(const plat::SocialFriendsResult& result);

    plat::SocialSignIn* connectedTo_ = nullptr;
    plat::ConnectionBag connections_;
    plat::ScopedTimer known_;
    bool loginPending_ = false;
    bool profilePending_ = false;
    std::vector<std::shared_ptr<FriendsSignal>> friendWaiters_;
};

}  // namespace okey
