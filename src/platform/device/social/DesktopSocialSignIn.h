#pragma once
// The social sign-in of a desktop: there is no such service here. It says
// so, and every request ends in a failure on the loop, with no user.

#include "platform/core/Scheduler.h"
#include "platform/device/social/SocialSignIn.h"

namespace plat {

class DesktopSocialSignIn : public SocialSignIn {
public:
    static constexpr const char* NOT_AVAILABLE = "social sign-in is not available on this device";

    bool isAvailable() const override { return false; }
    void init(const std::string&, const std::string&) override {}
    bool isSessionOpen() const override { return false; }
    void login(const std::string& permissions) override;
    void logout() override {}
    void requestProfile(const std::string& fields) override;
    void requestFriends() override;

private:
    void later(std::function<void()> fn);

    std::vector<ScopedTimer> pending_;
};

}  // namespace plat
