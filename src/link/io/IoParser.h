#pragma once
// Reads one received text message of the realtime connection into a packet:
// leading digits give the Engine.IO and Socket.IO types (further digits, an
// acknowledgement id, are skipped), and the rest is JSON or, failing that,
// kept as text.

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "link/io/PayLoadType.h"

namespace okey {

struct IoPacket {
    static constexpr int NONE = -1;

    int packet = NONE;        // IoCodes::PACKET; NONE when the text does not start with a digit
    std::optional<int> type;  // IoCodes::TYPES; absent when the second character is no digit
    nlohmann::json data;      // the parsed rest, or the rest as a JSON string
    int format = PayLoadType::TEXT;
};

class IoParser {
public:
    // Deeper JSON than this is kept as text: nothing downstream has to walk
    // an arbitrarily deep value from the network.
    static constexpr int MAX_JSON_DEPTH = 256;

    static IoPacket parseUTF(std::string_view text);
};

}  // namespace okey
