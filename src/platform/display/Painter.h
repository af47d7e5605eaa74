#pragma once
// Walks the tree into a DrawList, joining consecutive meshes that share a
// texture, program, blend mode and sampling into one batch.

#include <cstdint>
#include <vector>

#include "platform/display/DrawList.h"
#include "platform/display/Geometry.h"

namespace plat {

class DisplayObject;
class Mesh;

class Painter {
public:
    // Output goes to `out` (cleared first); `base` places the drawn object's
    // parent space in the target.
    explicit Painter(DrawList& out, const Matrix& base = {}, float alpha = 1, BlendMode blend = BlendMode::Normal);

    // Draws an object with its own transform, alpha, blend, mask and filter.
    void drawObject(const DisplayObject& object);
    // Draws an object's content as if its transform were `m` (relative to the
    // painter's current space).
    void drawObjectWith(const DisplayObject& object, const Matrix& m, float alpha, BlendMode blend);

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
    void drawWithState(const DisplayObject& object, const State& s, bool asMask);
    void drawMaskShape(const DisplayObject& mask, const DisplayObject& maskee, const State& maskeeState);
    DrawBatch& batchFor(const Texture* root, const std::shared_ptr<const ShaderProgram>& program,
                        TextureSmoothing smoothing, bool repeat, uint32_t addVertices);
    void breakBatch() { open_ = false; }

    DrawList& out_;
    State state_;
    bool open_ = false;
    int objectsDrawn_ = 0;
};

}  // namespace plat
