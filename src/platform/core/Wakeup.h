#pragma once
// Ends the loop's wait from any thread (a name lookup that finished on its
// own thread, a watcher that saw a descriptor become ready). Held by shared
// pointer, so a thread that outlives the loop still has something to signal.

#include <atomic>

namespace plat {

class Wakeup {
public:
    Wakeup();
    ~Wakeup();
    Wakeup(const Wakeup&) = delete;
    Wakeup& operator=(const Wakeup&) = delete;

    // Thread-safe; signals pile up into one.
    void signal();
    // The descriptor that becomes readable once signalled (for poll).
    int fd() const { return read_; }
    // Loop thread: takes the signals in, so the next wait waits again.
    void drain();

private:
    int read_ = -1;
    int write_ = -1;
    std::atomic<bool> pending_{false};
};

}  // namespace plat
