#pragma once
// The table options as one record: what the player stores as quick-game
// preferences, what quick play, play again and table creation send, what a
// joined room carries and what the table's views show. Field names are the
// server's. The client shows and sends folding and assist; the server alone
// applies them.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace okey {

struct RoomSettings {
    bool is_assist = false;
    bool is_folding = false;
    bool is_team = false;
    std::int64_t min_coin = 0;
    std::uint32_t turns = 0;
    std::optional<std::int64_t> stage;  // tournament tables only
    bool operator==(const RoomSettings&) const = default;

    // The quick-game preferences of the stored user, read now: false, false,
    // false, the smallest entry of the game constants and 0 hands when absent
    // (or stored as no usable value). Every sender of stored preferences
    // reads them here.
    static RoomSettings stored();
    // Writes the five preferences (not the stage) through the settings'
    // setters, each announcing its own change.
    void store() const;

    // The texts the table's views show, in the current language.
    const std::string& teamText() const;
    const std::string& assistText() const;
    const std::string& foldText() const;
    // "<stage>. Aşama" at a tournament table; nothing for no stage or stage 0.
    std::optional<std::string> stageText() const;
    // "<round>/<turns>": the current hand over the number of hands.
    std::string roundText(std::uint32_t round) const;

    // The smallest entry a player may choose for a number of hands: hands
    // cubed times the game's smallest entry, and never less than that entry.
    static double leastEntry(double hands);
};

// Nothing (and the reason) for a value that is no usable record: a field of
// the wrong type, entry chips that are no chip amount (Chips) or a
// fractional number of hands.
std::optional<RoomSettings> parseRoomSettings(const nlohmann::json& value, std::string& error);
// As the server takes it; `stage` only when the record has one.
nlohmann::ordered_json toJson(const RoomSettings& settings);

}  // namespace okey
