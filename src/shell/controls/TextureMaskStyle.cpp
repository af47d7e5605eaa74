/*
 * Supplies the shader that cuts a mesh by texture alpha, together with the per-vertex data it
 * reads. The threshold goes from the field through writeExtra into a vertex attribute, and from
 * there to the fragment shader, which discards texels below it. Because the value is stored with
 * the vertices and not in a uniform, all styles of this kind can share one program whatever their
 * thresholds. Hit tests repeat the same comparison on the CPU.
 */
#include "shell/controls/TextureMaskStyle.h"

#include "platform/display/Mesh.h"

namespace okey {

namespace {
// The attribute name "threshold" must match the entry in extraAttributes, and the varyings must
// match those of the fragment shader.
const char* const VERTEX = R"(
attribute vec2 aPosition;
attribute vec2 aTexCoords;
attribute vec4 aColor;
attribute float threshold;
uniform mat4 uMvpMatrix;
varying vec2 vTexCoords;
varying vec4 vColor;
varying float vThreshold;
void main() {
    gl_Position = uMvpMatrix * vec4(aPosition, 0.0, 1.0);
    vTexCoords = aTexCoords;
    vColor = aColor;
    vThreshold = threshold;
}
)";

// The sample is premultiplied, so only its alpha is compared: a texel whose
// alpha equals the threshold survives.
const char* const FRAGMENT = R"(
precision mediump float;
uniform sampler2D uTexture;
varying vec2 vTexCoords;
varying vec4 vColor;
varying float vThreshold;
void main() {
    vec4 texel = texture2D(uTexture, vTexCoords);
    if (texel.a - vThreshold < 0.0) discard;
    gl_FragColor = texel * vColor;
}
)";
}  // namespace

// Built on the first call and kept for the rest of the run, so each textured mesh with this style
// gets the same program object.
std::shared_ptr<const plat::ShaderProgram> TextureMaskStyle::maskProgram() {
    static const std::shared_ptr<const plat::ShaderProgram> program = [] {
        auto p = std::make_shared<plat::ShaderProgram>();
        p->name = "okey.textureMask";
        p->vertexSource = VERTEX;
        p->fragmentSource = FRAGMENT;
        // One float per vertex, which is the one writeExtra fills.
        p->extraAttributes = {{"threshold", 1}};
        p->textured = true;
        return p;
    }();
    return program;
}

std::shared_ptr<const plat::ShaderProgram> TextureMaskStyle::program(bool textured) const {
    return textured ? maskProgram() : plat::ShaderProgram::standard(false);
}

// The vertex index is ignored: with the same value at each corner, interpolation leaves the
// threshold constant across the mesh.
void TextureMaskStyle::writeExtra(int, float* out) const { out[0] = threshold_; }

bool TextureMaskStyle::hitTestShape(const plat::Mesh& mesh, plat::Point local) const {
    auto alpha = mesh.textureAlphaAt(local);
    // Where no alpha can be read the point counts as a hit. Equality passes, as in the shader: at
    // a threshold of 0.5 an alpha of 0.5 is inside.
    return !alpha || *alpha >= threshold_;
}

std::unique_ptr<plat::MeshStyle> TextureMaskStyle::clone() const {
    return std::make_unique<TextureMaskStyle>(threshold_);
}

void TextureMaskStyle::copyFrom(const plat::MeshStyle& other) {
    plat::MeshStyle::copyFrom(other);
    // A style of another kind has no threshold to give, so this one keeps its own.
    if (auto* o = dynamic_cast<const TextureMaskStyle*>(&other)) threshold_ = o->threshold_;
    // The threshold is part of the vertex data, so a new value shows only after the mesh is
    // redrawn.
    if (target()) target()->setRequiresRedraw();
}

void TextureMaskStyle::onTargetAssigned(plat::Mesh* target) {
    if (target) target->setRequiresRedraw();
}

}  // namespace okey
