/*
 * The work runs in three steps: parse() turns the loose payload into a typed request or stops at
 * the first fault with a reason, answer() computes on that request and reports no errors of its
 * own, and toJson() writes the result in a fixed field order. A board request goes through the
 * run, group and pair finders, and through them once more when a tile is offered; a lay-off
 * request is matched against the caller's map. Nothing is kept between calls.
 */
#include "table/BotWork.h"

#include <algorithm>

#include "rules/Arrangement.h"
#include "rules/BlockHelper.h"
#include "rules/Deck2Helper.h"
#include "rules/DeckHelper.h"

namespace okey {

namespace {

using nlohmann::ordered_json;

// Best runs and groups, then pairs, of one hand the rules accept.
void boardOf(std::span<const std::int64_t> ids, OkeyFace okey, std::size_t maxTiles,
             std::optional<ArrangementResult>& bestSet, MeldList& bestDouble) {
    // A hand that cannot be built leaves both outputs as the caller passed them. For a fresh reply
    // that means bestSet goes out as null and bestDouble as an empty array.
    HandTiles hand = BlockHelper::tilesByRawHand(ids, okey, maxTiles);
    if (!hand.ok()) return;
    bestSet = DeckHelper::findBestArrangement(hand.tiles);
    bestDouble = Deck2Helper::pairIds(hand.tiles, Deck2Helper::findDoubles(hand.tiles));
}

ordered_json orNull(const std::optional<ArrangementResult>& result) {
    return result ? okey::toJson(*result) : ordered_json(nullptr);
}

ordered_json pairs(const MeldList& melds) {
    // Started as an array because a default JSON value is null: a hand without pairs must give an
    // empty list.
    ordered_json out = ordered_json::array();
    for (const auto& pair : melds) out.push_back(pair);
    return out;
}

}  // namespace

std::optional<BotWorkRequest> BotWork::parse(const nlohmann::json& payload, std::string& error) {
    if (!payload.is_object()) {
        error = "bot request is not an object";
        return std::nullopt;
    }
    BotWorkRequest out;
    auto type = payload.find("type");
    if (type == payload.end() || !type->is_string()) {
        error = "bot request without a type";
        return std::nullopt;
    }
    out.type = type->get<std::string>();
    if (out.type != BotWorkRequest::BOT_BOARD && out.type != BotWorkRequest::HARVEST_BLOCKS) {
        error = "bot request of unknown type " + out.type;
        return std::nullopt;
    }
    // value() throws on anything but an object, which the first check rules out. A missing id
    // becomes null and is echoed as null.
    out.botId = payload.value("botId", nlohmann::json());
    out.roomId = payload.value("roomId", nlohmann::json());
    auto hand = payload.find("hand");
    if (hand == payload.end()) {
        error = "bot request without a hand";
        return std::nullopt;
    }
    auto ids = parseTileIds(*hand, error);
    if (!ids) return std::nullopt;
    error = BlockHelper::checkHand(*ids);
    if (!error.empty()) return std::nullopt;
    out.hand = std::move(*ids);
    auto selection = payload.find("selection");
    // A lay-off request skips this block, so a selection sent with it is ignored, even a malformed
    // one.
    if (out.type == BotWorkRequest::BOT_BOARD) {
        if (selection == payload.end()) {
            error = "board request without a selection";
            return std::nullopt;
        }
        out.selection = parseOkeySelection(*selection, error);
        if (!out.selection) return std::nullopt;
        // The raw record is kept so that the reply can return it as sent. It is read only once the
        // parser has reported an offered tile, since operator[] on a const object must not be
        // given a missing key.
        if (out.selection->givenBlock) out.givenBlock = (*selection)["givenBlock"];
    }
    return out;
}

BotWorkReply BotWork::answer(const BotWorkRequest& request, const HarvestMap* lastMap) {
    BotWorkReply out;
    out.botId = request.botId;
    out.roomId = request.roomId;
    if (request.type == BotWorkRequest::HARVEST_BLOCKS) {
        out.type = BotWorkRequest::HARVEST_BLOCKS_DONE;
        if (lastMap) out.harvestArray = Deck2Helper::calculateHarvestBlocks(request.hand, *lastMap).entries;
        return out;
    }
    out.type = BotWorkRequest::BOT_BOARD_DONE;
    const OkeyFace okey = request.selection ? request.selection->okey : OkeyFace{};
    // parse() has checked the hand.
    boardOf(request.hand, okey, MAX_HAND_TILES, out.bestSet, out.bestDouble);
    const std::optional<TileId> given = request.selection ? request.selection->givenBlock : std::nullopt;
    if (given) {
        // The offered tile joins the hand unless the hand holds it already.
        std::vector<std::int64_t> withGiven = request.hand;
        if (std::find(withGiven.begin(), withGiven.end(), static_cast<std::int64_t>(*given)) == withGiven.end())
            withGiven.push_back(*given);
        // A hand already at MAX_HAND_TILES is one larger with the offered tile, hence the higher
        // limit.
        boardOf(withGiven, okey, MAX_HAND_TILES + 1, out.bestSetWithGiven, out.bestDoubleWithGiven);
        out.hasGiven = true;
        out.givenBlock = request.givenBlock;
    }
    return out;
}

nlohmann::ordered_json BotWorkReply::toJson() const {
    ordered_json out;
    out["type"] = type;
    out["botId"] = botId;
    out["roomId"] = roomId;
    if (type == BotWorkRequest::HARVEST_BLOCKS_DONE) {
        // Qualified because the member toJson() hides the free functions of that name.
        out["harvestArray"] = okey::toJson(harvestArray);
        return out;
    }
    out["bestSet"] = orNull(bestSet);
    out["bestDouble"] = pairs(bestDouble);
    out["bestSetWithGiven"] = hasGiven ? orNull(bestSetWithGiven) : ordered_json(nullptr);
    // Null here means no tile was offered, while an empty array means one was offered and no pairs
    // were found.
    out["bestDoubleWithGiven"] = hasGiven ? pairs(bestDoubleWithGiven) : ordered_json(nullptr);
    if (hasGiven) out["givenBlock"] = givenBlock;
    return out;
}

std::optional<nlohmann::ordered_json> BotWork::reply(const nlohmann::json& payload, const HarvestMap* lastMap,
                                                     std::string& error) {
    std::optional<BotWorkRequest> request = parse(payload, error);
    if (!request) return std::nullopt;
    return answer(*request, lastMap).toJson();
}

}  // namespace okey
