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

}  // namespace plat
