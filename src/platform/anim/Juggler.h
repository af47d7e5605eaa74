#pragma once
// Advances animations (tweens, delayed calls, sequences) and drops them when
// they finish. The main juggler of a Runtime advances on its Animate phase;
// free-standing jugglers (tests, a paused sub-scene) are advanced by hand.
//
// An animation added while the juggler advances first moves on the next pass.
// On a runtime, a new animation moves at most one frame's time on its first
// pass (the loop may have slept long before it came), and the juggler tells
// the loop how long it may sleep: not at all while a tween plays, until the
// end of the shortest delay while only delays run.
// A callback that throws is reported as uncaught (when a Runtime exists) and
// does not stop the other animations of the pass.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/anim/Animatable.h"
#include "platform/anim/DelayedCall.h"
#include "platform/anim/Easing.h"
#include "platform/anim/Timeline.h"
#include "platform/anim/Tween.h"
#include "platform/core/LifeToken.h"
#include "platform/core/Signal.h"

namespace plat {

class Runtime;

class Juggler {
public:
    Juggler() = default;
    // Advanced by the runtime's Animate phase, by each frame's time.
    explicit Juggler(Runtime& runtime);
    Juggler(const Juggler&) = delete;
    Juggler& operator=(const Juggler&) = delete;
    ~Juggler();

    // The main juggler of the current Runtime, made on first use.
    static Juggler& main();

    AnimHandle add(std::shared_ptr<Animatable> animation);
    // A new tween, already added: juggler.tween(0.5)->target(obj).animate(...).
    // Keep the pointer (not a reference) to look at it after it ends.
    std::shared_ptr<Tween> tween(double seconds, Ease ease = Ease::Linear);
    AnimHandle delayCall(double seconds, std::function<void()> fn, LifeLink life = {});
    // A new, empty sequence, already added.
    std::shared_ptr<Timeline> sequence();

    bool contains(const AnimHandle& handle) const;
    // Kills the animation if it is in this juggler.
    void remove(const AnimHandle& handle);
    // Kills the tweens of the target held directly by this juggler.
    void removeTweens(const void* targetKey);
    bool containsTweens(const void* targetKey) const;
    // Kills everything.
    void purge();

    void advanceTime(double seconds);
    double elapsedTime() const { return elapsed_; }
    void setTimeScale(double scale) { timeScale_ = scale < 0.0 ? 0.0 : scale; }
    double timeScale() const { return timeScale_; }
    // Animations still running.
    std::size_t size() const;
    // Seconds the running animations leave the loop to sleep (see Animatable::quietTime);
    // nothing when none runs.
    std::optional<double> quietTime() const;

private:
    struct Entry {
        std::shared_ptr<Animatable> animation;
        bool fresh = false;  // not advanced yet by the runtime's frames
    };
    void addEntry(std::shared_ptr<Animatable> animation);
    void advance(double seconds, double freshCap);
    void noteBusy() const;  // the frame log's: which animations need every frame

    std::vector<Entry> items_;
    std::vector<Entry> pass_;  // reused: an idle frame allocates nothing
    Runtime* runtime_ = nullptr;
    ScopedConnection frameHook_;
    ScopedConnection frameSource_;
    double elapsed_ = 0.0;
    double timeScale_ = 1.0;
    bool advancing_ = false;
};

}  // namespace plat
