#pragma once
// Rendering display objects into memory and PNG files, through an offscreen
// OpenGL ES context (SDL's `offscreen` video driver works without a display).
// Used by pixel tests and for looking at screens.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plat {
class DisplayObject;
class Stage;
}  // namespace plat

namespace plat::gl {

class Renderer;

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // premultiplied, top row first

    // {r, g, b, a} of a pixel; zeros outside.
    std::array<uint8_t, 4> at(int x, int y) const;
};

// The process's offscreen context and its renderer, made on first use (and
// again after close); nullptr (logged) when no GL context can be had. Calls
// restore whatever context was current before.
class OffscreenContext {
public:
    static OffscreenContext* instance();
    // Releases the renderer's GL objects, the context and its window (the
    // driver's threads end with them). Runs by itself at the end of the process.
    static void close();
    Renderer& renderer() { return *renderer_; }
    bool makeCurrent();

    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

private:
    OffscreenContext() = default;
    void* window_ = nullptr;
    void* context_ = nullptr;
    Renderer* renderer_ = nullptr;
};

// The object as placed in its tree, over width x height points from the
// tree's origin, on the given background.
std::optional<Pixels> renderToPixels(const DisplayObject& object, int width, int height, uint32_t background = 0,
                                     float backgroundAlpha = 0);
// The whole stage on its colour.
std::optional<Pixels> renderToPixels(const Stage& stage);

bool writePng(const Pixels& pixels, const std::string& path);
bool renderToPng(const Stage& stage, const std::string& path);
bool renderToPng(const DisplayObject& object, const std::string& path, int width, int height,
                 uint32_t background = 0, float backgroundAlpha = 0);

}  // namespace plat::gl
