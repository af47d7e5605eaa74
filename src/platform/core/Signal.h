#pragma once
// Typed observer lists. Listeners run in the order they were added.
//
// Re-entrancy: a dispatch calls the listeners that were connected when it
// began. A listener removed during a dispatch (itself included) is not called
// afterwards; a listener added during a dispatch is first called by the next
// dispatch. An addOnce listener is disconnected just before it runs, so a
// nested dispatch from inside it does not call it again.

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace plat {

namespace detail {
struct SlotBase {
    bool active = true;
    bool once = false;
    virtual ~SlotBase() = default;
};
struct SignalState {
    std::size_t dispatchDepth = 0;
    bool needsPurge = false;
    bool alive = true;  // false once the signal is destroyed (possibly by one of its listeners)
};
}  // namespace detail

// A handle to one connected listener. Copyable; does not own the listener.
class Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<detail::SlotBase> slot, std::weak_ptr<detail::SignalState> state)
        : slot_(std::move(slot)), state_(std::move(state)) {}

    void disconnect() {
        if (auto s = slot_.lock()) {
            s->active = false;
            if (auto st = state_.lock()) st->needsPurge = true;
        }
        slot_.reset();
    }
    bool connected() const {
        auto s = slot_.lock();
        return s && s->active;
    }

private:
    std::weak_ptr<detail::SlotBase> slot_;
    std::weak_ptr<detail::SignalState> state_;
};

// Disconnects its listener when destroyed: views hold these for every
// subscription so that a released view takes its listeners with it.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Connection c) : c_(std::move(c)) {}  // NOLINT: implicit by design
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ScopedConnection(ScopedConnection&& o) noexcept : c_(std::move(o.c_)) { o.c_ = Connection(); }
    ScopedConnection& operator=(ScopedConnection&& o) noexcept {
        if (this != &o) {
            c_.disconnect();
            c_ = std::move(o.c_);
            o.c_ = Connection();
        }
        return *this;
    }
    ~ScopedConnection() { c_.disconnect(); }

    void disconnect() { c_.disconnect(); }
    bool connected() const { return c_.connected(); }
    Connection release() {
        Connection c = c_;
        c_ = Connection();
        return c;
    }

private:
    Connection c_;
};

// Holds many scoped connections; handy as a member of a view.
class ConnectionBag {
public:
    void add(Connection c) { items_.emplace_back(std::move(c)); }
    ConnectionBag& operator+=(Connection c) {
        add(std::move(c));
        return *this;
    }
    void clear() { items_.clear(); }
    std::size_t size() const { return items_.size(); }

private:
    std::vector<ScopedConnection> items_;
};

template <typename... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    ~Signal() {
        for (auto& s : slots_) s->active = false;
        state_->alive = false;
    }

    Connection add(Listener fn) { return connect(std::move(fn), false); }
    Connection addOnce(Listener fn) { return connect(std::move(fn), true); }

    void remove(Connection& c) { c.disconnect(); }
    void removeAll() {
        for (auto& s : slots_) s->active = false;
        state_->needsPurge = true;
        purge();
    }

    std::size_t numListeners() const {
        std::size_t n = 0;
        for (auto& s : slots_)
            if (s->active) ++n;
        return n;
    }
    bool hasListeners() const { return numListeners() > 0; }

    void dispatch(Args... args) {
        if (slots_.empty()) return;
        // Walks the slots by index instead of copying the list, so an idle
        // frame's dispatches allocate nothing. Slots are never erased while a
        // dispatch runs (purge waits for depth 0), and slots added meanwhile
        // lie past `count`.
        auto state = state_;  // keeps the bookkeeping alive if the signal dies mid-dispatch
        const std::size_t count = slots_.size();
        ++state->dispatchDepth;
        struct Guard {
            Signal* self;
            detail::SignalState* st;
            ~Guard() {
                if (--st->dispatchDepth == 0 && st->alive && st->needsPurge) self->purge();
            }
        } guard{this, state.get()};
        for (std::size_t i = 0; i < count; ++i) {
            if (!state->alive) return;
            std::shared_ptr<Slot> s = slots_[i];  // held while it runs, even if removed meanwhile
            if (!s->active) continue;
            if (s->once) {
                s->active = false;
                state->needsPurge = true;
            }
            s->fn(args...);
        }
    }

private:
    struct Slot : detail::SlotBase {
        Listener fn;
    };

    Connection connect(Listener fn, bool once) {
        if (state_->needsPurge && state_->dispatchDepth == 0) purge();
        auto s = std::make_shared<Slot>();
        s->fn = std::move(fn);
        s->once = once;
        slots_.push_back(s);
        return Connection(std::weak_ptr<detail::SlotBase>(s), state_);
    }

    void purge() {
        if (state_->dispatchDepth > 0 || !state_->needsPurge) return;
        std::erase_if(slots_, [](const std::shared_ptr<Slot>& s) { return !s->active; });
        state_->needsPurge = false;
    }

    std::vector<std::shared_ptr<Slot>> slots_;
    std::shared_ptr<detail::SignalState> state_ = std::make_shared<detail::SignalState>();
};

}  // namespace plat
