#include "platform/display/Painter.h"

#include <bit>
#include <cmath>

#include "platform/display/DisplayObject.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/FragmentFilter.h"
#include "platform/display/Mesh.h"

namespace plat {

namespace {
constexpr uint32_t MAX_BATCH_VERTICES = 65535;
constexpr int MAX_EXTRA_FLOATS = 16;

uint32_t packColor(uint32_t rgb, float alpha) {
    alpha = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha);
    auto ch = [&](uint32_t v) { return static_cast<uint32_t>(std::lround(static_cast<float>(v) * alpha)); };
    uint32_t r = ch((rgb >> 16) & 0xFF), g = ch((rgb >> 8) & 0xFF), b = ch(rgb & 0xFF);
    uint32_t a = static_cast<uint32_t>(std::lround(alpha * 255));
    return r | (g << 8) | (b << 16) | (a << 24);
}

bool sameProgram(const std::shared_ptr<const ShaderProgram>& a, const std::shared_ptr<const ShaderProgram>& b) {
    return a == b || (a && b && a->name == b->name);
}
}  // namespace

Painter::Painter(DrawList& out, const Matrix& base, float alpha, BlendMode blend) : out_(out) {
    out_.clear();
    state_ = {base, alpha, blend == BlendMode::Auto ? BlendMode::Normal : blend};
}

void Painter::drawObject(const DisplayObject& o) {
    // Masks are drawn only into the stencil of what they mask.
    if (!o.visible_ || o.alpha_ <= 0 || o.isMask()) return;
    const Matrix& m = o.transformationMatrix();
    if (!m.invertible()) return;
    State s{m.then(state_.matrix), state_.alpha * o.alpha_,
            o.blendMode_ == BlendMode::Auto ? state_.blend : o.blendMode_};
    drawWithState(o, s, false);
}

void Painter::drawObjectWith(const DisplayObject& o, const Matrix& m, float alpha, BlendMode blend) {
    State s{m.then(state_.matrix), state_.alpha * alpha * o.alpha_,
            blend == BlendMode::Auto ? state_.blend : blend};
    drawWithState(o, s, false);
}

void Painter::drawWithState(const DisplayObject& o, const State& s, bool asMask) {
    State saved = state_;
    const DisplayObject* mask = asMask ? nullptr : o.mask();
    const auto* container = dynamic_cast<const DisplayObjectContainer*>(&o);
    const std::optional<Rect>* clip = (!asMask && container && container->clipRect()) ? &container->clipRect() : nullptr;
    FragmentFilter* filter = asMask ? nullptr : o.filter_.get();

    uint32_t filterIndex = 0;
    if (filter) {
        breakBatch();
        float pad = filter->padding();
        Rect b = o.boundsUnder(s.matrix);
        filterIndex = static_cast<uint32_t>(out_.filters.size());
        out_.filters.push_back({o.filter_, {b.x - pad, b.y - pad, b.width + 2 * pad, b.height + 2 * pad}, s.blend});
        out_.commands.push_back({DrawList::Op::FilterBegin, filterIndex});
    }
    auto beginMask = [&](auto&& drawShape) {
        breakBatch();
        uint32_t idx = static_cast<uint32_t>(out_.masks.size());
        out_.masks.push_back({});
        out_.commands.push_back({DrawList::Op::MaskBegin, idx});
        uint32_t first = static_cast<uint32_t>(out_.commands.size());
        drawShape();
        breakBatch();
        out_.masks[idx] = {first, static_cast<uint32_t>(out_.commands.size())};
        out_.commands.push_back({DrawList::Op::MaskContent, idx});
        return idx;
    };
    auto endMask = [&](uint32_t idx) {
        breakBatch();
        out_.commands.push_back({DrawList::Op::MaskEnd, idx});
    };

    uint32_t maskIndex = 0, clipIndex = 0;
    if (mask) maskIndex = beginMask([&] { drawMaskShape(*mask, o, s); });
    if (clip) {
        clipIndex = beginMask([&] {
            state_ = {s.matrix, 1, BlendMode::Normal};
            batchRect(**clip, 0xFFFFFF, 1);
        });
    }

    state_ = s;
    // Inside a filter the content is drawn plainly; the blend applies when the
    // filtered result is put back.
    if (filter) state_.blend = BlendMode::Normal;
    o.render(*this);
    ++objectsDrawn_;
    state_ = saved;

    if (clip) endMask(clipIndex);
    if (mask) endMask(maskIndex);
    if (filter) {
        breakBatch();
        out_.commands.push_back({DrawList::Op::FilterEnd, filterIndex});
    }
}

void Painter::drawMaskShape(const DisplayObject& mask, const DisplayObject& maskee, const State& maskeeState) {
    (void)maskee;
    Matrix m;
    if (mask.parent()) {
        // A mask in the tree is placed where it stands in the tree.
        auto toRoot = mask.transformationMatrixTo(nullptr);
        m = toRoot ? *toRoot : Matrix{};
    } else {
        m = mask.transformationMatrix().then(maskeeState.matrix);
    }
    drawWithState(mask, {m, 1, BlendMode::Normal}, true);
}

DrawBatch& Painter::batchFor(const Texture* root, const std::shared_ptr<const ShaderProgram>& program,
                             TextureSmoothing smoothing, bool repeat, uint32_t addVertices) {
    if (!root) {
        smoothing = TextureSmoothing::Bilinear;
        repeat = false;
    }
    if (open_ && !out_.batches.empty()) {
        DrawBatch& b = out_.batches.back();
        if (b.texture.get() == root && sameProgram(b.program, program) && b.blend == state_.blend &&
            b.smoothing == smoothing && b.repeat == repeat && b.numVertices + addVertices <= MAX_BATCH_VERTICES)
            return b;
    }
    DrawBatch b;
    if (root) b.texture = std::const_pointer_cast<Texture>(root->shared_from_this());
    b.program = program;
    b.blend = state_.blend;
    b.smoothing = smoothing;
    b.repeat = repeat;
    b.firstWord = static_cast<uint32_t>(out_.vertices.size());
    b.firstIndex = static_cast<uint32_t>(out_.indices.size());
    b.stride = static_cast<uint8_t>(5 + std::min(program->extraFloats(), MAX_EXTRA_FLOATS));
    out_.commands.push_back({DrawList::Op::Batch, static_cast<uint32_t>(out_.batches.size())});
    out_.batches.push_back(std::move(b));
    open_ = true;
    return out_.batches.back();
}

void Painter::batchMesh(const Mesh& mesh) {
    const auto& verts = mesh.vertices();
    const auto& idx = mesh.indices();
    if (verts.empty() || idx.empty()) return;
    const Texture* tex = mesh.texture().get();
    const Texture* root = tex ? &tex->root() : nullptr;
    const MeshStyle& style = mesh.style();
    auto program = style.program(root != nullptr);
    if (!program) program = ShaderProgram::standard(root != nullptr);
    bool repeat = tex && tex->repeat;
    DrawBatch& b = batchFor(root, program, mesh.textureSmoothing(), repeat, static_cast<uint32_t>(verts.size()));

    Matrix m = state_.matrix;
    if (mesh.pixelSnapping() && m.isAxisAligned()) {
        m.tx = std::round(m.tx);
        m.ty = std::round(m.ty);
    }
    const Matrix uvm = tex ? tex->uvMatrix() : Matrix{};
    const int extra = b.stride - 5;
    float extraBuf[MAX_EXTRA_FLOATS] = {};
    const uint32_t base = b.numVertices;
    std::size_t at = out_.vertices.size();
    out_.vertices.resize(at + verts.size() * b.stride);
    uint32_t* w = out_.vertices.data() + at;
    float alpha = state_.alpha;
    for (std::size_t i = 0; i < verts.size(); ++i) {
        const MeshVertex& v = verts[i];
        Point p = m.apply(v.x, v.y);
        Point uv = uvm.apply(v.u, v.v);
        w[0] = std::bit_cast<uint32_t>(p.x);
        w[1] = std::bit_cast<uint32_t>(p.y);
        w[2] = std::bit_cast<uint32_t>(uv.x);
        w[3] = std::bit_cast<uint32_t>(uv.y);
        w[4] = packColor(v.color, v.alpha * alpha);
        if (extra > 0) {
            style.writeExtra(static_cast<int>(i), extraBuf);
            for (int k = 0; k < extra; ++k) w[5 + k] = std::bit_cast<uint32_t>(extraBuf[k]);
        }
        w += b.stride;
    }
    std::size_t ia = out_.indices.size();
    out_.indices.resize(ia + idx.size());
    uint16_t* iw = out_.indices.data() + ia;
    for (std::size_t i = 0; i < idx.size(); ++i) iw[i] = static_cast<uint16_t>(base + idx[i]);
    b.numVertices += static_cast<uint32_t>(verts.size());
    b.numIndices += static_cast<uint32_t>(idx.size());
}

void Painter::batchQuad(const Texture* tex, const Rect& r, uint32_t color, float alpha, TextureSmoothing smoothing) {
    const Texture* root = tex ? &tex->root() : nullptr;
    auto program = ShaderProgram::standard(root != nullptr);
    DrawBatch& b = batchFor(root, program, smoothing, false, 4);
    const Matrix& m = state_.matrix;
    const Matrix uvm = tex ? tex->uvMatrix() : Matrix{};
    Rect content = tex ? tex->contentRect() : Rect{0, 0, 1, 1};
    // The quad covers the texture's frame; trimmed content sits inside it.
    float fw = tex ? tex->width() : 1, fh = tex ? tex->height() : 1;
    float sx = fw > 0 ? r.width / fw : 0, sy = fh > 0 ? r.height / fh : 0;
    Rect q{r.x + content.x * sx, r.y + content.y * sy, content.width * sx, content.height * sy};
    const float xs[4] = {q.x, q.right(), q.x, q.right()};
    const float ys[4] = {q.y, q.y, q.bottom(), q.bottom()};
    const float us[4] = {0, 1, 0, 1};
    const float vs[4] = {0, 0, 1, 1};
    uint32_t packed = packColor(color, alpha * state_.alpha);
    const uint32_t base = b.numVertices;
    std::size_t at = out_.vertices.size();
    out_.vertices.resize(at + 4 * b.stride, 0);
    uint32_t* w = out_.vertices.data() + at;
    for (int i = 0; i < 4; ++i) {
        Point p = m.apply(xs[i], ys[i]);
        Point uv = uvm.apply(us[i], vs[i]);
        w[0] = std::bit_cast<uint32_t>(p.x);
        w[1] = std::bit_cast<uint32_t>(p.y);
        w[2] = std::bit_cast<uint32_t>(uv.x);
        w[3] = std::bit_cast<uint32_t>(uv.y);
        w[4] = packed;
        w += b.stride;
    }
    const uint16_t quad[6] = {0, 1, 2, 1, 3, 2};
    for (uint16_t k : quad) out_.indices.push_back(static_cast<uint16_t>(base + k));
    b.numVertices += 4;
    b.numIndices += 6;
}

void Painter::batchRect(const Rect& r, uint32_t color, float alpha) { batchQuad(nullptr, r, color, alpha); }

}  // namespace plat
