#pragma once
// Uncaught errors go to the server (POST "api/debug/error") and are
// otherwise ignored: the application goes on. A thrown error is sent as
// type "Error" with its message and stack, an error event as "ErrorEvent"
// with its text; anything else thrown is dropped. Secrets (the sign-in
// token) are masked out of the texts; the reply is not awaited.

#include <optional>

#include <nlohmann/json.hpp>

#include "platform/core/Runtime.h"

namespace okey {

class ErrorReport {
public:
    // The type name the platform gives an error event.
    static inline const std::string ERROR_EVENT = "ErrorEvent";

    // The variables of the report, or nothing for a value that is not reported.
    static std::optional<nlohmann::json> fieldsFor(const plat::UncaughtError& error);
    // Sends the report when there is one; never throws.
    static void send(const plat::UncaughtError& error);
};

}  // namespace okey
