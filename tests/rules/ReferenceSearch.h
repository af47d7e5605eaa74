#pragma once
// A literal rendering of the exhaustive arrangement search, kept as the
// reference the shipped search is compared against. It favours plainness
// over speed: entries are objects compared by address, every list is copied,
// and each option of the recursion works on its own copy of the available
// entries.

#include <cstdint>
#include <vector>

#include "rules/Arrangement.h"
#include "rules/DeckHelper.h"
#include "rules/TileId.h"

namespace okey::reference {

struct Candidate {
    int score = 0;
    std::vector<TileId> ids;
    bool operator==(const Candidate&) const = default;
};

struct Search {
    SearchOutcome outcome = SearchOutcome::NoMeld;
    ArrangementResult result;
    std::vector<Candidate> candidates;  // all of them, even past the limit
    std::uint64_t calls = 0;            // recursion steps, for the benchmark
};

Search findBestSerialSets(const std::vector<Tile>& tiles);

}  // namespace okey::reference
