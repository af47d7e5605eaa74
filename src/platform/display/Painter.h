#pragma once
// Walks the tree into a DrawList with as few batches as the picture allows.
//
// Batching rules:
//  - Meshes join a batch that shares their texture, program, blend mode and
//    sampling. Plain (untextured) meshes of the standard program join any
//    standard batch that does not repeat its texture: they are drawn from a
//    white texel of the mixed program.
//  - A mesh may join an earlier batch of the same kind when nothing drawn
//    after that batch overlaps it: the order of everything that overlaps is
//    kept, so the picture is the same.
//  - Masks, clip rectangles and filters end the run of batches a mesh may
//    join, except where they are clipped on the CPU: clip rectangles and
//    masks that are one convex mesh of a standard program cut the triangles
//    of the content (exactly, attributes interpolated as the GPU would), so
//    they cost no stencil and no draw call. Other masks use the stencil; a
//    stencil mask whose content draws nothing is left out.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/display/DrawList.h"
#include "platform/display/Geometry.h"

namespace plat {

class DisplayObject;
class Mesh;

class Painter {
public:
    // Batches a mesh may move back over, at most (keeps the search short).
    static constexpr int JOIN_WINDOW = 24;
    static constexpr int MAX_CLIP_POINTS = DrawList::ClipPolygon::MAX_POINTS;

    // Output goes to `out` (cleared first); `base` places the drawn object's
    // parent space in the target.
    explicit Painter(DrawList& out, const Matrix& base = {}, float alpha = 1, BlendMode blend = BlendMode::Normal);

    // The area of the target, in target points: a clip that holds all of it
    // cuts nothing and is skipped, and meshes wholly outside it are left out.
    void setViewport(const Rect& area) { viewport_ = area; }

    // Draws an object with its own transform, alpha, blend, mask and filter.
    // The list is complete when the call returns.
    void drawObject(const DisplayObject& object);
    // Draws an object's content as if its transform were `m` (relative to the
    // painter's current space). The list is complete when the call returns.
    void drawObjectWith(const DisplayObject& object, const Matrix& m, float alpha, BlendMode blend);

    // For render() of the drawn objects: they land in the list when the
    // outermost draw call returns.
    // Appends a mesh in the current state.
    void batchMesh(const Mesh& mesh);
    // Appends one textured quad (texture coordinates over the texture's
    // content) in the current state; text uses this for glyphs.
    void batchQuad(const Texture* texture, const Rect& rect, uint32_t color, float alpha,
                   TextureSmoothing smoothing = TextureSmoothing::Bilinear);
    // A solid rectangle with the standard program.
    void batchRect(const Rect& rect, uint32_t color, float alpha);

    const Matrix& matrix() const { return state_.matrix; }
    float alpha() const { return state_.alpha; }
    BlendMode blendMode() const { return state_.blend; }
    DrawList& output() { return out_; }
    int objectsDrawn() const { return objectsDrawn_; }

private:
    struct State {
        Matrix matrix;
        float alpha = 1;
        BlendMode blend = BlendMode::Normal;
    };
    enum class ProgramKind : uint8_t { Color, Textured, Mixed, Other };
    struct Key {
        const Texture* root = nullptr;
        const std::shared_ptr<const ShaderProgram>* program = nullptr;
        ProgramKind kind = ProgramKind::Other;
        TextureSmoothing smoothing = TextureSmoothing::Bilinear;
        bool repeat = false;
        BlendMode blend = BlendMode::Normal;
    };
    // Meshes of one kind drawn one after another, close together, waiting
    // to be placed in a batch as one.
    struct Run {
        Key key;
        std::shared_ptr<const ShaderProgram> program;
        uint8_t stride = 5;
        uint32_t firstWord = 0;
        uint32_t numVertices = 0;  // 0: no run
        Rect bounds;
    };
    struct Checkpoint {
        std::size_t commands = 0, batches = 0, masks = 0, pieces = 0, words = 0, indices = 0;
        uint32_t segmentStart = 0;
    };

    void drawTop(const DisplayObject& object, const State& s);
    void drawWithState(const DisplayObject& object, const State& s, bool asMask);
    void drawMaskShape(const DisplayObject& mask, const State& maskeeState);
    Matrix maskMatrix(const DisplayObject& mask, const State& maskeeState) const;
    // Narrows the CPU clip to a mask that is one convex mesh of a standard
    // program; false (and nothing changed) for any other mask.
    bool clipToMask(const DisplayObject& mask, const State& maskeeState);
    // Narrows the CPU clip to a convex polygon; false (and nothing changed)
    // when the result would have too many corners.
    bool clipToPolygon(const Point* corners, int count);
    static void setPolygon(DrawList::ClipPolygon& c, const Point* corners, int count);
    static bool inside(const DrawList::ClipPolygon& c, Point p);
    const DrawList::ClipPolygon* clip() const { return clip_ < 0 ? nullptr : &staging_.clips[static_cast<std::size_t>(clip_)]; }

    Key keyFor(const Texture* root, const std::shared_ptr<const ShaderProgram>& program,
               TextureSmoothing smoothing, bool repeat) const;
    static ProgramKind kindOf(const ShaderProgram* p);
    bool joins(uint32_t batch, const Key& k, uint32_t addVertices) const;
    uint32_t batchFor(const Key& k, uint32_t addVertices, const Rect& bounds);
    // Takes the vertices written at the end of the staging words (stride
    // words each, within `bounds`) with their triangles: cuts them to the
    // clip and adds them to the run.
    void finishItem(const Key& k, uint8_t stride, uint32_t firstWord, uint32_t numVertices, const uint16_t* indices,
                    uint32_t numIndices, Rect bounds);
    // Cuts the item's triangles to the clip into the clip buffers; the
    // number of vertices written.
    uint32_t clipTriangles(uint8_t stride, uint32_t firstWord, const uint16_t* indices, uint32_t numIndices);
    void batchPolygon(const DrawList::ClipPolygon& polygon);
    void addArea(uint32_t batch, const Rect& r);
    void appendPiece(uint32_t batch, uint32_t firstWord, uint32_t numWords, uint32_t firstIndex, uint32_t numIndices);
    // Places the run of meshes gathered so far.
    void placeRun();
    void breakBatch() {
        placeRun();
        segmentStart_ = static_cast<uint32_t>(out_.batches.size());
    }
    Checkpoint checkpoint();
    void rollback(const Checkpoint& c);
    // Lays the staged pieces out batch by batch into the list.
    void finish();

    DrawList& out_;
    DrawList::Staging& staging_;
    State state_;
    Run run_;
    int clip_ = -1;  // the clip in force, in the staging's clips
    uint32_t segmentStart_ = 0;  // batches before this one are closed
    std::optional<Rect> viewport_;
    int filterDepth_ = 0;  // inside a filter the target is the filter's own
    int depth_ = 0;
    int objectsDrawn_ = 0;
};

}  // namespace plat
