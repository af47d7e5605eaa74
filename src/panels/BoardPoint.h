#pragma once
// The meld points of the local player's rack, shown in the callout above it.

#include <string>

#include "platform/display/TextField.h"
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

}  // namespace okey
