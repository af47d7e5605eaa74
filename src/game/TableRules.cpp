/*
 * Checks a wanted move against a snapshot of the turn and builds the JSON payloads for the moves.
 * The refusal checks run in order and give the text of the first rule broken, or nothing when the
 * move may go out. They change no state, so the caller has to keep the turn flags current between
 * moves. Rack planning is separate: it turns meld lengths into cell numbers and knows nothing of
 * the tiles.
 */
#include "game/TableRules.h"

#include "rules/TileRecord.h"
#include "shell/LanguageSelector.h"
#include "table/GameCoordinator.h"

namespace okey::TableRules {

namespace {
const auto& labels() { return LanguageSelector::GAME_SCREEN.LABELS; }
}  // namespace

// A tile taken from the left can set blockDrawn as well, so leftDrawn is tested first to give the
// more exact text.
std::optional<std::string> refuseDraw(const TurnState& t) {
    if (t.leftDrawn) return labels().ALERT_ALREADY_DRAWN_LEFT.text();
    if (t.blockDrawn) return labels().ALERT_ALREADY_DRAWN.text();
    if (t.handSize >= MAX_HAND_TILES || t.firstTurn) return labels().ALERT_FIRST_TURN_WARNING.text();
    return std::nullopt;
}

bool mayTakeLeft(const TurnState& t) { return !t.blockDrawn; }

std::optional<std::string> refuseDiscard(const TurnState& t) {
    if (t.blockGiven) return labels().ALERT_NOT_YOUR_TURN.text();
    // The first turn passes without a draw, because the starting player already holds the extra
    // tile.
    if (!t.blockDrawn && !t.firstTurn) return labels().ALERT_DRAW_BLOCK_BEFORE.text();
    if (t.leftDrawn && !t.leftDrawnOpened) return labels().ALERT_MUST_OPENED_LEFT_DRAWN.text();
    return std::nullopt;
}

bool acceptsGiveBack(TileId tile, int leftDrawnIndex, bool turnActive, bool leftDrawn) {
    // The sign is tested before the cast, so a negative index is never compared as a tile id.
    return turnActive && leftDrawn && leftDrawnIndex >= 0 && static_cast<TileId>(leftDrawnIndex) == tile;
}

std::optional<std::string> refuseTableMove(const TurnState& t) {
    if (!t.myTurn || t.blockGiven) return labels().ALERT_NOT_YOUR_TURN.text();
    if (!t.blockDrawn && !t.firstTurn) return labels().ALERT_DRAW_BLOCK_BEFORE.text();
    return std::nullopt;
}

std::optional<std::string> refuseOpenSerial(const SerialOpening& o) {
    // One of the three is enough: a score of 80 against 101 still passes after an earlier opening
    // or with 21 tiles in melds.
    const bool allowed = o.score >= o.threshold || o.alreadyOpened || o.meldTiles >= SUPER_FINISH_TILES;
    if (!allowed) {
        return LanguageSelector::replace(labels().ALERT_NO_OPEN_SET.text(), std::to_string(o.score),
                                         std::to_string(o.threshold));
    }
    if (o.tournament && !o.alreadyOpened && o.leftDrawn && o.leftMeldScore) {
        // With a score of 120 and a left meld worth 30 the rest is 90, which is refused; 140
        // leaves 110 and passes. The comparison guards the unsigned subtraction, which would
        // otherwise wrap to a huge value and pass.
        const unsigned rest = o.score >= *o.leftMeldScore ? o.score - *o.leftMeldScore : 0;
        if (rest < TOURNAMENT_LEFT_TAKE_MIN) return std::string("Soldan çektiğiniz taş ile el açabilmek için 101'i geçmelisiniz");
    }
    return std::nullopt;
}

std::optional<std::string> refuseOpenDouble(const DoubleOpening& o) {
    if (o.pairs >= o.threshold || o.alreadyOpened) return std::nullopt;
    return "Elinizde " + std::to_string(o.pairs) + " çift var. Açmak için en az " + std::to_string(o.threshold) +
           " çift olmalı.";
}

CellPlan planCells(const std::vector<std::size_t>& lengths, unsigned slotCount) {
    CellPlan plan;
    // Cells are numbered through both rows, so h is the length of a row and also the first cell of
    // the second.
    const int h = static_cast<int>(slotCount / 2);
    int c = 0;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        const int len = static_cast<int>(lengths[i]);
        // With 30 slots and lengths 5, 5, 4, the melds take cells 0-4 and 6-10, leaving c at 11.
        // Four cells remain, but the gap needs one of them, so a length equal to the rest also
        // moves on: the last meld takes 15-18 and next is 19.
        if (h > 0 && c < h && h - (c % h) <= len) {
            c = h;  // starts the second row rather than being split over two
        } else if (i > 0) {
            c += 1;
        }
        std::vector<int> cells;
        cells.reserve(lengths[i]);
        for (int k = 0; k < len; ++k) cells.push_back(c++);
        plan.cells.push_back(std::move(cells));
    }
    plan.next = c;
    return plan;
}

// The JSON type keeps insertion order, so in each of these builders the order of the assignments
// is the order of the fields sent.
nlohmann::ordered_json giveMove(const Tile& tile) {
    nlohmann::ordered_json m;
    m["moveType"] = GameCoordinator::MOVE_TYPES.GIVING_BLOCK;
    m["givenBlock"] = toTileRecord(tile);
    return m;
}

nlohmann::ordered_json drawMove() {
    nlohmann::ordered_json m;
    m["moveType"] = GameCoordinator::MOVE_TYPES.TAKING_BLOCK;
    // Shares its move type with takeMove; this word in place of a tile record is what tells the
    // two apart.
    m["takenBlock"] = "random";
    return m;
}

nlohmann::ordered_json takeMove(const Tile& tile) {
    nlohmann::ordered_json m;
    m["moveType"] = GameCoordinator::MOVE_TYPES.TAKING_BLOCK;
    m["takenBlock"] = toTileRecord(tile);
    return m;
}

nlohmann::ordered_json openMove(const std::string& openType, const MeldList& melds) {
    nlohmann::ordered_json m;
    m["moveType"] = GameCoordinator::MOVE_TYPES.OPENING_HAND;
    m["openType"] = openType;
    m["openedHand"] = melds;
    return m;
}

nlohmann::ordered_json harvestMove(const std::vector<HarvestEntry>& entries) {
    nlohmann::ordered_json m;
    m["moveType"] = GameCoordinator::MOVE_TYPES.HARVEST;
    m["harvestArray"] = toJson(entries);
    return m;
}

nlohmann::ordered_json giveBackMove() {
    nlohmann::ordered_json m;
    m["moveType"] = GameCoordinator::MOVE_TYPES.GIVING_BACK_BLOCK;
    return m;
}

std::string thresholdText(unsigned series, unsigned pairs) {
    return "Min Seri:" + std::to_string(series) + " Çift:" + std::to_string(pairs);
}

}  // namespace okey::TableRules
