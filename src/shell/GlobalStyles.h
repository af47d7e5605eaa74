#pragma once
// The look every control of a kind takes unless it is given its own,
// installed once when the assets are loaded.

#include "platform/ui/TextFormat.h"

namespace okey {

class GlobalStyles {
public:
    // Labels: "ChunkFive1" at DEFAULT_FONT_SIZE, white, left-aligned.
    static inline plat::ui::TextFormat LABEL;
    static inline bool installed = false;

    static void install();
};

}  // namespace okey
