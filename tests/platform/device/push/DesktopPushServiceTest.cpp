/*
 * Checks that the desktop push service stays unsupported and silent, and that the process-wide
 * instance can be replaced and given back.
 */
#include "platform/device/push/DesktopPushService.h"

#include <gtest/gtest.h>

namespace {

TEST(DesktopPushService, ReportsItselfUnavailableAndNeverDelivers) {
    plat::DesktopPushService push;
    int ids = 0, notes = 0;
    auto a = push.idsAvailable.add([&](const plat::PushIds&) { ++ids; });
    auto b = push.received.add([&](const plat::PushNotification&) { ++notes; });
    EXPECT_FALSE(push.isSupported());
    EXPECT_FALSE(push.notificationsAvailable());
    push.setRequiresConsent(true);
    // Consent is granted before the start, so a missing consent cannot be why the service stays
    // stopped.
    push.setConsentGiven(true);
    push.start("app-id");
    EXPECT_FALSE(push.isStarted());
    EXPECT_EQ(ids, 0);
    EXPECT_EQ(notes, 0);
}

TEST(DesktopPushService, IsTheProcessServiceUntilAnotherIsSet) {
    EXPECT_FALSE(plat::PushService::instance().isSupported());
    plat::DesktopPushService other;
    plat::PushService::setInstance(&other);
    EXPECT_EQ(&plat::PushService::instance(), &other);
    // The replacement lives on this test's stack, so the global pointer has to let go of it before
    // the return.
    plat::PushService::setInstance(nullptr);
    EXPECT_NE(&plat::PushService::instance(), &other);
}

}  // namespace
