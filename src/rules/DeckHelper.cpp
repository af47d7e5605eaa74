/*
 * Finds the best-scoring choice of melds that share no tile, by listing candidate melds and then
 * searching their combinations. findBestArrangement leads to findBestSerialSets, which makes
 * entries from the tiles, has CandidateLister list runs and then groups, and lets BestCombination
 * pick among them with entries and candidates held as bits. A hand with too many tiles or
 * candidates goes to the greedy Deck2Helper instead. Entry indexes link the stages, so the order
 * of the entries must stay fixed from listing to result.
 */
#include "rules/DeckHelper.h"

#include <algorithm>
#include <bit>

#include "rules/Deck2Helper.h"
#include "rules/HandHelper.h"

namespace okey {

namespace {

using EntryList = HandHelper::EntryList;

// Lists melds in a fixed order: colour runs, then runs of spare copies, then groups. The order
// matters, as BestCombination settles equal totals by it.
class CandidateLister {
public:
    CandidateLister(std::span<const SearchEntry> entries, std::size_t stopAfter)
        : entries_(entries), stopAfter_(stopAfter) {}

    std::vector<SerialCandidate> run() {
        listRuns();
        if (!full()) listGroups();
        return std::move(out_);
    }

private:
    // Full means one more than stopAfter_, so a caller can tell a list that just reaches the limit
    // from one that passes it.
    bool full() const { return out_.size() > stopAfter_; }

    std::uint8_t indexOf(const SearchEntry* e) const {
        // Valid only for pointers into entries_ itself; the index later becomes a bit number in
        // the search.
        return static_cast<std::uint8_t>(e - entries_.data());
    }

    void emit(const EntryList& meld, int score, bool isGroup) {
        if (full()) return;
        SerialCandidate c;
        c.score = score;
        c.isGroup = isGroup;
        c.size = static_cast<std::uint8_t>(meld.size());
        for (std::size_t i = 0; i < meld.size(); ++i) c.entries[i] = indexOf(meld[i]);
        out_.push_back(c);
    }

    void listRuns() {
        std::array<EntryList, COLOR_COUNT> colours;
        EntryList wilds;
        for (const SearchEntry& e : entries_) {
            if (e.isWild()) wilds.push_back(&e);
            else colours[e.colour].push_back(&e);
        }
        std::vector<EntryList> lists;
        std::vector<EntryList> duplicates;
        for (EntryList& list : colours) {
            // Splitting comes before the wilds are added, so the spare lists hold numbered entries
            // only and their runs use no wild.
            EntryList later = HandHelper::removeDuplicated(list);
            if (!later.empty()) duplicates.push_back(std::move(later));
        }
        for (EntryList& list : colours) {
            list.insert(list.end(), wilds.begin(), wilds.end());
            lists.push_back(std::move(list));
        }
        for (EntryList& list : duplicates) lists.push_back(std::move(list));

        EntryList chain;
        for (EntryList& list : lists) {
            HandHelper::sortHandByAsc(list);
            // A start emits its chain at each length from three up. For 4, 5, 6, 7 of one colour
            // that is 4-5-6 at 15, 4-5-6-7 at 22, and then 5-6-7 at 18.
            for (std::size_t start = 0; start < list.size(); ++start) {
                chain.assign(1, list[start]);
                unsigned last = list[start]->value;
                int score = static_cast<int>(last);
                for (std::size_t j = start + 1; j < list.size(); ++j) {
                    const SearchEntry* e = list[j];
                    // A wild sets last to 20, so it closes the chain, and it adds its full 20: 4,
                    // 5 and a wild score 29. The MAX_VALUE test keeps it from following a 13.
                    if (e->value == last + 1 || (e->isWild() && last < MAX_VALUE)) {
                        chain.push_back(e);
                        last = e->value;
                        score += static_cast<int>(e->value);
                        if (chain.size() >= 3) emit(chain, score, false);
                    } else if (e->value != last) {
                        // A second wild repeats the 20 in last and is passed over; another value
                        // ends the chain, which relies on the list being sorted.
                        break;
                    }
                }
                if (full()) return;
            }
        }
    }

    // Appended wild tiles leave the supply of the current start: a later pass
    // from the same start gets only those still unused. Each start begins with
    // the whole wild list again. Appended wilds do not become the colour
    // reference, which stays the last numbered entry that joined.
    void listGroups() {
        std::array<EntryList, MAX_VALUE + 1> values;
        EntryList wilds;
        for (const SearchEntry& e : entries_) {
            if (e.isWild()) wilds.push_back(&e);
            else values[e.value].push_back(&e);
        }
        EntryList group;
        EntryList working;
        for (unsigned v = 1; v <= MAX_VALUE; ++v) {
            const EntryList& list = values[v];
            for (std::size_t s = 0; s < list.size(); ++s) {
                const SearchEntry* start = list[s];
                const int value = static_cast<int>(start->value);
                group.assign(1, start);
                int score = value;
                const SearchEntry* reference = start;
                std::size_t previous = 0;
                std::size_t supply = 0;  // next unused wild
                working = list;
                std::size_t t = s + 1;
                // Take two 7s of different colours and two wilds: the second 7 joins, the end of
                // the list is reached, and the wilds bring emits of 21 and 28, each counting as a
                // 7. A value held by one entry never enters the loop.
                while (t < working.size()) {
                    const SearchEntry* e = working[t];
                    bool colourTaken = std::any_of(group.begin(), group.end(), [e](const SearchEntry* g) {
                        return g->colour == e->colour;
                    });
                    if (e->colour != reference->colour && !colourTaken) {
                        group.push_back(e);
                        reference = e;
                        score += static_cast<int>(e->value);
                    }
                    // previous stops a group from being emitted again when a later entry did not
                    // join it.
                    if (group.size() > 2 && group.size() > previous) {
                        emit(group, score, true);
                        previous = group.size();
                    }
                    if (t + 1 == working.size()) {
                        while (supply < wilds.size() && group.size() < 4) {
                            group.push_back(wilds[supply++]);
                            score += value;
                            if (group.size() >= 3) emit(group, score, true);
                        }
                        // Each new pass drops the entry right after the start, so working shrinks
                        // by one every time and the loop ends.
                        working.erase(working.begin() + static_cast<std::ptrdiff_t>(s + 1));
                        t = s + 2;
                        group.assign(1, start);
                        score = value;
                        previous = 0;
                        continue;
                    }
                    ++t;
                }
                if (full()) return;
            }
        }
    }

    std::span<const SearchEntry> entries_;
    std::size_t stopAfter_;
    std::vector<SerialCandidate> out_;
};

// Depth-first search over candidate bitmasks in the same order as the
// exhaustive recursion (latest candidate first, the earlier ones below it),
// pruned by an upper bound on what the remaining entries can still add. An
// option is pruned only when it cannot beat the best found so far (equal
// totals never replace it), so the result and its tie-break are the
// recursion's own.
class BestCombination {
public:
    // Needs at most MAX_CANDIDATES candidates, the size of the arrays filled here;
    // findBestSerialSets checks that first.
    BestCombination(std::span<const SearchEntry> entries, const std::vector<SerialCandidate>& cands)
        : count_(static_cast<int>(cands.size())) {
        std::array<int, DeckHelper::MAX_SEARCH_TILES> value{};
        std::uint64_t numbered = 0;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].isWild()) wildIndex_.push_back(static_cast<std::uint8_t>(i));
            else {
                numbered |= std::uint64_t{1} << i;
                value[i] = static_cast<int>(entries[i].value);
            }
        }
        for (int c = 0; c < count_; ++c) {
            std::uint64_t m = 0;
            for (std::uint8_t e : cands[c].members()) m |= std::uint64_t{1} << e;
            mask_[c] = m;
            score_[c] = cands[c].score;
        }
        // What each entry can add at most, over the candidates below a limit:
        // a numbered entry its value, a wild 20 in a run or the group's value.
        wildBest_.assign(static_cast<std::size_t>(count_ + 1) * wildIndex_.size(), 0);
        std::uint64_t reach = 0;
        // Row limit covers candidates 0 to limit - 1, so it is stored before that candidate is
        // added. The extra row, count_, serves the opening call from solve.
        for (int limit = 0; limit <= count_; ++limit) {
            reachNumbered_[limit] = reach & numbered;
            if (limit == count_) break;
            for (std::size_t w = 0; w < wildIndex_.size(); ++w) {
                int best = wildBest(limit, w);
                if (mask_[limit] >> wildIndex_[w] & 1) {
                    const SerialCandidate& c = cands[limit];
                    // Entry 0 of a group is its start, which is always numbered, so it gives the
                    // group's value.
                    int add = c.isGroup ? static_cast<int>(entries[c.entries[0]].value)
                                        : static_cast<int>(SearchEntry::WILD_VALUE);
                    best = std::max(best, add);
                }
                wildBest_[static_cast<std::size_t>(limit + 1) * wildIndex_.size() + w] = best;
            }
            reach |= mask_[limit];
        }
        for (std::size_t byte = 0; byte < sums_.size(); ++byte) {
            auto& table = sums_[byte];
            table[0] = 0;
            for (unsigned x = 1; x < 256; ++x) {
                unsigned low = static_cast<unsigned>(std::countr_zero(x));
                // Adds the lowest set bit to a sum already known: table[6] is table[4] plus the
                // value of bit 1. In bound, one lookup per eight entries then replaces a loop over
                // bits.
                table[x] = table[x & (x - 1)] + value[byte * 8 + low];
            }
        }
    }

    // The best total over all entries and the chosen candidates (bit c set).
    int solve(std::uint64_t available, std::uint32_t& chosen) {
        return search(available, count_, 0, chosen);
    }

private:
    int wildBest(int limit, std::size_t w) const {
        return wildBest_[static_cast<std::size_t>(limit) * wildIndex_.size() + w];
    }

    // An upper limit: it counts each free entry that some candidate below limit uses, ignoring
    // whether those candidates clash.
    int bound(std::uint64_t available, int limit) const {
        std::uint64_t m = available & reachNumbered_[limit];
        int sum = 0;
        for (std::size_t byte = 0; m != 0; ++byte, m >>= 8) sum += sums_[byte][m & 0xFF];
        for (std::size_t w = 0; w < wildIndex_.size(); ++w) {
            if (available >> wildIndex_[w] & 1) sum += wildBest(limit, w);
        }
        return sum;
    }

    // Exact whenever the best total exceeds floor; otherwise some total not
    // above floor, which the caller then ignores.
    int search(std::uint64_t available, int limit, int floor, std::uint32_t& chosen) {
        int bestTotal = 0;
        std::uint32_t bestChosen = 0;
        // Below c only earlier candidates are tried, so a combination is met in one order only.
        for (int c = limit - 1; c >= 0; --c) {
            if (mask_[c] & ~available) continue;
            const std::uint64_t rest = available & ~mask_[c];
            const int need = std::max(bestTotal, floor);
            // With just 4, 5, 6, 7 in hand and candidates 4-5-6 (15), 4-5-6-7 (22) and 5-6-7 (18),
            // the last is tried first and gives 18, the second raises it to 22, and the first is
            // skipped since 15 plus a bound of 0 cannot pass 22.
            if (score_[c] + bound(rest, c) <= need) continue;
            std::uint32_t sub = 0;
            // The floor drops by the candidate's own score, as the rest needs to supply only what
            // is missing.
            const int total = score_[c] + search(rest, c, need - score_[c], sub);
            if (total > bestTotal) {
                bestTotal = total;
                bestChosen = sub | (std::uint32_t{1} << c);
            }
        }
        chosen = bestChosen;
        return bestTotal;
    }

    int count_;
    std::array<std::uint64_t, DeckHelper::MAX_CANDIDATES> mask_{};
    std::array<int, DeckHelper::MAX_CANDIDATES> score_{};
    std::array<std::uint64_t, DeckHelper::MAX_CANDIDATES + 1> reachNumbered_{};
    std::vector<std::uint8_t> wildIndex_;
    std::vector<int> wildBest_;
    std::array<std::array<int, 256>, DeckHelper::MAX_SEARCH_TILES / 8> sums_{};
};

}  // namespace

std::vector<SerialCandidate> DeckHelper::listCandidates(std::span<const SearchEntry> entries,
                                                        std::size_t stopAfter) {
    // Looks the same as a hand without melds, so findBestSerialSets tests the size itself
    // beforehand.
    if (entries.size() > MAX_SEARCH_TILES) return {};
    return CandidateLister(entries, stopAfter).run();
}

SerialSearch DeckHelper::findBestSerialSets(std::span<const Tile> tiles) {
    SerialSearch out;
    const std::vector<SearchEntry> entries = HandHelper::toEntries(tiles);
    if (entries.size() < 3) return out;
    if (entries.size() > MAX_SEARCH_TILES) {
        out.outcome = SearchOutcome::TooManyCandidates;
        out.candidateCount = MAX_CANDIDATES + 1;
        return out;
    }
    const std::vector<SerialCandidate> cands = listCandidates(entries, MAX_CANDIDATES);
    out.candidateCount = cands.size();
    if (cands.size() > MAX_CANDIDATES) {
        out.outcome = SearchOutcome::TooManyCandidates;
        return out;
    }
    if (cands.empty()) return out;

    BestCombination search(entries, cands);
    // Shifting a 64-bit value by 64 is undefined, hence the separate case for a full mask.
    std::uint64_t all = entries.size() == 64 ? ~std::uint64_t{0}
                                             : (std::uint64_t{1} << entries.size()) - 1;
    std::uint32_t chosen = 0;
    const int total = search.solve(all, chosen);
    if (total <= 0) return out;
    out.outcome = SearchOutcome::Found;
    out.result.score = total;
    for (std::size_t c = 0; c < cands.size(); ++c) {
        if (!(chosen >> c & 1)) continue;
        std::vector<TileId> meld;
        for (std::uint8_t e : cands[c].members()) meld.push_back(entries[e].id);
        out.result.set.push_back(std::move(meld));
    }
    return out;
}

std::optional<ArrangementResult> DeckHelper::findBestArrangement(std::span<const Tile> tiles) {
    SerialSearch search = findBestSerialSets(tiles);
    switch (search.outcome) {
    case SearchOutcome::Found: return std::move(search.result);
    case SearchOutcome::NoMeld: return std::nullopt;
    case SearchOutcome::TooManyCandidates: break;
    }
    // The greedy result always has a value, even with score 0 and no melds, so nullopt comes only
    // from the exact search. It also counts wilds as 0 where the exact search counts 20 in a run,
    // so the two scores are on different scales.
    return Deck2Helper::findBestSets(tiles);
}

}  // namespace okey
