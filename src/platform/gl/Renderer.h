#pragma once
// The OpenGL ES 2 renderer of the display tree: it carries out draw lists
// (batches, stencil masks, filters through temporary targets) and render
// textures as real framebuffers. Needs a current GL context; only this
// folder issues GL calls.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DrawList.h"
#include "platform/display/Geometry.h"

namespace plat {
class DisplayObject;
class Stage;
class FragmentFilter;
}  // namespace plat

namespace plat::gl {

struct RenderStats {
    int drawCalls = 0;
    int programChanges = 0;
    int textureBinds = 0;
    int blendChanges = 0;
    int renderTargetsDrawn = 0;
    // The stage's last frame redrew only this many screen pixels of its
    // picture (all of them on a full redraw, none when nothing changed).
    long long pixelsRedrawn = 0;
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws the stage into the current default framebuffer of the given
    // pixel size (the stage's points are stretched over it).
    void renderStage(const Stage& stage, int framebufferWidth, int framebufferHeight);
    // Draws an object (placed as in its tree) over a cleared offscreen area of
    // width x height points at `pixelsPerPoint`, and reads it back as RGBA
    // rows, top row first.
    std::vector<uint8_t> renderToPixels(const DisplayObject& object, int width, int height, uint32_t clearColor,
                                        float clearAlpha, float pixelsPerPoint = 1);
    // Off: every stage frame is drawn whole (tests compare against it).
    bool partialRedraw() const { return partialRedraw_; }
    void setPartialRedraw(bool on) { partialRedraw_ = on; }
    // A redraw covering more than this share of the screen draws it all.
    static constexpr float MAX_PARTIAL_SHARE = 0.5f;
    // Reads the default framebuffer (top row first).
    std::vector<uint8_t> readFramebuffer(int width, int height);

    // Counters of the last renderStage/renderToPixels call.
    const RenderStats& stats() const { return stats_; }
    // The draw list of the last frame (for measurement).
    const DrawList& lastList() const { return frameList_; }

    // Frees GL objects of textures that have been released.
    void collectGarbage();
    // Gives up the GPU copy of each picture that can be decoded again and was
    // not drawn in the last IDLE_FRAMES frames nor for IDLE_MS (the screen
    // that showed it is gone); it is uploaded again when next drawn. Called
    // by renderStage after each frame.
    void releaseIdleTextures(int64_t nowMs);
    static constexpr uint64_t IDLE_FRAMES = 30;
    static constexpr int64_t IDLE_MS = 3000;

private:
    struct Program;
    struct Target {
        uint32_t framebuffer = 0;
        int pixelWidth = 0;
        int pixelHeight = 0;
        Rect area;          // points covered
        bool flipY = false;  // offscreen targets are stored top row first
        int maskLevel = 0;
    };
    struct TempTarget {
        uint32_t texture = 0;
        uint32_t framebuffer = 0;
        uint32_t stencil = 0;
        int width = 0;
        int height = 0;
        bool inUse = false;
    };
    struct GpuObjects {
        std::weak_ptr<Texture> texture;
        uint32_t name = 0;
        uint32_t framebuffer = 0;
        uint32_t stencil = 0;
    };

    void execute(const DrawList& list, Target& target);
    void bindTarget(const Target& t);
    void drawBatch(const DrawList& list, const DrawBatch& b, const Target& t);
    void uploadList(const DrawList& list);
    void flushRenderTargets(const DrawList& list, int depth);
    void flushRenderTarget(Texture& root, int depth);
    bool ensureTexture(Texture& root, TextureSmoothing smoothing, bool repeat);
    bool ensureFramebuffer(Texture& root);
    Program* programFor(const ShaderProgram& src);
    Program* builtin(const char* name, const char* vs, const char* fs);
    void useProgram(Program* p);
    void setBlend(BlendMode m);
    void bindTexture(uint32_t name);
    void setProjection(Program* p, const Target& t);
    void applyFilter(const DrawFilter& f, TempTarget* content, Target& parent);
    void drawTexturedQuad(Program* p, uint32_t texture, const Rect& dst, const Target& t, const float* uvRect);
    TempTarget* acquireTemp(int w, int h);
    void releaseTemp(TempTarget* t);
    void resetStats() { stats_ = {}; }
    // The stage's picture is kept between frames so that a frame which
    // changes a small part of it redraws only that part.
    struct Canvas {
        uint32_t texture = 0;
        uint32_t framebuffer = 0;
        uint32_t stencil = 0;
        int width = 0;
        int height = 0;
        bool valid = false;  // holds the picture of `shown`
    };
    // What the canvas shows: enough of the last frame's list to tell what changed.
    struct Shown {
        std::vector<uint32_t> vertices;
        std::vector<uint16_t> indices;
        std::vector<DrawBatch> batches;  // textures not held: they may be freed meanwhile
        std::vector<DrawList::Command> commands;
        std::vector<DrawMask> masks;
        uint32_t color = 0;
        float stageWidth = 0, stageHeight = 0;
    };
    bool ensureCanvas(int w, int h);
    // The stage-point rectangle that differs from what the canvas shows;
    // false when the frame must be drawn whole.
    bool changedArea(const DrawList& list, const Stage& stage, Rect& area, bool& empty) const;
    void rememberShown(const DrawList& list, const Stage& stage);
    void releaseCanvas();

    uint64_t id_;
    std::map<std::string, std::unique_ptr<Program>> programs_;
    std::vector<GpuObjects> gpuObjects_;
    std::vector<std::unique_ptr<TempTarget>> temps_;
    std::map<uint32_t, std::pair<TextureSmoothing, bool>> samplers_;
    uint32_t vbo_ = 0, ibo_ = 0, quadVbo_ = 0;
    const DrawList* uploaded_ = nullptr;
    Program* currentProgram_ = nullptr;
    uint32_t currentTexture_ = 0;
    int blend_ = -1;
    uint64_t projectionSerial_ = 1;
    int enabledExtras_ = 0;
    bool npotMipmaps_ = false;
    RenderStats stats_;
    DrawList frameList_;
    std::size_t uploadedBytes_ = 0;  // since memory was last handed back
    uint64_t frame_ = 0;
    int64_t nowMs_ = 0;
    Canvas canvas_;
    Shown shown_;
    // Not held: a texture freed since cannot pass for one shown, even at the same address.
    std::vector<std::weak_ptr<Texture>> shownTextures_;
    bool partialRedraw_ = true;
};

}  // namespace plat::gl
