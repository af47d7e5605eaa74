#pragma once
// A mesh style that drops the texels of a textured mesh whose alpha is below
// a threshold, so a picture used as a mask clips by its opaque shape (a round
// "mask_circle" gives round pictures) rather than by its rectangle. The
// threshold travels with every vertex. Meshes without a texture draw with
// the standard program and drop nothing.

#include <memory>

#include "platform/display/MeshStyle.h"

namespace okey {

class TextureMaskStyle : public plat::MeshStyle {
public:
    explicit TextureMaskStyle(float threshold = 0.5f) : threshold_(threshold) {}

    float threshold() const { return threshold_; }

    std::shared_ptr<const plat::ShaderProgram> program(bool textured) const override;
    void writeExtra(int vertexIndex, float* out) const override;
    // Touches and mask area follow the drawn shape too.
    bool hitTestShape(const plat::Mesh& mesh, plat::Point local) const override;
    std::unique_ptr<plat::MeshStyle> clone() const override;
    void copyFrom(const plat::MeshStyle& other) override;

    // The program of textured meshes (shared by every style of this kind).
    static std::shared_ptr<const plat::ShaderProgram> maskProgram();

protected:
    void onTargetAssigned(plat::Mesh* target) override;

private:
    float threshold_;
};

}  // namespace okey
