#pragma once
// The turn rules of the tutorial table, as plain functions of the turn's
// flags: whether a take, a draw, a discard or a set opening is allowed, and
// the error text of a refusal. Nothing here is sent anywhere; the table
// refuses on the device.

#include <cstddef>
#include <string>

#include "shell/LanguageSelector.h"

namespace okey {

struct TutorialTurn {
    bool blockDrawn = false;       // this turn's tile is drawn or taken
    bool blockGiven = false;       // discarded in this turn
    bool leftDrawn = false;        // the taken tile lies on the rack
    bool leftDrawnOpened = false;  // ... in a meld on the table
    std::size_t handSize = 0;      // tiles of the hand model
};

// What the player can do with the tiles at the tutorial table.
enum class TutorialMove {
    Take,      // a drag off the left pile
    Draw,      // a drag off the draw pile
    Discard,   // a rack tile onto the own discard pile
    RackMove,  // a rack tile onto another rack cell
};

class TutorialRules {
public:
    // A hand of this size starts its turn with its tile in hand: it discards
    // without drawing.
    static constexpr std::size_t STARTING_HAND = 22;

    static bool blockDrawnAtTurnStart(std::size_t handSize) { return handSize == STARTING_HAND; }

    // A take off the left pile is allowed until this turn's tile is in hand
    // (a refusal has no text, only the sound).
    static bool mayTake(const TutorialTurn& t) { return !t.blockDrawn; }

    // The refusal of a draw from the pile, or nullptr when it is allowed.
    static const TextEntry* refuseDraw(const TutorialTurn& t);
    // The refusal of a discard, or nullptr when it is allowed.
    static const TextEntry* refuseDiscard(const TutorialTurn& t);

    // A set opening lays the rack's melds when they reach the threshold, or
    // once the player has opened.
    static bool mayOpenSerial(unsigned rackScore, unsigned threshold, bool alreadyOpened) {
        return alreadyOpened || rackScore >= threshold;
    }
    // "Elinizin değeri <score>. Açmak için en az <threshold> olmalı."
    static std::string noOpenSetText(unsigned rackScore, unsigned threshold);

    // Whether the tour's step, while it is shown, lets the move through: the
    // take at step 1, the draws at steps 3 and 7 and the discard at step 5
    // are the course. Any other move at any step is off it and is refused,
    // so that no move can leave the tour waiting for one that cannot come.
    static bool courseAllows(unsigned step, TutorialMove move);
};

}  // namespace okey
