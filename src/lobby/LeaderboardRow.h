#pragma once
// One row of the server's leaderboard, read with checks.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace okey {

struct LeaderboardRow {
    std::string id;  // `_id`; empty when the server sent none
    std::string name;
    double coin = 0;  // a finite amount, 0 when the server's was not one
    std::string photo;

    static LeaderboardRow read(const nlohmann::json& value);
    // The rows of `data.leaderboard`, in the server's order; anything but a
    // list reads as an empty one, entries that are no object are skipped.
    static std::vector<LeaderboardRow> readList(const nlohmann::json& value);

    // The rank badge of a place (from 1): its tint and whether it glows.
    struct Badge {
        uint32_t tint;
        bool glows;
    };
    static Badge badgeFor(int place);
};

}  // namespace okey
