#pragma once
// How the process gives memory back. Pictures and large messages come and
// go in large blocks, and the C library keeps freed blocks for reuse, so a
// client that loaded or received much once would stay at its peak. Whoever
// frees a burst of large blocks trims when the burst is over; the loop
// also looks when it goes idle, for what was freed out of sight (the GL
// driver frees its copies of pictures in its own time).

namespace plat {
class Runtime;
}

namespace plat::memory {

// Gives freed memory back to the system now (after a burst of frees).
void trim();

// While the runtime's loop waits, gives freed memory back once the heap
// holds several megabytes more of it than at the last look. Called once
// per runtime.
void trimWhenIdle(Runtime& runtime);

}  // namespace plat::memory
