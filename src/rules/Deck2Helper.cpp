/*
 * Builds a quick arrangement without trying every combination, pairs a hand, and assigns lay-off
 * tiles to places. findBestSets turns the tiles into entries and, for each cut, passes pointers to
 * them through seriesStep and then groupStep, each taking tiles out of its own copy of the list.
 * placeLayOffs works apart from that, on ids and a private copy of the map, from which a place is
 * struck once a tile has used it; calculateHarvestBlocks checks the hand before calling it.
 */
#include "rules/Deck2Helper.h"

#include <algorithm>

#include "rules/BlockHelper.h"
#include "rules/HandHelper.h"

namespace okey {

namespace {

using EntryList = HandHelper::EntryList;

// The outcome of one pass. The lists hold pointers into the entries owned by findBestSets, so a
// Step must not outlive them.
struct Step {
    std::vector<EntryList> melds;
    EntryList left;
    int points = 0;
};

// Compares addresses, not faces, so two copies of a face stay distinct tiles.
bool contains(const EntryList& list, const SearchEntry* e) {
    return std::find(list.begin(), list.end(), e) != list.end();
}

void removeAll(EntryList& list, const EntryList& taken) {
    std::erase_if(list, [&](const SearchEntry* e) { return contains(taken, e); });
}

// Wilds count nothing here: 11, 12 and a wild make 23 points.
int numberedPoints(const EntryList& meld) {
    int sum = 0;
    for (const SearchEntry* e : meld) {
        if (!e->isWild()) sum += static_cast<int>(e->value);
    }
    return sum;
}

// Extends each start from the sorted tail greedily, in one pass over the list, taking a tile that
// climbs by one in the same colour. Entries before the cut stay in left for the groups.
Step seriesStep(const EntryList& entries, std::size_t cut) {
    Step step;
    step.left = entries;
    HandHelper::sortHandByAsc(step.left);
    EntryList& working = step.left;
    // A copy, because working shrinks whenever a series is removed while the starts are being
    // walked.
    const EntryList starts(working.begin() + static_cast<std::ptrdiff_t>(cut), working.end());
    EntryList series;
    for (const SearchEntry* start : starts) {
        // A tile taken by an earlier series stays in that one; a wild stands
        // only after a chain.
        if (start->isWild() || !contains(working, start)) continue;
        series.assign(1, start);
        unsigned last = start->value;
        for (std::size_t j = cut + 1; j < working.size(); ++j) {
            const SearchEntry* e = working[j];
            bool climbs = e->value == last + 1 && e->colour == start->colour;
            if (climbs || (e->isWild() && last < MAX_VALUE)) {
                series.push_back(e);
                // A wild sets last to 20, after which neither another wild nor a number fits: a
                // series takes at most one wild, as its last tile. After a 13 none is taken.
                last = e->value;
            }
        }
        if (series.size() >= 3) {
            step.points += numberedPoints(series);
            removeAll(working, series);
            step.melds.push_back(series);
        }
    }
    return step;
}

// A group holds 3 or 4 tiles of distinct colours with at least one numbered
// tile; wilds come after the numbered tiles and never join twice.
Step groupStep(const EntryList& entries) {
    Step step;
    step.left = entries;
    HandHelper::sortHandByAsc(step.left);
    EntryList& working = step.left;
    EntryList group;
    for (std::size_t p = 0; p < working.size(); ++p) {
        const SearchEntry* start = working[p];
        group.assign(1, start);
        // Starting from a wild bars numbered tiles, and the anyNumbered test below then rejects
        // the group.
        bool wildJoined = start->isWild();
        for (const SearchEntry* e : working) {
            if (group.size() >= 4) break;
            if (contains(group, e)) continue;
            if (e->isWild()) {
                group.push_back(e);
                wildJoined = true;
                continue;
            }
            bool colourFree = std::none_of(group.begin(), group.end(), [e](const SearchEntry* g) {
                return g->colour == e->colour;
            });
            // Once a wild has joined, group.back() no longer tells the group's value, so numbered
            // tiles are shut out. Two 7s of different colours and two wilds give four tiles but 14
            // points.
            if (!wildJoined && e->value == group.back()->value && colourFree) group.push_back(e);
        }
        bool anyNumbered = std::any_of(group.begin(), group.end(),
                                       [](const SearchEntry* g) { return !g->isWild(); });
        if (group.size() >= 3 && anyNumbered) {
            step.points += numberedPoints(group);
            removeAll(working, group);
            step.melds.push_back(group);
        }
    }
    return step;
}

}  // namespace

ArrangementResult Deck2Helper::findBestSets(std::span<const Tile> tiles) {
    const std::vector<SearchEntry> entries = HandHelper::toEntries(tiles);
    EntryList all;
    // entries must not change from here on, since all and each Step point into it.
    for (const SearchEntry& e : entries) all.push_back(&e);

    ArrangementResult best;
    bool haveBest = false;
    for (std::size_t cut = 0; cut < all.size(); ++cut) {
        Step series = seriesStep(all, cut);
        const EntryList& left = series.melds.empty() ? all : series.left;
        Step groups = groupStep(left);
        const int points = series.points + groups.points;
        if (haveBest && points <= best.score) continue;
        haveBest = true;
        best.score = points;
        best.set.clear();
        for (const auto* melds : {&series.melds, &groups.melds}) {
            for (const EntryList& meld : *melds) {
                std::vector<TileId> ids;
                for (const SearchEntry* e : meld) ids.push_back(e->id);
                best.set.push_back(std::move(ids));
            }
        }
    }
    return best;
}

std::vector<TilePair> Deck2Helper::findDoubles(std::span<const Tile> tiles) {
    std::vector<std::size_t> working;
    std::vector<std::size_t> wilds;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const Tile& t = tiles[i];
        if (t.isOkey) wilds.push_back(i);
        else if (t.value >= 1 && t.value <= MAX_VALUE && t.colorIndex < COLOR_COUNT) working.push_back(i);
    }
    std::vector<TilePair> pairs;
    std::size_t p = 0;
    while (p < working.size()) {
        const Tile& a = tiles[working[p]];
        std::size_t q = 0;
        for (; q < working.size(); ++q) {
            const Tile& b = tiles[working[q]];
            if (q != p && a.value == b.value && a.colorIndex == b.colorIndex) break;
        }
        if (q == working.size()) {
            ++p;
            continue;
        }
        pairs.push_back({working[p], working[q]});
        // The larger index goes first, so the smaller one still points to its tile.
        working.erase(working.begin() + static_cast<std::ptrdiff_t>(std::max(p, q)));
        working.erase(working.begin() + static_cast<std::ptrdiff_t>(std::min(p, q)));
        p = 0;
    }
    for (std::size_t wild : wilds) {
        if (working.empty()) break;
        // On equal values max_element returns the first, so list order decides. With 4, 9 and one
        // wild left, the wild goes to the 9 and the 4 stays unpaired.
        auto highest = std::max_element(working.begin(), working.end(), [&](std::size_t x, std::size_t y) {
            return tiles[x].value < tiles[y].value;
        });
        pairs.push_back({wild, *highest});
        working.erase(highest);
    }
    return pairs;
}

// The pairs must come from this same list, as their indexes are not checked.
MeldList Deck2Helper::pairIds(std::span<const Tile> tiles, std::span<const TilePair> pairs) {
    MeldList out;
    for (const TilePair& pair : pairs) {
        out.push_back({tiles[pair.first].rawIndex, tiles[pair.second].rawIndex});
    }
    return out;
}

std::vector<HarvestEntry> Deck2Helper::placeLayOffs(std::span<const TileId> candidates,
                                                    const HarvestMap& map) {
    // One copy per face: which copy stays follows this exact scan.
    std::vector<TileId> hand(candidates.begin(), candidates.end());
    // With 13 values per copy, {5, 18} drops 5 and keeps 18, while {3, 5, 16, 18} first drops 3,
    // goes back to k = 0, steps on to 1 and later drops 18, leaving {5, 16}.
    for (std::size_t k = 0; k < hand.size(); ++k) {
        for (std::size_t i = 0; i < hand.size(); ++i) {
            if (hand[k] != hand[i] && BlockHelper::equalRawIndex(hand[k], hand[i])) {
                hand.erase(hand.begin() + static_cast<std::ptrdiff_t>(k));
                k = 0;
            }
            if (k >= hand.size()) break;
        }
    }

    HarvestMap places = map;
    std::vector<TileId> keys;
    for (const auto& [id, options] : places) keys.push_back(id);
    // Equal values keep ascending id order.
    std::stable_sort(keys.begin(), keys.end(),
                     [](TileId a, TileId b) { return a % MAX_VALUE < b % MAX_VALUE; });

    std::vector<HarvestEntry> entries;
    for (TileId id : keys) {
        std::vector<HarvestOption>& options = places[id];
        if (options.empty() || std::find(hand.begin(), hand.end(), id) == hand.end()) continue;
        auto swap = std::find_if(options.begin(), options.end(),
                                 [](const HarvestOption& o) { return o.isSwap(); });
        // A copy, because the clean-up below can erase the option from the very list it was found
        // in.
        const HarvestOption used = swap != options.end() ? *swap : options.front();
        HarvestEntry entry;
        entry.rawIndex = id;
        entry.row = used.row.value_or(0);
        bool made = true;
        if (used.isSwap()) {
            entry.kind = HarvestKind::Swap;
            entry.column = used.okeyIndex.value_or(0);
            entry.isDouble = used.isDouble;
        } else if (used.type == 2 && (used.column == -1 || used.column == 1)) {
            entry.kind = HarvestKind::RunExtension;
            entry.column = *used.column;
        } else if (used.type == 1) {
            entry.kind = HarvestKind::GroupExtension;
            // A remainder of 6 is a 7, so values from 7 up go to column 1 and lower ones to -1.
            entry.column = id % MAX_VALUE >= 6 ? 1 : -1;
        } else {
            made = false;
        }
        if (made) entries.push_back(entry);
        // Runs even when no entry was made, so the place is gone for the tiles that follow.
        for (auto& [key, list] : places) {
            std::erase_if(list, [&](const HarvestOption& o) { return o.samePlace(used); });
        }
    }
    return entries;
}

HarvestResult Deck2Helper::calculateHarvestBlocks(std::span<const std::int64_t> hand,
                                                  const HarvestMap& map) {
    HarvestResult out;
    out.error = BlockHelper::checkHand(hand);
    if (!out.ok()) return out;
    // Narrowing to TileId relies on checkHand having confined the ids to 0..105.
    std::vector<TileId> ids(hand.begin(), hand.end());
    out.entries = placeLayOffs(ids, map);
    return out;
}

}  // namespace okey
