/*
 * Keeps one process-wide client pointer, which it does not own, and builds the libcurl-backed
 * client; create does not register its result, so until setInstance has been given a client,
 * instance throws.
 */
#include "platform/net/HttpClient.h"

#include <stdexcept>

#include "platform/net/CurlHttpClient.h"

namespace plat {

namespace {
HttpClient* g_instance = nullptr;
}

HttpClient& HttpClient::instance() {
    if (!g_instance) throw std::logic_error("no HTTP client was set");
    return *g_instance;
}

bool HttpClient::hasInstance() { return g_instance != nullptr; }

void HttpClient::setInstance(HttpClient* client) { g_instance = client; }

std::unique_ptr<HttpClient> HttpClient::create(Runtime& runtime, HttpSettings settings) {
    return std::make_unique<CurlHttpClient>(runtime, std::move(settings));
}

}  // namespace plat
