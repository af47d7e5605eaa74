#pragma once
// A gift of the catalogue, and the server's echo of a gift sent at the table.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace okey {

struct GiftRecord {
    nlohmann::json id;      // as the server gives it; sent back as giftId
    std::string label;      // plain text
    std::string thumbnail;  // a full address once read from the catalogue, else empty

    // The gifts of a catalogue reply, each thumbnail made an address; entries
    // without an id (a text or a number) are skipped.
    static std::vector<GiftRecord> readList(const nlohmann::json& items);
    static std::optional<GiftRecord> read(const nlohmann::json& item);
};

// SEND_GIFT as the server sends it to every player of the table.
struct GiftEcho {
    struct Seat {
        int slot = 0;  // 0 to 3
        std::string name;
    };
    Seat from, to;
    GiftRecord gift;

    // Nothing (logged) unless both seats are 0 to 3 and the gift reads.
    static std::optional<GiftEcho> read(const nlohmann::json& payload);
    // "<from>, <to> adlı oyuncuya <gift> hediye etti."
    std::string notice() const;
};

}  // namespace okey
