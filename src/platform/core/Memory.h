#pragma once
// How the process gives memory back. Pictures come and go in large blocks
// (decoding, uploads, screens); the C library would keep freed blocks for
// reuse, so a client that loaded once would stay at its peak for good.

namespace plat::memory {

// Large blocks come straight from the system and go back to it when freed.
// Called once per process by the first Runtime.
void returnLargeBlocks();
// Gives freed memory back to the system now (after a burst of frees).
void trim();

}  // namespace plat::memory
