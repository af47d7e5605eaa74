#pragma once
// Things kept open for the whole process that must be closed before it ends,
// while what they rely on still exists: an offscreen GL context, whose
// software driver runs rasterizer threads of its own, for one. Threads still
// running while the process exits race its exit handlers (a leak checker
// stopping every thread to scan them, for one), so they are ended first.

#include <functional>

namespace plat::processEnd {

// Registers fn to run once at the end of the process: from closeAll(), or
// else at exit. The newest runs first.
void add(std::function<void()> fn);
// Runs what was registered now (main calls it before returning); later
// registrations run at the next call or at exit.
void closeAll();

}  // namespace plat::processEnd
