/*
 * Hands out the service that was set, else a desktop one built on first need; the set pointer is
 * not owned.
 */
#include "platform/device/social/SocialSignIn.h"

#include "platform/device/social/DesktopSocialSignIn.h"

namespace plat {

namespace {
SocialSignIn* g_service = nullptr;
}

SocialSignIn& SocialSignIn::instance() {
    if (g_service) return *g_service;
    static DesktopSocialSignIn desktop;
    return desktop;
}

void SocialSignIn::setInstance(SocialSignIn* service) { g_service = service; }

}  // namespace plat
