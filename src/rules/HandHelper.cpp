/*
 * Turns tiles into search entries, then thins and orders lists of pointers to them. The lists own
 * nothing, so the vector from toEntries must outlive them and must not grow while they are in use.
 */
#include "rules/HandHelper.h"

#include <algorithm>
#include <string>

#include "platform/core/Logger.h"

namespace okey {

std::vector<SearchEntry> HandHelper::toEntries(std::span<const Tile> tiles) {
    std::vector<SearchEntry> entries;
    entries.reserve(tiles.size());
    for (const Tile& t : tiles) {
        // The wild test comes first because a wild tile carries the face it currently stands for
        // and would otherwise enter as an ordinary tile.
        if (t.isOkey) {
            entries.push_back({SearchEntry::WILD_VALUE, SearchEntry::WILD_COLOUR, t.rawIndex});
        } else if (t.value >= 1 && t.value <= MAX_VALUE && t.colorIndex < COLOR_COUNT) {
            entries.push_back({t.value, t.colorIndex, t.rawIndex});
        } else {
            plat::Logger::warning("rules: tile " + std::to_string(t.rawIndex) + " with face " +
                                  std::to_string(t.value) + "/" + std::to_string(t.colorIndex) +
                                  " left out of the search");
        }
    }
    return entries;
}

// Wild entries share one face, so a second wild also moves to the returned list. Values 5, 5, 7 of
// one colour leave 5, 7 and return 5.
HandHelper::EntryList HandHelper::removeDuplicated(EntryList& list) {
    EntryList kept;
    EntryList later;
    kept.reserve(list.size());
    for (const SearchEntry* e : list) {
        bool seen = std::any_of(kept.begin(), kept.end(), [e](const SearchEntry* k) {
            return k->value == e->value && k->colour == e->colour;
        });
        (seen ? later : kept).push_back(e);
    }
    list = std::move(kept);
    return later;
}

void HandHelper::sortHandByAsc(EntryList& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const SearchEntry* a, const SearchEntry* b) { return a->value < b->value; });
}

}  // namespace okey
