#pragma once
// The seat panel of a table screen: the badges of the three other players,
// anchored to the left, top and right edges, and the seat table that says
// who sits on each seat, where that seat is drawn and its chat colour. It
// places joining players on their badge, empties the badge of one who
// leaves, marks the opponent in turn, slides the badges off the screen and
// back, and shows chat lines in balloons beside the sender's badge.
//
// Seats are the server's (0..3); a seat outside that range is logged and
// ignored. The local player's own seat never reaches a badge.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "panels/OpponentIndicator.h"
#include "platform/anim/Animatable.h"
#include "platform/display/DisplayRef.h"
#include "platform/ui/Callout.h"
#include "shell/controls/LayoutGroupInject.h"
#include "table/SeatTable.h"
#include "table/TableRecords.h"

namespace okey {

class Opponents : public LayoutGroupInject {
public:
    static constexpr double SLIDE_SECONDS = 0.4;
    static constexpr double BALLOON_FADE_SECONDS = 0.5;
    static constexpr double BALLOON_SECONDS = 3.0;  // from showing to the fade-out
    static constexpr uint32_t BALLOON_COLOR = 0x000000;

    // The seat table, by seat; it outlives the panels (the chat handler and
    // the table screens read it). Emptied when a new table's seats are set.
    static inline std::array<std::optional<SeatEntry>, SEAT_COUNT>& players = SeatTable::players;

    Opponents();
    ~Opponents() override;

    OpponentIndicator* leftOpponent = nullptr;
    OpponentIndicator* topOpponent = nullptr;
    OpponentIndicator* rightOpponent = nullptr;

    // A new table: the seat table is emptied and filled from `users`; the
    // own seat gets its entry but no badge; badges without a player are
    // emptied.
    void setMultiplePlayers(const std::vector<PlayerRecord>& users, unsigned mySlotIndex);
    // One joining player; nothing for the own seat.
    void setNewPlayer(const PlayerRecord& user, unsigned mySlotIndex);
    // A player left: the departure toast when the seat had an entry, then
    // the entry and the badge are emptied. Nothing for the own seat.
    void deleteLeftPlayer(unsigned slot, unsigned mySlotIndex);

    void setRightPlayer(const PlayerRecord& user);
    void setTopPlayer(const PlayerRecord& user);
    void setLeftPlayer(const PlayerRecord& user);
    void clearRightPlayer(unsigned slot);
    void clearTopPlayer(unsigned slot);
    void clearLeftPlayer(unsigned slot);

    // Slides the three badges off their edges.
    void hideOpponents();
    // Sets the badges' gift state, then puts them back at once (duration 0)
    // or slides them back.
    void showOpponents(double duration = SLIDE_SECONDS, bool giftState = false);

    // The badge of that seat becomes active, the other two inactive; nothing
    // for the own seat. turnTime: seconds of the turn already gone.
    void pointActivePlayer(unsigned slot, unsigned mySlotIndex, double turnTime = 0);

    // The text in a balloon beside the seat's badge, fading in, and out
    // 3 s after it was shown. Nothing for the own seat or a seat nobody sits on.
    void showBalloon(const std::string& message, unsigned slot, unsigned mySlotIndex);

    // The badge drawn for a seat (none for the own seat or a bad seat).
    OpponentIndicator* badgeOfSeat(unsigned slot, unsigned mySlotIndex) const;
    // The badge at a place word ("right", "top", "left"), or none.
    OpponentIndicator* badgeAt(const std::string& position) const;
    // The balloons still shown, the oldest first.
    std::vector<plat::ui::Callout*> balloons() const;
    // Whether the badges are in place (not slid away).
    bool shown() const { return shown_; }

protected:
    void onDispose() override;

private:
    struct Balloon {
        plat::DisplayRef<plat::ui::Callout> callout;
        plat::ScopedAnim fadeIn;
        plat::ScopedAnim wait;
        plat::ScopedAnim fadeOut;
    };

    void place(OpponentIndicator* badge, const PlayerRecord& user);
    void clear(OpponentIndicator* badge, unsigned slot);
    void slide(int which, float to, double duration);
    void closeBalloon(plat::ui::Callout* callout);
    void closeAllBalloons();
    void pruneBalloons();

    std::array<plat::ScopedAnim, 3> slides_;  // left, top, right
    std::vector<std::unique_ptr<Balloon>> balloons_;
    bool shown_ = true;
};

}  // namespace okey
