#pragma once
// The source of one GPU program (GLSL ES 1.00) for meshes. The renderer
// compiles each distinct name once.
//
// Attribute locations: aPosition 0 (vec2, stage points), aTexCoords 1 (vec2),
// aColor 2 (vec4, premultiplied, already multiplied by the object's alpha),
// then the extra attributes from 3 in the order listed. Uniforms:
// uMvpMatrix (mat4) and, for textured programs, uTexture (sampler2D, colours
// premultiplied).

#include <memory>
#include <string>
#include <vector>

namespace plat {

struct VertexAttribute {
    std::string name;
    int components = 1;  // floats
};

struct ShaderProgram {
    std::string name;  // unique key
    std::string vertexSource;
    std::string fragmentSource;
    std::vector<VertexAttribute> extraAttributes;
    bool textured = false;

    int extraFloats() const {
        int n = 0;
        for (auto& a : extraAttributes) n += a.components;
        return n;
    }

    // The standard programs.
    static std::shared_ptr<const ShaderProgram> standard(bool textured);
    // The standard textured program that also draws untextured vertices: a
    // vertex whose u is below UNTEXTURED_U takes its colour alone (a white
    // texel), so plain quads share a batch with the pictures around them.
    static std::shared_ptr<const ShaderProgram> standardMixed();
    static constexpr float UNTEXTURED_U = -0.5f;
    static constexpr float UNTEXTURED_UV = -1.0f;  // what the painter writes for them
};

}  // namespace plat
