/*
 * Keeps triangle geometry and answers questions about it: bounds, texture alpha under a point and
 * hits. Reads go through vertices(), which first runs a pending rebuild by a subclass, so setters
 * and tests see current data. Setters change the stored vertices and then mark the mesh for
 * redraw. The attached style knows its mesh through setTarget() and has the last word on a hit;
 * drawing is handed to the Painter.
 */
#include "platform/display/Mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/display/Painter.h"

namespace plat {

namespace {
// Barycentric weights of p in triangle (a, b, c); false when outside.
bool barycentric(Point p, Point a, Point b, Point c, float& wa, float& wb, float& wc) {
    // Twice the signed area of the triangle. A triangle with nearly none is rejected, since the
    // weights are divided by it.
    float d = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
    if (std::fabs(d) < 1e-12f) return false;
    wa = ((b.y - c.y) * (p.x - c.x) + (c.x - b.x) * (p.y - c.y)) / d;
    wb = ((c.y - a.y) * (p.x - c.x) + (a.x - c.x) * (p.y - c.y)) / d;
    wc = 1 - wa - wb;
    // Slightly negative weights still count as inside, so a point on an edge shared by two
    // triangles is not lost to rounding.
    const float eps = -1e-5f;
    return wa >= eps && wb >= eps && wc >= eps;
}
}  // namespace

// The other constructor delegates here, so a mesh has a style from the start and style() can
// dereference it.
Mesh::Mesh() : style_(std::make_unique<MeshStyle>()) { style_->setTarget(this); }

Mesh::Mesh(std::vector<MeshVertex> vertices, std::vector<uint16_t> indices) : Mesh() {
    setGeometry(std::move(vertices), std::move(indices));
}

// With 4 segments in a 100 by 50 box the centre is (50, 25) and the rim runs (100, 25), (50, 50),
// (0, 25), (50, 0). The modulo closes the fan: the last triangle is 0, 4, 1. A size that is
// negative or not finite becomes 0.
std::unique_ptr<Mesh> Mesh::ellipse(float width, float height, int segments, uint32_t color) {
    segments = std::clamp(segments, 3, 64);
    const float rx = std::isfinite(width) && width > 0 ? width / 2 : 0;
    const float ry = std::isfinite(height) && height > 0 ? height / 2 : 0;
    std::vector<MeshVertex> v;
    std::vector<uint16_t> idx;
    v.push_back({rx, ry, 0.5f, 0.5f, color & 0xFFFFFF, 1});
    for (int i = 0; i < segments; ++i) {
        const double a = 2 * std::numbers::pi * i / segments;
        const float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
        v.push_back({rx + rx * c, ry + ry * s, 0.5f + 0.5f * c, 0.5f + 0.5f * s, color & 0xFFFFFF, 1});
        idx.insert(idx.end(), {0, static_cast<uint16_t>(1 + i), static_cast<uint16_t>(1 + (i + 1) % segments)});
    }
    return std::make_unique<Mesh>(std::move(v), std::move(idx));
}

Mesh::~Mesh() {
    if (style_) style_->setTarget(nullptr);
}

void Mesh::setTexture(std::shared_ptr<Texture> t) {
    texture_ = std::move(t);
    geometryDirty_ = true;
    setRequiresRedraw();
}

const std::vector<MeshVertex>& Mesh::vertices() const {
    // The flag is cleared after the rebuild, so an updateGeometry() that calls vertices() while
    // the flag is still set would recurse without end.
    if (geometryDirty_) {
        updateGeometry();
        geometryDirty_ = false;
    }
    return vertices_;
}

const std::vector<uint16_t>& Mesh::indices() const {
    vertices();
    return indices_;
}

int Mesh::numVertices() const { return static_cast<int>(vertices().size()); }

uint32_t Mesh::color() const {
    auto& v = vertices();
    return v.empty() ? 0xFFFFFF : v[0].color;
}

void Mesh::setColor(uint32_t rgb) {
    // Runs a pending rebuild first; otherwise it could later overwrite the colours set here.
    vertices();
    for (auto& v : vertices_) v.color = rgb & 0xFFFFFF;
    setRequiresRedraw();
}

uint32_t Mesh::vertexColor(int i) const {
    auto& v = vertices();
    return (i >= 0 && i < static_cast<int>(v.size())) ? v[static_cast<std::size_t>(i)].color : 0;
}

void Mesh::setVertexColor(int i, uint32_t rgb) {
    vertices();
    if (i >= 0 && i < static_cast<int>(vertices_.size())) vertices_[static_cast<std::size_t>(i)].color = rgb & 0xFFFFFF;
    setRequiresRedraw();
}

float Mesh::vertexAlpha(int i) const {
    auto& v = vertices();
    return (i >= 0 && i < static_cast<int>(v.size())) ? v[static_cast<std::size_t>(i)].alpha : 0;
}

void Mesh::setVertexAlpha(int i, float a) {
    vertices();
    if (i >= 0 && i < static_cast<int>(vertices_.size()))
        vertices_[static_cast<std::size_t>(i)].alpha = std::clamp(a, 0.0f, 1.0f);
    setRequiresRedraw();
}

void Mesh::setGeometry(std::vector<MeshVertex> vertices, std::vector<uint16_t> indices) {
    std::size_t n = vertices.size();
    std::vector<uint16_t> valid;
    valid.reserve(indices.size());
    // Keeps whole triangles whose three indices exist. With 3 vertices, {0,1,2, 1,2,3, 0} becomes
    // {0,1,2}: index 3 is out of range and the trailing 0 completes no triangle.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (indices[i] < n && indices[i + 1] < n && indices[i + 2] < n)
            valid.insert(valid.end(), {indices[i], indices[i + 1], indices[i + 2]});
    }
    vertices_ = std::move(vertices);
    indices_ = std::move(valid);
    // The geometry given here replaces a pending rebuild, which would otherwise overwrite it at
    // the next read.
    geometryDirty_ = false;
    setRequiresRedraw();
}

void Mesh::setStyle(std::unique_ptr<MeshStyle> s) {
    // The old style is detached while it still exists, before the assignment destroys it.
    if (style_) style_->setTarget(nullptr);
    style_ = s ? std::move(s) : std::make_unique<MeshStyle>();
    style_->setTarget(this);
    setRequiresRedraw();
}

std::optional<float> Mesh::textureAlphaAt(Point local) const {
    if (!texture_) return std::nullopt;
    auto& v = vertices();
    auto& idx = indices_;
    // The first triangle in index order that holds the point decides. Its weights may be slightly
    // negative, hence the clamp on the coordinates.
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        const MeshVertex &a = v[idx[i]], &b = v[idx[i + 1]], &c = v[idx[i + 2]];
        float wa, wb, wc;
        if (barycentric(local, {a.x, a.y}, {b.x, b.y}, {c.x, c.y}, wa, wb, wc)) {
            float u = wa * a.u + wb * b.u + wc * c.u;
            float vv = wa * a.v + wb * b.v + wc * c.v;
            return texture_->alphaAt(std::clamp(u, 0.0f, 1.0f), std::clamp(vv, 0.0f, 1.0f));
        }
    }
    return std::nullopt;
}

Rect Mesh::boundsUnder(const Matrix& m) const {
    auto& v = vertices();
    if (v.empty()) return DisplayObject::boundsUnder(m);
    Point p = m.apply(v[0].x, v[0].y);
    float l = p.x, t = p.y, r = p.x, b = p.y;
    // Transforms each vertex rather than a local box, which keeps the result tight under rotation.
    // Vertices that no triangle uses count too.
    for (auto& q : v) {
        Point w = m.apply(q.x, q.y);
        l = std::min(l, w.x);
        t = std::min(t, w.y);
        r = std::max(r, w.x);
        b = std::max(b, w.y);
    }
    return {l, t, r - l, b - t};
}

DisplayObject* Mesh::hitTestContent(Point local, HitMode) {
    auto& v = vertices();
    auto& idx = indices_;
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        const MeshVertex &a = v[idx[i]], &b = v[idx[i + 1]], &c = v[idx[i + 2]];
        float wa, wb, wc;
        if (barycentric(local, {a.x, a.y}, {b.x, b.y}, {c.x, c.y}, wa, wb, wc))
            return style_->hitTestShape(*this, local) ? this : nullptr;
    }
    return nullptr;
}

void Mesh::render(Painter& painter) const { painter.batchMesh(*this); }

}  // namespace plat
