/*
 * Keeps a rectangle as four vertices and two triangles: a new size is stored and marks the
 * geometry dirty, updateGeometry() writes the corners from vertexRect(), and bounds and hit tests
 * use the full w_ by h_.
 */
#include "platform/display/Quad.h"

#include <algorithm>
#include <cmath>

namespace plat {

namespace {
// NaN, infinite and negative sizes become 0, so they give an empty quad.
float sane(float v) { return std::isfinite(v) && v > 0 ? v : 0; }
}  // namespace

Quad::Quad(float w, float h, uint32_t color) : w_(sane(w)), h_(sane(h)) {
    auto& v = mutableVertices();
    v.assign(4, MeshVertex{});
    for (auto& q : v) q.color = color & 0xFFFFFF;
    mutableIndices() = {0, 1, 2, 1, 3, 2};
    markGeometryDirty();
}

void Quad::setSize(float w, float h) {
    w_ = sane(w);
    h_ = sane(h);
    markGeometryDirty();
    setRequiresRedraw();
}

void Quad::updateGeometry() const {
    auto& v = mutableVertices();
    if (v.size() != 4) {
        // After a change of vertex count, the first vertex's colour and alpha go to all four;
        // otherwise colours set per corner survive.
        uint32_t c = v.empty() ? 0xFFFFFF : v[0].color;
        float a = v.empty() ? 1 : v[0].alpha;
        v.assign(4, MeshVertex{0, 0, 0, 0, c, a});
    }
    Rect r = vertexRect();
    v[0].x = r.x;       v[0].y = r.y;        v[0].u = 0; v[0].v = 0;
    v[1].x = r.right(); v[1].y = r.y;        v[1].u = 1; v[1].v = 0;
    v[2].x = r.x;       v[2].y = r.bottom(); v[2].u = 0; v[2].v = 1;
    v[3].x = r.right(); v[3].y = r.bottom(); v[3].u = 1; v[3].v = 1;
    auto& idx = mutableIndices();
    // Six indices already present are kept, whatever their values.
    if (idx.size() != 6) idx = {0, 1, 2, 1, 3, 2};
}

Rect Quad::boundsUnder(const Matrix& m) const { return m.transformRect({0, 0, w_, h_}); }

DisplayObject* Quad::hitTestContent(Point local, HitMode mode) {
    if (!Rect{0, 0, w_, h_}.contains(local)) return nullptr;
    (void)mode;
    return style().hitTestShape(*this, local) ? this : nullptr;
}

}  // namespace plat
