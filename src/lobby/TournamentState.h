#pragma once
// The server's answer to a tournament state request, read with checks, and
// the words the choice page shows for an entry that is offered or refused.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace okey {

class TournamentState {
public:
    static constexpr int STAGE_COUNT = 7;
    // A loss row longer than this is no tournament the server runs.
    static constexpr int MAX_LOSS_MARKS = 20;

    static inline const std::string NO_TOURNAMENT = "no_tournament";
    static inline const std::string NOT_ENOUGH_COIN = "not_enough_coin";
    static inline const std::string NOT_ENOUGH_LEVEL = "not_enough_level";
    static inline const std::string ALREADY_ANOTHER_TOURNAMENT = "already_another_tournament";

    struct State {
        int stateType = 0;  // SocketCodes::TOURNAMENT_STATICS::STATE_TYPES; 0 when unknown
        std::string title;
        // 0..6, or nothing when the server sent none in range.
        std::optional<int> stageIndex;
        std::optional<double> currentPrize;
        std::optional<double> nextPrize;
        int maxLosses = 0;    // 0..MAX_LOSS_MARKS
        int totalLosses = 0;  // 0..maxLosses
        nlohmann::json result;  // `result` as sent (the result pop-up reads it)
    };

    bool status = false;
    std::string error;
    std::string type;
    std::optional<double> minCoin;   // finite and not negative, when sent so
    std::optional<double> minLevel;  // the same
    std::optional<State> state;

    // Anything but an object reads as a refusal without an error word.
    static TournamentState read(const nlohmann::json& payload);

    // A dialog of the choice page: its title and message.
    struct Prompt {
        std::string title;
        std::string message;
    };
    // The entry offer ("no_tournament"), the missing chips and the missing
    // level; nothing when the reply lacks the number the words need.
    std::optional<Prompt> joinPrompt() const;
    std::optional<Prompt> notEnoughCoinPrompt() const;
    std::optional<Prompt> notEnoughLevelPrompt() const;
};

}  // namespace okey
