/*
 * Turns clears and object draws into a queue of operations in data_, which is also handed to the
 * texture as its render target. Nothing is painted here. When no texture could be made, data_
 * stays null, and from then on clear and draw do nothing and pendingOps gives 0.
 */
#include "platform/display/RenderTexture.h"

#include "platform/core/Logger.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/DrawList.h"
#include "platform/display/Painter.h"
#include "platform/display/RenderTargetData.h"
#include "platform/display/Stage.h"

namespace plat {

RenderTexture::RenderTexture(float width, float height, float scale) : texture_(Texture::blank(width, height, scale)) {
    if (!texture_) {
        Logger::warning("RenderTexture: invalid size");
        return;
    }
    data_ = std::make_shared<RenderTargetData>();
    texture_->setRenderTarget(data_);
}

RenderTexture::~RenderTexture() = default;

void RenderTexture::clear(uint32_t color, float alpha) {
    if (!data_) return;
    data_->pending.clear();
    // The mask keeps the low 24 bits, so 0xFF336699 becomes 0x336699; opacity comes from alpha
    // alone.
    data_->pending.push_back({RenderTargetOp::Kind::Clear, color & 0xFFFFFF, alpha, nullptr});
    Stage::requireRedrawEverywhere("a render texture changed");  // whoever shows the texture sees it change
}

void RenderTexture::draw(const DisplayObject& object, std::optional<Matrix> matrix, float alpha, BlendMode blend) {
    if (!data_) return;
    auto list = std::make_shared<DrawList>();
    Painter painter(*list);
    painter.setViewport({0, 0, width(), height()});
    // An explicit mode wins, then the object's own, and Normal when both are Auto.
    BlendMode mode = blend != BlendMode::Auto ? blend
                     : object.blendMode() != BlendMode::Auto ? object.blendMode()
                                                             : BlendMode::Normal;
    painter.drawObjectWith(object, matrix ? *matrix : object.transformationMatrix(), alpha, mode);
    // An object that yields no commands leaves the queue as it was and causes no redraw.
    if (list->commands.empty()) return;
    data_->pending.push_back({RenderTargetOp::Kind::Draw, 0, 0, std::move(list)});
    Stage::requireRedrawEverywhere("a render texture changed");
}

std::size_t RenderTexture::pendingOps() const { return data_ ? data_->pending.size() : 0; }

}  // namespace plat
