/*
 * Turns a tree of display objects into a DrawList of batches, masks, filters and ordered commands.
 * Drawing an object sets up its clips, masks and filter and then calls its render(), which comes
 * back to the batch methods here. These write transformed vertices to the staging area, and
 * finishItem() culls, cuts and gathers them into a run. placeRun() gives the run to a batch,
 * possibly an earlier one, and finish() copies the staged pieces out in batch order. state_, clip_
 * and run_ are shared by all these steps, so a pending run must be placed before commands that
 * have to follow it.
 */
#include "platform/display/Painter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/display/DisplayObject.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/FragmentFilter.h"
#include "platform/display/Mesh.h"

namespace plat {

namespace {
// Indices are 16 bits wide; with 65535 vertices the highest index is 65534 and still fits.
constexpr uint32_t MAX_BATCH_VERTICES = 65535;
// Extra floats beyond this number are left out of the stride, which is therefore at most 5 + 16 =
// 21 words.
constexpr int MAX_EXTRA_FLOATS = 16;
// Floats of a vertex while it is cut: x, y, u, v, r, g, b, a, extras.
constexpr int MAX_CLIP_FLOATS = 8 + MAX_EXTRA_FLOATS;
// Points of slack in the CPU clip: a vertex this close to the edge is inside.
constexpr float CLIP_SLACK = 1e-3f;
// Ends a batch's chain of pieces, and stands for "no piece yet".
constexpr uint32_t NO_PIECE = UINT32_MAX;
constexpr uint32_t NO_BATCH = UINT32_MAX;

// Premultiplies the colour and puts red in the lowest byte. 0xFF8000 at alpha 0.5 gives r 128, g
// 64, b 0, a 128, packed as 0x80004080.
uint32_t packColor(uint32_t rgb, float alpha) {
    alpha = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha);
    auto ch = [&](uint32_t v) { return static_cast<uint32_t>(std::lround(static_cast<float>(v) * alpha)); };
    uint32_t r = ch((rgb >> 16) & 0xFF), g = ch((rgb >> 8) & 0xFF), b = ch(rgb & 0xFF);
    uint32_t a = static_cast<uint32_t>(std::lround(alpha * 255));
    return r | (g << 8) | (b << 16) | (a << 24);
}

// Comparing names as well lets separate instances of one program share a batch.
bool sameProgram(const std::shared_ptr<const ShaderProgram>& a, const std::shared_ptr<const ShaderProgram>& b) {
    return a == b || (a && b && a->name == b->name);
}

// Twice the signed area of triangle (o, a, b): positive when b lies to the left of the line from o
// to a, in the maths sense, and zero when the three are in line.
float cross(Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Convex hull (monotone chain), corners in order; returns their number.
int convexHull(Point* p, int n, Point* out) {
    // Sorts the caller's array in place, so indices into p no longer fit after this call. Points
    // in line with their neighbours are dropped by the <= 0 tests below.
    std::sort(p, p + n, [](Point a, Point b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    int k = 0;
    for (int i = 0; i < n; ++i) {
        while (k >= 2 && cross(out[k - 2], out[k - 1], p[i]) <= 0) --k;
        out[k++] = p[i];
    }
    // Builds the way back. The limit of k + 1 stops it from removing corners of the finished lower
    // chain.
    for (int i = n - 2, lower = k + 1; i >= 0; --i) {
        while (k >= lower && cross(out[k - 2], out[k - 1], p[i]) <= 0) --k;
        out[k++] = p[i];
    }
    // The way back ends on the starting point, so that repeated corner is not counted.
    return k > 1 ? k - 1 : k;
}

// Shoelace sum, whose sign tells the winding: (0,0), (1,0), (1,1), (0,1) gives +1, and the reverse
// order gives -1.
float polygonArea(const Point* p, int n) {
    float a = 0;
    for (int i = 0; i < n; ++i) {
        const Point& q = p[i];
        const Point& r = p[(i + 1) % n];
        a += q.x * r.y - r.x * q.y;
    }
    return a / 2;
}

Rect boundsOf(const Point* p, int n) {
    if (n == 0) return {};
    float l = p[0].x, t = p[0].y, r = p[0].x, b = p[0].y;
    for (int i = 1; i < n; ++i) {
        l = std::min(l, p[i].x);
        t = std::min(t, p[i].y);
        r = std::max(r, p[i].x);
        b = std::max(b, p[i].y);
    }
    return {l, t, r - l, b - t};
}

// Rounds the position alone and leaves the size as it is. clipToMask() and batchMesh() both use
// it, so a mask used as a clip lies exactly where the mesh itself would be drawn.
Matrix snapped(const Mesh& mesh, Matrix m) {
    if (mesh.pixelSnapping() && m.isAxisAligned()) {
        m.tx = std::round(m.tx);
        m.ty = std::round(m.ty);
    }
    return m;
}

float area(const Rect& r) { return r.width * r.height; }
}  // namespace

// --- CPU clip -------------------------------------------------------------

void Painter::setPolygon(DrawList::ClipPolygon& c, const Point* p, int n) {
    // Starts out empty, so each early return below leaves a clip that lets nothing through. The
    // negated area test also catches NaN.
    c.count = 0;
    c.bounds = {};
    if (n < 3 || n > MAX_CLIP_POINTS) return;
    const float signedArea = polygonArea(p, n);
    if (!(std::fabs(signedArea) > 1e-6f)) return;  // a line or a point: nothing shows
    // Corners in the order of positive area, so the inside lies to the left
    // of every edge (in the maths sense).
    for (int i = 0; i < n; ++i) c.points[i] = signedArea > 0 ? p[i] : p[n - 1 - i];
    c.count = n;
    // Each edge becomes a unit normal and an offset, which give a point's signed distance from it,
    // positive inside. The edge from (0,0) to (10,0) has normal (0,1) and offset 0, so (3,4) is 4
    // inside.
    for (int i = 0; i < n; ++i) {
        Point a = c.points[i], b = c.points[(i + 1) % n];
        float ex = b.x - a.x, ey = b.y - a.y;
        float len = std::sqrt(ex * ex + ey * ey);
        DrawList::ClipEdge& e = c.edges[i];
        if (len <= 0) {
            // With these values the distance is 1 for any point, so none is outside.
            e = {0, 0, 1};  // a repeated corner cuts nothing
            continue;
        }
        e.nx = -ey / len;
        e.ny = ex / len;
        e.c = -(e.nx * a.x + e.ny * a.y);
    }
    c.bounds = boundsOf(c.points, n);
}

// Tests against the convex polygon with a little slack. An empty polygon holds no point.
bool Painter::inside(const DrawList::ClipPolygon& c, Point p) {
    for (int i = 0; i < c.count; ++i) {
        const DrawList::ClipEdge& e = c.edges[i];
        if (e.nx * p.x + e.ny * p.y + e.c < -CLIP_SLACK) return false;
    }
    return c.count > 0;
}

// Narrows the clip in force by a convex shape, in the coordinates the state matrices lead to. True
// means clip_ now stands for the result, which may be empty. False means too many corners; clip_
// is then unchanged and the caller uses the stencil instead.
bool Painter::clipToPolygon(const Point* corners, int count) {
    auto& clips = staging_.clips;
    DrawList::ClipPolygon shape;
    setPolygon(shape, corners, count);
    if (viewport_ && filterDepth_ == 0 && shape.count > 0) {
        const Rect& v = *viewport_;
        const Point vc[4] = {{v.x, v.y}, {v.right(), v.y}, {v.x, v.bottom()}, {v.right(), v.bottom()}};
        bool holds = true;
        // The shape is convex, so holding the four corners means holding the whole viewport.
        // Inside a filter this shortcut is off, because the content goes to another target.
        for (const Point& p : vc) holds = holds && inside(shape, p);
        if (holds) return true;  // the target's own edge cuts the same
    }
    if (clip_ < 0) {
        clips.push_back(shape);
        clip_ = static_cast<int>(clips.size()) - 1;
        return true;
    }
    // Sutherland-Hodgman of the clip in force by each edge of the new shape.
    const DrawList::ClipPolygon& current = clips[static_cast<std::size_t>(clip_)];
    Point a[2 * MAX_CLIP_POINTS + 2], b[2 * MAX_CLIP_POINTS + 2];
    // An empty shape leaves no corners, and the result pushed below is then an empty clip that
    // hides everything.
    int n = shape.count == 0 ? 0 : current.count;
    // Copied out first, because `current` points into clips and adding an entry there may move it.
    std::copy(current.points, current.points + n, a);
    for (int e = 0; e < shape.count && n > 0; ++e) {
        const DrawList::ClipEdge& edge = shape.edges[e];
        int m = 0;
        for (int i = 0; i < n; ++i) {
            Point p = a[i], q = a[(i + 1) % n];
            float dp = edge.nx * p.x + edge.ny * p.y + edge.c;
            float dq = edge.nx * q.x + edge.ny * q.y + edge.c;
            // Keeps corners on the inner side and adds a point where an edge crosses. With
            // distances 4 and -1 the crossing is at t = 4 / 5 = 0.8 of the way from p to q.
            if (dp >= 0) b[m++] = p;
            if ((dp >= 0) != (dq >= 0)) {
                float t = dp / (dp - dq);
                b[m++] = {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
            }
            // One turn adds at most two points, so checking here keeps m within the two spare
            // places of the buffer.
            if (m > 2 * MAX_CLIP_POINTS) return false;
        }
        std::copy(b, b + m, a);
        n = m;
    }
    if (n > MAX_CLIP_POINTS) return false;
    clips.emplace_back();
    setPolygon(clips.back(), a, n);
    clip_ = static_cast<int>(clips.size()) - 1;
    return true;
}

Matrix Painter::maskMatrix(const DisplayObject& mask, const State& maskeeState) const {
    if (mask.parent()) {
        // A mask in the tree is placed where it stands in the tree.
        auto toRoot = mask.transformationMatrixTo(nullptr);
        return toRoot ? *toRoot : Matrix{};
    }
    // A mask outside the tree is placed in the space of the object it masks: its own matrix
    // applies first, then that object's.
    return mask.transformationMatrix().then(maskeeState.matrix);
}

// Tries to replace a stencil mask by a convex CPU clip, which needs no extra commands and does not
// split batches. False asks the caller to draw the mask into the stencil.
bool Painter::clipToMask(const DisplayObject& mask, const State& maskeeState) {
    // Only a mesh whose program draws every fragment of its triangles marks
    // the stencil by its geometry alone.
    const auto* mesh = dynamic_cast<const Mesh*>(&mask);
    if (!mesh) return false;
    const bool textured = mesh->texture() != nullptr;
    auto program = mesh->style().program(textured);
    const ProgramKind kind = program ? kindOf(program.get()) : ProgramKind::Color;
    if (kind == ProgramKind::Other) return false;
    const auto& verts = mesh->vertices();
    const auto& idx = mesh->indices();
    const int n = static_cast<int>(verts.size());
    if (n > MAX_CLIP_POINTS) return false;
    const Matrix m = snapped(*mesh, maskMatrix(mask, maskeeState));
    Point p[MAX_CLIP_POINTS], hull[2 * MAX_CLIP_POINTS + 1];
    for (int i = 0; i < n; ++i) p[i] = m.apply(verts[static_cast<std::size_t>(i)].x, verts[static_cast<std::size_t>(i)].y);
    float covered = 0;
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        if (idx[i] >= n || idx[i + 1] >= n || idx[i + 2] >= n) return false;
        // Adds up areas without their sign, so overlapping triangles count twice and make the
        // total differ from the hull.
        covered += std::fabs(cross(p[idx[i]], p[idx[i + 1]], p[idx[i + 2]])) / 2;
    }
    if (!(covered > 1e-6f)) return clipToPolygon(p, 0);  // the mask covers nothing
    // Has to come after the triangle areas, because the hull sorts p and the indices would then
    // pick wrong points.
    const int h = n >= 3 ? convexHull(p, n, hull) : 0;
    // A 100 by 50 quad covers 2500 + 2500 = 5000 and its hull is also 5000, so it becomes a clip.
    // If the triangles covered just 3000 of that hull, the gap of 2000 would far exceed the
    // tolerance of about 5.
    const float hullArea = h >= 3 ? std::fabs(polygonArea(hull, h)) : 0;
    // Triangles that tile their hull make a convex shape; anything else
    // (a ring, a star, overlaps) is left to the stencil.
    if (std::fabs(hullArea - covered) > 1e-3f * hullArea + 1e-4f) return false;
    return clipToPolygon(hull, h);
}

// --- batches --------------------------------------------------------------

Painter::ProgramKind Painter::kindOf(const ShaderProgram* p) {
    // Pointers are compared first and names only when that fails. A null program is answered
    // before its name would be read.
    static const ShaderProgram* const color = ShaderProgram::standard(false).get();
    static const ShaderProgram* const textured = ShaderProgram::standard(true).get();
    static const ShaderProgram* const mixed = ShaderProgram::standardMixed().get();
    if (p == color) return ProgramKind::Color;
    if (p == textured) return ProgramKind::Textured;
    if (p == mixed) return ProgramKind::Mixed;
    if (!p) return ProgramKind::Other;
    // Programs are told apart by name: a copy of a standard one is the same.
    if (p->name == color->name) return ProgramKind::Color;
    if (p->name == textured->name) return ProgramKind::Textured;
    if (p->name == mixed->name) return ProgramKind::Mixed;
    return ProgramKind::Other;
}

Painter::Key Painter::keyFor(const Texture* root, const std::shared_ptr<const ShaderProgram>& program,
                             TextureSmoothing smoothing, bool repeat) const {
    Key k;
    k.root = root;
    k.blend = state_.blend;
    // Points at the caller's shared pointer without owning it, so the key is valid only as long as
    // that pointer. A run that outlives the call takes its own copy.
    k.program = &program;
    if (!root) {
        // Without a texture these settings have no effect. Giving them fixed values keeps them
        // from splitting batches of plain meshes.
        smoothing = TextureSmoothing::Bilinear;
        repeat = false;
    }
    k.smoothing = smoothing;
    k.repeat = repeat;
    k.kind = kindOf(program.get());
    // The standard kinds only where they fit the texture; a repeating
    // texture keeps its own program (its coordinates run past any marker).
    if ((k.kind == ProgramKind::Color && root) || (k.kind == ProgramKind::Textured && (!root || repeat)) ||
        k.kind == ProgramKind::Mixed)
        k.kind = ProgramKind::Other;
    return k;
}

// Tells whether vertices of this key may go into the batch. Plain ones fit beside textured ones
// because their coordinates carry a marker, but not beside a repeating texture. Textured ones need
// the same texture and smoothing, or a batch that is still plain. Anything else must match in
// every setting.
bool Painter::joins(uint32_t index, const Key& k, uint32_t addVertices) const {
    const DrawBatch& b = out_.batches[index];
    if (b.blend != k.blend || b.numVertices + addVertices > MAX_BATCH_VERTICES) return false;
    const auto bk = static_cast<ProgramKind>(staging_.areas[index].kind);
    switch (k.kind) {
        case ProgramKind::Color:
            return (bk == ProgramKind::Color || bk == ProgramKind::Textured || bk == ProgramKind::Mixed) && !b.repeat;
        case ProgramKind::Textured:
            if (bk == ProgramKind::Color) return true;
            return (bk == ProgramKind::Textured || bk == ProgramKind::Mixed) && b.texture.get() == k.root &&
                   b.smoothing == k.smoothing && !b.repeat;
        default:
            return b.texture.get() == k.root && sameProgram(b.program, *k.program) && b.smoothing == k.smoothing &&
                   b.repeat == k.repeat;
    }
}

// Finds a batch for a run, or opens one. Moving a run to an earlier batch draws it before the
// batches in between, which is allowed only where it overlaps none of them.
uint32_t Painter::batchFor(const Key& k, uint32_t addVertices, const Rect& bounds) {
    auto& batches = out_.batches;
    const uint32_t n = static_cast<uint32_t>(batches.size());
    // The search goes back no further than the current segment, so nothing moves across its start,
    // and no further than the window, which bounds the cost.
    const uint32_t floor = std::max(segmentStart_, n > JOIN_WINDOW ? n - JOIN_WINDOW : 0u);
    // The earliest batch it may join: anything it covers stays before it,
    // and the later batches stay small, so later meshes are held back less.
    uint32_t best = NO_BATCH;
    // Joining is tested before overlap: a batch the run overlaps can still take it, since it is
    // added after that batch's content. With batches A, B and a run for A, the run joins A if it
    // is clear of B; if it overlaps B the search ends there and a new batch follows.
    for (uint32_t i = n; i-- > floor;) {
        if (joins(i, k, addVertices)) best = i;
        const DrawList::BatchArea& a = staging_.areas[i];
        if (!a.all.intersects(bounds)) continue;
        bool overlaps = false;
        for (int r = 0; r < a.numRects && !overlaps; ++r) overlaps = a.rects[r].intersects(bounds);
        if (overlaps) break;
    }
    if (best != NO_BATCH) {
        DrawBatch& b = batches[best];
        uint8_t& bk = staging_.areas[best].kind;
        // Plain vertices entering a textured batch move it to the mixed program; texture and
        // smoothing stay as they were.
        if (k.kind == ProgramKind::Color && bk == static_cast<uint8_t>(ProgramKind::Textured)) {
            b.program = ShaderProgram::standardMixed();
            bk = static_cast<uint8_t>(ProgramKind::Mixed);
        } else if (k.kind == ProgramKind::Textured && bk == static_cast<uint8_t>(ProgramKind::Color)) {
            // Plain so far: the batch takes this texture; its vertices carry
            // the white marker already.
            b.program = ShaderProgram::standardMixed();
            bk = static_cast<uint8_t>(ProgramKind::Mixed);
            b.texture = std::const_pointer_cast<Texture>(k.root->shared_from_this());
            b.smoothing = k.smoothing;
        }
        addArea(best, bounds);
        return best;
    }
    DrawBatch b;
    // The batch shares ownership of the root texture, so the list can still use it after the mesh
    // has let it go.
    if (k.root) b.texture = std::const_pointer_cast<Texture>(k.root->shared_from_this());
    b.program = *k.program;
    b.blend = k.blend;
    b.smoothing = k.smoothing;
    b.repeat = k.repeat;
    b.stride = static_cast<uint8_t>(5 + std::min((*k.program)->extraFloats(), MAX_EXTRA_FLOATS));
    // The command names the batch by its index, so it is written with the size before the batch is
    // added. The areas entry below must be added in step, as both arrays share that index.
    out_.commands.push_back({DrawList::Op::Batch, n});
    batches.push_back(std::move(b));
    staging_.areas.emplace_back();
    staging_.areas.back().kind = static_cast<uint8_t>(k.kind);
    addArea(n, bounds);
    return n;
}

// Records what a batch covers, as a few rectangles and the box around them. Merged rectangles may
// claim more than is drawn; that can cost a join but cannot put meshes in the wrong order.
void Painter::addArea(uint32_t batch, const Rect& r) {
    DrawList::BatchArea& a = staging_.areas[batch];
    a.all = a.numRects == 0 ? r : a.all.united(r);
    for (int i = 0; i < a.numRects; ++i) {
        Rect& q = a.rects[i];
        if (q.x <= r.x && q.y <= r.y && q.right() >= r.right() && q.bottom() >= r.bottom()) return;
    }
    if (a.numRects < DrawList::BatchArea::MAX_RECTS) {
        a.rects[a.numRects++] = r;
        return;
    }
    // Full: the rectangle that grows least takes it in.
    int best = 0;
    // If (0,0,10,10) and (100,0,10,10) were the stored ones, a new (12,0,10,10) would grow the
    // first by 120 and the second by 880, so the first would take it.
    float growth = 0;
    for (int i = 0; i < a.numRects; ++i) {
        float g = area(a.rects[i].united(r)) - area(a.rects[i]);
        if (i == 0 || g < growth) {
            best = i;
            growth = g;
        }
    }
    a.rects[best] = a.rects[best].united(r);
}

// Links a stretch of staged words and indices to its batch. The pieces of a batch form a chain in
// drawing order, while the pieces array holds those of all batches mixed.
void Painter::appendPiece(uint32_t batch, uint32_t firstWord, uint32_t numWords, uint32_t firstIndex,
                          uint32_t numIndices) {
    auto& pieces = staging_.pieces;
    DrawList::BatchArea& a = staging_.areas[batch];
    // A piece can grow only if it is the newest of all and both its words and its indices end
    // where the new ones begin. Words 0 to 20 followed by 20 to 40 then become one piece of 40.
    if (a.lastPiece != NO_PIECE && a.lastPiece + 1 == pieces.size()) {
        DrawList::Piece& p = pieces.back();
        if (p.firstWord + p.numWords == firstWord && p.firstIndex + p.numIndices == firstIndex) {
            // Straight after its own last piece: one longer piece.
            p.numWords += numWords;
            p.numIndices += numIndices;
            return;
        }
    }
    const uint32_t at = static_cast<uint32_t>(pieces.size());
    pieces.push_back({batch, firstWord, numWords, firstIndex, numIndices, NO_PIECE});
    if (a.lastPiece == NO_PIECE) a.firstPiece = at;
    else pieces[a.lastPiece].next = at;
    a.lastPiece = at;
}

// Takes the vertices just written at the end of the staging words, starting at firstWord. They
// must be the last ones there, since dropping or replacing them is done by cutting the array back.
// The box must enclose them all.
void Painter::finishItem(const Key& k, uint8_t stride, uint32_t firstWord, uint32_t numVertices,
                         const uint16_t* indices, uint32_t numIndices, Rect box) {
    auto& words = staging_.words;
    auto position = [&](uint32_t i) {
        const uint32_t* w = words.data() + firstWord + static_cast<std::size_t>(i) * stride;
        return Point{std::bit_cast<float>(w[0]), std::bit_cast<float>(w[1])};
    };
    float l = box.x, t = box.y, r = box.right(), b = box.bottom();
    auto measure = [&](uint32_t count) {
        Point p0 = position(0);
        l = r = p0.x;
        t = b = p0.y;
        for (uint32_t i = 1; i < count; ++i) {
            Point p = position(i);
            l = std::min(l, p.x);
            r = std::max(r, p.x);
            t = std::min(t, p.y);
            b = std::max(b, p.y);
        }
    };
    // Culling by the viewport applies only outside filters, whose content goes to a target of its
    // own.
    if (viewport_ && filterDepth_ == 0 &&
        (l >= viewport_->right() || r <= viewport_->x || t >= viewport_->bottom() || b <= viewport_->y)) {
        words.resize(firstWord);  // off the target
        return;
    }
    if (const DrawList::ClipPolygon* c = clip()) {
        bool outside = c->count == 0 || l > c->bounds.right() || r < c->bounds.x || t > c->bounds.bottom() ||
                       b < c->bounds.y;
        bool within = !outside;
        // The box test has ruled out only the clearly outside. As the clip is convex, triangles
        // whose corners are all inside it lie inside too and need no cutting.
        for (uint32_t i = 0; i < numVertices && within; ++i) within = inside(*c, position(i));
        if (outside) {
            words.resize(firstWord);
            return;
        }
        if (!within) {
            const uint32_t cut = clipTriangles(stride, firstWord, indices, numIndices);
            words.resize(firstWord);
            if (cut == 0) return;
            words.insert(words.end(), staging_.clipWords.begin(), staging_.clipWords.end());
            numVertices = cut;
            indices = staging_.clipIndices.data();
            numIndices = static_cast<uint32_t>(staging_.clipIndices.size());
            // The cut geometry is usually smaller than the box passed in, and a smaller box
            // overlaps fewer batches in batchFor().
            measure(numVertices);
        }
    }
    const Rect bounds{l, t, r - l, b - t};
    // Meshes of one kind that follow each other closely (the glyphs of a
    // text, a picture and its marks) are placed together.
    Run& run = run_;
    // The new item may lie at most its own longer side away from the run: a 10 by 14 glyph gives a
    // margin of 14. A wider gap would make the run's box claim empty space and block joins.
    if (run.numVertices > 0) {
        const float margin = std::max(bounds.width, bounds.height);
        const Rect near{run.bounds.x - margin, run.bounds.y - margin, run.bounds.width + 2 * margin,
                        run.bounds.height + 2 * margin};
        const bool same = run.key.kind == k.kind && run.key.root == k.root && run.key.smoothing == k.smoothing &&
                          run.key.repeat == k.repeat && sameProgram(run.program, *k.program) &&
                          run.key.blend == k.blend && run.stride == stride &&
                          run.numVertices + numVertices <= MAX_BATCH_VERTICES;
        // Placing the old run moves no words, so the new item still starts at firstWord. Items of
        // one run lie back to back in the words, which lets placeRun() treat them as a single
        // stretch.
        if (!same || !near.intersects(bounds)) placeRun();
    }
    if (run.numVertices == 0) {
        run.key = k;
        // The run can outlive this call, so it keeps the program alive itself and points its key
        // at that copy instead of the caller's variable.
        run.program = *k.program;
        run.key.program = &run.program;
        run.stride = stride;
        run.firstWord = firstWord;
        run.bounds = bounds;
        staging_.runIndices.clear();
    } else {
        run.bounds = run.bounds.united(bounds);
    }
    auto& ri = staging_.runIndices;
    const std::size_t at = ri.size();
    ri.resize(at + numIndices);
    // Shifts the indices past the vertices already in the run: a second quad with 0, 1, 2, 1, 3, 2
    // becomes 4, 5, 6, 5, 7, 6.
    for (uint32_t i = 0; i < numIndices; ++i) ri[at + i] = static_cast<uint16_t>(run.numVertices + indices[i]);
    run.numVertices += numVertices;
}

// Gives the pending run to a batch. With no run it does nothing, so callers need not check first.
void Painter::placeRun() {
    Run& run = run_;
    if (run.numVertices == 0) return;
    const uint32_t batch = batchFor(run.key, run.numVertices, run.bounds);
    DrawBatch& db = out_.batches[batch];
    // Read before the count grows: the run's indices start after the vertices the batch had until
    // now. batchFor() admits a run only if the sum stays within 16 bits.
    const uint32_t base = db.numVertices;
    auto& idx = staging_.indices;
    const auto& ri = staging_.runIndices;
    const uint32_t numIndices = static_cast<uint32_t>(ri.size());
    const uint32_t firstIndex = static_cast<uint32_t>(idx.size());
    idx.resize(idx.size() + numIndices);
    uint16_t* iw = idx.data() + firstIndex;
    for (uint32_t i = 0; i < numIndices; ++i) iw[i] = static_cast<uint16_t>(base + ri[i]);
    db.numVertices += run.numVertices;
    db.numIndices += numIndices;
    appendPiece(batch, run.firstWord, run.numVertices * run.stride, firstIndex, numIndices);
    // A count of zero marks the run as empty. Its indices are cleared when the next run starts.
    run.numVertices = 0;
    run.program.reset();
}

// Cuts the item's triangles by the clip in force and returns the number of vertices left. The
// result goes to clipWords and clipIndices; the staged words are only read, and the caller swaps
// the result in.
uint32_t Painter::clipTriangles(uint8_t stride, uint32_t firstWord, const uint16_t* indices, uint32_t numIndices) {
    auto& out = staging_.clipWords;
    auto& outIdx = staging_.clipIndices;
    out.clear();
    outIdx.clear();
    // The one colour word is spread over four floats while cutting, so a stride of 5 words gives 8
    // floats and a stride of 7 gives 10.
    const int floats = std::min(8 + (stride - 5), MAX_CLIP_FLOATS);
    const uint32_t* src = staging_.words.data() + firstWord;
    // Vertices as floats; colours as 0..255 per channel, as the GPU blends them.
    auto load = [&](uint16_t i, float* v) {
        const uint32_t* w = src + static_cast<std::size_t>(i) * stride;
        for (int k = 0; k < 4; ++k) v[k] = std::bit_cast<float>(w[k]);
        for (int k = 0; k < 4; ++k) v[4 + k] = static_cast<float>((w[4] >> (8 * k)) & 0xFF);
        for (int k = 8; k < floats; ++k) v[k] = std::bit_cast<float>(w[k - 3]);
    };
    auto store = [&](const float* v) {
        const std::size_t at = out.size();
        out.resize(at + stride, 0);
        uint32_t* w = out.data() + at;
        for (int k = 0; k < 4; ++k) w[k] = std::bit_cast<uint32_t>(v[k]);
        uint32_t c = 0;
        for (int k = 0; k < 4; ++k) {
            // Interpolation can stray a little beyond the channel range, and an unclamped value
            // would spill into the neighbouring byte.
            long ch = std::lround(v[4 + k]);
            c |= static_cast<uint32_t>(std::clamp(ch, 0L, 255L)) << (8 * k);
        }
        w[4] = c;
        for (int k = 8; k < floats; ++k) w[k - 3] = std::bit_cast<uint32_t>(v[k]);
    };
    const DrawList::ClipPolygon& c = *clip();
    // Which edges each vertex lies outside of (bits 0 to 62; bit 63: any
    // edge at all), so whole triangles are kept or dropped at once.
    constexpr uint64_t ANY = uint64_t{1} << 63;
    const uint32_t numVertices = static_cast<uint32_t>((staging_.words.size() - firstWord) / stride);
    auto& codes = staging_.clipCodes;
    auto& remap = staging_.clipRemap;
    codes.assign(numVertices, 0);
    remap.assign(numVertices, UINT32_MAX);
    for (uint32_t i = 0; i < numVertices; ++i) {
        const uint32_t* w = src + static_cast<std::size_t>(i) * stride;
        const float x = std::bit_cast<float>(w[0]), y = std::bit_cast<float>(w[1]);
        uint64_t code = 0;
        for (int e = 0; e < c.count; ++e) {
            const DrawList::ClipEdge& edge = c.edges[e];
            // A vertex outside edges 0 and 2 gets bits 0, 2 and 63. Edges from 63 on set bit 63
            // alone, so they can send a triangle to be cut but not have it dropped at once.
            if (edge.nx * x + edge.ny * y + edge.c < 0) code |= (uint64_t{1} << std::min(e, 63)) | ANY;
        }
        codes[i] = code;
    }
    uint32_t written = 0;
    float va[MAX_CLIP_FLOATS], vb[MAX_CLIP_FLOATS], vc[MAX_CLIP_FLOATS], v[MAX_CLIP_FLOATS];
    Point polyA[MAX_CLIP_POINTS + 4], polyB[MAX_CLIP_POINTS + 4];
    for (uint32_t t = 0; t + 2 < numIndices; t += 3) {
        const uint16_t i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
        if (i0 >= numVertices || i1 >= numVertices || i2 >= numVertices) continue;
        const uint64_t c0 = codes[i0], c1 = codes[i1], c2 = codes[i2];
        if ((c0 | c1 | c2) == 0) {
            // Wholly inside: the vertices are kept as they are, and shared.
            if (written + 3 > MAX_BATCH_VERTICES) continue;
            for (uint16_t i : {i0, i1, i2}) {
                // UINT32_MAX marks a vertex not copied yet. Later triangles that use the same
                // vertex get its new index instead of another copy.
                if (remap[i] == UINT32_MAX) {
                    remap[i] = written++;
                    const uint32_t* w = src + static_cast<std::size_t>(i) * stride;
                    out.insert(out.end(), w, w + stride);
                }
                outIdx.push_back(static_cast<uint16_t>(remap[i]));
            }
            continue;
        }
        // All three corners must be beyond the same edge. Corners beyond different edges can still
        // have the clip between them, so such a triangle goes on to the cut.
        if ((c0 & c1 & c2 & ~ANY) != 0) continue;  // wholly outside one edge
        // Crossing: the clip is cut by the triangle (three edges, however
        // many the clip has), and every corner of what is left takes the
        // triangle's attributes at that point, as the GPU would interpolate.
        load(i0, va);
        load(i1, vb);
        load(i2, vc);
        const Point pa{va[0], va[1]}, pb{vb[0], vb[1]}, pc{vc[0], vc[1]};
        const float twice = cross(pa, pb, pc);
        if (!(std::fabs(twice) > 1e-9f)) continue;  // no area: nothing to draw
        // Puts the corners in the order of positive area, so that a cross product of zero or more
        // means inside for each edge, whichever way the mesh is wound.
        const Point corners[3] = {pa, twice > 0 ? pb : pc, twice > 0 ? pc : pb};
        int n = c.count;
        std::copy(c.points, c.points + n, polyA);
        Point* from = polyA;
        Point* to = polyB;
        for (int e = 0; e < 3 && n > 0; ++e) {
            const Point p0 = corners[e], p1 = corners[(e + 1) % 3];
            int m = 0;
            // The limit leaves room for the two points one turn can add to a buffer of
            // MAX_CLIP_POINTS + 4.
            for (int i = 0; i < n && m < MAX_CLIP_POINTS + 3; ++i) {
                const Point p = from[i], q = from[(i + 1) % n];
                const float dp = cross(p0, p1, p), dq = cross(p0, p1, q);
                if (dp >= 0) to[m++] = p;
                if ((dp >= 0) != (dq >= 0)) {
                    const float s = dp / (dp - dq);
                    to[m++] = {p.x + (q.x - p.x) * s, p.y + (q.y - p.y) * s};
                }
            }
            // After the swap `from` holds the latest outline, both for the next edge and for
            // reading the result after the loop.
            std::swap(from, to);
            n = m;
        }
        if (n < 3 || written + static_cast<uint32_t>(n) > MAX_BATCH_VERTICES) continue;
        for (int i = 0; i < n; ++i) {
            const Point q = from[i];
            // The areas are divided by one of the same winding, so the signs cancel and the
            // weights come out positive inside. At the triangle's centroid each is a third.
            const float wa = cross(pb, pc, q) / twice, wb = cross(pc, pa, q) / twice, wc = 1 - wa - wb;
            for (int k = 0; k < floats; ++k) v[k] = wa * va[k] + wb * vb[k] + wc * vc[k];
            // Takes the cut point itself instead of the interpolated position, which would add
            // rounding to the outline.
            v[0] = q.x;
            v[1] = q.y;
            store(v);
        }
        // What is left is convex, so a fan covers it. Four corners starting at vertex 10 give 10,
        // 11, 12 and 10, 12, 13.
        for (int i = 1; i + 1 < n; ++i) {
            outIdx.push_back(static_cast<uint16_t>(written));
            outIdx.push_back(static_cast<uint16_t>(written + i));
            outIdx.push_back(static_cast<uint16_t>(written + i + 1));
        }
        written += static_cast<uint32_t>(n);
    }
    return written;
}

// --- drawing --------------------------------------------------------------

Painter::Painter(DrawList& out, const Matrix& base, float alpha, BlendMode blend)
    : out_(out), staging_(out.staging_) {
    // Empties the list, which must outlive the painter because it and its staging area are held by
    // reference. There is nothing above the root to inherit from, so Auto becomes Normal here.
    out_.clear();
    state_ = {base, alpha, blend == BlendMode::Auto ? BlendMode::Normal : blend};
}

void Painter::drawObject(const DisplayObject& o) {
    // Masks are drawn only into the stencil of what they mask.
    if (!o.visible_ || o.alpha_ <= 0 || o.isMask()) return;
    // A matrix that cannot be inverted, such as one with a scale of 0, flattens the object to a
    // line or a point, so there is nothing to draw.
    const Matrix& m = o.transformationMatrix();
    if (!m.invertible()) return;
    // The object's matrix applies before its parent's and the alphas multiply: 0.5 inside 0.5
    // gives 0.25. Auto takes the parent's blend mode.
    drawTop(o, {m.then(state_.matrix), state_.alpha * o.alpha_,
                o.blendMode_ == BlendMode::Auto ? state_.blend : o.blendMode_});
}

// Draws with the matrix and blend mode given by the caller instead of the object's own, without
// testing visibility, mask role or matrix. The object's own alpha still multiplies in.
void Painter::drawObjectWith(const DisplayObject& o, const Matrix& m, float alpha, BlendMode blend) {
    drawTop(o, {m.then(state_.matrix), state_.alpha * alpha * o.alpha_, blend == BlendMode::Auto ? state_.blend : blend});
}

// Containers come back here for their children while rendering, so the depth tells when the
// outermost object is done. Only then is the output laid out.
void Painter::drawTop(const DisplayObject& o, const State& s) {
    ++depth_;
    drawWithState(o, s, false);
    if (--depth_ == 0) finish();
}

// Nests the effects from the outside in: surrounding clip for a filter, filter, mask, clip
// rectangle, content. They are closed in the reverse order. With asMask the object's own mask,
// filter and clip rectangle are ignored.
void Painter::drawWithState(const DisplayObject& o, const State& s, bool asMask) {
    const State saved = state_;
    const DisplayObject* mask = asMask ? nullptr : o.mask();
    const auto* container = o.isContainer_ ? static_cast<const DisplayObjectContainer*>(&o) : nullptr;
    const std::optional<Rect>* clipRect =
        (!asMask && container && container->clipRect()) ? &container->clipRect() : nullptr;
    FragmentFilter* filter = asMask ? nullptr : o.filter_.get();

    // Clips pushed for this object are dropped when it is done.
    const std::size_t clipsBefore = staging_.clips.size();
    const int clipBefore = clip_;
    struct StencilMask {
        Checkpoint before;
        std::size_t contentStart = 0;
        uint32_t index = 0;
    };
    // Writes MaskBegin, the commands of the shape, MaskContent, and leaves the content to follow.
    // With MaskBegin at command 4 and a shape of one batch, the shape's range is 5 to 6,
    // MaskContent is 6 and the content starts at 7. The entry is reached by index, since drawing
    // the shape may add masks and move the array.
    auto beginMask = [&](auto&& drawShape) {
        StencilMask sm;
        sm.before = checkpoint();
        breakBatch();
        sm.index = static_cast<uint32_t>(out_.masks.size());
        out_.masks.push_back({});
        out_.commands.push_back({DrawList::Op::MaskBegin, sm.index});
        uint32_t first = static_cast<uint32_t>(out_.commands.size());
        drawShape();
        breakBatch();
        out_.masks[sm.index] = {first, static_cast<uint32_t>(out_.commands.size())};
        out_.commands.push_back({DrawList::Op::MaskContent, sm.index});
        sm.contentStart = out_.commands.size();
        return sm;
    };
    auto endMask = [&](const StencilMask& sm) {
        // A run still waiting has no command yet, so without this the content could look empty and
        // be rolled back.
        placeRun();
        if (out_.commands.size() == sm.contentStart) {
            // Nothing was drawn inside: the mask is not needed at all.
            rollback(sm.before);
            return;
        }
        breakBatch();
        out_.commands.push_back({DrawList::Op::MaskEnd, sm.index});
    };

    // A filter draws its content into a target of its own, where the clip
    // around it does not reach; its result is clipped by the stencil unless
    // it lies within the clip.
    Rect filterBounds;
    if (filter) {
        const float pad = filter->padding();
        // Leaves room on each side for what the filter draws beyond the object: bounds of 100 by
        // 50 with a padding of 4 become 108 by 58.
        const Rect b = o.boundsUnder(s.matrix);
        filterBounds = {b.x - pad, b.y - pad, b.width + 2 * pad, b.height + 2 * pad};
    }
    std::optional<StencilMask> filterClip;
    if (filter && clip_ >= 0) {
        const int around = clip_;
        const DrawList::ClipPolygon& c = staging_.clips[static_cast<std::size_t>(around)];
        const Rect& f = filterBounds;
        const bool within = inside(c, {f.x, f.y}) && inside(c, {f.right(), f.y}) && inside(c, {f.x, f.bottom()}) &&
                            inside(c, {f.right(), f.bottom()});
        // Lifts the clip for the filter's content. If the padded bounds stick out of it, the same
        // polygon is drawn into the stencil, with an identity matrix because its points are
        // already transformed.
        clip_ = -1;
        if (!within) {
            filterClip = beginMask([&] {
                state_ = {Matrix{}, 1, BlendMode::Normal};
                batchPolygon(staging_.clips[static_cast<std::size_t>(around)]);
            });
        }
    }
    uint32_t filterIndex = 0;
    if (filter) {
        breakBatch();
        filterIndex = static_cast<uint32_t>(out_.filters.size());
        // The object's blend mode goes with the filter, to be used when the result is put back.
        out_.filters.push_back({o.filter_, filterBounds, s.blend});
        out_.commands.push_back({DrawList::Op::FilterBegin, filterIndex});
        ++filterDepth_;
    }

    std::optional<StencilMask> maskStencil, clipStencil;
    // The cheap clip is tried first, and the stencil takes over when it returns false.
    if (mask && !clipToMask(*mask, s)) maskStencil = beginMask([&] { drawMaskShape(*mask, s); });
    if (clipRect) {
        const Rect& r = **clipRect;
        // The corners go round the rectangle in order, so they still form a proper outline when
        // the matrix rotates or skews it. An empty rectangle passes no corners, which hides all
        // the content.
        const Point corners[4] = {s.matrix.apply(r.x, r.y), s.matrix.apply(r.right(), r.y),
                                  s.matrix.apply(r.right(), r.bottom()), s.matrix.apply(r.x, r.bottom())};
        if (!clipToPolygon(corners, r.isEmpty() ? 0 : 4)) {
            clipStencil = beginMask([&] {
                state_ = {s.matrix, 1, BlendMode::Normal};
                batchRect(r, 0xFFFFFF, 1);
            });
        }
    }

    // Set only now, because drawing stencil shapes above changes state_.
    state_ = s;
    // Inside a filter the content is drawn plainly; the blend applies when the
    // filtered result is put back.
    if (filter) state_.blend = BlendMode::Normal;
    // An empty clip would drop every triangle anyway, so the whole subtree is skipped.
    if (const auto* c = clip(); !c || c->count > 0) o.render(*this);
    ++objectsDrawn_;
    state_ = saved;

    if (clipStencil) endMask(*clipStencil);
    if (maskStencil) endMask(*maskStencil);
    if (filter) {
        --filterDepth_;
        breakBatch();
        out_.commands.push_back({DrawList::Op::FilterEnd, filterIndex});
    }
    // Closed after FilterEnd, so that this stencil covers the filtered result and not the drawing
    // inside the filter.
    if (filterClip) endMask(*filterClip);
    // Drops the clips added for this object and returns to the one before, so siblings are not cut
    // by them.
    staging_.clips.resize(clipsBefore);
    clip_ = clipBefore;
}

void Painter::drawMaskShape(const DisplayObject& mask, const State& maskeeState) {
    // Alpha 1 and Normal replace the mask's own settings: its shape matters here, not how strongly
    // it would show.
    drawWithState(mask, {maskMatrix(mask, maskeeState), 1, BlendMode::Normal}, true);
}

Painter::Checkpoint Painter::checkpoint() {
    // Places the pending run first, so meshes drawn before the checkpoint are part of what a
    // rollback keeps.
    placeRun();
    return {out_.commands.size(),      out_.batches.size(),      out_.masks.size(), staging_.pieces.size(),
            staging_.words.size(),     staging_.indices.size(),  segmentStart_};
}

void Painter::rollback(const Checkpoint& c) {
    // Everything after the checkpoint lies in batches made after it.
    out_.commands.resize(c.commands);
    // Batches, areas, pieces, words and indices refer to each other by position, so they must all
    // be cut back together.
    out_.batches.resize(c.batches);
    out_.masks.resize(c.masks);
    staging_.areas.resize(c.batches);
    staging_.pieces.resize(c.pieces);
    staging_.words.resize(c.words);
    staging_.indices.resize(c.indices);
    segmentStart_ = c.segmentStart;
    // Discards a run gathered since the checkpoint; its words are gone.
    run_.numVertices = 0;
}

// Copies the staged pieces into the final arrays batch by batch. If A1, B1 and A2 were staged in
// that order and A2 joined A1's batch, the output is A1, A2, B1.
void Painter::finish() {
    placeRun();
    auto& words = staging_.words;
    auto& idx = staging_.indices;
    out_.vertices.resize(words.size());
    out_.indices.resize(idx.size());
    uint32_t w = 0, i = 0;
    for (std::size_t b = 0; b < out_.batches.size(); ++b) {
        DrawBatch& batch = out_.batches[b];
        // Indices count from the batch's own first vertex, so copying them needs no change; the
        // batch just records where its words and indices begin.
        batch.firstWord = w;
        batch.firstIndex = i;
        for (uint32_t p = staging_.areas[b].firstPiece; p != NO_PIECE; p = staging_.pieces[p].next) {
            const DrawList::Piece& piece = staging_.pieces[p];
            std::memcpy(out_.vertices.data() + w, words.data() + piece.firstWord, piece.numWords * sizeof(uint32_t));
            std::memcpy(out_.indices.data() + i, idx.data() + piece.firstIndex, piece.numIndices * sizeof(uint16_t));
            w += piece.numWords;
            i += piece.numIndices;
        }
    }
}

void Painter::batchMesh(const Mesh& mesh) {
    const auto& verts = mesh.vertices();
    const auto& idx = mesh.indices();
    if (verts.empty() || idx.empty()) return;
    const Texture* tex = mesh.texture().get();
    const Texture* root = tex ? &tex->root() : nullptr;
    const MeshStyle& style = mesh.style();
    auto program = style.program(root != nullptr);
    // A style may return no program; the standard one for the texture case then stands in.
    if (!program) program = ShaderProgram::standard(root != nullptr);
    const Key key = keyFor(root, program, mesh.textureSmoothing(), tex && tex->repeat);
    const uint8_t stride = static_cast<uint8_t>(5 + std::min(program->extraFloats(), MAX_EXTRA_FLOATS));

    const Matrix m = snapped(mesh, state_.matrix);
    const Matrix uvm = tex ? tex->uvMatrix() : Matrix{};
    const bool plain = key.kind == ProgramKind::Color;
    const int extra = stride - 5;
    float extraBuf[MAX_EXTRA_FLOATS] = {};
    auto& words = staging_.words;
    const uint32_t at = static_cast<uint32_t>(words.size());
    words.resize(at + verts.size() * stride);
    // Taken after the resize, which may move the array.
    uint32_t* w = words.data() + at;
    const float alpha = state_.alpha;
    const Point first = m.apply(verts[0].x, verts[0].y);
    float l = first.x, t = first.y, r = first.x, b = first.y;
    for (std::size_t i = 0; i < verts.size(); ++i) {
        const MeshVertex& v = verts[i];
        Point p = m.apply(v.x, v.y);
        l = std::min(l, p.x);
        r = std::max(r, p.x);
        t = std::min(t, p.y);
        b = std::max(b, p.y);
        // Plain vertices carry a marker instead of texture coordinates, so they can later share a
        // mixed batch with textured ones.
        Point uv = plain ? Point{ShaderProgram::UNTEXTURED_UV, ShaderProgram::UNTEXTURED_UV} : uvm.apply(v.u, v.v);
        w[0] = std::bit_cast<uint32_t>(p.x);
        w[1] = std::bit_cast<uint32_t>(p.y);
        w[2] = std::bit_cast<uint32_t>(uv.x);
        w[3] = std::bit_cast<uint32_t>(uv.y);
        w[4] = packColor(v.color, v.alpha * alpha);
        if (extra > 0) {
            // The buffer starts as zeros and is reused, so a style that writes nothing leaves
            // zeros in the vertex.
            style.writeExtra(static_cast<int>(i), extraBuf);
            for (int k = 0; k < extra; ++k) w[5 + k] = std::bit_cast<uint32_t>(extraBuf[k]);
        }
        w += stride;
    }
    finishItem(key, stride, at, static_cast<uint32_t>(verts.size()), idx.data(), static_cast<uint32_t>(idx.size()),
               {l, t, r - l, b - t});
}

void Painter::batchQuad(const Texture* tex, const Rect& r, uint32_t color, float alpha, TextureSmoothing smoothing) {
    const Texture* root = tex ? &tex->root() : nullptr;
    const auto& program = ShaderProgram::standard(root != nullptr);
    const Key key = keyFor(root, program, smoothing, false);
    const Matrix& m = state_.matrix;
    const Matrix uvm = tex ? tex->uvMatrix() : Matrix{};
    Rect content = tex ? tex->contentRect() : Rect{0, 0, 1, 1};
    // The quad covers the texture's frame; trimmed content sits inside it.
    float fw = tex ? tex->width() : 1, fh = tex ? tex->height() : 1;
    // Scales from the frame to the target rectangle, or to 0 for an empty frame. A 100 by 100
    // frame with content (10, 20, 50, 60) drawn at 200 by 200 doubles it, so the quad is (20, 40,
    // 100, 120). Without a texture the quad is r itself.
    float sx = fw > 0 ? r.width / fw : 0, sy = fh > 0 ? r.height / fh : 0;
    Rect q{r.x + content.x * sx, r.y + content.y * sy, content.width * sx, content.height * sy};
    const float xs[4] = {q.x, q.right(), q.x, q.right()};
    const float ys[4] = {q.y, q.y, q.bottom(), q.bottom()};
    const float us[4] = {0, 1, 0, 1};
    const float vs[4] = {0, 0, 1, 1};
    const uint32_t packed = packColor(color, alpha * state_.alpha);
    auto& words = staging_.words;
    const uint32_t at = static_cast<uint32_t>(words.size());
    words.resize(at + 4 * 5);
    uint32_t* w = words.data() + at;
    for (int i = 0; i < 4; ++i) {
        Point p = m.apply(xs[i], ys[i]);
        Point uv = root ? uvm.apply(us[i], vs[i]) : Point{ShaderProgram::UNTEXTURED_UV, ShaderProgram::UNTEXTURED_UV};
        w[0] = std::bit_cast<uint32_t>(p.x);
        w[1] = std::bit_cast<uint32_t>(p.y);
        w[2] = std::bit_cast<uint32_t>(uv.x);
        w[3] = std::bit_cast<uint32_t>(uv.y);
        w[4] = packed;
        w += 5;
    }
    // Corners run top left, top right, bottom left, bottom right, and the two triangles share the
    // diagonal from 1 to 2.
    static const uint16_t QUAD[6] = {0, 1, 2, 1, 3, 2};
    finishItem(key, 5, at, 4, QUAD, 6, m.transformRect(q));
}

void Painter::batchRect(const Rect& r, uint32_t color, float alpha) { batchQuad(nullptr, r, color, alpha); }

// Draws a clip polygon in opaque white as a stencil shape, under the current matrix. It is convex,
// so a fan from corner 0 fills it: 5 corners make 3 triangles.
void Painter::batchPolygon(const DrawList::ClipPolygon& polygon) {
    if (polygon.count < 3) return;
    const auto& program = ShaderProgram::standard(false);
    const Key key = keyFor(nullptr, program, TextureSmoothing::Bilinear, false);
    auto& words = staging_.words;
    const uint32_t at = static_cast<uint32_t>(words.size());
    const uint32_t n = static_cast<uint32_t>(polygon.count);
    words.resize(at + n * 5);
    uint32_t* w = words.data() + at;
    const uint32_t white = packColor(0xFFFFFF, 1);
    for (uint32_t i = 0; i < n; ++i) {
        Point p = state_.matrix.apply(polygon.points[i]);
        w[0] = std::bit_cast<uint32_t>(p.x);
        w[1] = std::bit_cast<uint32_t>(p.y);
        w[2] = w[3] = std::bit_cast<uint32_t>(ShaderProgram::UNTEXTURED_UV);
        w[4] = white;
        w += 5;
    }
    uint16_t fan[3 * MAX_CLIP_POINTS];
    uint32_t k = 0;
    for (uint32_t i = 1; i + 1 < n; ++i) {
        fan[k++] = 0;
        fan[k++] = static_cast<uint16_t>(i);
        fan[k++] = static_cast<uint16_t>(i + 1);
    }
    Point corners[MAX_CLIP_POINTS];
    for (uint32_t i = 0; i < n; ++i) corners[i] = state_.matrix.apply(polygon.points[i]);
    finishItem(key, 5, at, n, fan, k, boundsOf(corners, static_cast<int>(n)));
}

}  // namespace plat
