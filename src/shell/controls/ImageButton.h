#pragma once
// A picture that acts as a button: it shrinks a little while pressed and
// fires triggered when the touch ends, wherever the finger is lifted.

#include "platform/core/Signal.h"
#include "platform/display/TouchEvent.h"
#include "platform/ui/ImageLoader.h"

namespace okey {

class ImageButton : public plat::ui::ImageLoader {
public:
    ImageButton();

    plat::Signal<> triggered;

protected:
    // The whole box takes touches, not only the picture's pixels (the picture
    // itself takes none).
    plat::DisplayObject* hitTestContent(plat::Point local, plat::HitMode mode) override;

private:
    void onTouch(plat::TouchEvent& e);

    plat::ScopedConnection touch_;
};

}  // namespace okey
