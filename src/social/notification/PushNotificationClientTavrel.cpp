/*
 * Connects the device's push service to the application's listeners. initialize checks that the
 * service can be used, connects the handlers, sets options and consent, and only then starts it.
 * From then on ids pass through onIds and notices through route, while applyConsent follows
 * changes of the stored user. One instance exists at a time, tracked by g_instance whether
 * getInstance made it or not.
 */
#include "social/notification/PushNotificationClientTavrel.h"

#include <stdexcept>

#include "platform/core/Logger.h"
#include "platform/device/push/PushService.h"
#include "shell/GlobalSignalPool.h"
#include "shell/OptionsPool.h"
#include "social/notification/NotificationCodes.h"

namespace okey {

namespace {
PushNotificationClientTavrel* g_instance = nullptr;
std::unique_ptr<PushNotificationClientTavrel> g_owned;
}  // namespace

PushNotificationClientTavrel& PushNotificationClientTavrel::getInstance() {
    // The constructor sets g_instance itself; g_owned only holds the lifetime. An instance
    // constructed directly is returned as it is and stays with its own owner.
    if (!g_instance) g_owned = std::make_unique<PushNotificationClientTavrel>();
    return *g_instance;
}

bool PushNotificationClientTavrel::hasInstance() { return g_instance != nullptr; }

PushNotificationClientTavrel::PushNotificationClientTavrel() {
    // Thrown before g_instance is touched, and a failed constructor runs no destructor, so the
    // living instance stays registered.
    if (g_instance) throw std::logic_error("call getInstance method");
    g_instance = this;
}

PushNotificationClientTavrel::~PushNotificationClientTavrel() {
    if (g_instance == this) g_instance = nullptr;
}

void PushNotificationClientTavrel::initialize(const std::string& appId) {
    if (service_) return;  // one start per run
    plat::PushService& service = plat::PushService::instance();
    if (!service.isSupported()) {
        plat::Logger::warning("push: no push service on this platform");
        return;
    }
    if (!service.notificationsAvailable()) {
        plat::Logger::warning("push: notifications are not available on this device");
        return;
    }
    // Set only after both checks, so a refused start leaves isRunning false and a later initialize
    // tries again. Once set, it keeps the handlers below from being connected twice.
    service_ = &service;
    // The handlers are connected before start, so an id or notice delivered while the service
    // starts finds them in place.
    connections_ += service.received.add([this](const plat::PushNotification& n) { route(n); });
    connections_ += service.idsAvailable.add([this](const plat::PushIds& ids) { onIds(ids); });
    plat::PushOptions options;
    options.autoRegister = true;
    options.inAppAlerts = false;
    options.serviceLog = true;
    service.setOptions(options);
    service.setRequiresConsent(true);
    // consent_ remembers the value last given to the service, for applyConsent to compare with.
    consent_ = !consentSource_ ? OptionsPool::NOTIFICATION() : consentSource_();
    service.setConsentGiven(consent_);
    connections_ += GlobalSignalPool::userUpdated.add([this] { applyConsent(); });
    if (!service.isStarted()) service.start(appId);
}

void PushNotificationClientTavrel::applyConsent() {
    if (!service_) return;
    const bool now = consentSource_ ? consentSource_() : OptionsPool::NOTIFICATION();
    // The stored user can change without its notification setting changing; only a real change is
    // passed on.
    if (now == consent_) return;
    consent_ = now;
    service_->setConsentGiven(now);
}

void PushNotificationClientTavrel::onIds(const plat::PushIds& ids) {
    // The service's user id addresses this device; the raw token is not used.
    if (!PushMessage::isSafeId(ids.userId)) {
        plat::Logger::warning("push: the service gave an unusable id; not uploaded");
        return;
    }
    // The id is not kept here for later: if no listener is set at this moment, it goes nowhere, so
    // set the listener before initialize.
    if (pushListener_) pushListener_->onTokenRegistered(ids.userId);
}

void PushNotificationClientTavrel::route(const plat::PushNotification& notification) {
    std::string why;
    auto message = PushMessage::read(notification, why);
    if (!message) {
        plat::Logger::warning("push: notification dropped: " + why);
        return;
    }
    using namespace NotificationCodes;
    switch (message->type) {
        case PUSH_NOTIFICATION::EVENT_RECEIVED:
            if (pushListener_) pushListener_->onEventReceived(*message);
            // The general listener has had the event by now; a missing friend listener only skips
            // the second, specific call.
            if (!friendListener_ || !message->event) return;
            if (*message->event == FRIEND::FRIENDSHIP_INVITATION)
                friendListener_->onFriendshipInvitation(*message);
            else if (*message->event == FRIEND::FRIEND_MESSAGE)
                friendListener_->onFriendMessage(*message);
            else if (*message->event == FRIEND::GAME_INVITATION)
                friendListener_->onGameInvitation(*message);
            return;
        case PUSH_NOTIFICATION::REQUEST_RECEIVED:
            if (pushListener_) pushListener_->onRequestReceived(*message);
            return;
        case PUSH_NOTIFICATION::ALERT_RECEIVED:
            if (pushListener_) pushListener_->onAlertReceived(*message);
            return;
        default:
            return;
    }
}

}  // namespace okey
