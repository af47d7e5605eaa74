/*
 * Checks a turn's flags in a fixed order and returns the first refusal that applies, so the order
 * of the tests decides which message the player reads.
 */
#include "tutorial/TutorialRules.h"

namespace okey {

namespace {
const auto& labels() { return LanguageSelector::GAME_SCREEN.LABELS; }
}  // namespace

const TextEntry* TutorialRules::refuseDraw(const TutorialTurn& t) {
    // Tested before blockDrawn because a take sets both flags, and the general message would
    // otherwise hide this one.
    if (t.leftDrawn) return &labels().ALERT_ALREADY_DRAWN_LEFT;
    if (t.blockDrawn) return &labels().ALERT_ALREADY_DRAWN;
    if (t.handSize >= STARTING_HAND) return &labels().ALERT_FIRST_TURN_WARNING;
    return nullptr;
}

const TextEntry* TutorialRules::refuseDiscard(const TutorialTurn& t) {
    if (t.blockGiven) return &labels().ALERT_NOT_YOUR_TURN;
    if (!t.blockDrawn) return &labels().ALERT_DRAW_BLOCK_BEFORE;
    // A taken tile sets blockDrawn too, so it passes the test above and is held back here until it
    // is melded.
    if (t.leftDrawn && !t.leftDrawnOpened) return &labels().ALERT_MUST_OPENED_LEFT_DRAWN;
    return nullptr;
}

std::string TutorialRules::noOpenSetText(unsigned rackScore, unsigned threshold) {
    return LanguageSelector::replace(labels().ALERT_NO_OPEN_SET.text(), std::to_string(rackScore),
                                     std::to_string(threshold));
}

bool TutorialRules::courseAllows(unsigned step, TutorialMove move) {
    switch (move) {
        case TutorialMove::Take: return step == 1;
        case TutorialMove::Draw: return step == 3 || step == 7;
        case TutorialMove::Discard: return step == 5;
        case TutorialMove::RackMove: return false;
    }
    // Reached only by a value outside the enumerators.
    return false;
}

}  // namespace okey
