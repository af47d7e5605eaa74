#pragma once
// The scores of one table as the server sends them, and the figures the
// score sheet shows of them. Parsing is forgiving: the server is untrusted,
// so bad elements become empty seats or zero scores, never a failure.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace okey {

struct ScoreSheetUser {
    std::string name;
    std::string photo;
    double coin = 0;
};

struct ScoreSheet {
    static constexpr int SEATS = 4;
    // Indexed by absolute seat; an empty seat has no user.
    std::array<std::optional<ScoreSheetUser>, SEATS> users;
    // One element per hand, oldest first: the scores of seats 0..3.
    std::vector<std::array<double, SEATS>> scores;

    // Reads `users` and `scores` of a reply or a result's detailScores.
    static ScoreSheet fromJson(const nlohmann::json& j);
    static std::array<std::optional<ScoreSheetUser>, SEATS> usersFromJson(const nlohmann::json& users);
    static std::vector<std::array<double, SEATS>> scoresFromJson(const nlohmann::json& scores);
};

// Seats 0 and 2 play against seats 1 and 3 on a team table.
inline int partnerSeat(int seat) { return (seat + 2) % ScoreSheet::SEATS; }

// The figure a cell shows: the seat's score, or on a team table the team's.
std::int64_t scoreCellValue(const std::array<double, ScoreSheet::SEATS>& hand, int seat, bool isTeam);

// The totals row of seats 0..3.
std::array<std::int64_t, ScoreSheet::SEATS> scoreTotals(const std::vector<std::array<double, ScoreSheet::SEATS>>& scores,
                                                        bool isTeam);

}  // namespace okey
