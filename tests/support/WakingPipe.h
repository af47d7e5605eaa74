#pragma once
// For tests of the sleeping loop: a pipe it waits on, which another thread
// writes one byte to, and a wake-up signalled from another thread. Either
// must end the loop's wait at once; a failsafe timer ends a loop that does
// not wake, so that the test fails instead of hanging.

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Runtime.h"

namespace okey::test {

// Runs the loop until it quits; false when only the failsafe ended it.
inline bool runUntilQuit(plat::Runtime& runtime, int64_t failsafeMs = 10000) {
    bool timedOut = false;
    plat::ScopedTimer failsafe(runtime.scheduler(), runtime.scheduler().setTimeout(failsafeMs, [&] {
        timedOut = true;
        runtime.quit();
    }));
    runtime.run();
    return !timedOut;
}

// Runs one frame (the first always runs), then the loop with nothing to do
// until a frame sees the wake-up another thread signalled.
inline bool wakeUpEndsTheWait(plat::Runtime& runtime) {
    std::atomic<bool> signalled{false};
    plat::ScopedConnection seen = runtime.onPhase(plat::Phase::Network, [&](int64_t) {
        if (signalled) runtime.quit();
    });
    runtime.runFrame();
    std::thread other([&] {
        signalled = true;
        runtime.wakeup()->signal();
    });
    const bool woke = runUntilQuit(runtime);
    other.join();
    return woke;
}

class WakingPipe {
public:
    explicit WakingPipe(plat::Runtime& runtime) : runtime_(runtime) {
        if (::pipe(fds_) != 0) fds_[0] = fds_[1] = -1;
        hooks_ += runtime.addWaitSource([this](std::vector<pollfd>& wait, std::optional<int64_t>&) {
            wait.push_back({fds_[0], POLLIN, 0});
        });
        hooks_ += runtime.onPhase(plat::Phase::Network, [this](int64_t) {
            pollfd p{fds_[0], POLLIN, 0};
            char c;
            if (::poll(&p, 1, 0) == 1 && ::read(fds_[0], &c, 1) == 1) {
                received_ += c;
                runtime_.quit();
            }
        });
    }
    ~WakingPipe() {
        if (writer_.joinable()) writer_.join();
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    WakingPipe(const WakingPipe&) = delete;
    WakingPipe& operator=(const WakingPipe&) = delete;

    bool ok() const { return fds_[0] >= 0; }
    // One frame, then the loop with nothing to do until the byte written
    // from another thread has been read.
    bool wakesTheLoop() {
        runtime_.runFrame();
        writeLater('x');
        return runUntilQuit(runtime_) && received_ == "x";
    }
    // Writes `c` from a thread of its own, whenever that thread gets to it.
    void writeLater(char c) {
        writer_ = std::thread([this, c] { [[maybe_unused]] ssize_t n = ::write(fds_[1], &c, 1); });
    }
    const std::string& received() const { return received_; }

private:
    plat::Runtime& runtime_;
    int fds_[2] = {-1, -1};
    plat::ConnectionBag hooks_;
    std::thread writer_;
    std::string received_;
};

}  // namespace okey::test
