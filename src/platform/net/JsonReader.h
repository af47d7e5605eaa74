#pragma once
// Reads JSON text from the network into the JSON type the client uses
// (nlohmann::json), fast: simdjson checks and splits the text, and the
// value is built from its result. Realtime state events arrive many times a
// second; nlohmann's own reader takes several times as long for them.
// Whatever simdjson refuses for a reason other than the nesting limit goes
// to nlohmann's reader, so the two readers accept exactly the same texts.

#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

namespace plat {

enum class JsonRead { Ok, Malformed, TooDeep };

// Fills out only on Ok. Arrays and objects nested deeper than maxDepth are
// TooDeep, whatever follows them.
JsonRead readJson(std::string_view text, nlohmann::json& out, std::size_t maxDepth);

}  // namespace plat
