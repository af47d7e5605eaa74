/*
 * Shows a texture on a quad, or on a mesh of 16 vertices when a scale-9 grid is set. Setters mark
 * the geometry dirty, and updateGeometry() builds the vertices from the size, the grid and the
 * texture's content rectangle.
 */
#include "platform/display/Image.h"

#include <algorithm>

namespace plat {

Image::Image(std::shared_ptr<Texture> texture)
    : Quad(texture ? texture->width() : 0, texture ? texture->height() : 0, 0xFFFFFF) {
    Mesh::setTexture(std::move(texture));
}

// Keeps the current size; readjustSize() is the call that adopts the new texture's.
void Image::setTexture(std::shared_ptr<Texture> t) {
    if (t == texture()) return;
    Mesh::setTexture(std::move(t));
    markGeometryDirty();
}

void Image::readjustSize() {
    auto& t = texture();
    setSize(t ? t->width() : 0, t ? t->height() : 0);
}

void Image::setScale9Grid(std::optional<Rect> grid) {
    grid_ = grid;
    markGeometryDirty();
    setRequiresRedraw();
}

void Image::setWidth(float w) {
    if (!grid_) return Quad::setWidth(w);
    // With a grid the size changes and not the scale, so corners are not stretched. Width 100 at
    // scale 2 sets size 50; a zero scale counts as 1 to avoid dividing by zero.
    float sx = scaleX() != 0 ? scaleX() : 1;
    setSize(w / std::fabs(sx), h_);
}

void Image::setHeight(float h) {
    if (!grid_) return Quad::setHeight(h);
    float sy = scaleY() != 0 ? scaleY() : 1;
    setSize(w_, h / std::fabs(sy));
}

Rect Image::vertexRect() const {
    auto& t = texture();
    if (!t || t->width() <= 0 || t->height() <= 0) return {0, 0, w_, h_};
    Rect c = t->contentRect();
    float sx = w_ / t->width(), sy = h_ / t->height();
    // Content from 10 to 90 of a texture 100 wide, shown 200 wide, covers 20 to 180.
    return {c.x * sx, c.y * sy, c.width * sx, c.height * sy};
}

void Image::updateGeometry() const {
    auto& t = texture();
    if (!grid_ || !t || t->width() <= 0 || t->height() <= 0) {
        Quad::updateGeometry();
        return;
    }
    float tw = t->width(), th = t->height();
    Rect g = grid_->intersection({0, 0, tw, th});
    // Texture-space columns and rows of the grid.
    float tx[4] = {0, g.x, g.right(), tw};
    float ty[4] = {0, g.y, g.bottom(), th};
    // Screen-space: corners keep their size unless the image is smaller.
    auto spread = [](float size, float lead, float trail, float out[4]) {
        float fixed = lead + trail;
        // Margins of 30 and 30 put the columns of a 100 wide image at 0, 30, 70, 100. At width 40,
        // k is 2/3 and both inner columns meet at 20.
        float k = (fixed > size && fixed > 0) ? size / fixed : 1;
        out[0] = 0;
        out[1] = lead * k;
        out[2] = size - trail * k;
        out[3] = size;
    };
    float sx[4], sy[4];
    spread(w_, tx[1], tw - tx[2], sx);
    spread(h_, ty[1], th - ty[2], sy);
    Rect c = t->contentRect();
    auto& v = mutableVertices();
    // Read before assign() overwrites the vertices; the first vertex's colour and alpha go to all
    // 16.
    uint32_t color = v.empty() ? 0xFFFFFF : v[0].color;
    float alpha = v.empty() ? 1 : v[0].alpha;
    v.assign(16, MeshVertex{0, 0, 0, 0, color, alpha});
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            MeshVertex& q = v[static_cast<std::size_t>(row * 4 + col)];
            q.x = sx[col];
            q.y = sy[row];
            // Grid columns count from the full texture, u from its content: with content from 10
            // to 90, column 30 gives 0.25.
            q.u = c.width > 0 ? std::clamp((tx[col] - c.x) / c.width, 0.0f, 1.0f) : 0;
            q.v = c.height > 0 ? std::clamp((ty[row] - c.y) / c.height, 0.0f, 1.0f) : 0;
        }
    }
    auto& idx = mutableIndices();
    idx.clear();
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            auto i = static_cast<uint16_t>(row * 4 + col);
            // Two triangles per cell; the first cell gives 0, 1, 4 and 1, 5, 4.
            idx.insert(idx.end(), {i, static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i + 4),
                                   static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i + 5),
                                   static_cast<uint16_t>(i + 4)});
        }
    }
}

}  // namespace plat
