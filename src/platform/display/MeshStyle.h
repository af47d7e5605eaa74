#pragma once
// How a mesh is drawn: its programs and any per-vertex data beyond position,
// texture coordinates and colour. Replace it to give a mesh its own vertex
// and fragment programs; a style can also shape hit tests (so a style that
// discards fragments also drops touches and mask area there).

#include <memory>

#include "platform/display/Geometry.h"
#include "platform/display/ShaderProgram.h"

namespace plat {

class Mesh;

class MeshStyle {
public:
    MeshStyle() = default;
    MeshStyle(const MeshStyle&) = delete;
    MeshStyle& operator=(const MeshStyle&) = delete;
    virtual ~MeshStyle() = default;

    // The program for a textured or untextured mesh; the vertex layout follows
    // from the program's extra attributes.
    virtual std::shared_ptr<const ShaderProgram> program(bool textured) const {
        return ShaderProgram::standard(textured);
    }
    // Writes the extra floats of one vertex (as many as the program asks for).
    virtual void writeExtra(int vertexIndex, float* out) const {
        (void)vertexIndex;
        (void)out;
    }
    // Extra shape test after the geometry test, in the mesh's local space.
    virtual bool hitTestShape(const Mesh& mesh, Point local) const {
        (void)mesh;
        (void)local;
        return true;
    }
    // A new style of the same kind with the same settings.
    virtual std::unique_ptr<MeshStyle> clone() const { return std::make_unique<MeshStyle>(); }
    // Takes the settings of another style of the same kind.
    virtual void copyFrom(const MeshStyle& other) { (void)other; }

    Mesh* target() const { return target_; }

protected:
    // Called when the style is attached to (or, with nullptr, detached from) a mesh.
    virtual void onTargetAssigned(Mesh* target) { (void)target; }

private:
    friend class Mesh;
    void setTarget(Mesh* m) {
        target_ = m;
        onTargetAssigned(m);
    }
    Mesh* target_ = nullptr;
};

}  // namespace plat
