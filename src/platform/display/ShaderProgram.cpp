#include "platform/display/ShaderProgram.h"

namespace plat {

namespace {
const char* const STD_VERTEX = R"(
attribute vec2 aPosition;
attribute vec2 aTexCoords;
attribute vec4 aColor;
uniform mat4 uMvpMatrix;
varying vec2 vTexCoords;
varying vec4 vColor;
void main() {
    gl_Position = uMvpMatrix * vec4(aPosition, 0.0, 1.0);
    vTexCoords = aTexCoords;
    vColor = aColor;
}
)";

const char* const STD_FRAGMENT_TEXTURED = R"(
precision mediump float;
uniform sampler2D uTexture;
varying vec2 vTexCoords;
varying vec4 vColor;
void main() {
    gl_FragColor = texture2D(uTexture, vTexCoords) * vColor;
}
)";

// Sampled whatever the vertex, so the texture lookup stays in uniform control
// flow; mix with 1.0 or 0.0 gives the texel or white exactly.
const char* const STD_FRAGMENT_MIXED = R"(
precision mediump float;
uniform sampler2D uTexture;
varying vec2 vTexCoords;
varying vec4 vColor;
void main() {
    vec4 texel = texture2D(uTexture, vTexCoords);
    gl_FragColor = mix(texel, vec4(1.0), step(vTexCoords.x, -0.5)) * vColor;
}
)";

const char* const STD_FRAGMENT_COLOR = R"(
precision mediump float;
varying vec2 vTexCoords;
varying vec4 vColor;
void main() {
    gl_FragColor = vColor;
}
)";
}  // namespace

std::shared_ptr<const ShaderProgram> ShaderProgram::standard(bool textured) {
    static const std::shared_ptr<const ShaderProgram> tex = [] {
        auto p = std::make_shared<ShaderProgram>();
        p->name = "std.textured";
        p->vertexSource = STD_VERTEX;
        p->fragmentSource = STD_FRAGMENT_TEXTURED;
        p->textured = true;
        return p;
    }();
    static const std::shared_ptr<const ShaderProgram> col = [] {
        auto p = std::make_shared<ShaderProgram>();
        p->name = "std.color";
        p->vertexSource = STD_VERTEX;
        p->fragmentSource = STD_FRAGMENT_COLOR;
        p->textured = false;
        return p;
    }();
    return textured ? tex : col;
}

std::shared_ptr<const ShaderProgram> ShaderProgram::standardMixed() {
    static const std::shared_ptr<const ShaderProgram> mixed = [] {
        auto p = std::make_shared<ShaderProgram>();
        p->name = "std.mixed";
        p->vertexSource = STD_VERTEX;
        p->fragmentSource = STD_FRAGMENT_MIXED;
        p->textured = true;
        return p;
    }();
    return mixed;
}

}  // namespace plat
