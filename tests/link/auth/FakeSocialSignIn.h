/*
 * Requests and answers are kept apart. A request only adds a line of text to calls, and a later
 * call to one of the answering methods dispatches the matching signal of the base class. The
 * session flag changes in completeLogin and completeLogout alone, so login("email") by itself
 * leaves isSessionOpen() false.
 */
#pragma once
// A social sign-in service the test scripts: it records what was asked and
// answers only when the test says, as the device's service would, later.

#include <string>
#include <vector>

#include "platform/device/social/SocialSignIn.h"

namespace okey::test {

class FakeSocialSignIn : public plat::SocialSignIn {
public:
    // The destructor sets null and not the instance that was there before, so fakes should not
    // overlap: the first one destroyed leaves none installed.
    FakeSocialSignIn() { plat::SocialSignIn::setInstance(this); }
    ~FakeSocialSignIn() override { plat::SocialSignIn::setInstance(nullptr); }

    bool isAvailable() const override { return available; }
    void init(const std::string& appId, const std::string& suffix) override {
        calls.push_back("init " + appId + " " + suffix);
    }
    bool isSessionOpen() const override { return sessionOpen; }
    void login(const std::string& permissions) override { calls.push_back("login " + permissions); }
    void logout() override { calls.push_back("logout"); }
    void requestProfile(const std::string& fields) override { calls.push_back("profile " + fields); }
    void requestFriends() override { calls.push_back("friends"); }

    // The service's answers.
    void completeLogin() {
        // The flag changes before the dispatch, so a handler that asks isSessionOpen() already
        // sees the new state.
        sessionOpen = true;
        signedIn.dispatch();
    }
    void cancelLogin() { cancelled.dispatch(); }
    void failLogin(const std::string& why) { failed.dispatch(why); }
    void completeLogout() {
        sessionOpen = false;
        signedOut.dispatch();
    }
    void answerProfile(const plat::SocialProfile& p) { profileLoaded.dispatch({true, p, {}}); }
    void failProfile(const std::string& why) { profileLoaded.dispatch({false, {}, why}); }
    void answerFriends(std::vector<plat::SocialProfile> friends) { friendsLoaded.dispatch({true, std::move(friends), {}}); }
    void failFriends() { friendsLoaded.dispatch({false, {}, "refused"}); }

    bool available = true;
    bool sessionOpen = false;
    std::vector<std::string> calls;
};

}  // namespace okey::test
