#pragma once
// One row of the chat list: avatar, sender's name and the line on a bubble
// tinted by the sender's seat.

#include <cstdint>

#include "platform/display/Image.h"
#include "platform/core/Signal.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ListItemRenderer.h"

namespace okey {

class ChatMessageRenderer : public plat::ui::LayoutGroup, public plat::ui::ListItemRenderer {
public:
    // The bubble tint of a seat index; untinted for any index outside the table.
    static uint32_t bubbleTint(unsigned index);

    ChatMessageRenderer();

    const plat::ui::Label& nameLabel() const { return *name_; }
    const plat::ui::Label& messageLabel() const { return *message_; }
    const plat::Image* bubble() const { return bubble_; }
    const plat::ui::ImageLoader& avatar() const { return *avatar_; }

protected:
    void commitData() override;

private:
    plat::ui::ImageLoader* avatar_ = nullptr;
    plat::ScopedConnection avatarFailed_;
    plat::Image* bubble_ = nullptr;
    plat::ui::Label* name_ = nullptr;
    plat::ui::Label* message_ = nullptr;
};

}  // namespace okey
