#pragma once
// A rectangle of w x h points, solid or with one colour per corner
// (vertices: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right).

#include "platform/display/Mesh.h"

namespace plat {

class Quad : public Mesh {
public:
    explicit Quad(float w = 32, float h = 32, uint32_t color = 0xFFFFFF);

    // The unscaled size; width()/height() include the scale.
    float quadWidth() const { return w_; }
    float quadHeight() const { return h_; }
    // Changes the geometry itself, not the scale.
    void setSize(float w, float h);

    Rect boundsUnder(const Matrix& m) const override;

protected:
    DisplayObject* hitTestContent(Point local, HitMode mode) override;
    void updateGeometry() const override;
    // The rectangle the vertices are spread over (for trimmed textures a part
    // of the quad).
    virtual Rect vertexRect() const { return {0, 0, w_, h_}; }

    float w_ = 0;
    float h_ = 0;
};

}  // namespace plat
