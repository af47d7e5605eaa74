/*
 * Draws the display tree with OpenGL. renderStage has a Painter fill frameList_, draws pending
 * render textures first, then lets execute walk the commands: batches, stencil masks and filters
 * on temporary targets. The picture goes into a kept canvas, of which only a changed rectangle is
 * redrawn when changedArea can bound the difference, and a quad copies it to the screen. Program,
 * blend mode and bound texture are cached in members to skip repeated GL calls, so code that
 * changes them directly must update those members. The GL context has to be current throughout,
 * destructor included.
 */
#include "platform/gl/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "platform/core/Logger.h"
#include "platform/core/Memory.h"
#include "platform/core/Runtime.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/FragmentFilter.h"
#include "platform/display/Painter.h"
#include "platform/display/RenderTargetData.h"
#include "platform/display/Stage.h"

namespace plat::gl {

namespace {
constexpr int MAX_TEMP_SIDE = 2048;
// The frame's list is depth 0, so render textures nested through depth 4 are drawn; at depth 5
// flushRenderTarget returns and leaves the operations pending.
constexpr int MAX_RENDER_TARGET_DEPTH = 4;
constexpr std::size_t MAX_FREE_TEMPS = 8;

// Each Renderer takes its own number, and textures store it in gpu.context. A differing number
// tells that a texture's GL names were made by another renderer and must not be used here.
std::atomic<uint64_t> g_nextRendererId{1};

const char* const QUAD_VERTEX = R"(
attribute vec2 aPosition;
attribute vec2 aTexCoords;
uniform mat4 uMvpMatrix;
varying vec2 vTexCoords;
void main() {
    gl_Position = uMvpMatrix * vec4(aPosition, 0.0, 1.0);
    vTexCoords = aTexCoords;
}
)";

const char* const COPY_FRAGMENT = R"(
precision mediump float;
uniform sampler2D uTexture;
varying vec2 vTexCoords;
void main() {
    gl_FragColor = texture2D(uTexture, vTexCoords);
}
)";

// Colour matrix on straight colour; input and output premultiplied.
const char* const COLOR_MATRIX_FRAGMENT = R"(
precision mediump float;
uniform sampler2D uTexture;
uniform mat4 uMatrix;
uniform vec4 uOffset;
varying vec2 vTexCoords;
void main() {
    vec4 c = texture2D(uTexture, vTexCoords);
    if (c.a > 0.0) c.rgb /= c.a;
    c = clamp(uMatrix * c + uOffset, 0.0, 1.0);
    c.rgb *= c.a;
    gl_FragColor = c;
}
)";

// One direction of a Gaussian blur, 9 taps folded into 5 linear samples;
// with uTint.a > 0 the result's alpha is painted in the tint.
const char* const BLUR_FRAGMENT = R"(
precision mediump float;
uniform sampler2D uTexture;
uniform vec2 uStep;
uniform vec4 uTint;
uniform float uUseTint;
varying vec2 vTexCoords;
void main() {
    vec4 s = texture2D(uTexture, vTexCoords) * 0.2270270270;
    s += texture2D(uTexture, vTexCoords + uStep * 1.3846153846) * 0.3162162162;
    s += texture2D(uTexture, vTexCoords - uStep * 1.3846153846) * 0.3162162162;
    s += texture2D(uTexture, vTexCoords + uStep * 3.2307692308) * 0.0702702703;
    s += texture2D(uTexture, vTexCoords - uStep * 3.2307692308) * 0.0702702703;
    gl_FragColor = uUseTint > 0.5 ? uTint * s.a : s;
}
)";

// Returns 0 after logging when the source does not compile; programFor then records the program as
// failed. The caller owns the shader and deletes it after linking.
GLuint compileShader(GLenum type, const std::string& src, const std::string& name) {
    GLuint s = glCreateShader(type);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        Logger::error("Renderer: shader of '" + name + "' does not compile: " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// A power of two shares no bit with the number below it: 64 & 63 is 0, while 96 & 95 is 64. Zero
// and negative sizes give false.
bool isPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// Factors for premultiplied colours, where the source already carries its alpha. Normal: half
// transparent white over 0.2 gives 0.5 + 0.2 * (1 - 0.5) = 0.6. Erase and Mask add no source
// colour; they scale what is there by 1 - alpha and by alpha.
void blendFactors(BlendMode m, GLenum& src, GLenum& dst) {
    switch (m) {
        case BlendMode::Add: src = GL_ONE; dst = GL_ONE; break;
        case BlendMode::Multiply: src = GL_DST_COLOR; dst = GL_ONE_MINUS_SRC_ALPHA; break;
        case BlendMode::Screen: src = GL_ONE; dst = GL_ONE_MINUS_SRC_COLOR; break;
        case BlendMode::Erase: src = GL_ZERO; dst = GL_ONE_MINUS_SRC_ALPHA; break;
        case BlendMode::Mask: src = GL_ZERO; dst = GL_SRC_ALPHA; break;
        case BlendMode::None: src = GL_ONE; dst = GL_ZERO; break;
        default: src = GL_ONE; dst = GL_ONE_MINUS_SRC_ALPHA; break;
    }
}

Matrix toRootSpace(const DisplayObject& o) {
    auto m = o.transformationMatrixTo(nullptr);
    return m ? *m : Matrix{};
}
}  // namespace

// A linked program with its uniform locations; -1 marks a uniform the program lacks, which
// glUniform calls ignore. extraComponents holds the float count of each attribute from location 3
// on, in the order drawBatch reads them.
struct Renderer::Program {
    GLuint id = 0;
    GLint mvp = -1;
    GLint texture = -1;
    GLint extra[4] = {-1, -1, -1, -1};
    std::vector<int> extraComponents;
    // Value of projectionSerial_ when this program's matrix was last set; uniforms belong to the
    // program, so each keeps its own.
    uint64_t projectionSerial = 0;
    // Failed programs stay in programs_, so a broken shader is compiled and logged once and not at
    // each draw.
    bool failed = false;
};

Renderer::Renderer() : id_(g_nextRendererId++) {
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glGenBuffers(1, &quadVbo_);
    npotMipmaps_ = epoxy_gl_version() >= 30 || epoxy_has_gl_extension("GL_OES_texture_npot");
}

// Textures can outlive the renderer, so those still alive get their GPU record cleared before the
// names are deleted.
Renderer::~Renderer() {
    for (auto& g : gpuObjects_) {
        if (auto t = g.texture.lock()) t->gpu = {};
        if (g.name) glDeleteTextures(1, &g.name);
        if (g.framebuffer) glDeleteFramebuffers(1, &g.framebuffer);
        if (g.stencil) glDeleteRenderbuffers(1, &g.stencil);
    }
    for (auto& t : temps_) {
        glDeleteTextures(1, &t->texture);
        glDeleteFramebuffers(1, &t->framebuffer);
        glDeleteRenderbuffers(1, &t->stencil);
    }
    releaseCanvas();
    for (auto& [name, p] : programs_)
        if (p->id) glDeleteProgram(p->id);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteBuffers(1, &quadVbo_);
}

Renderer::Program* Renderer::builtin(const char* name, const char* vs, const char* fs) {
    ShaderProgram src;
    src.name = name;
    src.vertexSource = vs;
    src.fragmentSource = fs;
    src.textured = true;
    return programFor(src);
}

// Finds a program by name alone or compiles it. Two descriptions with one name would share
// whichever came first, so a name must stand for one pair of sources. Returns nullptr for a
// program that failed, now or earlier.
Renderer::Program* Renderer::programFor(const ShaderProgram& src) {
    auto it = programs_.find(src.name);
    if (it != programs_.end()) return it->second->failed ? nullptr : it->second.get();
    auto p = std::make_unique<Program>();
    GLuint vs = compileShader(GL_VERTEX_SHADER, src.vertexSource, src.name);
    GLuint fs = compileShader(GL_FRAGMENT_SHADER, src.fragmentSource, src.name);
    if (vs && fs) {
        p->id = glCreateProgram();
        glAttachShader(p->id, vs);
        glAttachShader(p->id, fs);
        // Locations take effect at link time, so they are bound before it. Programs share 0, 1 and
        // 2, which lets the vertex setup do without lookups; extra attributes follow from 3.
        glBindAttribLocation(p->id, 0, "aPosition");
        glBindAttribLocation(p->id, 1, "aTexCoords");
        glBindAttribLocation(p->id, 2, "aColor");
        for (std::size_t i = 0; i < src.extraAttributes.size(); ++i)
            glBindAttribLocation(p->id, static_cast<GLuint>(3 + i), src.extraAttributes[i].name.c_str());
        glLinkProgram(p->id);
        GLint ok = 0;
        glGetProgramiv(p->id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            glGetProgramInfoLog(p->id, sizeof log - 1, nullptr, log);
            Logger::error("Renderer: program '" + src.name + "' does not link: " + log);
            glDeleteProgram(p->id);
            p->id = 0;
        }
    }
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    if (!p->id) {
        p->failed = true;
        programs_[src.name] = std::move(p);
        return nullptr;
    }
    p->mvp = glGetUniformLocation(p->id, "uMvpMatrix");
    p->texture = glGetUniformLocation(p->id, "uTexture");
    for (auto& a : src.extraAttributes) p->extraComponents.push_back(std::clamp(a.components, 1, 4));
    // Uniforms are set on the program in use, here the sampler's texture unit. currentProgram_ has
    // to follow this direct call, or the next useProgram would skip a needed switch.
    glUseProgram(p->id);
    currentProgram_ = p.get();
    if (p->texture >= 0) glUniform1i(p->texture, 0);
    Program* raw = p.get();
    programs_[src.name] = std::move(p);
    return raw;
}

void Renderer::useProgram(Program* p) {
    if (p == currentProgram_) return;
    glUseProgram(p->id);
    currentProgram_ = p;
    ++stats_.programChanges;
}

// Maps the target's area to clip space, -1 to 1 on both axes. The program must be in use already.
// With x 50 and width 200, sx is 0.01 and tx is -1.5, so 50 lands on -1 and 250 on 1.
void Renderer::setProjection(Program* p, const Target& t) {
    if (p->projectionSerial == projectionSerial_) return;
    p->projectionSerial = projectionSerial_;
    float w = t.area.width > 0 ? t.area.width : 1, h = t.area.height > 0 ? t.area.height : 1;
    float sx = 2 / w, tx = -1 - t.area.x * sx;
    float sy, ty;
    // For textures the top of the area goes to clip y -1, which is row 0, so rows are stored top
    // first. Otherwise the top goes to 1, as GL's window rows run upwards.
    if (t.flipY) {
        sy = 2 / h;
        ty = -1 - t.area.y * sy;
    } else {
        sy = -2 / h;
        ty = 1 - t.area.y * sy;
    }
    const float m[16] = {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, 1, 0, tx, ty, 0, 1};
    glUniformMatrix4fv(p->mvp, 1, GL_FALSE, m);
}

// Auto is drawn as Normal. The mode is compared with the last one set, so blending must be changed
// through this method.
void Renderer::setBlend(BlendMode m) {
    if (m == BlendMode::Auto) m = BlendMode::Normal;
    int key = static_cast<int>(m);
    if (key == blend_) return;
    blend_ = key;
    ++stats_.blendChanges;
    if (m == BlendMode::None) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    GLenum s, d;
    blendFactors(m, s, d);
    glBlendFunc(s, d);
}

// Skips a name that is bound already. Deleting a bound texture resets GL's binding to 0, so code
// that deletes names also corrects currentTexture_; otherwise a reused name would pass for bound.
void Renderer::bindTexture(uint32_t name) {
    if (name == currentTexture_) return;
    glBindTexture(GL_TEXTURE_2D, name);
    currentTexture_ = name;
    ++stats_.textureBinds;
}

// Makes a texture ready for drawing: creates the GL name, uploads the pixels of a new version,
// sets filter and wrap. It leaves the texture bound, and lastFrame and lastMs mark it as used for
// releaseIdleTextures.
bool Renderer::ensureTexture(Texture& root, TextureSmoothing smoothing, bool repeat) {
    auto& g = root.gpu;
    if (g.context != id_ || g.texture == 0) {
        g = {};
        glGenTextures(1, &g.texture);
        g.context = id_;
        gpuObjects_.push_back({root.weak_from_this(), g.texture, 0, 0});
    }
    int w = root.pixelWidth(), h = root.pixelHeight();
    bool target = root.renderTarget() != nullptr;
    if (!target && g.uploadedVersion != root.version()) {
        // The texture hands its pixels over when it can decode them again:
        // after this the picture lives on the GPU only.
        std::vector<uint8_t> px = root.takePixelsForUpload();
        px.resize(static_cast<std::size_t>(w) * h * 4, 0);
        // Stored straight; the programs blend premultiplied colours.
        for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
            // Rounded to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100. Opaque pixels
            // would not change and are skipped.
            unsigned a = px[i + 3];
            if (a == 255) continue;
            px[i] = static_cast<uint8_t>((px[i] * a + 127) / 255);
            px[i + 1] = static_cast<uint8_t>((px[i + 1] * a + 127) / 255);
            px[i + 2] = static_cast<uint8_t>((px[i + 2] * a + 127) / 255);
        }
        bindTexture(g.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        uploadedBytes_ += px.size();
        g.uploadedVersion = root.version();
        g.mipmapped = false;
        samplers_.erase(g.texture);
    }
    g.lastFrame = frame_;
    g.lastMs = nowMs_;
    bindTexture(g.texture);
    bool pot = isPowerOfTwo(w) && isPowerOfTwo(h);
    if (smoothing == TextureSmoothing::Trilinear) {
        // Render targets, and sizes that cannot have mipmaps, are drawn Bilinear; a mipmap filter
        // on a texture without its smaller levels would sample as black.
        if (target || !(pot || npotMipmaps_)) {
            smoothing = TextureSmoothing::Bilinear;
        } else if (!g.mipmapped) {
            glGenerateMipmap(GL_TEXTURE_2D);
            g.mipmapped = true;
        }
    }
    if (repeat && !(pot || npotMipmaps_)) repeat = false;
    auto want = std::make_pair(smoothing, repeat);
    auto it = samplers_.find(g.texture);
    // Filter and wrap are stored in the texture object, so GL is told only when they differ from
    // the last pair kept for this name.
    if (it == samplers_.end() || it->second != want) {
        GLint mag = smoothing == TextureSmoothing::None ? GL_NEAREST : GL_LINEAR;
        GLint min = smoothing == TextureSmoothing::None       ? GL_NEAREST
                    : smoothing == TextureSmoothing::Trilinear ? GL_LINEAR_MIPMAP_LINEAR
                                                               : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        samplers_[g.texture] = want;
    }
    return true;
}

// Gives a render texture its colour storage, framebuffer and stencil. New ones are left bound,
// with the viewport unset, so the caller goes on to bindTarget.
bool Renderer::ensureFramebuffer(Texture& root) {
    auto& g = root.gpu;
    if (g.context == id_ && g.framebuffer) return true;
    g = {};
    int w = root.pixelWidth(), h = root.pixelHeight();
    glGenTextures(1, &g.texture);
    bindTexture(g.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    samplers_[g.texture] = {TextureSmoothing::Bilinear, false};
    glGenFramebuffers(1, &g.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, g.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.texture, 0);
    glGenRenderbuffers(1, &g.stencil);
    glBindRenderbuffer(GL_RENDERBUFFER, g.stencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, g.stencil);
    g.context = id_;
    gpuObjects_.push_back({root.weak_from_this(), g.texture, g.framebuffer, g.stencil});
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Logger::error("Renderer: render texture framebuffer is incomplete");
        return false;
    }
    // New storage has undefined contents; this makes flushRenderTarget clear it before drawing.
    if (auto* data = root.renderTarget()) data->initialised = false;
    return true;
}

// Lends a target of exactly this size, reusing a free one if there is any. Its contents are
// undefined or left from the last use, so the borrower clears it and hands it back with
// releaseTemp. A new one is left bound as the framebuffer.
Renderer::TempTarget* Renderer::acquireTemp(int w, int h) {
    for (auto& t : temps_) {
        if (!t->inUse && t->width == w && t->height == h) {
            t->inUse = true;
            return t.get();
        }
    }
    std::size_t freeCount = 0;
    for (auto& t : temps_) freeCount += t->inUse ? 0 : 1;
    if (freeCount >= MAX_FREE_TEMPS) {
        // Drop unused ones of other sizes rather than growing without end.
        std::erase_if(temps_, [](const std::unique_ptr<TempTarget>& t) {
            if (t->inUse) return false;
            glDeleteTextures(1, &t->texture);
            glDeleteFramebuffers(1, &t->framebuffer);
            glDeleteRenderbuffers(1, &t->stencil);
            return true;
        });
        currentTexture_ = 0;
    }
    auto t = std::make_unique<TempTarget>();
    t->width = w;
    t->height = h;
    glGenTextures(1, &t->texture);
    bindTexture(t->texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &t->framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t->framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->texture, 0);
    glGenRenderbuffers(1, &t->stencil);
    glBindRenderbuffer(GL_RENDERBUFFER, t->stencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t->stencil);
    t->inUse = true;
    temps_.push_back(std::move(t));
    return temps_.back().get();
}

void Renderer::releaseTemp(TempTarget* t) {
    if (t) t->inUse = false;
}

// Selects framebuffer, viewport and stencil test together. The new serial makes each program load
// its matrix again on its next use, as the area or direction may differ. Restoring the mask level
// lets drawing return to a masked parent after a filter.
void Renderer::bindTarget(const Target& t) {
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glViewport(0, 0, t.pixelWidth, t.pixelHeight);
    ++projectionSerial_;
    if (t.maskLevel > 0) {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_EQUAL, t.maskLevel, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    } else {
        glDisable(GL_STENCIL_TEST);
    }
}

// Only the address is compared. A list refilled at the same address would pass for uploaded, so
// callers clear uploaded_ when the contents may have changed.
void Renderer::uploadList(const DrawList& list) {
    if (uploaded_ == &list) return;
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * 4), list.vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * 2), list.indices.data(),
                 GL_STREAM_DRAW);
    uploaded_ = &list;
}

// Draws one batch with its own vertex layout. The stride counts 32-bit words: position in words 0
// and 1, texture coordinates in 2 and 3, colour bytes in 4, extra floats from 5 on.
void Renderer::drawBatch(const DrawList& list, const DrawBatch& b, const Target& t) {
    if (b.numIndices == 0 || !b.program) return;
    Program* p = programFor(*b.program);
    if (!p) p = programFor(*ShaderProgram::standard(b.texture != nullptr));
    if (!p) return;
    useProgram(p);
    setProjection(p, t);
    if (b.texture) {
        if (b.texture->renderTarget()) {
            if (!b.texture->gpu.framebuffer || b.texture->gpu.context != id_) return;  // never drawn
            // Targets keep the linear, clamped sampling set in ensureFramebuffer; smoothing and
            // repeat of the batch do not apply.
            bindTexture(b.texture->gpu.texture);
        } else {
            ensureTexture(*b.texture, b.smoothing, b.repeat);
        }
    }
    setBlend(b.blend);
    uploadList(list);
    // uploadList may have returned early while drawTexturedQuad left quadVbo_ bound, and
    // glVertexAttribPointer takes the buffer bound now.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    GLsizei stride = b.stride * 4;
    // The pointers start at the batch's first vertex, so its 16-bit indices count from 0 within
    // the batch. With firstWord 60, the texture coordinates start at byte 60 * 4 + 8 = 248.
    auto at = [&](uint32_t byteOffset) {
        return reinterpret_cast<const void*>(static_cast<uintptr_t>(b.firstWord) * 4 + byteOffset);
    };
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(0));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(8));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(16));
    uint32_t offset = 20;
    int extras = 0;
    for (int comps : p->extraComponents) {
        if (offset + comps * 4 > static_cast<uint32_t>(stride)) break;  // layout shorter than the program says
        glEnableVertexAttribArray(static_cast<GLuint>(3 + extras));
        glVertexAttribPointer(static_cast<GLuint>(3 + extras), comps, GL_FLOAT, GL_FALSE, stride, at(offset));
        offset += comps * 4;
        ++extras;
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.numIndices), GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(b.firstIndex) * 2));
    ++stats_.drawCalls;
    // Extra attributes belong to this draw only.
    for (int i = 0; i < extras; ++i) glDisableVertexAttribArray(static_cast<GLuint>(3 + i));
}

// Fills dst with a texture; uv is left, top, right, bottom, or null for the whole texture. Corners
// go top left, top right, bottom left, bottom right, the order of a two-triangle strip. Target and
// blend mode must be set beforehand.
void Renderer::drawTexturedQuad(Program* p, uint32_t texture, const Rect& dst, const Target& t, const float* uv) {
    static const float FULL[4] = {0, 0, 1, 1};
    if (!uv) uv = FULL;
    useProgram(p);
    setProjection(p, t);
    bindTexture(texture);
    const float v[16] = {dst.x,       dst.y,        uv[0], uv[1], dst.right(), dst.y,        uv[2], uv[1],
                         dst.x,       dst.bottom(), uv[0], uv[3], dst.right(), dst.bottom(), uv[2], uv[3]};
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glDisableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(0));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++stats_.drawCalls;
}

// Draws a filter's finished content into parent. The parent must be bound on entry, since the
// colour matrix draws to it at once; the glow works on two more targets first and binds the parent
// again itself.
void Renderer::applyFilter(const DrawFilter& f, TempTarget* content, Target& parent) {
    if (!f.filter || !content) return;
    if (f.filter->kind() == FragmentFilter::Kind::ColorMatrix) {
        Program* p = builtin("filter.colorMatrix", QUAD_VERTEX, COLOR_MATRIX_FRAGMENT);
        if (!p) return;
        useProgram(p);
        const auto& m = static_cast<const ColorMatrixFilter&>(*f.filter).matrix();
        float cm[16];
        // The filter's matrix has 4 rows of 5, the fifth column being the offset. GL wants columns
        // first: row 1, column 2 moves from m[7] to cm[9].
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col) cm[col * 4 + row] = m[row * 5 + col];
        glUniformMatrix4fv(glGetUniformLocation(p->id, "uMatrix"), 1, GL_FALSE, cm);
        glUniform4f(glGetUniformLocation(p->id, "uOffset"), m[4], m[9], m[14], m[19]);
        setBlend(f.blend);
        drawTexturedQuad(p, content->texture, f.bounds, parent, nullptr);
        return;
    }
    // Glow: blur the content's alpha twice, paint it in the glow colour, put
    // it under the content.
    const auto& glow = static_cast<const GlowFilter&>(*f.filter);
    Program* blur = builtin("filter.blur", QUAD_VERTEX, BLUR_FRAGMENT);
    Program* copy = builtin("filter.copy", QUAD_VERTEX, COPY_FRAGMENT);
    if (!blur || !copy) return;
    int w = content->width, h = content->height;
    // With blur 2, bounds 100 wide and a target 200 wide, spread is 2 * 4 * 2 = 16 and the
    // horizontal step 16 / 4 / 200 = 0.02 of the texture, or 4 pixels.
    float spread = glow.blur() * 4 * (w / std::max(1.0f, f.bounds.width));  // pixels
    TempTarget* a = acquireTemp(w, h);
    TempTarget* b = acquireTemp(w, h);
    Target ta{a->framebuffer, w, h, f.bounds, true, 0};
    Target tb{b->framebuffer, w, h, f.bounds, true, 0};
    setBlend(BlendMode::None);
    bindTarget(ta);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // Looking up the copy program may have compiled it and left it in use, so the blur program is
    // chosen again before its uniforms are set.
    useProgram(blur);
    glUniform2f(glGetUniformLocation(blur->id, "uStep"), spread / 4 / w, 0);
    glUniform1f(glGetUniformLocation(blur->id, "uUseTint"), 0);
    drawTexturedQuad(blur, content->texture, f.bounds, ta, nullptr);
    bindTarget(tb);
    glClear(GL_COLOR_BUFFER_BIT);
    useProgram(blur);
    uint32_t c = glow.color();
    float al = std::clamp(glow.alpha(), 0.0f, 1.0f);
    glUniform2f(glGetUniformLocation(blur->id, "uStep"), 0, spread / 4 / h);
    glUniform1f(glGetUniformLocation(blur->id, "uUseTint"), 1);
    glUniform4f(glGetUniformLocation(blur->id, "uTint"), ((c >> 16) & 0xFF) / 255.0f * al,
                ((c >> 8) & 0xFF) / 255.0f * al, (c & 0xFF) / 255.0f * al, al);
    drawTexturedQuad(blur, a->texture, f.bounds, tb, nullptr);
    bindTarget(parent);
    setBlend(f.blend);
    drawTexturedQuad(copy, b->texture, f.bounds, parent, nullptr);
    drawTexturedQuad(copy, content->texture, f.bounds, parent, nullptr);
    releaseTemp(a);
    releaseTemp(b);
}

// Walks the commands in order. Masks nest by counting in the stencil, filters by a stack of
// targets whose top receives the drawing; with an empty stack that is root.
void Renderer::execute(const DrawList& list, Target& root) {
    struct Frame {
        Target target;
        TempTarget* temp;
    };
    std::vector<Frame> stack;
    auto current = [&]() -> Target& { return stack.empty() ? root : stack.back().target; };
    // Passes only where the stencil equals level. Where a mask shape overlaps itself, the first
    // triangle has already changed the value, so the second fails and the pixel counts once.
    auto stencilFor = [](int level, GLenum pass) {
        glStencilFunc(GL_EQUAL, level, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, pass);
    };
    for (std::size_t i = 0; i < list.commands.size(); ++i) {
        const auto& cmd = list.commands[i];
        // Fetched anew for each command, as pushing or popping a frame can invalidate the
        // reference.
        Target& t = current();
        switch (cmd.op) {
            case DrawList::Op::Batch: drawBatch(list, list.batches[cmd.index], t); break;
            case DrawList::Op::MaskBegin:
                // The batches that follow are the mask's shape: they raise the stencil from the
                // current level by one and leave no colour.
                glEnable(GL_STENCIL_TEST);
                glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
                stencilFor(t.maskLevel, GL_INCR);
                break;
            case DrawList::Op::MaskContent:
                // With one mask the level goes from 0 to 1, and content is drawn where the stencil
                // is 1. A mask nested in it raises its pixels to 2.
                ++t.maskLevel;
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                stencilFor(t.maskLevel, GL_KEEP);
                break;
            case DrawList::Op::MaskEnd: {
                const DrawMask& m = list.masks[cmd.index];
                glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
                // Drawing the shape again lowers its pixels to the outer level, which undoes this
                // mask and leaves the masks around it intact.
                stencilFor(t.maskLevel, GL_DECR);
                for (uint32_t k = m.firstCommand; k < m.endCommand && k < list.commands.size(); ++k)
                    if (list.commands[k].op == DrawList::Op::Batch)
                        drawBatch(list, list.batches[list.commands[k].index], t);
                t.maskLevel = std::max(0, t.maskLevel - 1);
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                if (t.maskLevel == 0) glDisable(GL_STENCIL_TEST);
                else stencilFor(t.maskLevel, GL_KEEP);
                break;
            }
            case DrawList::Op::FilterBegin: {
                const DrawFilter& f = list.filters[cmd.index];
                // Pixels per unit of the current target. At 960 pixels for 480 units this is 2, so
                // bounds 100.3 wide at resolution 1 need 201 pixels. Beyond MAX_TEMP_SIDE the
                // content is drawn coarser, since area still covers the whole bounds.
                float ppp = t.area.width > 0 ? t.pixelWidth / t.area.width : 1;
                float res = f.filter ? f.filter->resolution() : 1;
                int w = std::clamp(static_cast<int>(std::ceil(f.bounds.width * ppp * res)), 1, MAX_TEMP_SIDE);
                int h = std::clamp(static_cast<int>(std::ceil(f.bounds.height * ppp * res)), 1, MAX_TEMP_SIDE);
                TempTarget* temp = acquireTemp(w, h);
                Rect area = f.bounds.width > 0 && f.bounds.height > 0 ? f.bounds : Rect{f.bounds.x, f.bounds.y, 1, 1};
                // The filter's target starts at mask level 0; the parent's masks apply when the
                // result is drawn back.
                stack.push_back({Target{temp->framebuffer, w, h, area, true, 0}, temp});
                bindTarget(stack.back().target);
                glClearColor(0, 0, 0, 0);
                glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
                break;
            }
            case DrawList::Op::FilterEnd: {
                if (stack.empty()) break;
                Frame fr = stack.back();
                stack.pop_back();
                Target& parent = current();
                bindTarget(parent);
                DrawFilter f = list.filters[cmd.index];
                // The quad must cover the rectangle the content was drawn with, which is 1 by 1
                // for empty bounds.
                f.bounds = fr.target.area;
                applyFilter(f, fr.temp, parent);
                bindTarget(parent);
                // Released only now: the glow asks for targets of the same size and would
                // otherwise be handed its own content.
                releaseTemp(fr.temp);
                break;
            }
        }
    }
    while (!stack.empty()) {
        releaseTemp(stack.back().temp);
        stack.pop_back();
    }
    // glClear obeys the colour mask, so a mask left open must not reach the next clear.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_STENCIL_TEST);
}

void Renderer::flushRenderTargets(const DrawList& list, int depth) {
    std::vector<Texture*> targets;
    list.collectRenderTargets(targets);
    for (Texture* t : targets) flushRenderTarget(*t, depth);
}

// Runs a texture's pending operations, after those of the render textures they use in turn.
void Renderer::flushRenderTarget(Texture& root, int depth) {
    RenderTargetData* data = root.renderTarget();
    if (!data || depth > MAX_RENDER_TARGET_DEPTH) return;
    // Comes before the test for pending work: new storage resets initialised and so has to be
    // cleared even with nothing to draw.
    if (!ensureFramebuffer(root)) return;
    if (data->pending.empty() && data->initialised) return;
    // Taken out first: a list that draws this texture into itself must not loop.
    auto ops = std::move(data->pending);
    data->pending.clear();
    for (auto& op : ops)
        if (op.list) flushRenderTargets(*op.list, depth + 1);
    Target t{root.gpu.framebuffer, root.pixelWidth(), root.pixelHeight(), {0, 0, root.width(), root.height()}, true, 0};
    bindTarget(t);
    if (!data->initialised) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        data->initialised = true;
    }
    for (auto& op : ops) {
        if (op.kind == RenderTargetOp::Kind::Clear) {
            // Premultiplied like the rest of the target: 0xFF8000 at alpha 0.5 clears to about
            // 0.5, 0.25, 0, 0.5.
            float a = std::clamp(op.alpha, 0.0f, 1.0f);
            glClearColor(((op.color >> 16) & 0xFF) / 255.0f * a, ((op.color >> 8) & 0xFF) / 255.0f * a,
                         (op.color & 0xFF) / 255.0f * a, a);
            glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        } else if (op.list) {
            // Forces this list's data into the buffers. It is cleared again after the loop, so no
            // later list at the same address passes for uploaded.
            uploaded_ = nullptr;
            execute(*op.list, t);
        }
    }
    uploaded_ = nullptr;
    ++stats_.renderTargetsDrawn;
}

// Keeps one canvas of the given size; another size replaces it and loses the kept picture. On
// false, renderStage draws straight to the screen.
bool Renderer::ensureCanvas(int w, int h) {
    if (canvas_.framebuffer && canvas_.width == w && canvas_.height == h) return true;
    releaseCanvas();
    canvas_.width = w;
    canvas_.height = h;
    glGenTextures(1, &canvas_.texture);
    bindTexture(canvas_.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Shown pixel for pixel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &canvas_.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, canvas_.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, canvas_.texture, 0);
    glGenRenderbuffers(1, &canvas_.stencil);
    glBindRenderbuffer(GL_RENDERBUFFER, canvas_.stencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, canvas_.stencil);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Logger::error("Renderer: the stage's framebuffer is incomplete; frames are drawn whole");
        releaseCanvas();
        return false;
    }
    return true;
}

void Renderer::releaseCanvas() {
    if (canvas_.texture) {
        glDeleteTextures(1, &canvas_.texture);
        if (currentTexture_ == canvas_.texture) currentTexture_ = 0;
    }
    if (canvas_.framebuffer) glDeleteFramebuffers(1, &canvas_.framebuffer);
    if (canvas_.stencil) glDeleteRenderbuffers(1, &canvas_.stencil);
    canvas_ = {};
}

namespace {
// Vertices are stored as 32-bit words, so the floats are copied out bitwise. The first point
// starts a box of no size, since an unset box would wrongly pull in its own corner.
void growByPoint(Rect& box, bool& any, const uint32_t* vertex) {
    float x, y;
    std::memcpy(&x, vertex, 4);
    std::memcpy(&y, vertex + 1, 4);
    if (!any) {
        box = {x, y, 0, 0};
        any = true;
        return;
    }
    // Right and bottom are taken before x and y move, since both derive from them. A box from 10
    // to 30 and a point at 5 give x 5, width 25.
    float r = std::max(box.right(), x), b = std::max(box.bottom(), y);
    box.x = std::min(box.x, x);
    box.y = std::min(box.y, y);
    box.width = r - box.x;
    box.height = b - box.y;
}
}  // namespace

// Compares the new list with the one the canvas shows. False means the difference cannot be
// bounded and the whole stage is drawn; true gives either empty or a box, in stage units, around
// the old and new places of what changed.
bool Renderer::changedArea(const DrawList& list, const Stage& stage, Rect& area, bool& empty) const {
    const Shown& old = shown_;
    if (!canvas_.valid || old.color != stage.color() || old.stageWidth != stage.stageWidth() ||
        old.stageHeight != stage.stageHeight())
        return false;
    // Filters draw through targets of their own: not worth following.
    if (!list.filters.empty() || list.batches.size() != old.batches.size() ||
        list.commands.size() != old.commands.size() || list.masks.size() != old.masks.size())
        return false;
    for (std::size_t i = 0; i < list.commands.size(); ++i)
        if (list.commands[i].op != old.commands[i].op || list.commands[i].index != old.commands[i].index) return false;
    for (std::size_t i = 0; i < list.masks.size(); ++i)
        if (list.masks[i].firstCommand != old.masks[i].firstCommand ||
            list.masks[i].endCommand != old.masks[i].endCommand)
            return false;
    bool any = false;
    Rect box;
    for (std::size_t i = 0; i < list.batches.size(); ++i) {
        const DrawBatch& n = list.batches[i];
        const DrawBatch& o = old.batches[i];
        // The batch counts were found equal above, so i is valid in shownTextures_ too. A change
        // of texture, program or blending can alter the whole batch without touching its vertices.
        if (n.texture != shownTextures_[i].lock() || n.program != o.program || n.blend != o.blend ||
            n.smoothing != o.smoothing || n.repeat != o.repeat || n.stride != o.stride || n.stride < 2)
            return false;
        if (const Texture* t = n.texture.get()) {
            // A picture uploaded now may differ from what the canvas shows;
            // a render target drawn this frame (counted) likewise.
            if (t->renderTarget()) {
                if (stats_.renderTargetsDrawn > 0) return false;
            } else if (t->gpu.context != id_ || t->gpu.texture == 0 || t->gpu.uploadedVersion != t->version()) {
                return false;
            }
        }
        std::size_t words = static_cast<std::size_t>(n.numVertices) * n.stride;
        bool inRange = static_cast<std::size_t>(n.firstWord) + words <= list.vertices.size() &&
                       static_cast<std::size_t>(o.firstWord) + static_cast<std::size_t>(o.numVertices) * o.stride <=
                           old.vertices.size() &&
                       static_cast<std::size_t>(n.firstIndex) + n.numIndices <= list.indices.size() &&
                       static_cast<std::size_t>(o.firstIndex) + o.numIndices <= old.indices.size();
        if (!inRange) return false;
        const uint32_t* nv = list.vertices.data() + n.firstWord;
        const uint32_t* ov = old.vertices.data() + o.firstWord;
        if (n.numVertices == o.numVertices && n.numIndices == o.numIndices &&
            std::memcmp(&list.indices[n.firstIndex], &old.indices[o.firstIndex], n.numIndices * 2) == 0) {
            // Bitwise over whole vertices, so a changed colour or texture coordinate counts as
            // much as a moved corner.
            if (std::memcmp(nv, ov, words * 4) == 0) continue;
            // The same triangles: only those with a changed corner look
            // different, and none covers a pixel outside its corners' box.
            const uint16_t* idx = &list.indices[n.firstIndex];
            for (uint32_t k = 0; k + 2 < n.numIndices; k += 3) {
                bool moved = false;
                for (int c = 0; c < 3 && !moved; ++c) {
                    uint32_t v = idx[k + c];
                    if (v >= n.numVertices) return false;
                    moved = std::memcmp(nv + v * n.stride, ov + v * n.stride, n.stride * 4u) != 0;
                }
                if (!moved) continue;
                // The old place has to be painted over and the new one filled, so both go into the
                // box.
                for (int c = 0; c < 3; ++c) {
                    growByPoint(box, any, ov + idx[k + c] * n.stride);
                    growByPoint(box, any, nv + idx[k + c] * n.stride);
                }
            }
            continue;
        }
        // Something came or went: the vertices and triangles before it and
        // after it are the same (those after shifted), the ones between are
        // all drawn again.
        const uint32_t stride = n.stride;
        // Say a quad goes in after the first of three: 12 old vertices, 16 new. The first 4 match
        // as head and the last 8 as tail, leaving the new quad's 4 between.
        const uint32_t common = std::min(n.numVertices, o.numVertices);
        uint32_t head = 0, tail = 0;
        while (head < common && std::memcmp(nv + head * stride, ov + head * stride, stride * 4u) == 0) ++head;
        // The limit keeps a vertex from counting in both head and tail.
        while (tail < common - head && std::memcmp(nv + (n.numVertices - 1 - tail) * stride,
                                                   ov + (o.numVertices - 1 - tail) * stride, stride * 4u) == 0)
            ++tail;
        const uint16_t* ni = &list.indices[n.firstIndex];
        const uint16_t* oi = &old.indices[o.firstIndex];
        // Whole triangles only. In the example the matching head is 6 indices and the tail 12 of
        // the 18 old ones.
        const uint32_t commonIdx = std::min(n.numIndices, o.numIndices) / 3 * 3;
        uint32_t headIdx = 0, tailIdx = 0;
        auto inHead = [&](uint32_t k) { return ni[k] == oi[k] && ni[k] < head; };
        while (headIdx + 3 <= commonIdx && inHead(headIdx) && inHead(headIdx + 1) && inHead(headIdx + 2)) headIdx += 3;
        auto inTail = [&](uint32_t k) {
            // Indices after the change are shifted, so they are compared by distance from the end:
            // new vertex 8 of 16 and old vertex 4 of 12 are both 8 away.
            uint32_t a = ni[n.numIndices - 1 - k], b = oi[o.numIndices - 1 - k];
            return a < n.numVertices && b < o.numVertices && a >= n.numVertices - tail &&
                   n.numVertices - a == o.numVertices - b;
        };
        while (tailIdx + 3 <= commonIdx - headIdx && inTail(tailIdx) && inTail(tailIdx + 1) && inTail(tailIdx + 2))
            tailIdx += 3;
        // Old triangles between the matching runs, which disappeared. In the example 6 + 12
        // reaches 18, so there are none, and the next loop takes new indices 6 to 11.
        for (uint32_t k = headIdx; k + tailIdx < o.numIndices; ++k) {
            if (oi[k] >= o.numVertices) return false;
            growByPoint(box, any, ov + oi[k] * stride);
        }
        for (uint32_t k = headIdx; k + tailIdx < n.numIndices; ++k) {
            if (ni[k] >= n.numVertices) return false;
            growByPoint(box, any, nv + ni[k] * stride);
        }
    }
    // Far off points (or broken ones) are not worth a rectangle.
    if (any && !(std::isfinite(box.x) && std::isfinite(box.y) && std::isfinite(box.right()) &&
                 std::isfinite(box.bottom()) && std::fabs(box.x) < 1e7f && std::fabs(box.y) < 1e7f &&
                 box.width < 1e7f && box.height < 1e7f))
        return false;
    empty = !any;
    area = box;
    return true;
}

// Copies what changedArea compares next time. Filters are left out, as it refuses lists that have
// them.
void Renderer::rememberShown(const DrawList& list, const Stage& stage) {
    shown_.vertices = list.vertices;
    shown_.indices = list.indices;
    shown_.commands = list.commands;
    shown_.masks = list.masks;
    shown_.batches = list.batches;
    shownTextures_.clear();
    for (auto& b : shown_.batches) {
        // Only weak references are kept; the strong ones in the copied batches would hold dropped
        // textures until the next copy.
        shownTextures_.push_back(b.texture);
        b.texture.reset();
    }
    shown_.color = stage.color();
    shown_.stageWidth = stage.stageWidth();
    shown_.stageHeight = stage.stageHeight();
}

// Draws one frame for a framebuffer of fbw by fbh pixels; the stage's size is in units of its own,
// which the projection scales to fit.
void Renderer::renderStage(const Stage& stage, int fbw, int fbh) {
    resetStats();
    collectGarbage();
    ++frame_;
    nowMs_ = Runtime::hasCurrent() ? Runtime::current().nowMs() : nowMs_;
    // frameList_ is refilled in place, so its address cannot show that the contents are new.
    uploaded_ = nullptr;
    {
        Painter painter(frameList_);
        painter.setViewport({0, 0, stage.stageWidth(), stage.stageHeight()});
        painter.drawObject(stage);
    }
    // Comes before changedArea, which reads how many render targets this frame drew, and before
    // bindTarget, as flushing binds other framebuffers.
    flushRenderTargets(frameList_, 0);
    fbw = std::max(1, fbw);
    fbh = std::max(1, fbh);
    Rect stageArea{0, 0, stage.stageWidth(), stage.stageHeight()};
    bool useCanvas = ensureCanvas(fbw, fbh);
    if (!useCanvas) canvas_.valid = false;
    // The part of the canvas to draw again, in pixels from the bottom left.
    int sx = 0, sy = 0, sw = fbw, sh = fbh;
    Rect changed;
    bool nothing = false;
    if (useCanvas && partialRedraw_ && changedArea(frameList_, stage, changed, nothing)) {
        if (nothing) {
            sw = sh = 0;
        } else {
            // Stage units to pixels. At 2 pixels a unit, a box from 10.2 to 30.3 becomes 20 to 61,
            // padded to 18 and 63.
            float px = fbw / std::max(1.0f, stage.stageWidth()), py = fbh / std::max(1.0f, stage.stageHeight());
            // Padded for rounding at the edges.
            int x0 = std::max(0, static_cast<int>(std::floor(changed.x * px)) - 2);
            int x1 = std::min(fbw, static_cast<int>(std::ceil(changed.right() * px)) + 2);
            int top = std::max(0, static_cast<int>(std::floor(changed.y * py)) - 2);
            int bottom = std::min(fbh, static_cast<int>(std::ceil(changed.bottom() * py)) + 2);
            if (x1 <= x0 || bottom <= top) {
                sw = sh = 0;
            } else if (static_cast<float>(x1 - x0) * (bottom - top) <= MAX_PARTIAL_SHARE * fbw * fbh) {
                // Larger shares keep the full size set above. Scissor rows count from the bottom:
                // in 600 rows, top 98 and bottom 152 give sy 448 and sh 54.
                sx = x0;
                sw = x1 - x0;
                sy = fbh - bottom;
                sh = bottom - top;
            }
        }
    }
    stats_.pixelsRedrawn = static_cast<long long>(sw) * sh;
    Target t{useCanvas ? canvas_.framebuffer : 0, fbw, fbh, stageArea, false, 0};
    bindTarget(t);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (sw > 0 && sh > 0) {
        bool partial = sw < fbw || sh < fbh;
        // The scissor limits glClear as well, so pixels outside keep the last picture. It cannot
        // clip a filter's target, as changedArea refuses lists with filters.
        if (partial) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(sx, sy, sw, sh);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        uint32_t c = stage.color();
        glClearColor(((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f, 1);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        execute(frameList_, t);
        glDisable(GL_SCISSOR_TEST);
    }
    if (useCanvas) {
        // Done only with a canvas, because shown_ must describe what the canvas holds.
        rememberShown(frameList_, stage);
        canvas_.valid = true;
        // One quad puts the kept picture on the screen.
        Target screen{0, fbw, fbh, stageArea, false, 0};
        // Runs also when nothing changed, since a window's back buffer is undefined after a swap.
        // The quad covers the whole viewport, so no clear is needed.
        bindTarget(screen);
        if (Program* copy = builtin("filter.copy", QUAD_VERTEX, COPY_FRAGMENT)) {
            static const float UPRIGHT[4] = {0, 1, 1, 0};  // the canvas's rows run bottom up, as the screen's
            setBlend(BlendMode::None);
            drawTexturedQuad(copy, canvas_.texture, stageArea, screen, UPRIGHT);
        }
    }
    // After drawing, so textures used in this frame carry fresh marks.
    releaseIdleTextures(nowMs_);
    if (uploadedBytes_ > 0) {
        // The pictures handed over this frame are freed: give the memory back.
        uploadedBytes_ = 0;
        memory::trim();
    }
}

// Draws one object into a temporary target and returns its pixels as premultiplied RGBA. The size
// is scaled by ppp and rounded: 100 units at 1.5 give 150 pixels a row, with sides limited to
// 4096. The result is empty when a size or ppp is not positive.
std::vector<uint8_t> Renderer::renderToPixels(const DisplayObject& object, int width, int height,
                                              uint32_t clearColor, float clearAlpha, float ppp) {
    resetStats();
    collectGarbage();
    uploaded_ = nullptr;
    ++frame_;
    // !(ppp > 0) also catches NaN, which ppp <= 0 would let through.
    if (width <= 0 || height <= 0 || !(ppp > 0)) return {};
    int pw = std::clamp(static_cast<int>(std::lround(width * ppp)), 1, MAX_TEMP_SIDE * 2);
    int ph = std::clamp(static_cast<int>(std::lround(height * ppp)), 1, MAX_TEMP_SIDE * 2);
    {
        Painter painter(frameList_);
        painter.setViewport({0, 0, static_cast<float>(width), static_cast<float>(height)});
        if (auto* stage = dynamic_cast<const Stage*>(&object)) {
            painter.drawObject(*stage);
        } else {
            // The object keeps its place relative to the root, so what lies outside width and
            // height is cut off.
            BlendMode b = object.blendMode() == BlendMode::Auto ? BlendMode::Normal : object.blendMode();
            painter.drawObjectWith(object, toRootSpace(object), 1, b);
        }
    }
    flushRenderTargets(frameList_, 0);
    TempTarget* temp = acquireTemp(pw, ph);
    Target t{temp->framebuffer, pw, ph, {0, 0, static_cast<float>(width), static_cast<float>(height)}, true, 0};
    bindTarget(t);
    float a = std::clamp(clearAlpha, 0.0f, 1.0f);
    glClearColor(((clearColor >> 16) & 0xFF) / 255.0f * a, ((clearColor >> 8) & 0xFF) / 255.0f * a,
                 (clearColor & 0xFF) / 255.0f * a, a);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    execute(frameList_, t);
    std::vector<uint8_t> out(static_cast<std::size_t>(pw) * ph * 4);
    // A filter left open would have left its own framebuffer bound, and glReadPixels reads from
    // the bound one.
    bindTarget(t);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, pw, ph, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    releaseTemp(temp);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return out;  // offscreen rows are stored top row first already
}

// Reads the window's framebuffer. GL gives the bottom row first, so rows are copied in reverse: of
// 3 rows, raw row 2 becomes row 0.
std::vector<uint8_t> Renderer::readFramebuffer(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    std::vector<uint8_t> raw(static_cast<std::size_t>(width) * height * 4), out(raw.size());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(out.data() + y * row, raw.data() + (height - 1 - y) * row, row);
    return out;
}

// Frees pictures left undrawn for both IDLE_FRAMES frames and IDLE_MS milliseconds. Clearing gpu
// makes the next ensureTexture upload again, and makes changedArea refuse a partial redraw of a
// list that uses the picture.
void Renderer::releaseIdleTextures(int64_t nowMs) {
    bool released = false;
    std::erase_if(gpuObjects_, [&](const GpuObjects& o) {
        if (o.framebuffer || !o.name) return false;
        auto t = o.texture.lock();
        if (!t || t->gpu.texture != o.name || t->gpu.context != id_) return false;
        // A picture made by code has nothing to come back from.
        if (!t->canDecodeAgain() || t->renderTarget()) return false;
        if (frame_ - t->gpu.lastFrame < IDLE_FRAMES || nowMs - t->gpu.lastMs < IDLE_MS) return false;
        glDeleteTextures(1, &o.name);
        samplers_.erase(o.name);
        if (currentTexture_ == o.name) currentTexture_ = 0;
        t->gpu = {};
        released = true;
        return true;
    });
    // The GL implementation may keep the texels in this process.
    if (released) memory::trim();
}

// Deletes the GL objects of textures that are gone. gpuObjects_ holds weak references, so it does
// not keep a texture alive, and the names are freed here at the start of the next render.
void Renderer::collectGarbage() {
    std::erase_if(gpuObjects_, [this](const GpuObjects& g) {
        if (!g.texture.expired()) return false;
        if (g.name) {
            glDeleteTextures(1, &g.name);
            samplers_.erase(g.name);
            if (currentTexture_ == g.name) currentTexture_ = 0;
        }
        if (g.framebuffer) glDeleteFramebuffers(1, &g.framebuffer);
        if (g.stencil) glDeleteRenderbuffers(1, &g.stencil);
        return true;
    });
}

}  // namespace plat::gl
