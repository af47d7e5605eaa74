#pragma once
// Triangles with per-vertex position, texture coordinates and colour, drawn
// through a replaceable MeshStyle. Texture coordinates are in [0, 1] over the
// texture's content (sub-textures map them into their atlas).

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/MeshStyle.h"
#include "platform/display/Texture.h"

namespace plat {

struct MeshVertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    uint32_t color = 0xFFFFFF;  // 0xRRGGBB
    float alpha = 1;
};

class Mesh : public DisplayObject {
public:
    Mesh();
    Mesh(std::vector<MeshVertex> vertices, std::vector<uint16_t> indices);
    ~Mesh() override;

    // A filled ellipse in the box (0, 0, width, height): a fan of `segments`
    // triangles (3 to 64) about its centre. Used as a mask it is convex, so
    // it clips without the stencil.
    static std::unique_ptr<Mesh> ellipse(float width, float height, int segments = 64, uint32_t color = 0xFFFFFF);

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    virtual void setTexture(std::shared_ptr<Texture> t);

    // Colour of all vertices (reads vertex 0); for images this is the tint.
    uint32_t color() const;
    void setColor(uint32_t rgb);
    uint32_t vertexColor(int i) const;
    void setVertexColor(int i, uint32_t rgb);
    float vertexAlpha(int i) const;
    void setVertexAlpha(int i, float a);

    int numVertices() const;
    int numIndices() const { return static_cast<int>(indices_.size()); }
    const std::vector<MeshVertex>& vertices() const;
    const std::vector<uint16_t>& indices() const;
    // Replaces the geometry (indices out of range are dropped with their triangle).
    void setGeometry(std::vector<MeshVertex> vertices, std::vector<uint16_t> indices);

    MeshStyle& style() const { return *style_; }
    // nullptr restores the standard style.
    void setStyle(std::unique_ptr<MeshStyle> s);
    template <typename S>
    S* styleAs() const {
        return dynamic_cast<S*>(style_.get());
    }

    TextureSmoothing textureSmoothing() const { return smoothing_; }
    void setTextureSmoothing(TextureSmoothing s) {
        if (s == smoothing_) return;
        smoothing_ = s;
        setRequiresRedraw();
    }
    bool pixelSnapping() const { return pixelSnapping_; }
    void setPixelSnapping(bool p) {
        if (p == pixelSnapping_) return;
        pixelSnapping_ = p;
        setRequiresRedraw();
    }

    // Alpha of the texture under a local point (nothing without a texture or
    // CPU pixels); lets styles shape hit tests.
    std::optional<float> textureAlphaAt(Point local) const;

    // Marks the mesh for redraw; styles call this when their data change.
    void setRequiresRedraw() {
        ++revision_;
        DisplayObject::setRequiresRedraw();
    }
    uint64_t revision() const { return revision_; }

    Rect boundsUnder(const Matrix& m) const override;
    void render(Painter& painter) const override;

protected:
    DisplayObject* hitTestContent(Point local, HitMode mode) override;
    // Subclasses that build their geometry lazily override this; it runs
    // before the vertices are read.
    virtual void updateGeometry() const {}
    void markGeometryDirty() { geometryDirty_ = true; }
    bool geometryDirty() const { return geometryDirty_; }
    void clearGeometryDirty() const { geometryDirty_ = false; }
    // Writable access for subclasses building their geometry.
    std::vector<MeshVertex>& mutableVertices() const { return vertices_; }
    std::vector<uint16_t>& mutableIndices() const { return indices_; }

private:
    mutable std::vector<MeshVertex> vertices_;
    mutable std::vector<uint16_t> indices_;
    mutable bool geometryDirty_ = false;
    std::shared_ptr<Texture> texture_;
    std::unique_ptr<MeshStyle> style_;
    TextureSmoothing smoothing_ = TextureSmoothing::Bilinear;
    bool pixelSnapping_ = false;
    uint64_t revision_ = 0;
};

}  // namespace plat
