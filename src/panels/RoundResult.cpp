/*
 * Turns the server's JSON into a RoundResult and works out ranks and outcome from it. The small
 * readers at the top return a null pointer, an empty text or no value for what is missing or of
 * the wrong kind, so the functions above them need no error paths. assignRanks() must run on the
 * entries before outcomeFor(), which falls back on the rank.
 */
#include "panels/RoundResult.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/core/Logger.h"
#include "shell/controls/StringHelper.h"

namespace okey {

namespace {

using Json = nlohmann::json;

// Treats a null value like a missing key, so callers test a single pointer. It points into the
// given JSON and lasts no longer than that.
const Json* member(const Json& o, const char* key) {
    if (!o.is_object()) return nullptr;
    auto it = o.find(key);
    return it == o.end() || it->is_null() ? nullptr : &*it;
}

std::string text(const Json& o, const char* key) {
    const Json* v = member(o, key);
    return v && v->is_string() ? v->get<std::string>() : std::string();
}

// A number or a number written as text; nothing for anything else.
std::optional<double> number(const Json* v) {
    if (!v) return std::nullopt;
    if (v->is_number()) {
        const double d = v->get<double>();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    if (v->is_string()) {
        const std::string& s = v->get_ref<const std::string&>();
        double d = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
        // The whole text must be a number: "12.5" is read, while "12a", " 12" and an empty text
        // are not. The finite test refuses "inf" and "nan", which from_chars accepts.
        if (ec == std::errc() && end == s.data() + s.size() && std::isfinite(d)) return d;
    }
    return std::nullopt;
}

// What the server wrote, as plain text: numbers in decimal, texts as they are.
std::string shownText(const Json* v) {
    if (!v) return {};
    if (v->is_string()) return v->get<std::string>();
    if (v->is_number()) return StringHelper::numberText(v->get<double>());
    return {};
}

std::string idText(const Json* v) {
    if (!v) return {};
    if (v->is_string()) return v->get<std::string>();
    // Only whole numbers become ids; a fraction gives an empty id, which findEntry() never
    // matches.
    if (v->is_number_integer()) return v->dump();
    return {};
}

// Empty texts, lists and objects and a false count as absent; any number counts as present, even
// 0.
bool present(const Json* v) {
    if (!v) return false;
    if (v->is_string()) return !v->get_ref<const std::string&>().empty();
    if (v->is_array() || v->is_object()) return !v->empty();
    if (v->is_boolean()) return v->get<bool>();
    return true;
}

std::optional<ResultEntry> entryFromJson(const Json& e) {
    if (!e.is_object()) return std::nullopt;
    ResultEntry entry;
    if (const Json* user = member(e, "user"); user && user->is_object()) {
        entry.userId = idText(member(*user, "id"));
        entry.name = text(*user, "name");
        entry.photo = text(*user, "photo");
    }
    const Json* score = member(e, "score");
    // An unreadable score ranks as 0, but scoreText still shows a text the server wrote.
    entry.score = number(score).value_or(0);
    entry.scoreText = shownText(score);
    if (const Json* reward = member(e, "reward"); reward && reward->is_object()) {
        ResultReward r;
        r.coin = shownText(member(*reward, "coin"));
        r.xp = shownText(member(*reward, "xp"));
        // Left unset when it is missing or not a boolean, which differs from false: outcomeFor()
        // then goes by rank.
        if (const Json* won = member(*reward, "won"); won && won->is_boolean()) r.won = won->get<bool>();
        entry.reward = std::move(r);
    }
    return entry;
}

}  // namespace

RoundResult RoundResult::fromJson(const Json& j) {
    RoundResult r;
    if (!j.is_object()) {
        plat::Logger::warning("round result is not an object");
        return r;
    }
    if (const Json* scores = member(j, "userScores"); scores && scores->is_array()) {
        for (const Json& e : *scores) {
            if (auto entry = entryFromJson(e)) r.userScores.push_back(std::move(*entry));
            else plat::Logger::warning("round result: a score entry is not an object");
        }
    }
    if (const Json* detail = member(j, "detailScores"); detail && detail->is_object()) r.detailScores = *detail;
    if (const Json* next = member(j, "nextRound"); next && next->is_boolean()) r.nextRound = next->get<bool>();
    if (auto t = number(member(j, "roundStartTime"))) {
        constexpr double most = std::numeric_limits<std::int32_t>::max();
        // Clamped before the cast, because converting a double outside the integer's range is
        // undefined. 9.8 becomes 9, and a negative time stays negative, which starts no countdown.
        r.roundStartTime = static_cast<std::int64_t>(std::trunc(std::clamp(*t, -most, most)));
    }
    r.finishedUserName = text(j, "finishedUserName");
    r.isTournament = present(member(j, "tournamentId"));
    return r;
}

void assignRanks(std::vector<ResultEntry>& entries) {
    unsigned rank = 1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Scores 10, 10, 25, 30 get ranks 1, 1, 2, 3. A score lower than the one before shares its
        // rank, so 10, 25, 20 gives 1, 2, 2.
        if (i > 0 && entries[i].score > entries[i - 1].score) ++rank;
        entries[i].rank = rank;
    }
}

// The first match wins when an id occurs twice. The pointer refers into the vector and is invalid
// once that reallocates.
const ResultEntry* findEntry(const std::vector<ResultEntry>& entries, const std::string& userId) {
    for (const auto& e : entries)
        if (!e.userId.empty() && e.userId == userId) return &e;
    return nullptr;
}

ResultOutcome outcomeFor(const std::vector<ResultEntry>& rankedEntries, const std::string& userId) {
    if (rankedEntries.empty()) return ResultOutcome::Unknown;
    const ResultEntry* mine = findEntry(rankedEntries, userId);
    if (!mine) return ResultOutcome::Loss;
    // The server's word goes before the rank: rank 2 with `won` true is a win, and rank 1 with
    // `won` false a loss.
    if (mine->reward && mine->reward->won) return *mine->reward->won ? ResultOutcome::Win : ResultOutcome::Loss;
    return mine->rank == 1 ? ResultOutcome::Win : ResultOutcome::Loss;
}

}  // namespace okey
