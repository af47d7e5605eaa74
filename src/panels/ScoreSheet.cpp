/*
 * Parses the scores JSON into fixed rows of four seats and computes the figures shown from them.
 * fromJson splits the object and leaves each half to its own parser, which replaces unusable
 * elements without shifting the others. Scores stay doubles through all adding and become whole
 * numbers in the last step, in the cells as in the totals.
 */
#include "panels/ScoreSheet.h"

#include <cmath>

#include "platform/core/Logger.h"

namespace okey {

namespace {

// A non-finite value counts as 0 because a single NaN would spoil the seat's whole total.
double numberOr0(const nlohmann::json& v) {
    if (!v.is_number()) return 0;
    double d = v.get<double>();
    return std::isfinite(d) ? d : 0;
}

std::string textOrEmpty(const nlohmann::json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Whole numbers of huge or odd scores stay in range.
std::int64_t whole(double d) {
    if (!std::isfinite(d)) return 0;
    // Casting a double outside the int64 range is undefined, so the limits lie a little inside it,
    // which ends near 9.22e18.
    if (d >= 9.0e18) return INT64_MAX;
    if (d <= -9.0e18) return INT64_MIN;
    // Fractions are cut towards zero: 2.7 gives 2 and -2.7 gives -2.
    return static_cast<std::int64_t>(std::trunc(d));
}

}  // namespace

std::array<std::optional<ScoreSheetUser>, ScoreSheet::SEATS> ScoreSheet::usersFromJson(const nlohmann::json& users) {
    std::array<std::optional<ScoreSheetUser>, SEATS> out;
    if (!users.is_array()) {
        if (!users.is_null()) plat::Logger::warning("score sheet: users is not an array");
        return out;
    }
    for (std::size_t i = 0; i < users.size() && i < SEATS; ++i) {
        const auto& u = users[i];
        // A bad element leaves its own seat empty and later users keep theirs: [null, {...}] puts
        // the user in seat 1. Elements past the fourth are ignored.
        if (!u.is_object()) continue;
        ScoreSheetUser user;
        user.name = textOrEmpty(u, "name");
        user.photo = textOrEmpty(u, "photo");
        if (auto c = u.find("coin"); c != u.end()) user.coin = numberOr0(*c);
        out[i] = std::move(user);
    }
    return out;
}

std::vector<std::array<double, ScoreSheet::SEATS>> ScoreSheet::scoresFromJson(const nlohmann::json& scores) {
    std::vector<std::array<double, SEATS>> out;
    if (!scores.is_array()) {
        if (!scores.is_null()) plat::Logger::warning("score sheet: scores is not an array");
        return out;
    }
    for (const auto& hand : scores) {
        // Starts as zeros and is added even for a bad hand, so the hands after it keep their
        // numbers. A short hand [5, 7] becomes {5, 7, 0, 0}.
        std::array<double, SEATS> row{};
        if (!hand.is_array()) {
            plat::Logger::warning("score sheet: a hand is not an array");
        } else {
            for (std::size_t s = 0; s < hand.size() && s < SEATS; ++s) row[s] = numberOr0(hand[s]);
        }
        out.push_back(row);
    }
    return out;
}

ScoreSheet ScoreSheet::fromJson(const nlohmann::json& j) {
    ScoreSheet sheet;
    if (!j.is_object()) {
        plat::Logger::warning("score sheet: reply is not an object");
        return sheet;
    }
    // An absent key is no error: the sheet keeps its empty seats or its empty list of hands.
    if (auto u = j.find("users"); u != j.end()) sheet.users = usersFromJson(*u);
    if (auto s = j.find("scores"); s != j.end()) sheet.scores = scoresFromJson(*s);
    return sheet;
}

std::int64_t scoreCellValue(const std::array<double, ScoreSheet::SEATS>& hand, int seat, bool isTeam) {
    if (seat < 0 || seat >= ScoreSheet::SEATS) return 0;
    double v = hand[static_cast<std::size_t>(seat)];
    // Added before rounding: partners with 1.5 each show 3, where cutting each score first would
    // give 2.
    if (isTeam) v += hand[static_cast<std::size_t>(partnerSeat(seat))];
    return whole(v);
}

std::array<std::int64_t, ScoreSheet::SEATS> scoreTotals(const std::vector<std::array<double, ScoreSheet::SEATS>>& scores,
                                                        bool isTeam) {
    std::array<double, ScoreSheet::SEATS> sums{};
    for (const auto& hand : scores)
        for (int s = 0; s < ScoreSheet::SEATS; ++s) {
            double v = hand[static_cast<std::size_t>(s)];
            if (isTeam) v += hand[static_cast<std::size_t>(partnerSeat(s))];
            sums[static_cast<std::size_t>(s)] += v;
        }
    std::array<std::int64_t, ScoreSheet::SEATS> out{};
    // Cut once after the last hand, so a total can differ from the sum of the cells above it: two
    // hands of 0.5 show 0 and 0 but total 1.
    for (std::size_t s = 0; s < out.size(); ++s) out[s] = whole(sums[s]);
    return out;
}

}  // namespace okey
