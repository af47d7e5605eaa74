#pragma once
// The exhaustive search for the set of runs and groups with the highest total.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "rules/Arrangement.h"
#include "rules/TileId.h"

namespace okey {

// A possible meld: its score and its entries (indexes into the entry list),
// in the order they joined.
struct SerialCandidate {
    // The longest run is 13 entries (twelve values and a wild after them).
    static constexpr std::size_t MAX_SIZE = 13;

    int score = 0;
    bool isGroup = false;
    std::uint8_t size = 0;
    std::array<std::uint8_t, MAX_SIZE> entries{};

    std::span<const std::uint8_t> members() const { return {entries.data(), size}; }
};

enum class SearchOutcome {
    Found,              // some combination of melds
    NoMeld,             // fewer than 3 tiles or no candidate meld
    TooManyCandidates,  // the caller falls back to the greedy finder
};

struct SerialSearch {
    SearchOutcome outcome = SearchOutcome::NoMeld;
    ArrangementResult result;      // set when Found
    std::size_t candidateCount = 0;  // capped at MAX_CANDIDATES + 1
};

class DeckHelper {
public:
    static constexpr std::size_t MAX_CANDIDATES = 30;
    // Masks of one machine word cover the entries. No hand in play comes near
    // this; a longer list is treated as too many candidates (the greedy finder
    // has no such limit).
    static constexpr std::size_t MAX_SEARCH_TILES = 64;

    // The run candidates, then the group candidates, in the order generated.
    // Listing stops once more than stopAfter candidates were found. Empty for
    // more than MAX_SEARCH_TILES entries.
    static std::vector<SerialCandidate> listCandidates(
        std::span<const SearchEntry> entries,
        std::size_t stopAfter = std::numeric_limits<std::size_t>::max());

    // The best combination of candidates that share no tile: the greatest
    // total, and among equal totals the option formed first (the one whose own
    // candidate stands latest). Melds in candidate order. The tiles are not
    // changed.
    static SerialSearch findBestSerialSets(std::span<const Tile> tiles);

    // The best search, or the greedy finder when the hand has too many
    // candidates; nothing when the hand holds no meld for the best search.
    static std::optional<ArrangementResult> findBestArrangement(std::span<const Tile> tiles);
};

}  // namespace okey
