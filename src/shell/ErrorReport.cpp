/*
 * Turns an uncaught error into a small JSON record and posts it without waiting for the outcome.
 * Message and stack pass through the logger's mask before they leave the client.
 */
#include "shell/ErrorReport.h"

#include "link/rest/URLLoaderInline.h"
#include "link/rest/URLPool.h"
#include "platform/core/Logger.h"

namespace okey {

std::optional<nlohmann::json> ErrorReport::fieldsFor(const plat::UncaughtError& e) {
    // The runtime names a value that is no exception "unknown".
    if (e.type.empty() || e.type == "unknown") return std::nullopt;
    // Error events are sent without a stack.
    if (e.type == ERROR_EVENT) return nlohmann::json{{"type", "ErrorEvent"}, {"error", plat::Logger::mask(e.message)}};
    return nlohmann::json{
        {"type", "Error"}, {"error", plat::Logger::mask(e.message)}, {"stack", plat::Logger::mask(e.stack)}};
}

void ErrorReport::send(const plat::UncaughtError& e) {
    auto fields = fieldsFor(e);
    if (!fields) return;
    // This runs as the uncaught error handler, so a standard exception from building or starting
    // the request is logged here and goes no further. The empty callbacks ignore the reply and a
    // failed request alike.
    try {
        URLLoaderInline("POST")
            .setData(*fields)
            .loadWithCallback(URLPool::SEND_ERROR_URL(), URLLoaderCallback([](const nlohmann::json&) {},
                                                                           [](const URLLoaderError&) {}),
                              ResponseFormat::TEXT)
            .detach();
    } catch (const std::exception& x) {
        plat::Logger::error(std::string("error report not sent: ") + x.what());
    }
}

}  // namespace okey
