#include "platform/net/JsonReader.h"

#include <simdjson.h>

namespace plat {

namespace {

// Built in place, children straight into their slots.
void build(simdjson::dom::element e, nlohmann::json& out) {
    using Type = simdjson::dom::element_type;
    switch (e.type()) {
        case Type::OBJECT: {
            const simdjson::dom::object object = e.get_object().value_unsafe();
            out = nlohmann::json::object();
            auto& members = *out.get_ptr<nlohmann::json::object_t*>();
            for (auto field : object) {
                // In key order the end is the right place at once; a repeated
                // key keeps its last value, as nlohmann's reader does.
                auto slot = members.try_emplace(members.end(), std::string(field.key));
                build(field.value, slot->second);
            }
            return;
        }
        case Type::ARRAY: {
            const simdjson::dom::array a = e.get_array().value_unsafe();
            out = nlohmann::json::array();
            auto& items = *out.get_ptr<nlohmann::json::array_t*>();
            items.reserve(a.size());
            for (auto item : a) build(item, items.emplace_back());
            return;
        }
        case Type::STRING: out = nlohmann::json::string_t(e.get_string().value_unsafe()); return;
        // nlohmann reads a number without a sign as unsigned.
        case Type::INT64: {
            const int64_t v = e.get_int64().value_unsafe();
            if (v >= 0) out = static_cast<uint64_t>(v);
            else out = v;
            return;
        }
        case Type::UINT64: out = e.get_uint64().value_unsafe(); return;
        case Type::DOUBLE: out = e.get_double().value_unsafe(); return;
        case Type::BOOL: out = e.get_bool().value_unsafe(); return;
        case Type::NULL_VALUE: out = nullptr; return;
    }
}

}  // namespace

JsonRead readJson(std::string_view text, nlohmann::json& out, std::size_t maxDepth) {
    // One parser per thread, with the depth limit it was made for; it keeps
    // its buffers between calls.
    thread_local std::size_t depth = 0;
    thread_local simdjson::dom::parser parser;
    if (depth != maxDepth) {
        if (parser.allocate(64 * 1024, maxDepth)) return JsonRead::Malformed;
        depth = maxDepth;
    }
    simdjson::dom::element root;
    const auto error = parser.parse(text.data(), text.size()).get(root);
    if (!error) {
        build(root, out);
        return JsonRead::Ok;
    }
    if (error == simdjson::DEPTH_ERROR) return JsonRead::TooDeep;
    // Numbers beyond simdjson's range and the like: nlohmann decides.
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded()) return JsonRead::Malformed;
    out = std::move(parsed);
    return JsonRead::Ok;
}

}  // namespace plat
