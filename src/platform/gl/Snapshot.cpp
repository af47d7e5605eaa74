/*
 * Draws display objects into memory on a hidden window's OpenGL ES 2 context and saves the result
 * as PNG. A picture passes from the shared offscreen context through its Renderer into a Pixels
 * buffer, which the PNG writer converts from premultiplied to straight alpha. The context is made
 * on first use and kept in a file-level pointer until close. Failures come back as an empty
 * optional or false.
 */
#include "platform/gl/Snapshot.h"

#include <SDL.h>

#include <cmath>

#include "platform/core/Logger.h"
#include "platform/core/ProcessEnd.h"
#include "platform/display/Stage.h"
#include "platform/gl/DriverLibraries.h"
#include "platform/gl/Renderer.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace plat::gl {

namespace {
// Remembers the current window and context when constructed, so it must be declared before
// anything that switches them. If none was current, the destructor changes nothing.
struct ContextRestore {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    ~ContextRestore() {
        if (window && context) SDL_GL_MakeCurrent(window, context);
    }
};
}  // namespace

// Rows are packed without padding, four bytes a pixel: with width 10, pixel (3, 2) starts at byte
// (2 * 10 + 3) * 4 = 92.
std::array<uint8_t, 4> Pixels::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

namespace {
OffscreenContext* g_offscreen = nullptr;
// Set once creation fails and not cleared, so later calls return nullptr at once instead of trying
// and logging again.
bool g_offscreenFailed = false;
}  // namespace

OffscreenContext* OffscreenContext::instance() {
    if (g_offscreen || g_offscreenFailed) return g_offscreen;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Logger::error(std::string("offscreen: cannot start SDL video: ") + SDL_GetError());
        g_offscreenFailed = true;
        return nullptr;
    }
    // SDL_GL_CreateContext makes the new context current, so the caller's must be noted before it.
    ContextRestore restore;
    // SDL reads these attributes when the window and context are created, so they have to be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* w = SDL_CreateWindow("offscreen", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!w) {
        Logger::error(std::string("offscreen: no window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        g_offscreenFailed = true;
        return nullptr;
    }
    SDL_GLContext c = SDL_GL_CreateContext(w);
    if (!c) {
        Logger::error(std::string("offscreen: no OpenGL ES 2 context: ") + SDL_GetError());
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        g_offscreenFailed = true;
        return nullptr;
    }
    keepDriverLoaded();
    auto* o = new OffscreenContext();
    o->window_ = w;
    o->context_ = c;
    // The new context is still current here, as the Renderer needs.
    o->renderer_ = new Renderer();
    g_offscreen = o;
    // Kept for the process, and closed before it ends: the driver's threads
    // must be gone by then.
    processEnd::add(&OffscreenContext::close);
    return o;
}

void OffscreenContext::close() {
    OffscreenContext* o = g_offscreen;
    if (!o) return;
    // Cleared first, so a second close does nothing and a later instance() builds a new context.
    g_offscreen = nullptr;
    auto* w = static_cast<SDL_Window*>(o->window_);
    auto* c = static_cast<SDL_GLContext>(o->context_);
    {
        // The inner scope puts the caller's context back before this one is deleted.
        ContextRestore restore;
        // GL objects go while their context is current.
        SDL_GL_MakeCurrent(w, c);
        delete o->renderer_;
    }
    // Still current if it was so before the call, or if no context was; it is detached before
    // deletion.
    if (SDL_GL_GetCurrentContext() == c) SDL_GL_MakeCurrent(nullptr, nullptr);
    SDL_GL_DeleteContext(c);
    SDL_DestroyWindow(w);
    delete o;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool OffscreenContext::makeCurrent() {
    return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_)) == 0;
}

std::optional<Pixels> renderToPixels(const DisplayObject& object, int width, int height, uint32_t background,
                                     float backgroundAlpha) {
    OffscreenContext* ctx = OffscreenContext::instance();
    if (!ctx || width <= 0 || height <= 0) return std::nullopt;
    ContextRestore restore;
    if (!ctx->makeCurrent()) return std::nullopt;
    Pixels p;
    // The scale is left at one pixel per point, so the size in points is also the buffer's size in
    // pixels.
    p.rgba = ctx->renderer().renderToPixels(object, width, height, background, backgroundAlpha);
    if (p.rgba.empty()) return std::nullopt;
    p.width = width;
    p.height = height;
    return p;
}

std::optional<Pixels> renderToPixels(const Stage& stage) {
    // Rounded up so that a fractional edge keeps its pixels: 320.5 points give 321.
    int w = static_cast<int>(std::ceil(stage.stageWidth())), h = static_cast<int>(std::ceil(stage.stageHeight()));
    return renderToPixels(stage, w, h, stage.color(), 1);
}

bool writePng(const Pixels& px, const std::string& path) {
    if (px.width <= 0 || px.height <= 0 || px.rgba.size() < static_cast<std::size_t>(px.width) * px.height * 4)
        return false;
    // PNG holds straight alpha.
    std::vector<uint8_t> straight(px.rgba);
    for (std::size_t i = 0; i + 3 < straight.size(); i += 4) {
        unsigned a = straight[i + 3];
        // Zero alpha would divide by zero, and full alpha leaves the colour unchanged.
        if (a == 0 || a == 255) continue;
        // Adding a / 2 rounds to nearest: colour 64 at alpha 128 gives (16320 + 64) / 128 = 128.
        // The cap holds a colour larger than its alpha at 255 instead of letting it wrap.
        for (int k = 0; k < 3; ++k) straight[i + k] = static_cast<uint8_t>(std::min(255u, (straight[i + k] * 255 + a / 2) / a));
    }
    if (!stbi_write_png(path.c_str(), px.width, px.height, 4, straight.data(), px.width * 4)) {
        Logger::warning("snapshot: cannot write " + path);
        return false;
    }
    return true;
}

// False means either drawing or writing failed; when drawing fails, the file is not touched.
bool renderToPng(const Stage& stage, const std::string& path) {
    auto p = renderToPixels(stage);
    return p && writePng(*p, path);
}

bool renderToPng(const DisplayObject& object, const std::string& path, int width, int height, uint32_t background,
                 float backgroundAlpha) {
    auto p = renderToPixels(object, width, height, background, backgroundAlpha);
    return p && writePng(*p, path);
}

}  // namespace plat::gl
