#pragma once
// The handlers of one REST request. Exactly one of completeHandler and
// ioErrorHandler runs per request (none once it is cancelled);
// statusHandler, when given, runs first with the HTTP status of a reply.

#include <functional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace okey {

// Why a request failed. status is the HTTP status when a reply arrived
// (a non-2xx page, or a body that did not parse), else 0; body is that reply.
struct URLLoaderError {
    std::string text;
    int status = 0;
    std::string body;
};

struct URLLoaderCallback {
    // JSON: the parsed value. TEXT and XML: the body, as a JSON string (an
    // XML body has been checked to be a well-formed document).
    using CompleteHandler = std::function<void(const nlohmann::json& reply)>;
    using IoErrorHandler = std::function<void(const URLLoaderError& event)>;
    using StatusHandler = std::function<void(int status)>;

    URLLoaderCallback() = default;
    explicit URLLoaderCallback(CompleteHandler complete, IoErrorHandler ioError = {}, StatusHandler status = {})
        : completeHandler(std::move(complete)), ioErrorHandler(std::move(ioError)), statusHandler(std::move(status)) {}

    CompleteHandler completeHandler;
    IoErrorHandler ioErrorHandler;
    StatusHandler statusHandler;
};

}  // namespace okey
