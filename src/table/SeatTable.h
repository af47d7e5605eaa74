#pragma once
// Who sits where, as the seat panel records it: one entry per absolute seat,
// read by the table screen (where a seat's tiles fly) and by the chat (the
// bubble colour of a line). Kept across tables; the panel fills and empties
// the entries as players come and go.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "table/TableRecords.h"

namespace okey {

// Where seat s is drawn for a player in seat m: the local player is "bottom".
inline const std::array<std::string, SEAT_COUNT> SEAT_POSITIONS{"bottom", "right", "top", "left"};
inline unsigned relativeSeat(unsigned seat, unsigned mySeat) { return (SEAT_COUNT + seat % SEAT_COUNT - mySeat % SEAT_COUNT) % SEAT_COUNT; }
inline const std::string& seatPosition(unsigned seat, unsigned mySeat) { return SEAT_POSITIONS[relativeSeat(seat, mySeat)]; }
// The colour index of a seat's chat lines: 0 local, 1 top, 2 right, 3 left.
unsigned seatColourIndex(unsigned seat, unsigned mySeat);

struct SeatEntry {
    std::string name;
    std::string photo;
    std::string position;
    unsigned index = 0;
    bool operator==(const SeatEntry&) const = default;
};

class SeatTable {
public:
    // By absolute seat; none for an empty seat.
    static inline std::array<std::optional<SeatEntry>, SEAT_COUNT> players;

    // The entries of every record; records whose seat is no seat are skipped.
    static void setMultiplePlayers(const std::vector<PlayerRecord>& users, unsigned mySeat);
    // The entry of one joining player; nothing for the local seat.
    static void setNewPlayer(const PlayerRecord& player, unsigned mySeat);
    // Empties the entry of a leaving player (not the local one); returns the
    // entry that was there, for the leave notice.
    static std::optional<SeatEntry> deleteLeftPlayer(unsigned seat, unsigned mySeat);

    static void clear() { players = {}; }

private:
    static SeatEntry entryOf(const PlayerRecord& player, unsigned mySeat);
};

}  // namespace okey
