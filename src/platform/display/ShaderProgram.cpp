/*
 * Holds the GLSL for three built-in programs and hands each out as one shared, constant object.
 * They have the same vertex shader and differ in the fragment shader: texel times colour, colour
 * alone, or a choice between the two by u.
 */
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

std::shared_ptr<const ShaderProgram> make(const char* name, const char* fragment, bool textured) {
    auto p = std::make_shared<ShaderProgram>();
    p->name = name;
    p->vertexSource = STD_VERTEX;
    p->fragmentSource = fragment;
    p->textured = textured;
    return p;
}
}  // namespace

// The statics are built on first use and then shared, so each name keeps standing for one source,
// as the compile-once rule needs.
std::shared_ptr<const ShaderProgram> ShaderProgram::standard(bool textured) {
    static const auto tex = make("std.textured", STD_FRAGMENT_TEXTURED, true);
    static const auto col = make("std.color", STD_FRAGMENT_COLOR, false);
    return textured ? tex : col;
}

// With u at -1, step(-1, -0.5) is 1 and mix gives white; with u at 0.3 it is 0 and the texel
// stays. The -0.5 in the shader text has to change together with UNTEXTURED_U.
std::shared_ptr<const ShaderProgram> ShaderProgram::standardMixed() {
    static const auto mixed = make("std.mixed", STD_FRAGMENT_MIXED, true);
    return mixed;
}

}  // namespace plat
