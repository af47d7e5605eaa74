#pragma once
// Runs the tutorial: one scripted hand at a local table with three scripted
// opponents, taught by the ten-step guided tour "gameTutorial". In place of
// the server it gives the tutorial table and its state the fixed room, the
// deal, the scripted draws and the opponents' discards, and it moves the
// tour on as the player performs each taught move. Nothing is sent and
// nothing is stored but the tour's own counters.
//
// A run lasts from startTutorial() until its table leaves the navigator (the
// last step's button, the back key, the table menu's leave, or any change of
// the screens); all its timers, listeners and its tour end with it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Scheduler.h"
#include "platform/core/Signal.h"
#include "platform/display/DisplayRef.h"
#include "tutorial/TutorialRules.h"

namespace okey {

class Tutorial;
class TutorialScreen;

class TutorialCoordinator {
public:
    static constexpr int TOUR_DELAY_MS = 800;       // from the table's ready signal to step 0
    static constexpr int SETUP_DELAY_MS = 1000;     // from the set-up to step 1
    static constexpr int DISCARD_DELAY_MS = 500;    // from the discard to step 6
    static constexpr int OPPONENT_DELAY_MS = 1000;  // each of the opponents' turns
    static constexpr double HAND_SECONDS = 1;       // one travel of the pointing hand

    // Made on first use; a second construction throws
    // std::logic_error("call getInstance method").
    static TutorialCoordinator& getInstance();
    TutorialCoordinator();
    ~TutorialCoordinator();
    TutorialCoordinator(const TutorialCoordinator&) = delete;
    TutorialCoordinator& operator=(const TutorialCoordinator&) = delete;

    // Registers the tutorial table under "TutorialScreen" and the help page's
    // how-to-play start; the application calls it once at start-up.
    static void install();
    // Undoes install() (the application going): the stand-in screen again,
    // no tutorial start from the help page.
    static void uninstall();

    // Starts a run: prepares the tutorial state and pushes the tutorial table
    // over the current screen of the top-level navigator. Ignored (false)
    // while a run is on, or when there is no navigator.
    bool startTutorial();
    bool isRunning() const { return run_ != nullptr; }

    // Fired by the tutorial table when it is ready.
    plat::Signal<TutorialScreen&> screenLoaded;
    // The tour of the current run, or nullptr (before it starts, after the run).
    Tutorial* tutorial() const;
    TutorialScreen* screen() const;

    // The table tells the script it goes: the run ends with it.
    void screenClosed(TutorialScreen& screen);

    // The table asks before a move: nothing when the move may go on (no tour
    // runs, or it is the shown step's course); otherwise it is refused, with
    // the shown step's hint (empty while no step is shown, between steps).
    std::optional<std::string> refusal(TutorialMove move) const;

private:
    struct Run;

    void onScreenLoaded(TutorialScreen& screen);
    void startSteps();
    void addSteps(Tutorial& tour, TutorialScreen& screen);
    void stepListener(int value);
    void setUp();
    void armButton(bool serialOpen, std::function<bool()> succeeded, std::function<void()> done);
    void onDiscarded();
    void delay1();
    void finishHandler();
    void after(int ms, std::function<void()> fn);
    void next();
    void endRun();

    std::unique_ptr<Run> run_;
    static inline TutorialCoordinator* instance_ = nullptr;
};

}  // namespace okey
