#pragma once
// The content of one speech balloon beside a seat badge: one white line of
// text that takes the size of its words until the balloon reaches its
// maximum width, then wraps and grows downwards.

#include <string>

#include "platform/display/TextField.h"
#include "shell/controls/LayoutGroupInject.h"

namespace okey {

class ChatBalloon : public LayoutGroupInject {
public:
    // Design units, times the stage width ratio.
    static constexpr float MAX_WIDTH = 560;

    ChatBalloon();
    ~ChatBalloon() override;

    // Shown as plain text.
    const std::string& text() const;
    void setText(std::string text);

    plat::TextField* label() const { return label_; }

private:
    plat::TextField* label_ = nullptr;
};

}  // namespace okey
