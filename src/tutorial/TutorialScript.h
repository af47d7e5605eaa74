#pragma once
// The one hand the tutorial teaches, as plain data: the room and its four
// seats, the deal (the hand model's ids, the okey choice, the rack as
// dealt), the tiles the script brings onto the table and the texts of the
// ten tour steps. Read by the tutorial's coordinator and its table.
//
// The script's own tiles are checked against the deal: a tile whose id the
// deal uses already takes the other copy of its face, so that no two tiles
// of the run share an id (the registry of live tiles, the give-back, the
// flights and the melds' bookkeeping all go by id).

#include <array>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "rules/TileId.h"
#include "rules/TileRecord.h"
#include "table/TableRecords.h"

namespace okey {

// A tile of the rack as dealt.
struct RackTile {
    int cell = 0;
    TileId id = 0;
};

// A tile the script brings in, with the face it shows.
struct ScriptTile {
    TileId id = 0;
    unsigned value = 0;
    unsigned colorIndex = 0;
    bool operator==(const ScriptTile&) const = default;
};

class TutorialScript {
public:
    static constexpr const char* TOUR_ID = "gameTutorial";
    static constexpr const char* ROOM_ID = "tutorial";
    static constexpr const char* PHOTO = "/images/no_photo.png";
    static constexpr unsigned CAPACITY = 4;
    static constexpr unsigned LOCAL_SEAT = 0;
    static constexpr unsigned OPENING_THRESHOLD = 101;
    static constexpr std::size_t STEP_COUNT = 10;

    // Rack cells the script works with.
    static constexpr int DRAW_CELL = 6;      // where the taught draws and the take land
    static constexpr int DISCARD_CELL = 27;  // the yellow 11 discarded at step 5
    static constexpr std::array<int, 11> FIRST_OPENING_CELLS{0, 1, 2, 4, 5, 6, 7, 9, 10, 11, 12};
    static constexpr std::array<int, 3> SECOND_OPENING_CELLS{4, 5, 6};
    // After the discard the two 13s move next to the coming draw.
    static constexpr std::array<std::array<int, 2>, 2> MOVES_AFTER_DISCARD{{{20, 4}, {21, 5}}};
    // The table cell of step 6: where a yellow 11 would extend the third row.
    static constexpr int PENALTY_ROW = 2;
    static constexpr int PENALTY_COLUMN = 10;

    // Step buttons.
    static inline const std::string NEXT_LABEL = "Devam";
    static inline const std::string FINISH_LABEL = "Bitir";

    // The room given to the tutorial state: no round and no tournament.
    static RoomRecord room();
    static const std::vector<PlayerRecord>& players();
    static const PlayerRecord& localPlayer();

    // The hand model's ids (only its size and the taken tile matter at the
    // table; the rack shows rack()).
    static const std::vector<TileId>& handList();
    // Indicator red 3, okey black 9, used as given.
    static OkeySelection selection();
    static const std::vector<RackTile>& rack();

    // The script's tiles, their ids already mended against the deal.
    static ScriptTile leftPileTile();   // red 9 on the left pile at the set-up
    static ScriptTile firstDraw();      // red 12, the face of the step-3 draw
    static ScriptTile secondDraw();     // yellow 13, the face of the step-7 draw
    // The opponents' discards: seat 1 (yellow 11), 2 (blue 8), 3 (blue 5).
    static ScriptTile opponentDiscard(unsigned seat);

    // The face a tile drawn from the pile takes while the step is shown:
    // step 3 and step 7 have one, every other step keeps the face down.
    static std::optional<ScriptTile> drawnFace(unsigned step);

    // The other copy of a numbered tile's face (the two copies of a face
    // lie 13 ids apart within their colour); a wild tile is returned as it is.
    static TileId otherCopy(TileId id);
    // The id when `used` does not hold it, else its other copy when that is
    // free, else the id itself (logged).
    static TileId freeId(TileId id, const std::set<TileId>& used);

    // Every id of the deal: the hand model and the rack.
    static std::set<TileId> dealIds();

    // The callout text of a step (fixed Turkish, whatever the language).
    static const std::string& stepText(std::size_t step);
    // What the step asks for, in a few words: the toast of a move off the
    // course while the step is shown (fixed Turkish as well).
    static const std::string& stepHint(std::size_t step);

private:
    struct Mended {
        ScriptTile leftPile, firstDraw, secondDraw;
        std::array<ScriptTile, 3> discards;
    };
    static const Mended& mended();
};

}  // namespace okey
