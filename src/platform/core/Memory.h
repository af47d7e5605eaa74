#pragma once
// How the process gives memory back. Pictures and large messages come and
// go in large blocks; the C library keeps freed blocks for reuse, so a
// client that loaded or received much once would stay at its peak. Whoever
// frees a burst of large blocks says so here, when the burst is over.

namespace plat::memory {

// Gives freed memory back to the system now (after a burst of frees).
void trim();

}  // namespace plat::memory
