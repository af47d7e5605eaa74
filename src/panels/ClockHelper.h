#pragma once
// Owns the one turn clock on screen: the only way the table screens create,
// restart and remove it. Lives for the whole run.

#include "panels/GameClock.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/DisplayRef.h"

namespace okey {

class ClockHelper {
public:
    static ClockHelper& getInstance();

    // Only getInstance makes the instance; a second one throws
    // std::logic_error("call getInstance method").
    ClockHelper();
    ~ClockHelper();
    ClockHelper(const ClockHelper&) = delete;
    ClockHelper& operator=(const ClockHelper&) = delete;

    // The current clock, or nullptr. A clock whose container went away with
    // it counts as none.
    GameClock* clock() const { return clock_.get(); }

    // A new clock of `seconds`, scaled by `scale`, added to `container`;
    // nullptr (and the shown clock untouched) when one exists already or
    // there is no container.
    GameClock* show(plat::DisplayObjectContainer* container, double seconds, double scale);
    // Runs the full time again; nullptr when there is no clock.
    GameClock* reset();
    // Removes and disposes the clock; nothing when there is none.
    void hide();

private:
    static inline ClockHelper* instance_ = nullptr;
    plat::DisplayRef<GameClock> clock_;
};

}  // namespace okey
