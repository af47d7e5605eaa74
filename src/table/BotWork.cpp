#include "table/BotWork.h"

#include <algorithm>

#include "rules/Arrangement.h"
#include "rules/BlockHelper.h"
#include "rules/Deck2Helper.h"
#include "rules/DeckHelper.h"

namespace okey {

namespace {

using nlohmann::ordered_json;

// Best runs and groups, then pairs, of one hand; the tiles are refused as a
// whole when the rules refuse the hand.
struct Board {
    ordered_json bestSet;
    ordered_json bestDouble;
};

std::optional<Board> boardOf(std::span<const std::int64_t> ids, OkeyFace okey, std::size_t maxTiles, std::string& error) {
    HandTiles hand = BlockHelper::tilesByRawHand(ids, okey, maxTiles);
    if (!hand.ok()) {
        error = hand.error;
        return std::nullopt;
    }
    Board board;
    std::optional<ArrangementResult> best = DeckHelper::findBestArrangement(hand.tiles);
    board.bestSet = best ? toJson(*best) : ordered_json(nullptr);
    board.bestDouble = ordered_json::array();
    const std::vector<TilePair> pairs = Deck2Helper::findDoubles(hand.tiles);
    for (const auto& pair : Deck2Helper::pairIds(hand.tiles, pairs)) board.bestDouble.push_back(pair);
    return board;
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
    if (out.type == BotWorkRequest::BOT_BOARD) {
        if (selection == payload.end()) {
            error = "board request without a selection";
            return std::nullopt;
        }
        out.selection = parseOkeySelection(*selection, error);
        if (!out.selection) return std::nullopt;
        if (out.selection->givenBlock) out.givenBlock = (*selection)["givenBlock"];
    }
    return out;
}

nlohmann::ordered_json BotWork::answer(const BotWorkRequest& request, const HarvestMap* lastMap) {
    ordered_json out;
    if (request.type == BotWorkRequest::HARVEST_BLOCKS) {
        out["type"] = BotWorkRequest::HARVEST_BLOCKS_DONE;
        out["botId"] = request.botId;
        out["roomId"] = request.roomId;
        std::vector<HarvestEntry> entries;
        if (lastMap) entries = Deck2Helper::calculateHarvestBlocks(request.hand, *lastMap).entries;
        out["harvestArray"] = toJson(entries);
        return out;
    }
    const OkeyFace okey = request.selection ? request.selection->okey : OkeyFace{};
    std::string unused;
    // parse() has checked the hand, so the board is there.
    Board board = boardOf(request.hand, okey, MAX_HAND_TILES, unused).value_or(Board{});
    out["type"] = BotWorkRequest::BOT_BOARD_DONE;
    out["botId"] = request.botId;
    out["roomId"] = request.roomId;
    out["bestSet"] = std::move(board.bestSet);
    out["bestDouble"] = std::move(board.bestDouble);
    const std::optional<TileId> given = request.selection ? request.selection->givenBlock : std::nullopt;
    if (given) {
        // The offered tile joins the hand unless the hand holds it already.
        std::vector<std::int64_t> withGiven = request.hand;
        if (std::find(withGiven.begin(), withGiven.end(), static_cast<std::int64_t>(*given)) == withGiven.end())
            withGiven.push_back(*given);
        Board more = boardOf(withGiven, okey, MAX_HAND_TILES + 1, unused).value_or(Board{});
        out["bestSetWithGiven"] = std::move(more.bestSet);
        out["bestDoubleWithGiven"] = std::move(more.bestDouble);
        out["givenBlock"] = request.givenBlock;
    } else {
        out["bestSetWithGiven"] = nullptr;
        out["bestDoubleWithGiven"] = nullptr;
    }
    return out;
}

std::optional<nlohmann::ordered_json> BotWork::reply(const nlohmann::json& payload, const HarvestMap* lastMap,
                                                     std::string& error) {
    std::optional<BotWorkRequest> request = parse(payload, error);
    if (!request) return std::nullopt;
    return answer(*request, lastMap);
}

}  // namespace okey
