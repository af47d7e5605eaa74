#pragma once
// Something a Juggler or a Timeline moves forward in time. Shared ownership
// lets handles watch it weakly; a killed animatable never calls out again.

#include <memory>
#include <optional>
#include <string>

namespace plat {

class Animatable : public std::enable_shared_from_this<Animatable> {
public:
    Animatable() = default;
    Animatable(const Animatable&) = delete;
    Animatable& operator=(const Animatable&) = delete;
    virtual ~Animatable() = default;

    // Moves forward by `seconds`; returns the part of it left over when the
    // animation ended within it (a sequence hands that to its next step).
    virtual double advanceTime(double seconds) = 0;
    virtual bool isComplete() const = 0;
    // Seconds from now during which advancing changes nothing and calls
    // nothing (a delay still running), so the loop may sleep; nothing when
    // it waits for something else to happen. 0: it needs every frame.
    virtual std::optional<double> quietTime() const { return 0.0; }
    // What it is, for the frame log.
    virtual std::string describe() const;

    // Stops for good: no further updates and no callbacks, onComplete included.
    void kill() {
        if (killed_) return;
        killed_ = true;
        onKilled();
    }
    bool killed() const { return killed_; }
    // Done one way or the other; the owner drops it.
    bool finished() const { return killed_ || isComplete(); }
    // A weak handle (empty unless the animatable is held by a shared_ptr).
    class AnimHandle handle();

protected:
    virtual void onKilled() {}

private:
    bool killed_ = false;
};

// A weak handle to an animatable: kill it or ask whether it still runs.
class AnimHandle {
public:
    AnimHandle() = default;
    AnimHandle(const std::shared_ptr<Animatable>& a) : a_(a) {}  // NOLINT: implicit by design
    explicit AnimHandle(std::weak_ptr<Animatable> a) : a_(std::move(a)) {}

    void kill() {
        if (auto a = a_.lock()) a->kill();
        a_.reset();
    }
    bool active() const {
        auto a = a_.lock();
        return a && !a->finished();
    }
    std::shared_ptr<Animatable> lock() const { return a_.lock(); }

private:
    std::weak_ptr<Animatable> a_;
};

inline AnimHandle Animatable::handle() { return AnimHandle(weak_from_this()); }

// Kills its animation when destroyed or reassigned; views hold these.
class ScopedAnim {
public:
    ScopedAnim() = default;
    ScopedAnim(AnimHandle h) : h_(std::move(h)) {}  // NOLINT: implicit by design
    ScopedAnim(const ScopedAnim&) = delete;
    ScopedAnim& operator=(const ScopedAnim&) = delete;
    ScopedAnim(ScopedAnim&& o) noexcept : h_(std::move(o.h_)) { o.h_ = AnimHandle(); }
    ScopedAnim& operator=(ScopedAnim&& o) noexcept {
        if (this != &o) {
            h_.kill();
            h_ = std::move(o.h_);
            o.h_ = AnimHandle();
        }
        return *this;
    }
    ~ScopedAnim() { h_.kill(); }

    void kill() { h_.kill(); }
    bool active() const { return h_.active(); }
    AnimHandle release() {
        AnimHandle h = h_;
        h_ = AnimHandle();
        return h;
    }

private:
    AnimHandle h_;
};

}  // namespace plat
