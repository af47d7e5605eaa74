#pragma once
// The device's hosted push service: whether it works here, its options and
// the user's consent, its start with the application id, the ids it gives
// this device and the notifications it delivers. Outcomes arrive later on
// the loop through the signals. A device without the service says so
// (isSupported false) and never delivers anything.

#include <string>

#include "platform/core/Signal.h"

namespace plat {

// A notification as the service hands it over: the text shown to the user
// and the custom data the sender attached, as the JSON text it came in
// (untrusted: the caller parses and checks it).
struct PushNotification {
    std::string message;
    std::string additionalData;
};

struct PushIds {
    std::string userId;     // the service's id of this device's user
    std::string pushToken;  // the device's own token
};

struct PushOptions {
    bool autoRegister = true;
    bool inAppAlerts = false;  // the service's own alert while the application is open
    bool serviceLog = false;
};

class PushService {
public:
    virtual ~PushService() = default;

    // This platform has such a service at all.
    virtual bool isSupported() const = 0;
    // The device lets notifications through (the user may have turned them off).
    virtual bool notificationsAvailable() const = 0;
    virtual void setOptions(const PushOptions& options) = 0;
    // With consent required the service does nothing until consent is given.
    virtual void setRequiresConsent(bool required) = 0;
    virtual void setConsentGiven(bool given) = 0;
    // Starts the service once; later ids and notifications come through the signals.
    virtual void start(const std::string& appId) = 0;
    virtual bool isStarted() const = 0;

    Signal<const PushNotification&> received;
    Signal<const PushIds&> idsAvailable;

    // The process's service (set at start-up, or a fake in tests); the
    // desktop's own when none was set.
    static PushService& instance();
    static void setInstance(PushService* service);
};

}  // namespace plat
