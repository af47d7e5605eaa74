#pragma once
// The server's requests to work out a bot's plays, answered from the rules
// alone: the bot's best runs and groups (the greedy finder when the hand has
// too many candidates) and its pairs, the same with the tile offered to the
// bot, or where its tiles can be laid off onto the table's melds.
//
// Pure: a request in, the reply payload out. A request the rules refuse
// (an unknown kind, a hand of more than 22 tiles, a repeated or out-of-range
// id, a broken selection) gets no reply, and the reason is given.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "rules/Arrangement.h"
#include "rules/HarvestMap.h"
#include "rules/TileRecord.h"

namespace okey {

struct BotWorkRequest {
    static constexpr std::string_view BOT_BOARD = "calculateBotBoard";
    static constexpr std::string_view HARVEST_BLOCKS = "calculateHarvestBlocks";
    static constexpr std::string_view BOT_BOARD_DONE = "calculatedBotBoard";
    static constexpr std::string_view HARVEST_BLOCKS_DONE = "calculatedHarvestBlocks";

    std::string type;
    nlohmann::json botId;   // echoed as sent
    nlohmann::json roomId;  // echoed as sent
    std::vector<std::int64_t> hand;
    // The okey face and the offered tile; required for a board request only.
    std::optional<OkeySelection> selection;
    nlohmann::json givenBlock;  // the offered tile's record as sent; null without one
};

// The answer. A board request fills the arrangements (a missing one is
// null on the wire); a lay-off request fills harvestArray.
struct BotWorkReply {
    std::string type;
    nlohmann::json botId;
    nlohmann::json roomId;
    std::optional<ArrangementResult> bestSet;
    MeldList bestDouble;
    bool hasGiven = false;  // the request offered a tile
    std::optional<ArrangementResult> bestSetWithGiven;
    MeldList bestDoubleWithGiven;
    nlohmann::json givenBlock;  // returned unchanged
    std::vector<HarvestEntry> harvestArray;

    // The payload of BOT_WORK_DONE, fields in the order the server reads them.
    nlohmann::ordered_json toJson() const;
};

class BotWork {
public:
    // Reads a request; nothing (and why) when it is not one to answer.
    static std::optional<BotWorkRequest> parse(const nlohmann::json& payload, std::string& error);

    // lastMap: the lay-off map the client last received, null when it has
    // none (a lay-off request then answers an empty list).
    static BotWorkReply answer(const BotWorkRequest& request, const HarvestMap* lastMap);

    // parse, answer and the payload together; nothing when the request is refused.
    static std::optional<nlohmann::ordered_json> reply(const nlohmann::json& payload, const HarvestMap* lastMap,
                                                       std::string& error);
};

}  // namespace okey
