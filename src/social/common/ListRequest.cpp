/*
 * Sends GET requests and hands over the useful part of the reply. requestData unwraps the envelope
 * and calls done with its data only when the status is true; a refusal, a failed load or an
 * exception while sending is logged and done is not called. requestList builds on it and passes on
 * one array from that data.
 */
#include "social/common/ListRequest.h"

#include "link/rest/ReplyEnvelope.h"
#include "link/rest/URLLoaderInline.h"
#include "platform/core/Logger.h"

namespace okey {

URLLoaderHandle requestData(const std::string& url, const nlohmann::json& resources,
                            std::function<void(const nlohmann::json& data)> done) {
    try {
        URLLoaderInline loader("GET");
        loader.setResource(resources);
        return loader.loadWithCallback(
            url, URLLoaderCallback(
                     [done, url](const nlohmann::json& reply) {
                         ReplyEnvelope e = ReplyEnvelope::read(reply);
                         if (!e.status) {
                             plat::Logger::info("social: " + url + " refused");
                             return;
                         }
                         done(e.data);
                     },
                     [url](const URLLoaderError& e) { plat::Logger::info("social: " + url + " failed: " + e.text); }));
    } catch (const std::exception& e) {
        plat::Logger::warning(std::string("social: request not sent: ") + e.what());
        return {};
    }
}

URLLoaderHandle requestList(const std::string& url, const std::string& field, ListReply done,
                            const nlohmann::json& resources) {
    return requestData(url, resources, [done = std::move(done), field](const nlohmann::json& data) {
        // The key is checked first because [] on a const JSON object must not be given a missing
        // key. A field holding null or text gives an empty list.
        if (data.is_object() && data.contains(field) && data[field].is_array()) {
            done(data[field]);
            return;
        }
        plat::Logger::info("social: reply without a list under " + field);
        done(nlohmann::json::array());
    });
}

}  // namespace okey
