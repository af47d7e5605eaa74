#pragma once
// A texture of the display tree, kept on the CPU side as RGBA8 so the tree
// works without any GPU; the renderer uploads it lazily into `gpu`.
//
// A texture decoded from an image keeps the encoded image (or, for data
// compiled in, a pointer to it) and holds no decoded pixels until they are
// first asked for, mostly by the renderer's upload on first draw, which takes
// them: the picture then lives on the GPU alone, and is decoded again only if
// asked for (another context, or pixels() itself). Alpha hit tests keep an
// alpha mask, a quarter of the size.
//
// A root texture owns pixels (straight, not premultiplied, alpha). A
// sub-texture is a region of a parent texture, in the parent's points, with
// an optional trim frame and a rotated flag:
//  - frame: where the stored (trimmed) region sits in the original image;
//    frame.x/frame.y are the negated offsets of the region inside the frame
//    (so a region trimmed 3 px off the left has frame.x == -3), frame.width
//    and frame.height the original size;
//  - rotated: the region is stored turned 90 degrees clockwise in the parent
//    (its width on screen is region.height).
// Sizes are in points: pixels divided by the scale factor.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Geometry.h"

namespace plat {

enum class TextureSmoothing { None, Bilinear, Trilinear };

class RenderTargetData;

// Renderer-side cache; only the renderer reads or writes these fields.
struct TextureGpuSlot {
    uint32_t texture = 0;      // GL texture name, 0 while not uploaded
    uint32_t framebuffer = 0;  // render targets only
    uint32_t stencil = 0;      // render targets only
    uint64_t context = 0;      // the renderer that owns the names
    uint64_t uploadedVersion = 0;
    bool mipmapped = false;
    uint64_t lastFrame = 0;  // the renderer's frame that last drew it
    int64_t lastMs = 0;      // and when, on the loop's clock
};

class Texture : public std::enable_shared_from_this<Texture> {
public:
    // A root texture of w x h pixels; rgba must hold w * h * 4 bytes (missing
    // bytes are filled with transparent black, extra ones dropped).
    static std::shared_ptr<Texture> fromPixels(int w, int h, std::vector<uint8_t> rgba, float scale = 1);
    // Decoded with stb_image; nullptr (and a logged warning) when the file is
    // missing or not an image.
    static std::shared_ptr<Texture> fromPngFile(const std::string& path, float scale = 1);
    static std::shared_ptr<Texture> fromPngMemory(const uint8_t* data, std::size_t size, float scale = 1);
    // For PNG data that lives as long as the program (compiled in): not copied.
    static std::shared_ptr<Texture> fromStaticPng(const uint8_t* data, std::size_t size, float scale = 1);
    // A region of `parent` in the parent's points. The region is clipped to the
    // parent; nullptr for a missing parent.
    static std::shared_ptr<Texture> subTexture(std::shared_ptr<Texture> parent, Rect region,
                                               std::optional<Rect> frame = {}, bool rotated = false);
    // A blank root of the given size in points, used by render textures.
    static std::shared_ptr<Texture> blank(float width, float height, float scale = 1);

    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture();

    // Size in points: the frame's size when trimmed, else the region's.
    float width() const;
    float height() const;
    float scale() const { return scale_; }
    // Pixel size of the visible region (without the trim frame).
    int nativeWidth() const;
    int nativeHeight() const;

    bool isRoot() const { return parent_ == nullptr; }
    const std::shared_ptr<Texture>& parent() const { return parent_; }
    // The root that owns the pixels (this texture itself for a root).
    Texture& root() { return parent_ ? *root_ : *this; }
    const Texture& root() const { return parent_ ? *root_ : *this; }
    std::shared_ptr<Texture> rootPtr();

    // The region in the parent's points, as made (for a root: the whole).
    Rect region() const { return region_; }
    // The region in the root's pixels (axis-aligned bounds).
    Rect regionInRoot() const;
    const std::optional<Rect>& frame() const { return frame_; }
    bool rotated() const { return rotated_; }

    // The stored content rectangle in this texture's own point space: where
    // the trimmed pixels lie inside width() x height().
    Rect contentRect() const;
    // Maps (u, v) in [0, 1] over the content rectangle to root texture
    // coordinates in [0, 1].
    Point rootTexCoords(float u, float v) const;
    const Matrix& uvMatrix() const { return uv_; }

    // Root pixel data (straight alpha, row-major, top row first); decoded
    // again when they were handed to the renderer.
    int pixelWidth() const { return root().pixelWidth_; }
    int pixelHeight() const { return root().pixelHeight_; }
    const std::vector<uint8_t>& pixels() const;
    // Whether the decoded pixels are held now.
    bool holdsPixels() const { return !root().pixels_.empty(); }
    // Whether they can be had again after being handed over.
    bool canDecodeAgain() const { return root().encoded_ != nullptr; }
    // For the renderer's upload: a texture that can decode again hands its
    // pixels over and holds none after; any other gives a copy.
    std::vector<uint8_t> takePixelsForUpload();
    // Replaces the root's pixels (same size); the renderer uploads them again.
    bool updatePixels(std::vector<uint8_t> rgba);
    uint64_t version() const { return root().version_; }
    // Alpha (0..1) of the texel under (u, v) of the content rectangle, or
    // nothing when the texture has no CPU pixels (a render target).
    std::optional<float> alphaAt(float u, float v) const;

    // Root textures that are render targets carry their pending drawing.
    RenderTargetData* renderTarget() const { return root().renderTarget_.get(); }
    void setRenderTarget(std::shared_ptr<RenderTargetData> data) { root().renderTarget_ = std::move(data); }

    bool repeat = false;
    mutable TextureGpuSlot gpu;

private:
    Texture() = default;

    std::shared_ptr<Texture> parent_;
    std::shared_ptr<Texture> rootKeep_;  // keeps the pixel owner alive
    Texture* root_ = nullptr;
    Rect region_;
    std::optional<Rect> frame_;
    bool rotated_ = false;
    float scale_ = 1;
    Matrix uv_;  // content (u, v) -> root (u, v)

    // Without keepPixels the caller must attach the encoded image: the pixels
    // are decoded again from it when first asked for.
    static std::shared_ptr<Texture> decodePng(const uint8_t* data, std::size_t size, float scale, bool keepPixels);
    bool decodeAgain(std::vector<uint8_t>& out) const;

    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    mutable std::vector<uint8_t> pixels_;
    mutable std::vector<uint8_t> alphaMask_;  // for hit tests once the pixels are gone
    // The encoded image: held here (encodedCopy_) or living elsewhere for good.
    std::shared_ptr<const std::vector<uint8_t>> encodedCopy_;
    const uint8_t* encoded_ = nullptr;
    std::size_t encodedSize_ = 0;
    uint64_t version_ = 1;
    std::shared_ptr<RenderTargetData> renderTarget_;
};

}  // namespace plat
