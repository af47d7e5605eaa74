#pragma once

namespace plat {

// How an object's pixels combine with what lies below (colours are
// premultiplied by alpha). Auto takes the parent's mode.
enum class BlendMode {
    Auto,
    None,      // replaces the destination
    Normal,    // source over
    Add,
    Multiply,
    Screen,
    Erase,     // clears the destination where the source is opaque
    Mask,      // keeps the destination only where the source is opaque
};

}  // namespace plat
