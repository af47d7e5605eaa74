#pragma once
// The table's local rules as plain functions: which pile moves and openings
// the player may make now, where an arrangement puts the tiles on the rack,
// and the payload of every move. The server decides every move; these only
// keep the player from sending one it would refuse. No widget here.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "rules/Arrangement.h"
#include "rules/HarvestMap.h"
#include "rules/TileId.h"

namespace okey::TableRules {

// The flags of the player's turn as the checks read them.
struct TurnState {
    bool myTurn = false;      // the server gave the turn to the player's seat
    bool firstTurn = false;   // the player starts the hand and has not discarded yet
    bool blockDrawn = false;  // drawn or taken this turn (or 22 tiles at the start)
    bool blockGiven = false;  // discarded this turn
    bool leftDrawn = false;   // holds the left neighbour's discard taken this turn
    bool leftDrawnOpened = false;
    bool alreadyOpened = false;
    std::size_t handSize = 0;
};

// The player who starts the hand holds 22 tiles and begins by discarding.
constexpr bool startsWithTileDrawn(std::size_t handSize) { return handSize == MAX_HAND_TILES; }

// A drag off the middle pile: the refusal text, or nothing when allowed.
std::optional<std::string> refuseDraw(const TurnState& t);
// A drag off the left neighbour's discard pile.
bool mayTakeLeft(const TurnState& t);
// A rack tile dropped on the own discard place.
std::optional<std::string> refuseDiscard(const TurnState& t);
// A rack tile dropped back on the left place: only the tile taken from the
// left this turn, and only while the player's turn runs.
bool acceptsGiveBack(TileId tile, int leftDrawnIndex, bool turnActive, bool leftDrawn);

// Openings and lay-offs need the turn, a drawn tile (or the first turn) and
// no discard yet.
std::optional<std::string> refuseTableMove(const TurnState& t);

struct SerialOpening {
    unsigned score = 0;       // the rack's last scoring
    unsigned threshold = 101;
    std::size_t meldTiles = 0;  // tiles in the rack's melds
    bool alreadyOpened = false;
    bool tournament = false;
    bool leftDrawn = false;
    // Points of the rack meld holding the tile taken from the left, when one does.
    std::optional<unsigned> leftMeldScore;
};
// The refusal of an opening of runs and groups (after refuseTableMove).
std::optional<std::string> refuseOpenSerial(const SerialOpening& o);
// The fixed score a tournament opening with a left take must keep without it.
constexpr unsigned TOURNAMENT_LEFT_TAKE_MIN = 101;
// A hand whose melds hold this many tiles finishes at once, whatever its score.
constexpr std::size_t SUPER_FINISH_TILES = 21;

struct DoubleOpening {
    std::size_t pairs = 0;
    unsigned threshold = 5;
    bool alreadyOpened = false;
};
std::optional<std::string> refuseOpenDouble(const DoubleOpening& o);

// Where an arrangement puts its melds: cells[i] are the cells of meld i in
// order, `next` the cursor after the last meld. A meld that would not fit in
// the rest of the first row starts the second row; melds after the first are
// kept one cell apart. Cells may run past the last cell: the rack then puts
// those tiles into its first empty cells.
struct CellPlan {
    std::vector<std::vector<int>> cells;
    int next = 0;
};
CellPlan planCells(const std::vector<std::size_t>& meldLengths, unsigned slotCount);
// The empty cells left after the last meld, before the loose tiles.
constexpr int GAP_AFTER_MELDS = 2;

// --- payloads ------------------------------------------------------------
// The `MOVE` payloads, fields in the order the server reads them.
nlohmann::ordered_json giveMove(const Tile& tile);
nlohmann::ordered_json drawMove();
nlohmann::ordered_json takeMove(const Tile& tile);
nlohmann::ordered_json openMove(const std::string& openType, const MeldList& melds);
nlohmann::ordered_json harvestMove(const std::vector<HarvestEntry>& entries);
nlohmann::ordered_json giveBackMove();

inline const std::string OPEN_SET = "set";
inline const std::string OPEN_DOUBLE = "double";

// "Min Seri:101 Çift:5"
std::string thresholdText(unsigned series, unsigned pairs);

}  // namespace okey::TableRules
