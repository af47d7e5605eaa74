// The painter's batching rules, on draw lists alone: which meshes share a
// batch, where a mesh may move back to, and which clips and masks cost a
// stencil pass.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>

#include "platform/display/FragmentFilter.h"
#include "platform/display/Image.h"
#include "platform/display/Mesh.h"
#include "platform/display/Painter.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/TextureAtlas.h"
#include "TestFont.h"
#include "TestStyle.h"

using namespace plat;

namespace {
using Op = DrawList::Op;

// Reduces a draw list to the kinds of its commands in recorded order, so that one comparison
// checks a whole sequence, nesting included.
std::vector<Op> ops(const DrawList& l) {
    std::vector<Op> out;
    for (auto& c : l.commands) out.push_back(c.op);
    return out;
}

// Reads word k of one vertex as a float. A batch's vertices start at firstWord and lie stride
// words apart, so vertex 2 of a batch with stride 5 begins 10 words in. Words 0 and 1 are the
// position and word 2 the horizontal texture coordinate. Word 4 is a packed colour and has to be
// read from the list as an integer instead.
float word(const DrawList& l, const DrawBatch& b, uint32_t vertex, int k) {
    return std::bit_cast<float>(l.vertices[b.firstWord + vertex * b.stride + k]);
}

// Every vertex of a batch, as (x, y).
std::vector<Point> positions(const DrawList& l, const DrawBatch& b) {
    std::vector<Point> out;
    for (uint32_t v = 0; v < b.numVertices; ++v) out.push_back({word(l, b, v, 0), word(l, b, v, 1)});
    return out;
}

// A program of its own: as a mask it takes the stencil.
using OwnProgramStyle = okey_test::ExtraFloatStyle;

// The textures that the tests draw from. Two regions of one sheet let different pictures share a
// batch, while the separate texture forces a change of batch. The pixel vectors hold four bytes
// per pixel.
struct Art {
    std::shared_ptr<Texture> sheet = Texture::fromPixels(64, 64, std::vector<uint8_t>(64 * 64 * 4, 255));
    std::shared_ptr<Texture> other = Texture::fromPixels(16, 16, std::vector<uint8_t>(16 * 16 * 4, 255));
    // Must stay declared after the sheet: members are initialised in declaration order, and the
    // atlas is built from that pointer.
    TextureAtlas atlas{sheet};
    Art() {
        atlas.addRegion("face", {0, 0, 32, 32});
        atlas.addRegion("dot", {32, 0, 8, 8});
    }
    // Adds a picture of the named region at a fixed size, whatever the region measures, so the
    // tests can reason about overlaps in plain numbers. The container owns the picture; the
    // returned pointer is borrowed and ends with it.
    Image* image(DisplayObjectContainer& into, const char* name, float x, float y, float w = 20, float h = 20) {
        auto* img = into.addChild(std::make_unique<Image>(atlas.getTexture(name)));
        img->setPosition(x, y);
        img->setWidth(w);
        img->setHeight(h);
        return img;
    }
    Image* otherImage(DisplayObjectContainer& into, float x, float y, float w = 20, float h = 20) {
        auto* img = into.addChild(std::make_unique<Image>(other));
        img->setPosition(x, y);
        img->setWidth(w);
        img->setHeight(h);
        return img;
    }
};

// Adds an untextured rectangle. As with the pictures, the container owns it and the caller gets a
// borrowed pointer.
Quad* quad(DisplayObjectContainer& into, float x, float y, float w, float h, uint32_t color = 0xFFFFFF) {
    auto* q = into.addChild(std::make_unique<Quad>(w, h, color));
    q->setPosition(x, y);
    return q;
}
}  // namespace

// The three meshes overlap, so none could be reordered without changing the result: one batch is
// possible only if the quad can be drawn with the sheet's program. Vertices keep the drawing
// order: 0 to 3 the face, 4 to 7 the quad, 8 to 11 the dot.
TEST(Batching, PlainQuadsJoinTheTexturedBatchAroundThemInTheirOwnColour) {
    Art art;
    Stage stage(200, 100);
    art.image(stage, "face", 0, 0);
    quad(stage, 5, 5, 10, 10, 0x336699);  // on the picture
    art.image(stage, "dot", 5, 5, 4, 4);  // on the quad

    DrawList list;
    Painter(list).drawObject(stage);
    ASSERT_EQ(list.batches.size(), 1u);
    const DrawBatch& b = list.batches[0];
    EXPECT_EQ(b.texture, art.sheet);
    EXPECT_EQ(b.program->name, ShaderProgram::standardMixed()->name);
    ASSERT_EQ(b.numVertices, 12u);
    // The quad's vertices carry the white marker; the pictures' lie in the atlas.
    EXPECT_LT(word(list, b, 4, 2), ShaderProgram::UNTEXTURED_U);
    EXPECT_GE(word(list, b, 0, 2), 0.0f);
    EXPECT_GE(word(list, b, 8, 2), 0.0f);
    EXPECT_EQ(list.drawCallCount(), 1);

    // Quads alone keep the plain program; a repeating texture keeps its own.
    Stage plain(100, 100);
    // The same list is painted into again here and below. The counts that follow hold only if each
    // new painter starts the list afresh instead of adding to the earlier batches.
    quad(plain, 0, 0, 10, 10);
    quad(plain, 5, 5, 10, 10);
    Painter(list).drawObject(plain);
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.batches[0].program->name, ShaderProgram::standard(false)->name);
    EXPECT_FALSE(list.batches[0].texture);

    // The quad lies on a picture whose texture repeats. Such a texture does not take the mixed
    // program, so the quad needs a second batch although it is untextured.
    Stage tiled(100, 100);
    auto pattern = Texture::fromPixels(8, 8, std::vector<uint8_t>(8 * 8 * 4, 255));
    pattern->repeat = true;
    tiled.addChild(std::make_unique<Image>(pattern));
    quad(tiled, 2, 2, 4, 4);
    Painter(list).drawObject(tiled);
    EXPECT_EQ(list.batches.size(), 2u);
}

// Three pictures are drawn with the textures sheet, other, sheet. The third may join the first
// batch only if that does not put it beneath the second picture, which spans x from 0 to 20. At
// 100 it is clear and at 20 it merely touches, so two batches do; at 10 it overlaps and needs a
// third.
TEST(Batching, AMeshMovesBackOnlyPastWhatItDoesNotCover) {
    struct Case {
        const char* what;
        float lastX;      // where the third picture (sheet, like the first) stands
        size_t batches;
    } cases[] = {
        {"clear of the other texture: joins the first batch", 100, 2},
        {"on the other texture's picture: drawn after it", 10, 3},
        {"touching edges do not overlap", 20, 2},
    };
    for (const auto& c : cases) {
        Art art;
        Stage stage(200, 100);
        art.image(stage, "face", 0, 0);
        art.otherImage(stage, 0, 0);  // covers the first picture
        art.image(stage, "face", c.lastX, 0);

        DrawList list;
        Painter(list).drawObject(stage);
        ASSERT_EQ(list.batches.size(), c.batches) << c.what;
        // In both outcomes the other texture keeps second place: moving the third picture back
        // adds to batch 0 and leaves the order of the batches alone.
        EXPECT_EQ(list.batches[1].texture, art.other) << c.what;
        // The third picture ends the batch it joined, at its own place.
        const DrawBatch& holder = c.batches == 2 ? list.batches[0] : list.batches[2];
        EXPECT_EQ(holder.texture, art.sheet) << c.what;
        auto p = positions(list, holder);
        ASSERT_GE(p.size(), 4u) << c.what;
        // The fourth vertex from the end is the first corner of the last picture added. A joined
        // batch has 8 vertices, so this is vertex 4; a picture on its own has 4, so it is vertex
        // 0.
        EXPECT_FLOAT_EQ(p[p.size() - 4].x, c.lastX) << c.what;
        // The batches' vertices lie one after the other.
        uint32_t words = 0;
        // When the third picture joins batch 0, batch 1 has already been started, so its vertices
        // must still end up behind the longer first batch. Summing the sizes shows that there is
        // neither a gap nor an overlap, and that no words are left over at the end.
        for (auto& b : list.batches) {
            EXPECT_EQ(b.firstWord, words) << c.what;
            words += b.numVertices * b.stride;
            EXPECT_EQ(b.numIndices, b.numVertices / 4 * 6) << c.what;
        }
        EXPECT_EQ(words, list.vertices.size()) << c.what;
        // Indices count from the start of their own batch, not of the whole vertex list, so each
        // must stay below that batch's vertex count.
        for (auto& b : list.batches)
            for (uint32_t i = 0; i < b.numIndices; ++i) EXPECT_LT(list.indices[b.firstIndex + i], b.numVertices);
    }
}

TEST(Batching, TilesWithNumbersDrawInTwoBatchesHoweverMany) {
    // Each tile: a face and a dot from the sheet, a number from a font page
    // of its own, a plain shade over all of it: the table's tiles in small.
    TextField::registerFont(okey_test::makeTestFont("Mono"));
    Art art;
    // The number covers its tile's pictures and the shade covers the number, so within one tile
    // the sheet comes first and the font page second. Tiles do not overlap, so a later tile's
    // pictures can move back past earlier numbers to the first batch, and its number and shade can
    // join the second.
    for (int tiles : {1, 5, 40}) {
        Stage stage(1000, 200);
        for (int i = 0; i < tiles; ++i) {
            auto* tile = stage.addChild(std::make_unique<Sprite>());
            // Twenty tiles to a row, 48 apart and 70 down: tile 25 stands in column 5 of row 1, at
            // (240, 70). Neighbours in a row share an edge, which does not count as overlap.
            tile->setPosition(static_cast<float>(i % 20) * 48, static_cast<float>(i / 20) * 70);
            art.image(*tile, "face", 0, 0, 48, 68);
            art.image(*tile, "dot", 20, 40, 8, 8);
            auto* number = tile->addChild(std::make_unique<TextField>(40, 24, std::to_string(i + 1), "Mono"));
            number->setPosition(4, 8);
            // The shade has no texture, so it can join the batch of the font page. It may not go
            // back to the sheet's batch, because the number beneath it would then be drawn over
            // it.
            quad(*tile, 0, 0, 48, 68, 0x000000)->setAlpha(0.2f);
        }
        DrawList list;
        Painter(list).drawObject(stage);
        EXPECT_EQ(list.drawCallCount(), 2) << tiles << " tiles";
        EXPECT_EQ(list.batches.size(), 2u) << tiles << " tiles";
    }
    // Registration outlives the test's objects, so the name is given back for the tests that
    // follow.
    TextField::unregisterFont("Mono");
}

// The pictures share the sheet and stand apart, so without the mask and the filter they would all
// join. A mask or filter brackets its content with commands, and a batch may not be merged across
// them: the picture at 100 gets a batch of its own, and so does the last one.
TEST(Batching, MasksAndFiltersEndTheRunTheirNeighboursMayJoin) {
    Art art;
    Stage stage(200, 100);
    art.image(stage, "face", 0, 0);
    auto* masked = art.image(stage, "face", 50, 0);
    auto shape = std::make_unique<Image>(art.other);
    shape->setStyle(std::make_unique<OwnProgramStyle>());
    masked->setMask(std::move(shape));  // a program of its own: the stencil
    art.image(stage, "face", 100, 0);
    auto* glowing = art.image(stage, "face", 150, 0);
    glowing->setFilter(std::make_shared<GlowFilter>(0xFF0000, 1, 1, 1));
    art.image(stage, "face", 0, 50);

    DrawList list;
    Painter(list).drawObject(stage);
    EXPECT_EQ(ops(list), (std::vector<Op>{Op::Batch, Op::MaskBegin, Op::Batch, Op::MaskContent, Op::Batch,
                                          Op::MaskEnd, Op::Batch, Op::FilterBegin, Op::Batch, Op::FilterEnd,
                                          Op::Batch}));
}

// A mask that needs the stencil is set on a group whose only child can be hidden. While nothing
// inside draws, the group must leave no commands and must not separate the pictures on either side
// of it; once the child shows, the full sequence appears.
TEST(Batching, AStencilMaskWhoseContentDrawsNothingIsLeftOut) {
    Art art;
    Stage stage(200, 100);
    art.image(stage, "face", 0, 0);
    auto* group = stage.addChild(std::make_unique<Sprite>());
    auto shape = std::make_unique<Image>(art.other);
    shape->setStyle(std::make_unique<OwnProgramStyle>());
    group->setMask(std::move(shape));
    auto* bar = quad(*group, 0, 0, 10, 10);
    // The child is hidden, not removed, so the painter has to find out that the group draws
    // nothing even though it has a child.
    bar->setVisible(false);
    art.image(stage, "face", 100, 0);

    DrawList list;
    Painter(list).drawObject(stage);
    // No stencil pass, and the pictures on both sides share their batch.
    EXPECT_EQ(ops(list), std::vector<Op>{Op::Batch});
    // Two pictures of four vertices each: the second has joined the first across the left-out
    // group.
    EXPECT_EQ(list.batches[0].numVertices, 8u);
    EXPECT_TRUE(list.masks.empty());

    bar->setVisible(true);
    Painter(list).drawObject(stage);
    EXPECT_EQ(ops(list), (std::vector<Op>{Op::Batch, Op::MaskBegin, Op::Batch, Op::MaskContent, Op::Batch,
                                          Op::MaskEnd, Op::Batch}));
}

// Each case limits the same 40 by 40 picture in another way. Where the cut is made on the CPU, the
// vertices themselves must lie inside the limit and no mask command may appear. Where the stencil
// does it, the vertices keep the full 40 by 40 extent and one mask begins.
TEST(Batching, ConvexMasksAndClipRectanglesCutTheTrianglesOnTheCpu) {
    struct Case {
        const char* what;
        std::function<void(Sprite&)> clip;
        Rect within;  // every vertex lies here
        int stencils;
    } cases[] = {
        {"clip rectangle", [](Sprite& s) { s.setClipRect(Rect{10, 10, 20, 20}); }, {10, 10, 20, 20}, 0},
        {"quad mask", [](Sprite& s) {
             auto m = std::make_unique<Quad>(20, 20);
             m->setPosition(10, 10);
             s.setMask(std::move(m));
         }, {10, 10, 20, 20}, 0},
        {"disc mask", [](Sprite& s) {
             // The ellipse fills a box of 20 by 20, so moved to (10, 10) it must keep the content
             // between 10 and 30 on both axes.
             auto m = Mesh::ellipse(20, 20);
             m->setPosition(10, 10);
             s.setMask(std::move(m));
         }, {10, 10, 20, 20}, 0},
        {"a mask with a program of its own stays on the stencil", [](Sprite& s) {
             auto m = std::make_unique<Image>(Texture::fromPixels(4, 4, std::vector<uint8_t>(64, 255)));
             m->setStyle(std::make_unique<OwnProgramStyle>());
             s.setMask(std::move(m));
         }, {0, 0, 40, 40}, 1},
        {"a ring is not convex: the stencil", [](Sprite& s) {
             std::vector<MeshVertex> v;
             std::vector<uint16_t> idx;
             // Corners stand 45 degrees apart around (20, 20). Even vertices lie on the outer
             // radius of 20, odd ones on the inner radius of 10.
             for (int i = 0; i < 8; ++i) {  // an octagonal ring, inner and outer corners
                 double a = i * 3.14159265 / 4;
                 v.push_back({static_cast<float>(20 + 20 * std::cos(a)), static_cast<float>(20 + 20 * std::sin(a))});
                 v.push_back({static_cast<float>(20 + 10 * std::cos(a)), static_cast<float>(20 + 10 * std::sin(a))});
             }
             for (uint16_t i = 0; i < 8; ++i) {
                 // Each side of the ring is two triangles between corner i and the next. The
                 // remainder closes the ring: for i = 7 the corners are 14 and 15, followed by 0
                 // and 1.
                 uint16_t o0 = 2 * i, i0 = 2 * i + 1, o1 = (2 * i + 2) % 16, i1 = (2 * i + 3) % 16;
                 idx.insert(idx.end(), {o0, o1, i0, i0, o1, i1});
             }
             s.setMask(std::make_unique<Mesh>(std::move(v), std::move(idx)));
         }, {0, 0, 40, 40}, 1},
    };
    for (const auto& c : cases) {
        Art art;
        Stage stage(100, 100);
        auto* group = stage.addChild(std::make_unique<Sprite>());
        c.clip(*group);
        art.image(*group, "face", 0, 0, 40, 40);
        DrawList list;
        Painter(list).drawObject(stage);
        int stencils = 0;
        for (auto op : ops(list)) stencils += op == Op::MaskBegin;
        EXPECT_EQ(stencils, c.stencils) << c.what;
        // The content is drawn after the mask's shape, so the last batch is the content in the
        // stencil cases too.
        const DrawBatch& b = list.batches.back();
        for (Point p : positions(list, b)) {
            // The small tolerance allows for rounding where an edge of a triangle is cut.
            EXPECT_GE(p.x, c.within.x - 1e-3f) << c.what;
            EXPECT_LE(p.x, c.within.right() + 1e-3f) << c.what;
            EXPECT_GE(p.y, c.within.y - 1e-3f) << c.what;
            EXPECT_LE(p.y, c.within.bottom() + 1e-3f) << c.what;
        }
    }
}

TEST(Batching, CutVerticesTakeTheTriangleAttributesAtTheirPlace) {
    // A picture over the whole sheet, its colour running red to blue along x,
    // cut by a rectangle: the new corners carry the texture coordinate and
    // colour that the GPU would have interpolated there.
    auto sheet = Texture::fromPixels(10, 10, std::vector<uint8_t>(400, 255));
    Stage stage(100, 100);
    auto* group = stage.addChild(std::make_unique<Sprite>());
    // The clip spans x from 25 to 75 and the picture's full height, so only the left and right
    // sides are cut.
    group->setClipRect(Rect{25, 0, 50, 100});
    auto* img = group->addChild(std::make_unique<Image>(sheet));
    img->setWidth(100);
    img->setHeight(100);
    // Vertices 0 and 2 are the left corners, 1 and 3 the right ones, so the colour changes along x
    // alone.
    img->setVertexColor(0, 0xFF0000);
    img->setVertexColor(2, 0xFF0000);
    img->setVertexColor(1, 0x0000FF);
    img->setVertexColor(3, 0x0000FF);

    DrawList list;
    Painter(list).drawObject(stage);
    ASSERT_EQ(list.batches.size(), 1u);
    const DrawBatch& b = list.batches[0];
    ASSERT_GE(b.numVertices, 4u);
    for (uint32_t v = 0; v < b.numVertices; ++v) {
        const float x = word(list, b, v, 0), u = word(list, b, v, 2);
        EXPECT_NEAR(u, x / 100, 1e-4) << "vertex " << v;
        // The colour is taken as a raw integer, with red in the lowest byte and blue in the third.
        // At x = 25 red should be near 191 and blue near 64; a difference of 1 is allowed for
        // rounding to bytes.
        const uint32_t colour = list.vertices[b.firstWord + v * b.stride + 4];
        const int red = static_cast<int>(colour & 0xFF), blue = static_cast<int>((colour >> 16) & 0xFF);
        EXPECT_NEAR(red, 255 * (1 - x / 100), 1) << "vertex " << v;
        EXPECT_NEAR(blue, 255 * x / 100, 1) << "vertex " << v;
    }
    // Two triangles, each cut to a quadrilateral: four triangles in all.
    EXPECT_EQ(b.numIndices, 12u);
}

// Three ways to draw nothing: a picture outside its group's clip, a clip without width, and a
// picture beyond the target. The first two groups must not leave an empty batch or command behind
// either.
TEST(Batching, ContentCutAwayOrOffTheTargetIsLeftOut) {
    Art art;
    Stage stage(100, 100);
    auto* group = stage.addChild(std::make_unique<Sprite>());
    group->setClipRect(Rect{0, 0, 10, 10});
    art.image(*group, "face", 50, 50);  // outside the clip
    auto* empty = stage.addChild(std::make_unique<Sprite>());
    empty->setClipRect(Rect{0, 0, 0, 10});
    art.image(*empty, "face", 0, 0);
    art.image(stage, "face", 150, 0);  // off the stage

    DrawList list;
    Painter painter(list);
    // The viewport gives the painter the extent of the target, which it needs to drop the picture
    // spanning x from 150 to 170.
    painter.setViewport({0, 0, 100, 100});
    painter.drawObject(stage);
    EXPECT_TRUE(list.commands.empty());
    EXPECT_TRUE(list.vertices.empty());
}

// The picture spans 90 to 110 on both axes and so crosses the clip's edge. When the clip contains
// the whole viewport, cutting there would gain nothing, and the four original vertices are kept.
TEST(Batching, AClipHoldingTheWholeTargetCutsNothing) {
    Art art;
    Stage stage(100, 100);
    auto* layer = stage.addChild(std::make_unique<Sprite>());
    layer->setClipRect(Rect{0, 0, 100, 100});
    art.image(*layer, "face", 90, 90);  // reaches past the stage's corner

    DrawList list;
    Painter painter(list);
    painter.setViewport({0, 0, 100, 100});
    painter.drawObject(stage);
    // Finds the rightmost vertex of the first batch. It refers to the list and does not copy it,
    // so the second call sees what the second painter drew.
    auto right = [&] {
        float r = 0;
        for (Point p : positions(list, list.batches.at(0))) r = std::max(r, p.x);
        return r;
    };
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.batches[0].numVertices, 4u);  // untouched: the target's edge cuts it the same
    EXPECT_FLOAT_EQ(right(), 110);

    // Without a viewport the painter cannot know: it cuts.
    Painter(list).drawObject(stage);
    EXPECT_FLOAT_EQ(right(), 100);
}

// A glow spreads beyond its picture, so cutting the picture's triangles would not limit the glow.
// At x = 40 the picture ends at 60 and its glow at 70, past the clip's 50, so the stencil is
// needed. At 15 the glow spans 5 to 45 on both axes and nothing has to be cut.
TEST(Batching, AFilterUnderACpuClipIsClippedByTheStencilWhenItReachesOut) {
    Art art;
    for (bool reachesOut : {true, false}) {
        Stage stage(100, 100);
        auto* group = stage.addChild(std::make_unique<Sprite>());
        group->setClipRect(Rect{0, 0, 50, 50});
        auto* img = art.image(*group, "face", reachesOut ? 40 : 15, 15);  // the glow reaches 10 further
        img->setFilter(std::make_shared<GlowFilter>(0xFF0000, 1, 1, 1));

        DrawList list;
        Painter(list).drawObject(stage);
        if (reachesOut) {
            EXPECT_EQ(ops(list), (std::vector<Op>{Op::MaskBegin, Op::Batch, Op::MaskContent, Op::FilterBegin,
                                                  Op::Batch, Op::FilterEnd, Op::MaskEnd}));
            // Inside the filter the picture is whole: the glow comes from all of it.
            EXPECT_EQ(list.batches[1].numVertices, 4u);
            // Batch 0 is the clip's shape and batch 1 the picture. Its right edge is still at 40 +
            // 20 = 60, beyond the clip.
            EXPECT_FLOAT_EQ(word(list, list.batches[1], 3, 0), 60);
        } else {
            EXPECT_EQ(ops(list), (std::vector<Op>{Op::FilterBegin, Op::Batch, Op::FilterEnd}));
        }
    }
}
