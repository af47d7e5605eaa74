#pragma once
// Starts the device's push service after sign-in, hands the id it gives
// this device to the listener (which uploads it), and routes every received
// notification by the codes of its custom data to the three listeners.
//
// Starting is idempotent: the callbacks are registered and the service is
// started once per run, however often the application signs in. The
// service requires the user's consent, and that consent follows the
// player's notification setting, now and whenever the stored user changes.
// A notification whose data does not check out is logged and dropped.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Signal.h"
#include "social/notification/PushListeners.h"

namespace plat {
class PushService;
struct PushNotification;
struct PushIds;
}  // namespace plat

namespace okey {

class PushNotificationClientTavrel {
public:
    static PushNotificationClientTavrel& getInstance();
    static bool hasInstance();
    // Throws std::logic_error("call getInstance method") while another lives.
    PushNotificationClientTavrel();
    ~PushNotificationClientTavrel();
    PushNotificationClientTavrel(const PushNotificationClientTavrel&) = delete;
    PushNotificationClientTavrel& operator=(const PushNotificationClientTavrel&) = delete;

    // Not owned; each must outlive the client or be set back to null.
    void setPushNotificationListener(IPushNotificationListener* l) { pushListener_ = l; }
    void setFriendNotificationListener(IFriendNotificationListener* l) { friendListener_ = l; }
    void setTournamentNotificationListener(ITournamentNotificationListener* l) { tournamentListener_ = l; }

    // Starts the service of plat::PushService::instance() with the
    // application id (a setting); nothing more once it runs.
    void initialize(const std::string& appId);
    bool isRunning() const { return service_ != nullptr; }

    // Routes a notice as the service would deliver it (the service's
    // callback; public for the application's own notices and for tests).
    void route(const plat::PushNotification& notification);

    // Where the consent comes from: the stored notification setting unless
    // set (tests).
    using ConsentSource = std::function<bool()>;
    void setConsentSource(ConsentSource source) { consentSource_ = std::move(source); }

private:
    void onIds(const plat::PushIds& ids);
    void applyConsent();

    IPushNotificationListener* pushListener_ = nullptr;
    IFriendNotificationListener* friendListener_ = nullptr;
    ITournamentNotificationListener* tournamentListener_ = nullptr;
    plat::PushService* service_ = nullptr;
    ConsentSource consentSource_;
    bool consent_ = false;
    plat::ConnectionBag connections_;
};

}  // namespace okey
