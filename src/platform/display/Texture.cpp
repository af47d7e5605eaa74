/*
 * Builds root textures from raw pixels, blank sizes or PNG data, cuts sub-textures out of them and
 * answers pixel and alpha queries. A root made from a PNG records its size and encoded bytes;
 * pixels() and takePixelsForUpload() decode these on demand through decodeAgain(). A sub-texture
 * holds no pixels of its own: it forwards to its root and carries a matrix that maps its
 * coordinates straight onto it. The const readers fill mutable caches in the root, shared by its
 * sub-textures, and take no lock.
 */
#include "platform/display/Texture.h"

#include <cmath>
#include <cstring>

#include "platform/core/Logger.h"
#include "platform/display/RenderTargetData.h"
#include "platform/display/Stage.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <fstream>
#include <iterator>

namespace plat {

namespace {
constexpr int MAX_SIDE = 16384;
}

Texture::~Texture() = default;

// Writing the test as !(scale > 0) refuses NaN as well as zero and negative scales. The region is
// in points, so 200 pixels at scale 2 give a width of 100.
std::shared_ptr<Texture> Texture::fromPixels(int w, int h, std::vector<uint8_t> rgba, float scale) {
    if (w <= 0 || h <= 0 || w > MAX_SIDE || h > MAX_SIDE || !(scale > 0)) {
        Logger::warning("Texture: invalid size " + std::to_string(w) + "x" + std::to_string(h));
        return nullptr;
    }
    auto t = std::shared_ptr<Texture>(new Texture());
    t->pixelWidth_ = w;
    t->pixelHeight_ = h;
    rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    t->pixels_ = std::move(rgba);
    t->scale_ = scale;
    t->region_ = {0, 0, w / scale, h / scale};
    return t;
}

std::shared_ptr<Texture> Texture::blank(float width, float height, float scale) {
    if (!(scale > 0) || !(width > 0) || !(height > 0)) return nullptr;
    int w = static_cast<int>(std::ceil(width * scale));
    int h = static_cast<int>(std::ceil(height * scale));
    if (w > MAX_SIDE || h > MAX_SIDE) return nullptr;
    auto t = std::shared_ptr<Texture>(new Texture());
    t->pixelWidth_ = w;
    t->pixelHeight_ = h;
    t->scale_ = scale;
    t->region_ = {0, 0, w / scale, h / scale};
    return t;
}

std::shared_ptr<Texture> Texture::fromPngMemory(const uint8_t* data, std::size_t size, float scale) {
    auto t = decodePng(data, size, scale, /*keepPixels=*/false);
    if (!t) return nullptr;
    // The encoded image is what a photo costs on disk, a fraction of its pixels.
    t->encodedCopy_ = std::make_shared<const std::vector<uint8_t>>(data, data + size);
    // encoded_ points into the buffer that encodedCopy_ owns, so the two must be replaced or
    // cleared together.
    t->encoded_ = t->encodedCopy_->data();
    t->encodedSize_ = t->encodedCopy_->size();
    return t;
}

std::shared_ptr<Texture> Texture::fromStaticPng(const uint8_t* data, std::size_t size, float scale) {
    auto t = decodePng(data, size, scale, /*keepPixels=*/false);
    if (!t) return nullptr;
    // encodedCopy_ stays null: nothing in the texture owns these bytes, and each later decode
    // reads them through this pointer.
    t->encoded_ = data;
    t->encodedSize_ = size;
    return t;
}

// Leaves out untouched on failure. The size must match the recorded one, because callers index the
// result with pixelWidth_ and pixelHeight_.
bool Texture::decodeAgain(std::vector<uint8_t>& out) const {
    int w = 0, h = 0, comp = 0;
    stbi_uc* px = encoded_ ? stbi_load_from_memory(encoded_, static_cast<int>(encodedSize_), &w, &h, &comp, 4) : nullptr;
    if (!px || w != pixelWidth_ || h != pixelHeight_) {
        if (px) stbi_image_free(px);
        Logger::warning("Texture: the picture cannot be decoded again");
        return false;
    }
    out.assign(px, px + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(px);
    return true;
}

const std::vector<uint8_t>& Texture::pixels() const {
    const Texture& r = root();
    // An empty buffer with an encoded image means the pixels were never decoded or were handed
    // over. Render targets are left out, since the encoded image would not show what was drawn
    // into them.
    if (r.pixels_.empty() && r.encoded_ && !r.renderTarget_) {
        // On failure the buffer is filled with transparent black, so callers still get the full
        // width * height * 4 bytes to index.
        if (!r.decodeAgain(r.pixels_))
            r.pixels_.assign(static_cast<std::size_t>(r.pixelWidth_) * r.pixelHeight_ * 4, 0);
    }
    return r.pixels_;
}

std::vector<uint8_t> Texture::takePixelsForUpload() {
    Texture& r = root();
    if (!r.encoded_) return r.pixels_;
    // Called for its side effect: it refills r.pixels_ if they are not held at the moment.
    pixels();
    std::vector<uint8_t> out;
    // Swapping with a fresh vector hands over the storage itself and leaves the root without
    // pixels, where a copy would keep both.
    out.swap(r.pixels_);
    return out;
}

std::shared_ptr<Texture> Texture::decodePng(const uint8_t* data, std::size_t size, float scale, bool keepPixels) {
    // stb_image takes the length as an int, so larger sizes must be refused before the casts
    // below.
    if (!data || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) return nullptr;
    int w = 0, h = 0, comp = 0;
    // Reads only the header, so an oversized image is refused before memory for its pixels is
    // allocated.
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &comp) || w > MAX_SIDE || h > MAX_SIDE) {
        Logger::warning("Texture: not a usable PNG image");
        return nullptr;
    }
    // The final 4 asks for RGBA whatever the file stores; comp still receives the file's own
    // channel count.
    stbi_uc* px = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &comp, 4);
    if (!px) {
        Logger::warning(std::string("Texture: PNG decode failed: ") + stbi_failure_reason());
        return nullptr;
    }
    if (!keepPixels) {
        // Decoded in full so that a damaged file fails here, but the pixels
        // are had again only when the picture is first drawn or read: an
        // atlas a screen never shows costs its encoded bytes alone.
        stbi_image_free(px);
        // fromPixels() checks the scale on the other path; this path divides by it without going
        // through there.
        if (!(scale > 0)) return nullptr;
        auto t = std::shared_ptr<Texture>(new Texture());
        t->pixelWidth_ = w;
        t->pixelHeight_ = h;
        t->scale_ = scale;
        t->region_ = {0, 0, w / scale, h / scale};
        return t;
    }
    std::vector<uint8_t> rgba(px, px + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(px);
    return fromPixels(w, h, std::move(rgba), scale);
}

std::shared_ptr<Texture> Texture::fromPngFile(const std::string& path, float scale) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Logger::warning("Texture: cannot open " + path);
        return nullptr;
    }
    auto bytes = std::make_shared<std::vector<uint8_t>>((std::istreambuf_iterator<char>(in)),
                                                        std::istreambuf_iterator<char>());
    // An empty file arrives here as size 0 and is refused by decodePng().
    auto t = decodePng(bytes->data(), bytes->size(), scale, /*keepPixels=*/false);
    if (!t) {
        Logger::warning("Texture: cannot decode " + path);
        return nullptr;
    }
    // The pointer and size must be read before the move below, which leaves bytes null. Moving the
    // shared_ptr does not move the buffer, so encoded_ stays valid.
    t->encoded_ = bytes->data();
    t->encodedSize_ = bytes->size();
    t->encodedCopy_ = std::move(bytes);
    return t;
}

std::shared_ptr<Texture> Texture::subTexture(std::shared_ptr<Texture> parent, Rect region,
                                             std::optional<Rect> frame, bool rotated) {
    if (!parent) return nullptr;
    // The region is measured in the parent's upright content space, so a rotated parent has its
    // sides swapped here and a trim frame does not count.
    Rect pc = parent->contentRect();
    float pw = pc.width, ph = pc.height;
    // A region reaching outside its parent would sample neighbouring art.
    Rect clipped = Rect{region.x, region.y, region.width, region.height}.intersection({0, 0, pw, ph});
    auto t = std::shared_ptr<Texture>(new Texture());
    t->parent_ = parent;
    // Taking the parent's root directly keeps root() a single step however deeply sub-textures are
    // nested.
    t->rootKeep_ = parent->rootPtr();
    t->root_ = t->rootKeep_.get();
    t->region_ = clipped;
    t->frame_ = frame;
    t->rotated_ = rotated;
    t->scale_ = parent->scale_;
    t->repeat = false;
    // The rotated matrix sends (u, v) to (1 - v, u): the upright top left corner (0, 0) is found
    // at the stored region's top right (1, 0).
    Matrix local = rotated ? Matrix{0, 1, -1, 0, 1, 0} : Matrix{};
    // Scales and shifts the unit square into the parent's. In a 100 x 50 parent, region {25, 10,
    // 50, 20} gives scales 0.5 and 0.4 and offsets 0.25 and 0.2, so u = 1 lands on 0.75. An empty
    // parent gives zeros instead of a division by zero.
    Matrix toParent{pw > 0 ? clipped.width / pw : 0, 0, 0, ph > 0 ? clipped.height / ph : 0,
                    pw > 0 ? clipped.x / pw : 0, ph > 0 ? clipped.y / ph : 0};
    // The order matters: undo the rotation, place in the parent, then apply the parent's own
    // mapping to the root.
    t->uv_ = local.then(toParent).then(parent->uv_);
    return t;
}

// A root returns itself through shared_from_this() and leaves rootKeep_ empty; storing itself
// there would be a cycle that never frees it.
std::shared_ptr<Texture> Texture::rootPtr() {
    if (!parent_) return shared_from_this();
    return rootKeep_;
}

float Texture::width() const {
    if (frame_) return frame_->width;
    return rotated_ ? region_.height : region_.width;
}

float Texture::height() const {
    if (frame_) return frame_->height;
    return rotated_ ? region_.width : region_.height;
}

Rect Texture::contentRect() const {
    float cw = rotated_ ? region_.height : region_.width;
    float ch = rotated_ ? region_.width : region_.height;
    // The frame offsets are negated: frame.x == -2 puts the content 2 points in from the left
    // edge.
    if (frame_) return {-frame_->x, -frame_->y, cw, ch};
    return {0, 0, cw, ch};
}

// Rounds because dividing pixels by the scale and multiplying back may miss the whole number
// slightly.
int Texture::nativeWidth() const { return static_cast<int>(std::lround(contentRect().width * scale_)); }
int Texture::nativeHeight() const { return static_cast<int>(std::lround(contentRect().height * scale_)); }

Point Texture::rootTexCoords(float u, float v) const { return uv_.apply(u, v); }

Rect Texture::regionInRoot() const {
    Rect uv = uv_.transformRect({0, 0, 1, 1});
    float pw = static_cast<float>(pixelWidth()), ph = static_cast<float>(pixelHeight());
    return {uv.x * pw, uv.y * ph, uv.width * pw, uv.height * ph};
}

// Acts on the root even when called on a sub-texture, so every texture cut from it changes too. A
// buffer of another size is refused and changes nothing.
bool Texture::updatePixels(std::vector<uint8_t> rgba) {
    Texture& r = root();
    std::size_t need = static_cast<std::size_t>(r.pixelWidth_) * r.pixelHeight_ * 4;
    if (rgba.size() != need) return false;
    r.pixels_ = std::move(rgba);
    // New content made by code: nothing to decode it from any more.
    r.encoded_ = nullptr;
    r.encodedSize_ = 0;
    r.encodedCopy_.reset();
    // The mask was taken from the old picture.
    r.alphaMask_.clear();
    ++r.version_;
    Stage::requireRedrawEverywhere("a texture's content changed");  // a texture may show on any stage
    return true;
}

std::optional<float> Texture::alphaAt(float u, float v) const {
    const Texture& r = root();
    if (r.pixels_.empty() && r.alphaMask_.empty()) {
        // Handed to the GPU: keep only what hit tests need.
        std::vector<uint8_t> rgba;
        // The decode goes into a local buffer, so pixels_ stays empty and later calls read the
        // mask.
        if (!r.encoded_ || r.renderTarget_ || !r.decodeAgain(rgba)) return std::nullopt;
        r.alphaMask_.resize(rgba.size() / 4);
        for (std::size_t i = 0; i < r.alphaMask_.size(); ++i) r.alphaMask_[i] = rgba[i * 4 + 3];
    }
    Point p = rootTexCoords(u, v);
    int px = static_cast<int>(std::floor(p.x * r.pixelWidth_));
    int py = static_cast<int>(std::floor(p.y * r.pixelHeight_));
    // u = 1 computes pixelWidth_, one past the last column, so the edge is pulled back to the last
    // texel.
    px = std::clamp(px, 0, r.pixelWidth_ - 1);
    py = std::clamp(py, 0, r.pixelHeight_ - 1);
    const std::size_t at = static_cast<std::size_t>(py) * r.pixelWidth_ + px;
    if (!r.pixels_.empty()) return r.pixels_[at * 4 + 3] / 255.0f;
    return r.alphaMask_[at] / 255.0f;
}

}  // namespace plat
