#pragma once
// What one traversal of the tree produces: batches of vertices ready for the
// GPU plus the mask and filter commands around them. The renderer only reads
// this; the tree never issues GPU calls. clear() keeps the storage, so an
// idle frame allocates nothing.
//
// Vertex layout (32-bit words): x, y, u, v (floats; position in target
// points, texture coordinates of the root texture), colour (RGBA bytes,
// premultiplied), then the program's extra floats.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/BlendMode.h"
#include "platform/display/Geometry.h"
#include "platform/display/ShaderProgram.h"
#include "platform/display/Texture.h"

namespace plat {

class FragmentFilter;

struct DrawBatch {
    std::shared_ptr<Texture> texture;  // root texture; nullptr when untextured
    std::shared_ptr<const ShaderProgram> program;
    BlendMode blend = BlendMode::Normal;
    TextureSmoothing smoothing = TextureSmoothing::Bilinear;
    bool repeat = false;
    uint32_t firstWord = 0;   // into DrawList::vertices
    uint32_t numVertices = 0;
    uint32_t firstIndex = 0;  // into DrawList::indices; relative to the batch's first vertex
    uint32_t numIndices = 0;
    uint8_t stride = 5;       // words per vertex
};

struct DrawMask {
    uint32_t firstCommand = 0;  // the mask's own commands
    uint32_t endCommand = 0;
};

struct DrawFilter {
    std::shared_ptr<FragmentFilter> filter;
    Rect bounds;  // in target points, padded
    BlendMode blend = BlendMode::Normal;
};

class DrawList {
public:
    enum class Op : uint8_t {
        Batch,        // index: batches
        MaskBegin,    // the mask's commands follow (drawn into the stencil only)
        MaskContent,  // index: masks; the masked content follows
        MaskEnd,      // index: masks; the stencil is restored
        FilterBegin,  // index: filters; content goes to a temporary target
        FilterEnd,    // index: filters; the effect is applied
    };
    struct Command {
        Op op;
        uint32_t index;
    };

    std::vector<uint32_t> vertices;
    std::vector<uint16_t> indices;
    std::vector<DrawBatch> batches;
    std::vector<DrawMask> masks;
    std::vector<DrawFilter> filters;
    std::vector<Command> commands;

    // Keeps the storage, so an idle frame allocates nothing.
    void clear();
    // Draw calls the renderer will make for this list (batches, mask shapes
    // drawn twice, filter passes).
    int drawCallCount() const;
    // The render targets the batches sample (drawn before this list).
    void collectRenderTargets(std::vector<Texture*>& out) const;

private:
    friend class Painter;
    // The painter's working storage: vertices in the order they were drawn,
    // as pieces of batches; the painter lays them out batch by batch into
    // `vertices` and `indices` when it finishes.
    struct Piece {
        uint32_t batch = 0;
        uint32_t firstWord = 0, numWords = 0;
        uint32_t firstIndex = 0, numIndices = 0;
        uint32_t next = UINT32_MAX;  // the batch's next piece
    };
    struct BatchArea {
        static constexpr int MAX_RECTS = 8;
        Rect rects[MAX_RECTS];  // covers everything drawn in the batch
        int numRects = 0;
        Rect all;          // the union of the rectangles
        uint8_t kind = 0;  // the painter's kind of program
        uint32_t firstPiece = UINT32_MAX, lastPiece = UINT32_MAX;
    };
    struct ClipEdge {
        float nx = 0, ny = 0, c = 0;  // inside where nx * x + ny * y + c >= 0
    };
    // A convex polygon in target points that content is cut to; with no
    // corners everything is cut away.
    struct ClipPolygon {
        static constexpr int MAX_POINTS = 80;  // a disc of 64 segments in a clip rectangle fits
        Point points[MAX_POINTS];
        ClipEdge edges[MAX_POINTS];
        int count = 0;
        Rect bounds;
    };
    struct Staging {
        std::vector<uint32_t> words;
        std::vector<uint16_t> indices;
        std::vector<Piece> pieces;
        std::vector<BatchArea> areas;  // one per batch
        std::vector<ClipPolygon> clips;  // the clips in force, the innermost last
        std::vector<uint32_t> clipWords;  // one item cut to the clip
        std::vector<uint16_t> clipIndices;
        std::vector<uint64_t> clipCodes;
        std::vector<uint32_t> clipRemap;
        std::vector<uint16_t> runIndices;
        void clear() {
            words.clear();
            indices.clear();
            pieces.clear();
            areas.clear();
            clips.clear();
        }
    } staging_;
};

}  // namespace plat
