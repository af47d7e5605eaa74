/*
 * Picks an image's texture and tint from its control's state and selected flag: the setters and
 * setState() store their value and end in apply(), which works out both anew.
 */
#include "platform/ui/ImageSkin.h"

namespace plat::ui {

ImageSkin::ImageSkin(std::shared_ptr<Texture> defaultTexture) : Image(defaultTexture), defaultTexture_(std::move(defaultTexture)) {}

void ImageSkin::setTextureForState(ButtonState s, std::shared_ptr<Texture> t) {
    textures_[idx(s)] = std::move(t);
    apply();
}
void ImageSkin::setSelectedTexture(std::shared_ptr<Texture> t) {
    selectedTexture_ = std::move(t);
    apply();
}
void ImageSkin::setDefaultColor(uint32_t rgb) {
    defaultColor_ = rgb;
    apply();
}
void ImageSkin::setColorForState(ButtonState s, uint32_t rgb) {
    colors_[idx(s)] = rgb;
    apply();
}
void ImageSkin::setSelectedColor(uint32_t rgb) {
    selectedColor_ = rgb;
    apply();
}

bool ImageSkin::hasStateColors() const {
    for (auto& c : colors_)
        if (c) return true;
    return selectedColor_.has_value();
}

void ImageSkin::setState(ButtonState state, bool selected) {
    state_ = state;
    selected_ = selected;
    apply();
}

void ImageSkin::apply() {
    std::shared_ptr<Texture> t = textures_[idx(state_)];
    // The selected texture replaces the state's own only in Up; in Down, Hover or Disabled it just
    // fills a gap.
    if (selected_ && selectedTexture_ && (state_ == ButtonState::Up || !t)) t = selectedTexture_;
    if (!t) t = defaultTexture_;
    // With no texture to choose, the one shown stays.
    if (t && t != texture()) setTexture(t);
    uint32_t c = defaultColor_;
    if (colors_[idx(state_)]) c = *colors_[idx(state_)];
    else if (selected_ && selectedColor_) c = *selectedColor_;
    // In Up the selected tint wins even over a tint set for Up.
    if (selected_ && selectedColor_ && state_ == ButtonState::Up) c = *selectedColor_;
    setColor(c);
}

}  // namespace plat::ui
