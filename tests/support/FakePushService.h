#pragma once
// A push service for tests: availability chosen by the test, every call
// recorded, and ids and notifications delivered when the test says so.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/device/push/PushService.h"

namespace okey::test {

class FakePushService : public plat::PushService {
public:
    bool supported = true;
    bool available = true;

    std::vector<std::string> startedWith;  // the app id of every start
    std::vector<plat::PushOptions> options;
    bool requiresConsent = false;
    std::vector<bool> consents;  // every setConsentGiven, in order

    bool isSupported() const override { return supported; }
    bool notificationsAvailable() const override { return available; }
    void setOptions(const plat::PushOptions& o) override { options.push_back(o); }
    void setRequiresConsent(bool required) override { requiresConsent = required; }
    void setConsentGiven(bool given) override { consents.push_back(given); }
    void start(const std::string& appId) override { startedWith.push_back(appId); }
    bool isStarted() const override { return !startedWith.empty(); }

    bool consentGiven() const { return !consents.empty() && consents.back(); }

    // As the service would, on the loop: a notification with its custom data.
    void deliver(const std::string& message, const nlohmann::json& additionalData) {
        received.dispatch(plat::PushNotification{message, additionalData.dump()});
    }
    void deliverRaw(const std::string& message, const std::string& additionalDataText) {
        received.dispatch(plat::PushNotification{message, additionalDataText});
    }
    void registerIds(const std::string& userId, const std::string& token) {
        idsAvailable.dispatch(plat::PushIds{userId, token});
    }
};

}  // namespace okey::test
