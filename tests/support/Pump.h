#pragma once
// Runs the loop until a condition holds or a real-time deadline passes, for
// tests that wait on real sockets (not for timing: that is the manual clock).

#include <chrono>
#include <functional>
#include <thread>

#include "platform/core/Runtime.h"

namespace okey::test {

inline bool pumpUntil(plat::Runtime& runtime, const std::function<bool()>& done, int timeoutMs = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        runtime.runFrame();
        std::this_thread::yield();
    }
    return true;
}

// Runs frames for a short real-time while, to show that nothing (more) happens.
inline void pumpFor(plat::Runtime& runtime, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        runtime.runFrame();
        std::this_thread::yield();
    }
}

}  // namespace okey::test
