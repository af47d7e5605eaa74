#pragma once
// The live score of a rack: the runs and groups standing side by side on it,
// the pairs standing alone, and the faces its wild tiles take.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "rules/Arrangement.h"
#include "rules/TileId.h"

namespace okey {

// The face a wild tile stands for in a meld.
struct WildFace {
    std::size_t position = 0;  // within the meld, or the rack cell in a scan
    unsigned value = 0;
    unsigned colorIndex = 0;
    bool operator==(const WildFace&) const = default;
};

enum class MeldReading { AscendingRun, DescendingRun, Group };

struct MeldScore {
    unsigned score = 0;
    MeldReading reading = MeldReading::AscendingRun;
    std::vector<WildFace> wildFaces;  // of the reading that scored
};

struct BoardScan {
    unsigned score = 0;
    std::vector<std::vector<std::size_t>> melds;  // cell indexes, rack order
    MeldList meldIds;
    std::vector<std::array<std::size_t, 2>> pairs;  // cell indexes
    std::vector<WildFace> wildFaces;                 // position is the cell index
};

class BoardScorer {
public:
    // A row of adjacent tiles as a meld: wilds stand anywhere in a run (read
    // ascending, then descending) or complete a group of 3 or 4. When both a
    // run and a group reading hold, the higher sum counts; on equal sums the
    // group's faces are kept. Nothing when neither holds or no tile is numbered.
    static std::optional<MeldScore> scoreMeld(std::span<const Tile> tiles);

    // Scans the rack's cells: the first half is the upper row, the rest the
    // lower row; a stretch of tiles never runs from one row into the other.
    // Once opened, the score is the sum of every numbered tile on the rack.
    // Faces are given for the wild tiles of the melds that scored only; a wild
    // outside them keeps the face it has.
    static BoardScan scan(std::span<const std::optional<Tile>> cells, bool alreadyOpened);
};

}  // namespace okey
