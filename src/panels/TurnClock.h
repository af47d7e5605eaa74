#pragma once
// How the table screen brings the turn clock on and off at the start and the
// end of the local player's turn: the clock slides in from the right edge and
// starts once in place, warns with "ENTERED_TIMEOUT" in its last seconds,
// and slides out before it is removed.

#include <functional>
#include <string_view>

#include "panels/GameClock.h"
#include "platform/display/DisplayObjectContainer.h"

namespace okey {

class TurnClock {
public:
    static constexpr double TURN_SECONDS = 35;
    static constexpr double SLIDE_SECONDS = 0.5;
    static constexpr double RIGHT_GAP = 120;     // design units, times the stage width ratio
    static constexpr double HEIGHT_SHARE = 0.38;  // of the screen height

    // Plays an effect; unset, the shell's effects group plays it.
    static inline std::function<void(std::string_view)> playSound;

    // Start of the own turn with `secondsGone` of it already gone (below 0:
    // none). A clock on screen restarts where it stands (brought back in if
    // it was sliding out); otherwise a new one slides into `layer`, whose
    // width and height are the screen's, and starts when in place.
    static GameClock* startMyTurn(plat::DisplayObjectContainer* layer, double secondsGone, float screenWidth,
                                  float screenHeight);
    // End of the own turn: the clock's end listeners go, it slides out to the
    // right and is then removed.
    static void endMyTurn(float screenWidth);

    // Where the clock's centre stands when shown. The table screen's layout
    // sets the gap (pixels from the right edge to the centre) and the height
    // so that the clock keeps clear of the seat badge and the buttons; unset
    // (0), RIGHT_GAP design units and HEIGHT_SHARE of the screen.
    static inline float shownRightGap = 0;
    static inline float shownCentreY = 0;
    static float shownX(float screenWidth);
    static float shownY(float screenHeight);
    // A clock on screen (not sliding) moves to the shown place at once: the
    // layout changed under it.
    static void keepInPlace(float screenWidth, float screenHeight);
};

}  // namespace okey
