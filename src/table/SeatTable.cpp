/*
 * Files player records under their absolute seat in one static table, with screen position and
 * chat colour worked out relative to the local seat. Both are stored, not recomputed on reading,
 * so entries hold for the mySeat they were written with.
 */
#include "table/SeatTable.h"

#include "platform/core/Logger.h"

namespace okey {

unsigned seatColourIndex(unsigned seat, unsigned mySeat) {
    // By relative seat bottom, right, top, left.
    static constexpr std::array<unsigned, SEAT_COUNT> INDEX{0, 2, 1, 3};
    // For seat 0 seen from seat 3, the relative seat is (4 + 0 - 3) % 4 = 1, the right side, which
    // gives colour 2.
    return INDEX[relativeSeat(seat, mySeat)];
}

SeatEntry SeatTable::entryOf(const PlayerRecord& p, unsigned mySeat) {
    return {p.name, p.photo, seatPosition(p.slot, mySeat), seatColourIndex(p.slot, mySeat)};
}

void SeatTable::setMultiplePlayers(const std::vector<PlayerRecord>& users, unsigned mySeat) {
    // Seats without a record keep their old entry.
    for (const auto& p : users) {
        if (p.slot >= SEAT_COUNT) {
            plat::Logger::warning("seat table: no seat " + std::to_string(p.slot));
            continue;
        }
        players[p.slot] = entryOf(p, mySeat);
    }
}

void SeatTable::setNewPlayer(const PlayerRecord& p, unsigned mySeat) {
    if (p.slot >= SEAT_COUNT) {
        plat::Logger::warning("seat table: no seat " + std::to_string(p.slot));
        return;
    }
    if (p.slot == mySeat) return;
    players[p.slot] = entryOf(p, mySeat);
}

std::optional<SeatEntry> SeatTable::deleteLeftPlayer(unsigned seat, unsigned mySeat) {
    if (seat >= SEAT_COUNT || seat == mySeat) return std::nullopt;
    auto left = std::move(players[seat]);
    // Moving from an optional leaves it engaged, so without the reset the seat would still count
    // as taken.
    players[seat].reset();
    return left;
}

}  // namespace okey
