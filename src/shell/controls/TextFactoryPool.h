#pragma once
// Text factories of the application's own widgets.

#include <functional>
#include <memory>

#include "platform/ui/Label.h"

namespace okey {

class TextFactoryPool {
public:
    using LabelFactory = std::function<std::unique_ptr<plat::ui::Label>()>;

    // The bonus button's label: "ChunkFive1" at 0.9 x DEFAULT_FONT_SIZE,
    // white, centred, word-wrapped, half the given width wide.
    static LabelFactory bonusLabelFactory(float width);
};

}  // namespace okey
