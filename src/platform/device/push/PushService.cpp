/*
 * Chooses the process's push service, falling back to a desktop one built on first use, whose
 * start only logs that push is not available.
 */
#include "platform/device/push/PushService.h"

#include "platform/core/Logger.h"
#include "platform/device/push/DesktopPushService.h"

namespace plat {

namespace {
PushService* g_service = nullptr;
}

PushService& PushService::instance() {
    if (g_service) return *g_service;
    static DesktopPushService desktop;
    return desktop;
}

void PushService::setInstance(PushService* service) { g_service = service; }

void DesktopPushService::start(const std::string&) { Logger::info(NOT_AVAILABLE); }

}  // namespace plat
