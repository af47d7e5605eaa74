#pragma once
// The push service of a desktop: there is none. It says so, starts nothing
// and never reports an id or a notification.

#include "platform/device/push/PushService.h"

namespace plat {

class DesktopPushService : public PushService {
public:
    static constexpr const char* NOT_AVAILABLE = "push notifications are not available on this device";

    bool isSupported() const override { return false; }
    bool notificationsAvailable() const override { return false; }
    void setOptions(const PushOptions&) override {}
    void setRequiresConsent(bool) override {}
    void setConsentGiven(bool) override {}
    void start(const std::string& appId) override;
    bool isStarted() const override { return false; }
};

}  // namespace plat
