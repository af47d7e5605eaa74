#pragma once
// A finished round or game as the server sends it, and what the client
// works out of it: the ranks (the server sends none) and whether the local
// player won. Reading is forgiving: the server is untrusted, so a bad entry
// is dropped and a bad field reads as absent, never a failure.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace okey {

struct ResultReward {
    std::string coin;  // the reward's chips as the server wrote them
    std::string xp;
    std::optional<bool> won;  // among the winners
};

struct ResultEntry {
    std::string userId;  // compared as text with the stored user's id
    std::string name;
    std::string photo;  // a media path or a full address
    double score = 0;
    std::string scoreText;  // the score as the server wrote it
    std::optional<ResultReward> reward;
    unsigned rank = 0;  // set by assignRanks
};

struct RoundResult {
    // In the server's order, the best (lowest) score first; never sorted here.
    std::vector<ResultEntry> userScores;
    std::optional<nlohmann::json> detailScores;  // a ScoreSheet, for the score sheet
    bool nextRound = false;
    std::int64_t roundStartTime = 0;  // seconds to the next round
    std::string finishedUserName;
    bool isTournament = false;  // a non-empty tournamentId

    static RoundResult fromJson(const nlohmann::json& result);
};

// Dense ranks over the list order: the first entry is 1, and each later
// entry goes one up when its score is greater than the entry before it,
// else shares that entry's rank. Written into the entries.
void assignRanks(std::vector<ResultEntry>& entries);

// The local player's entry, or nullptr when the list has none.
const ResultEntry* findEntry(const std::vector<ResultEntry>& entries, const std::string& userId);

enum class ResultOutcome { Win, Loss, Unknown };
// A win when the local player's reward says so; without a `won` in the
// reward, when the entry has rank 1. No entry is a loss; an empty list
// tells nothing.
ResultOutcome outcomeFor(const std::vector<ResultEntry>& rankedEntries, const std::string& userId);

}  // namespace okey
