/*
 * Lists the candidate melds of a hand, runs first and groups after them, then tries the
 * combinations of candidates that share no tile and keeps the highest score. Candidates and
 * combinations point at entries owned by findBestSerialSets, so they are valid only during that
 * call and are turned into ids before it returns. The order of candidates is part of the result:
 * it decides which of two equal scores wins and how the melds are listed.
 */
#include "ReferenceSearch.h"

#include <algorithm>
#include <optional>

namespace okey::reference {

namespace {

struct Entry {
    // 1 to 13, or 20 for a wild tile, which is also what a wild adds to the score of a run.
    unsigned value;
    // 0 to 3, or 4 for a wild tile, so a wild matches no numbered tile by colour.
    unsigned colour;
    TileId id;
    std::size_t index;  // position in the hand, to mark it available or not
};
using List = std::vector<const Entry*>;

struct Cand {
    int score;
    List set;
};

bool isWild(const Entry* e) { return e->value == 20; }

// Keeps the first tile of each face in the list and returns the later copies in their order. Black
// 3, black 3, black 5 leaves 3 and 5 in the list and returns the second 3.
List removeDuplicated(List& list) {
    List seen;
    List duplicates;
    for (std::size_t i = 0; i < list.size(); ++i) {
        bool found = false;
        for (std::size_t j = 0; j < seen.size(); ++j) {
            if (seen[j]->value == list[i]->value && seen[j]->colour == list[i]->colour) found = true;
        }
        if (found) duplicates.push_back(list[i]);
        else seen.push_back(list[i]);
    }
    list = seen;
    return duplicates;
}

// Wilds, with value 20, go to the end. The stable sort keeps hand order among equal values, which
// fixes which wild is met first.
void sortHandByAsc(List& list) {
    std::stable_sort(list.begin(), list.end(), [](const Entry* a, const Entry* b) { return a->value < b->value; });
}

// Extends a run from each start and records every length from three up, so 3, 4, 5, 6 gives 3-4-5,
// 3-4-5-6 and 4-5-6. Wilds sort last, so one can end a run but not fill a gap: with 3, 4, 7 and a
// wild, the 7 breaks the run before the wild is reached. Black 5, black 6 and a wild score 5 + 6 +
// 20 = 31.
void runCandidates(const List& entries, std::vector<Cand>& out) {
    std::vector<List> colours(4);
    List wilds;
    for (const Entry* e : entries) {
        if (isWild(e)) wilds.push_back(e);
        else colours[e->colour].push_back(e);
    }
    std::vector<List> duplicates;
    for (int c = 0; c < 4; ++c) {
        List d = removeDuplicated(colours[c]);
        if (!d.empty()) duplicates.push_back(d);
    }
    // Wilds join after the copies are split off, because two wilds share value and colour and the
    // second would count as a copy. The lists of copies get no wilds.
    for (int c = 0; c < 4; ++c) {
        for (const Entry* w : wilds) colours[c].push_back(w);
    }
    std::vector<List> lists = colours;
    for (const List& d : duplicates) lists.push_back(d);
    for (List& list : lists) {
        sortHandByAsc(list);
        for (std::size_t i = 0; i < list.size(); ++i) {
            List run{list[i]};
            int score = static_cast<int>(list[i]->value);
            for (std::size_t j = i + 1; j < list.size(); ++j) {
                unsigned last = run.back()->value;
                if (list[j]->value == last + 1) {
                    run.push_back(list[j]);
                } else if (isWild(list[j]) && last < 13) {
                    // Nothing follows 13, not even a wild. Once a wild is in, last is 20, so a
                    // second wild is skipped as an equal value and a run holds one at most.
                    run.push_back(list[j]);
                } else if (list[j]->value == last) {
                    continue;
                } else {
                    break;
                }
                score += static_cast<int>(list[j]->value);
                if (run.size() >= 3) out.push_back({score, run});
            }
        }
    }
}

// Collects tiles of one value and distinct colours, then tops the group up with wilds to at most
// four. A wild counts as the group's value here, not 20: red 5, blue 5 and two wilds give
// candidates of 15 and then 20. A start with no later tile of its value never enters the loop, so
// it forms no group even with two wilds.
void groupCandidates(const List& entries, std::vector<Cand>& out) {
    std::vector<List> values(14);
    List wilds;
    for (const Entry* e : entries) {
        if (isWild(e)) wilds.push_back(e);
        else values[e->value].push_back(e);
    }
    for (unsigned v = 1; v <= 13; ++v) {
        for (std::size_t s = 0; s < values[v].size(); ++s) {
            List group{values[v][s]};
            int score = static_cast<int>(values[v][s]->value);
            const Entry* reference = values[v][s];
            std::size_t previousSize = 0;
            // Copied once per start, so wilds used in one pass are gone for the later passes from
            // the same start.
            List supply = wilds;
            List working = values[v];
            std::size_t t = s + 1;
            while (t < working.size()) {
                bool colourInGroup = false;
                for (const Entry* g : group) {
                    if (g->colour == working[t]->colour) colourInGroup = true;
                }
                if (working[t]->colour != reference->colour && !colourInGroup) {
                    group.push_back(working[t]);
                    reference = working[t];
                    score += static_cast<int>(working[t]->value);
                }
                // previousSize stops the same group from being recorded again when a tile of a
                // repeated colour adds nothing.
                if (group.size() > 2 && group.size() > previousSize) {
                    out.push_back({score, group});
                    previousSize = group.size();
                }
                if (t == working.size() - 1) {
                    while (!supply.empty() && group.size() < 4) {
                        group.push_back(supply.front());
                        supply.erase(supply.begin());
                        score += static_cast<int>(v);
                        if (group.size() >= 3) out.push_back({score, group});
                    }
                    working.erase(working.begin() + static_cast<long>(s) + 1);
                    t = s + 2;
                    group = List{values[v][s]};
                    score = static_cast<int>(values[v][s]->value);
                    previousSize = 0;
                } else {
                    ++t;
                }
            }
        }
    }
}

struct Combination {
    int score = 0;
    std::vector<const Cand*> set;
};

// The entries still available, one flag per entry of the hand.
struct Available {
    std::vector<char> flag;
    std::size_t count = 0;
};

// Considers only candidates below limit. Each choice recurses with its own index as the new limit,
// so a combination is reached in one order only, from the highest index down. Returns nothing when
// fewer than three tiles are left or no candidate fits.
std::optional<Combination> best(const Available& available, const std::vector<Cand>& cands, std::size_t limit,
                                std::uint64_t& calls) {
    ++calls;
    if (available.count < 3) return std::nullopt;
    std::vector<Combination> options;
    for (std::size_t c = limit; c-- > 0;) {
        bool free = true;
        for (const Entry* e : cands[c].set) {
            if (!available.flag[e->index]) free = false;
        }
        if (!free) continue;
        Available rest = available;
        for (const Entry* e : cands[c].set) {
            rest.flag[e->index] = 0;
            --rest.count;
        }
        std::optional<Combination> sub = best(rest, cands, c, calls);
        Combination option;
        if (sub) option = *sub;
        // Added after the melds of the recursion, which have lower indices, so the set ends up in
        // candidate order.
        option.set.push_back(&cands[c]);
        option.score += cands[c].score;
        options.push_back(option);
    }
    if (options.empty()) return std::nullopt;
    std::size_t winner = 0;
    for (std::size_t i = 1; i < options.size(); ++i) {
        // Strictly greater, so on a tie the earlier option wins, the one whose last meld has the
        // higher index.
        if (options[i].score > options[winner].score) winner = i;
    }
    if (options[winner].score <= 0) return std::nullopt;
    return options[winner];
}

std::vector<TileId> idsOf(const List& list) {
    std::vector<TileId> ids;
    for (const Entry* e : list) ids.push_back(e->id);
    return ids;
}

}  // namespace

Search findBestSerialSets(const std::vector<Tile>& tiles) {
    Search out;
    std::vector<Entry> storage;
    for (const Tile& t : tiles) {
        // The flag has to be tested first, because a wild tile carries the value and colour of the
        // okey face in its own fields.
        if (t.isOkey) storage.push_back({20, 4, t.rawIndex, storage.size()});
        else storage.push_back({t.value, t.colorIndex, t.rawIndex, storage.size()});
    }
    List entries;
    // Pointers are taken only once storage is full, since growing the vector could move its
    // entries and leave them dangling.
    for (const Entry& e : storage) entries.push_back(&e);
    if (entries.size() < 3) return out;

    std::vector<Cand> cands;
    runCandidates(entries, cands);
    groupCandidates(entries, cands);
    for (const Cand& c : cands) out.candidates.push_back({c.score, idsOf(c.set)});
    // Exactly 30 candidates are still searched. With 31 the list is returned but calls stays 0 and
    // the result stays empty.
    if (cands.size() > 30) {
        out.outcome = SearchOutcome::TooManyCandidates;
        return out;
    }
    Available all{std::vector<char>(entries.size(), 1), entries.size()};
    std::optional<Combination> found = best(all, cands, cands.size(), out.calls);
    if (!found) return out;
    out.outcome = SearchOutcome::Found;
    out.result.score = found->score;
    for (auto it = found->set.begin(); it != found->set.end(); ++it) out.result.set.push_back(idsOf((*it)->set));
    return out;
}

}  // namespace okey::reference
