// Arbitrary text messages into the realtime packet parser: it must never
// crash, and whatever it keeps must be a value the event dispatch can walk.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "link/io/IoParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    okey::IoPacket p = okey::IoParser::parseUTF(text);
    if (p.data.is_array() && !p.data.empty() && p.data[0].is_number_integer()) {
        (void)p.data[0].get<int64_t>();
    }
    (void)p.data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return 0;
}
