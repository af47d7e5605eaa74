/*
 * Scores a rack as it stands. The scan gathers neighbouring tiles into stretches, broken by empty
 * cells and at the row boundary; two tiles are tried as a pair, three or more go to scoreMeld,
 * which reads them as a run and as a group and keeps one reading. Positions of wild tiles are
 * counted within the meld until the scan turns them into cell indexes.
 */
#include "rules/BoardScorer.h"

#include <bitset>

#include "rules/BlockHelper.h"

namespace okey {

namespace {

bool validFace(const Tile& t) {
    return t.value >= 1 && t.value <= MAX_VALUE && t.colorIndex < COLOR_COUNT;
}

// A run read in one direction from the reference tile at k (step +1 or -1).
std::optional<MeldScore> readRun(std::span<const Tile> tiles, std::size_t k, int step) {
    const int v = static_cast<int>(tiles[k].value);
    const unsigned c = tiles[k].colorIndex;
    MeldScore out;
    out.reading = step > 0 ? MeldReading::AscendingRun : MeldReading::DescendingRun;
    int sum = 0;
    for (std::size_t j = 0; j < tiles.size(); ++j) {
        // The value due at j follows from its distance to k: for wild, 5, 6 with k = 1 going up,
        // the wild must be 4 and the sum is 15. Leaving 1..MAX_VALUE fails the reading, so a run
        // never wraps.
        const int expected = v + step * (static_cast<int>(j) - static_cast<int>(k));
        if (expected < 1 || expected > static_cast<int>(MAX_VALUE)) return std::nullopt;
        if (tiles[j].isOkey) {
            out.wildFaces.push_back({j, static_cast<unsigned>(expected), c});
        } else if (tiles[j].colorIndex != c || static_cast<int>(tiles[j].value) != expected) {
            return std::nullopt;
        }
        sum += expected;
    }
    out.score = static_cast<unsigned>(sum);
    return out;
}

std::optional<MeldScore> readGroup(std::span<const Tile> tiles, std::size_t k) {
    if (tiles.size() < 3 || tiles.size() > 4) return std::nullopt;
    const unsigned v = tiles[k].value;
    std::bitset<COLOR_COUNT> used;
    for (const Tile& t : tiles) {
        if (t.isOkey) continue;
        // scoreMeld has already checked the colours, which keeps used.test within its bounds.
        if (t.value != v || used.test(t.colorIndex)) return std::nullopt;
        used.set(t.colorIndex);
    }
    MeldScore out;
    out.reading = MeldReading::Group;
    // Starts one above the top colour and only falls, so with colours 3 and 1 taken a single wild
    // becomes 2.
    unsigned colour = COLOR_COUNT;
    for (std::size_t j = 0; j < tiles.size(); ++j) {
        if (!tiles[j].isOkey) continue;
        // The highest colour still free; there is always one, as a group
        // holds at most four tiles.
        do --colour;
        while (used.test(colour));
        used.set(colour);
        out.wildFaces.push_back({j, v, colour});
    }
    out.score = v * static_cast<unsigned>(tiles.size());
    return out;
}

}  // namespace

std::optional<MeldScore> BoardScorer::scoreMeld(std::span<const Tile> tiles) {
    std::size_t k = 0;
    while (k < tiles.size() && tiles[k].isOkey) ++k;
    if (k == tiles.size()) return std::nullopt;
    for (const Tile& t : tiles) {
        if (!t.isOkey && !validFace(t)) return std::nullopt;
    }
    std::optional<MeldScore> run = readRun(tiles, k, +1);
    if (!run) run = readRun(tiles, k, -1);
    std::optional<MeldScore> group = readGroup(tiles, k);
    // Wild, 5, wild is 4 + 5 + 6 = 15 as a run and 3 * 5 = 15 as a group, so the group is
    // returned.
    if (run && group) return group->score >= run->score ? group : run;
    return run ? run : group;
}

BoardScan BoardScorer::scan(std::span<const std::optional<Tile>> cells, bool alreadyOpened) {
    BoardScan out;
    const std::size_t half = cells.size() / 2;
    std::vector<Tile> stretch;
    std::vector<std::size_t> where;
    auto finish = [&]() {
        if (stretch.size() == 2) {
            if (BlockHelper::isEquals(stretch[0], stretch[1])) out.pairs.push_back({where[0], where[1]});
        } else if (stretch.size() >= 3) {
            if (auto meld = scoreMeld(stretch)) {
                out.score += meld->score;
                std::vector<TileId> ids;
                for (const Tile& t : stretch) ids.push_back(t.rawIndex);
                out.melds.push_back(where);
                out.meldIds.push_back(std::move(ids));
                for (WildFace face : meld->wildFaces) {
                    // Needs where still filled, so the clearing waits until the faces are
                    // translated.
                    face.position = where[face.position];
                    out.wildFaces.push_back(face);
                }
            }
        }
        stretch.clear();
        where.clear();
    };
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Closes the upper row's last stretch before the first lower cell is added.
        if (i == half) finish();
        if (!cells[i]) {
            finish();
            continue;
        }
        stretch.push_back(*cells[i]);
        where.push_back(i);
    }
    finish();

    // Replaces only the score; melds, pairs and wild faces from the scan stay.
    if (alreadyOpened) {
        out.score = 0;
        for (const auto& cell : cells) {
            if (cell && !cell->isOkey) out.score += cell->value;
        }
    }
    return out;
}

}  // namespace okey
