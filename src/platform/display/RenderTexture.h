#pragma once
// A texture that display objects are drawn into. Draws are recorded as
// finished draw lists when they are made (the objects may change or go
// afterwards) and carried out by the renderer before the texture is next
// used. Show it with an Image of texture().

#include <memory>
#include <optional>

#include "platform/display/BlendMode.h"
#include "platform/display/Geometry.h"
#include "platform/display/Texture.h"

namespace plat {

class DisplayObject;
class RenderTargetData;

class RenderTexture {
public:
    RenderTexture(float width, float height, float scale = 1);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    float width() const { return texture_ ? texture_->width() : 0; }
    float height() const { return texture_ ? texture_->height() : 0; }
    bool valid() const { return texture_ != nullptr; }

    // Fills the whole texture (earlier pending draws are dropped: they would
    // be covered anyway).
    void clear(uint32_t color = 0x000000, float alpha = 0);
    // Draws the object with the given matrix (default: its own transform
    // relative to its parent), alpha and blend mode (Auto: the object's own;
    // Erase cuts its shape out of what is there).
    void draw(const DisplayObject& object, std::optional<Matrix> matrix = {}, float alpha = 1,
              BlendMode blend = BlendMode::Auto);

    std::size_t pendingOps() const;

private:
    std::shared_ptr<Texture> texture_;
    std::shared_ptr<RenderTargetData> data_;
};

}  // namespace plat
