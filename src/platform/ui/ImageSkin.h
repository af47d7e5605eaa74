#pragma once
// A skin that follows the state of the control it dresses: an image with a
// texture and a tint per state (falling back to the defaults), and one for
// the selected state of toggles.

#include <array>
#include <memory>
#include <optional>

#include "platform/display/Image.h"

namespace plat::ui {

enum class ButtonState { Up = 0, Down, Hover, Disabled };

// Anything that wants to know its control's state.
class StateSkin {
public:
    virtual ~StateSkin() = default;
    virtual void setState(ButtonState state, bool selected) = 0;
};

class ImageSkin : public Image, public StateSkin {
public:
    explicit ImageSkin(std::shared_ptr<Texture> defaultTexture);

    void setTextureForState(ButtonState s, std::shared_ptr<Texture> t);
    void setSelectedTexture(std::shared_ptr<Texture> t);
    void setDefaultColor(uint32_t rgb);
    void setColorForState(ButtonState s, uint32_t rgb);
    void setSelectedColor(uint32_t rgb);
    std::optional<uint32_t> colorForState(ButtonState s) const { return colors_[idx(s)]; }
    // True when any colour per state is set.
    bool hasStateColors() const;

    void setState(ButtonState state, bool selected) override;
    ButtonState state() const { return state_; }

private:
    static std::size_t idx(ButtonState s) { return static_cast<std::size_t>(s); }
    void apply();

    std::shared_ptr<Texture> defaultTexture_;
    std::array<std::shared_ptr<Texture>, 4> textures_{};
    std::shared_ptr<Texture> selectedTexture_;
    uint32_t defaultColor_ = 0xFFFFFF;
    std::array<std::optional<uint32_t>, 4> colors_{};
    std::optional<uint32_t> selectedColor_;
    ButtonState state_ = ButtonState::Up;
    bool selected_ = false;
};

}  // namespace plat::ui
