/*
 * Takes each known field from a reply only when its JSON type fits, so a missing or mistyped field
 * keeps its default and data stays an object even when the reply is not one.
 */
#include "link/rest/ReplyEnvelope.h"

namespace okey {

ReplyEnvelope ReplyEnvelope::read(const nlohmann::json& reply) {
    ReplyEnvelope e;
    e.data = nlohmann::json::object();
    if (!reply.is_object()) return e;
    if (auto it = reply.find("status"); it != reply.end() && it->is_boolean()) e.status = it->get<bool>();
    if (auto it = reply.find("message"); it != reply.end() && it->is_string()) e.message = it->get<std::string>();
    if (auto it = reply.find("error"); it != reply.end() && it->is_string()) e.error = it->get<std::string>();
    if (auto it = reply.find("data"); it != reply.end() && it->is_object()) e.data = *it;
    return e;
}

}  // namespace okey
