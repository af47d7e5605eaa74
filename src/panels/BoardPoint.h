#pragma once
// The meld points of the local player's rack, shown in the callout above it.

#include <string>

#include "platform/display/TextField.h"
#include "platform/ui/LayoutGroup.h"
#include "shell/controls/LayoutGroupInject.h"

namespace okey {

class BoardPoint : public LayoutGroupInject {
public:
    BoardPoint();

    void setScore(unsigned score);
    const std::string& text() const { return label_->text(); }

private:
    plat::TextField* label_ = nullptr;
};

// The dark bubble that holds the points, its arrow pointing down at the rack.
struct BoardPointCallout {
    plat::ui::LayoutGroup* group = nullptr;
    BoardPoint* point = nullptr;

    // Adds an untouchable callout to the parent.
    static BoardPointCallout add(plat::DisplayObjectContainer& parent);
    // Sizes the bubble round the points and sets it above the rack, `inset`
    // in from the rack's right end; returns the bubble's top.
    float layOut(float rackRight, float inset, float rackTop) const;
};

}  // namespace okey
