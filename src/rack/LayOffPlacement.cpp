#include "rack/LayOffPlacement.h"

#include <algorithm>
#include <map>

#include "platform/core/Logger.h"
#include "rack/Block.h"
#include "rack/IGameCoordinator.h"
#include "rack/OkeyBoard.h"
#include "rack/Slot.h"
#include "rules/Deck2Helper.h"

namespace okey {

namespace {

Block* widgetOf(TileId id) {
    auto it = IGameCoordinator::allBlocksDict.find(id);
    return it == IGameCoordinator::allBlocksDict.end() ? nullptr : it->second.get();
}

// The rows as this lay-off has changed them so far, so that a later swap in
// a row that an earlier placement changed finds the wild where it now is.
struct WorkingRows {
    MeldList sets;
    MeldList pairs;
    // Tiles put at the front of each row: the server's positions refer to the
    // rows as they were sent.
    std::map<std::pair<bool, std::int64_t>, std::int64_t> frontShift;

    std::vector<TileId>* row(bool isDouble, std::int64_t index) {
        auto& rows = isDouble ? pairs : sets;
        if (index < 0 || index >= static_cast<std::int64_t>(rows.size())) return nullptr;
        return &rows[static_cast<std::size_t>(index)];
    }

    void extend(const HarvestEntry& e) {
        auto* r = row(false, e.row);
        if (!r) return;
        // A run grows at the end it names; a group of high values grows leftwards.
        const bool front = e.kind == HarvestKind::RunExtension ? e.column == -1 : e.column == 1;
        if (front) {
            r->insert(r->begin(), e.rawIndex);
            ++frontShift[{false, e.row}];
        } else {
            r->push_back(e.rawIndex);
        }
    }
};

}  // namespace

LayOffOutcome LayOffPlacement::harvest(LayOffTable& table, const std::optional<std::vector<TileId>>& candidates,
                                       bool manual) {
    // Each attempt sends its own entries only: entries left from an earlier
    // attempt of the turn would be sent again with this one.
    table.harvestedArray.clear();
    const std::vector<TileId> ids = candidates ? *candidates : table.hand.myHandIndexes();
    auto entries = Deck2Helper::placeLayOffs(ids, table.harvestObject);
    if (manual && candidates && !candidates->empty()) {
        const TileId dropped = candidates->front();
        std::erase_if(entries, [dropped](const HarvestEntry& e) { return e.rawIndex != dropped; });
    }

    WorkingRows rows;
    rows.sets = table.midOpenedSetArray;
    for (const auto& [a, b] : table.midOpenedDoubleArray) rows.pairs.push_back({a, b});

    // Every swap is checked before any is applied: a placement that fails
    // half-way must not leave wild tiles moved into the hand for a lay-off
    // that is never sent.
    struct Swap {
        plat::DisplayRef<Block> wild;
        TileId given;
    };
    std::vector<Swap> swaps;
    LayOffOutcome outcome;
    for (const HarvestEntry& entry : entries) {
        if (entry.kind != HarvestKind::Swap) {
            rows.extend(entry);
            continue;
        }
        const bool isDouble = entry.isDouble.value_or(false);
        auto* row = rows.row(isDouble, entry.row);
        const std::int64_t at = entry.column + rows.frontShift[{isDouble, entry.row}];
        if (!row || at < 0 || at >= static_cast<std::int64_t>(row->size())) {
            plat::Logger::error("lay-off: " + ERROR_BAD_PLACE);
            outcome.error = ERROR_BAD_PLACE;
            return outcome;
        }
        TileId& placed = (*row)[static_cast<std::size_t>(at)];
        Block* wild = widgetOf(placed);
        if (!wild) {
            plat::Logger::error("lay-off: " + ERROR_NO_BLOCK);
            outcome.error = ERROR_NO_BLOCK;
            return outcome;
        }
        placed = entry.rawIndex;
        swaps.push_back({wild, entry.rawIndex});
    }

    for (const Swap& swap : swaps) {
        Block* wild = swap.wild.get();
        if (!wild) continue;
        table.hand.addToMyHand(*wild);
        wild->disableSimplicity();
        wild->setEnabled(true);
        if (table.board) table.board->addBlock(*wild, -1);

        if (Block* given = widgetOf(swap.given)) {
            if (table.board) {
                if (auto* cell = dynamic_cast<Slot*>(given->parent()); cell && table.board->indexOf(cell) >= 0)
                    table.board->removeBlock(table.board->indexOf(cell));
                std::erase_if(table.board->blocks, [given](const auto& ref) { return ref.get() == given; });
            }
            table.hand.removeFromMyHand(*given);
        }
    }

    // The swapped-in hand tiles have left the rack for good.
    if (!swaps.empty()) OkeyBoard::releaseLooseTiles();
    table.harvestedArray = std::move(entries);
    outcome.send = !table.harvestedArray.empty();
    return outcome;
}

}  // namespace okey
