#pragma once
// The device's social sign-in service: a session with the social network,
// the own profile and the friend list. Every outcome arrives later, on the
// loop, through the signals; nothing is answered inside the call that asked.
// A device without the service says so (isAvailable false) and never makes
// up a user.

#include <string>
#include <vector>

#include "platform/core/Signal.h"

namespace plat {

struct SocialProfile {
    std::string id;  // the network's user id; never empty in a profile that was read
    std::string name;
    std::string email;
    std::string pictureUrl;
};

struct SocialProfileResult {
    bool ok = false;
    SocialProfile profile;
    std::string error;  // why, when not ok
};

struct SocialFriendsResult {
    bool ok = false;
    std::vector<SocialProfile> friends;
    std::string error;
};

class SocialSignIn {
public:
    virtual ~SocialSignIn() = default;

    // False: this device has no such service; every request then ends in a failure.
    virtual bool isAvailable() const = 0;
    // Starts the service with the application id (a setting) and a URL suffix.
    virtual void init(const std::string& appId, const std::string& urlSuffix) = 0;
    // A user is signed in with the service now.
    virtual bool isSessionOpen() const = 0;
    // Asks the user to sign in, with read permissions such as "public_profile,email":
    // later signedIn, cancelled or failed.
    virtual void login(const std::string& permissions) = 0;
    // Later signedOut.
    virtual void logout() = 0;
    // The own profile with these fields ("email,picture"): later profileLoaded.
    virtual void requestProfile(const std::string& fields) = 0;
    // Later friendsLoaded.
    virtual void requestFriends() = 0;

    Signal<> signedIn;
    Signal<> signedOut;
    Signal<> cancelled;
    Signal<const std::string&> failed;
    Signal<const SocialProfileResult&> profileLoaded;
    Signal<const SocialFriendsResult&> friendsLoaded;

    // The process's service (set at start-up, or a fake in tests); the
    // desktop's own when none was set.
    static SocialSignIn& instance();
    static void setInstance(SocialSignIn* service);
};

}  // namespace plat
