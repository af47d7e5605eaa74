#pragma once
// List utilities of the searches, on entries compared by identity.

#include <span>
#include <vector>

#include "rules/Arrangement.h"
#include "rules/TileId.h"

namespace okey {

class HandHelper {
public:
    using EntryList = std::vector<const SearchEntry*>;

    // The entries of the tiles, in order. A tile whose face is not a real
    // one (value outside 1..13 or colour outside 0..3, not wild) is left out
    // and logged, so that it can never form a meld.
    static std::vector<SearchEntry> toEntries(std::span<const Tile> tiles);

    // Keeps (in place) the first entry of each face in list order and returns
    // the later entries of a face already seen, in list order.
    static EntryList removeDuplicated(EntryList& list);

    // Ascending value, in place; equal values keep their order (wilds last).
    static void sortHandByAsc(EntryList& list);
};

}  // namespace okey
