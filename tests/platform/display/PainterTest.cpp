/*
 * Paints small display trees into a draw list and checks the recorded data: batches, vertex words,
 * command order and the number of draw calls. Further tests apply a colour matrix to single
 * colours, read back the operations waiting in a render texture, and compare text layouts with
 * boxes worked out by hand. The text tests depend on a synthetic font with round measures, which
 * their fixture registers before each test and removes afterwards.
 */
#include <gtest/gtest.h>

#include <bit>

#include "platform/display/FragmentFilter.h"
#include "platform/display/Image.h"
#include "platform/display/Painter.h"
#include "platform/display/Quad.h"
#include "platform/display/RenderTargetData.h"
#include "platform/display/RenderTexture.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/TextureAtlas.h"
#include "TestFont.h"
#include "TestStyle.h"

using namespace plat;

namespace {
using ExtraStyle = okey_test::ExtraFloatStyle;

// Lists the command kinds in order, for comparing a whole sequence at once.
std::vector<DrawList::Op> ops(const DrawList& l) {
    std::vector<DrawList::Op> out;
    for (auto& c : l.commands) out.push_back(c.op);
    return out;
}
}  // namespace

// Eight meshes that could share a batch are added, of which one is hidden and one fully
// transparent. The last two visible meshes differ from them in one respect each, the blend mode
// and the program, and each must start a new batch.
TEST(Painter, JoinsMeshesThatShareTextureProgramAndBlend) {
    auto sheet = Texture::fromPixels(64, 64, {});
    auto atlas = std::make_shared<TextureAtlas>(sheet);
    atlas->addRegion("a", {0, 0, 32, 32});
    atlas->addRegion("b", {32, 0, 32, 32});
    auto other = Texture::fromPixels(8, 8, {});

    Stage stage(100, 100);
    // Gives the order b, a, b; the checks of texture coordinates below rely on b coming first.
    for (int i = 0; i < 3; ++i) stage.addChild(std::make_unique<Image>(atlas->getTexture(i % 2 ? "a" : "b")));
    auto* hidden = stage.addChild(std::make_unique<Image>(other));
    hidden->setVisible(false);  // skipped: does not break the batch
    // Alpha 0 adds no vertices, and like the hidden picture it does not end the batch.
    stage.addChild(std::make_unique<Image>(atlas->getTexture("a")))->setAlpha(0);
    stage.addChild(std::make_unique<Image>(atlas->getTexture("a")));
    stage.addChild(std::make_unique<Quad>(5, 5, 0xFF0000));                     // untextured: joins (white texel)
    stage.addChild(std::make_unique<Image>(atlas->getTexture("a")));            // still the same batch
    stage.addChild(std::make_unique<Image>(atlas->getTexture("a")))->setBlendMode(BlendMode::Add);
    auto* styled = stage.addChild(std::make_unique<Image>(atlas->getTexture("b")));
    styled->setStyle(std::make_unique<ExtraStyle>());

    DrawList list;
    Painter(list).drawObject(stage);
    ASSERT_EQ(list.batches.size(), 3u);
    // Six visible meshes with four vertices each: b, a, b, a, the quad and a.
    EXPECT_EQ(list.batches[0].numVertices, 24u);
    EXPECT_EQ(list.batches[0].texture, sheet);
    EXPECT_EQ(list.batches[0].program->name, ShaderProgram::standardMixed()->name);
    EXPECT_EQ(list.batches[1].blend, BlendMode::Add);
    // The style adds one float to the five standard words, so its value is found at offset 5 of
    // each vertex.
    EXPECT_EQ(list.batches[2].stride, 6);
    EXPECT_EQ(std::bit_cast<float>(list.vertices[list.batches[2].firstWord + 5]), 0.25f);
    EXPECT_EQ(list.drawCallCount(), 3);

    // Sub-texture coordinates land in the atlas; indices restart per batch.
    const DrawBatch& b0 = list.batches[0];
    // Skips one vertex of five words, then two more to reach the horizontal coordinate. Region b
    // spans 32 to 64 of a sheet 64 wide, so its right edge is at 1.0; region a ends at 32, which
    // gives 0.5.
    float u1 = std::bit_cast<float>(list.vertices[b0.firstWord + 5 + 2]);  // vertex 1 of image "b"
    EXPECT_FLOAT_EQ(u1, 1.0f);
    float u1a = std::bit_cast<float>(list.vertices[b0.firstWord + 4 * 5 + 5 + 2]);  // image "a"
    EXPECT_FLOAT_EQ(u1a, 0.5f);
    EXPECT_EQ(list.indices[list.batches[1].firstIndex], 0);
}

TEST(Painter, ColoursArePremultipliedAndCarryTheParentAlpha) {
    Sprite root;
    root.setAlpha(0.5f);
    auto* q = root.addChild(std::make_unique<Quad>(1, 1, 0xFF8000));
    q->setVertexAlpha(3, 0.5f);
    DrawList list;
    Painter(list).drawObject(root);
    ASSERT_EQ(list.batches.size(), 1u);
    // With a single batch the vertices start at word 0, and the colour is word 4 of each five.
    // Vertex 3 has its own alpha of 0.5 under the parent's 0.5: 255 * 0.25 = 63.75, rounded to 64.
    uint32_t c0 = list.vertices[4], c3 = list.vertices[3 * 5 + 4];
    EXPECT_EQ(c0 & 0xFF, 128u);          // red 255 * 0.5
    EXPECT_EQ((c0 >> 8) & 0xFF, 64u);    // green 128 * 0.5
    EXPECT_EQ(c0 >> 24, 128u);           // alpha
    EXPECT_EQ(c3 >> 24, 64u);            // vertex alpha times parent alpha
}

// Three objects in a row: one masked through the stencil, one clipped on the CPU and one filtered.
// The clipped one must show up as an ordinary batch between the two bracketed sequences.
TEST(Painter, MasksClipsAndFiltersWrapTheirContent) {
    Stage stage(100, 100);
    auto* masked = stage.addChild(std::make_unique<Quad>(10, 10));
    auto shape = std::make_unique<Image>(Texture::fromPixels(4, 4, {}));
    shape->setStyle(std::make_unique<ExtraStyle>());  // its own program: the stencil
    masked->setMask(std::move(shape));
    auto* clipped = stage.addChild(std::make_unique<Sprite>());
    clipped->setClipRect(Rect{0, 0, 4, 4});  // cut on the CPU
    clipped->addChild(std::make_unique<Quad>(10, 10));
    auto grey = std::make_shared<ColorMatrixFilter>();
    grey->adjustSaturation(-1);
    auto* filtered = stage.addChild(std::make_unique<Quad>(10, 10));
    filtered->setPosition(20, 30);
    filtered->setFilter(grey);

    DrawList list;
    Painter(list).drawObject(stage);
    using Op = DrawList::Op;
    EXPECT_EQ(ops(list), (std::vector<Op>{Op::MaskBegin, Op::Batch, Op::MaskContent, Op::Batch, Op::MaskEnd,
                                          Op::Batch, Op::FilterBegin, Op::Batch, Op::FilterEnd}));
    ASSERT_EQ(list.filters.size(), 1u);
    // The bounds are in stage coordinates and have no margin, since a colour matrix changes each
    // pixel by itself and does not spread.
    EXPECT_EQ(list.filters[0].bounds, (Rect{20, 30, 10, 10}));
    // The mask shape is drawn twice (into and out of the stencil).
    EXPECT_EQ(list.drawCallCount(), 2 + 1 + 1 + 1 + 1);
}

TEST(Filters, SaturationMinusOneGreysEveryColour) {
    ColorMatrixFilter f;
    f.adjustSaturation(-1);
    for (auto c : {std::array<float, 4>{1, 0, 0, 1}, {0, 1, 0, 0.5f}, {0.2f, 0.4f, 0.9f, 1}}) {
        auto r = f.apply(c);
        EXPECT_NEAR(r[0], r[1], 1e-5);
        EXPECT_NEAR(r[1], r[2], 1e-5);
        // The grey is the weighted sum of the channels. For the third colour that is 0.0598 +
        // 0.2348 + 0.1026 = 0.3972. Alpha passes through unchanged.
        EXPECT_NEAR(r[0], 0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2], 1e-5);
        EXPECT_FLOAT_EQ(r[3], c[3]);
    }
}

// Drawing into a render texture records a complete list at once, so the drawn object may be
// destroyed before the list is carried out.
TEST(RenderTexture, RecordsDrawsAsFinishedListsAndClearDropsThem) {
    RenderTexture rt(64, 32);
    ASSERT_TRUE(rt.valid());
    EXPECT_TRUE(rt.texture()->renderTarget());
    {
        Quad brush(8, 8);
        brush.setPosition(4, 4);
        rt.draw(brush, {}, 1, BlendMode::Erase);
    }  // the brush is gone; the recorded list stays valid
    ASSERT_EQ(rt.pendingOps(), 1u);
    auto& op = rt.texture()->renderTarget()->pending[0];
    ASSERT_TRUE(op.list);
    // The brush has no blend mode set on it; the one passed to the draw call has to reach the
    // batch.
    EXPECT_EQ(op.list->batches[0].blend, BlendMode::Erase);
    EXPECT_EQ(std::bit_cast<float>(op.list->vertices[0]), 4.0f);
    rt.clear(0xFFFFFF, 1);
    // The count stays at one because the earlier draw is dropped and the clear itself takes its
    // place in the queue.
    EXPECT_EQ(rt.pendingOps(), 1u);
    EXPECT_FALSE(RenderTexture(0, 10).valid());
}

// Registers the font for each test and removes it again, so no test depends on one that ran before
// it.
class TextFieldTest : public ::testing::Test {
protected:
    void SetUp() override { TextField::registerFont(okey_test::makeTestFont("Mono")); }
    void TearDown() override { TextField::unregisterFont("Mono"); }
};

TEST_F(TextFieldTest, WrapsAlignsAndSizes) {
    // Each glyph advances 10 at the native size 20; lines are 20 high.
    struct Case {
        const char* what;
        std::string text;
        float w, h;
        TextAutoSize autoSize;
        HAlign h_;
        VAlign v_;
        bool wrap;
        int lines;
        // Expected area of the laid-out text inside the box. For "abc" centred in 100 by 40, the
        // text is 30 by 20, so it starts at (100 - 30) / 2 = 35 and (40 - 20) / 2 = 10. A space at
        // a line break adds no width: "aaa" wrapped from "aaa bbb" measures 30.
        Rect textBounds;
        // Expected size of the field after layout. It equals the given size unless auto size
        // replaces one or both sides with the text's own.
        float boxW, boxH;
    } cases[] = {
        {"centred one line", "abc", 100, 40, TextAutoSize::None, HAlign::Center, VAlign::Center, true, 1,
         {35, 10, 30, 20}, 100, 40},
        {"left, top", "abc", 100, 40, TextAutoSize::None, HAlign::Left, VAlign::Top, true, 1, {0, 0, 30, 20}, 100, 40},
        {"right, bottom", "abc", 100, 40, TextAutoSize::None, HAlign::Right, VAlign::Bottom, true, 1,
         {70, 20, 30, 20}, 100, 40},
        {"wraps at spaces", "aaa bbb ccc", 75, 100, TextAutoSize::None, HAlign::Left, VAlign::Top, true, 2,
         {0, 0, 70, 40}, 75, 100},
        {"breaks a long word", "abcdefghij", 45, 100, TextAutoSize::None, HAlign::Left, VAlign::Top, true, 3,
         {0, 0, 40, 60}, 45, 100},
        {"explicit new lines", "a\nbb\n", 100, 100, TextAutoSize::None, HAlign::Left, VAlign::Top, true, 3,
         {0, 0, 20, 60}, 100, 100},
        {"auto size grows the box", "abcd", 10, 10, TextAutoSize::Both, HAlign::Left, VAlign::Top, true, 1,
         {0, 0, 40, 20}, 40, 20},
        {"vertical auto size wraps in the width", "aaa bbb", 40, 0, TextAutoSize::Vertical, HAlign::Left,
         VAlign::Top, true, 2, {0, 0, 30, 40}, 40, 40},
    };
    for (auto& c : cases) {
        // No font size is passed, and the expected numbers are those of the font's native size. A
        // width of 45 holds four glyphs, so ten letters take three lines; a newline at the end
        // opens another, empty line.
        TextField tf(c.w, c.h, c.text, "Mono");
        tf.setAutoSize(c.autoSize);
        tf.setHAlign(c.h_);
        tf.setVAlign(c.v_);
        tf.setWordWrap(c.wrap);
        EXPECT_EQ(tf.numLines(), c.lines) << c.what;
        EXPECT_EQ(tf.textBounds(), c.textBounds) << c.what;
        EXPECT_FLOAT_EQ(tf.width(), c.boxW) << c.what;
        EXPECT_FLOAT_EQ(tf.height(), c.boxH) << c.what;
    }
}

TEST_F(TextFieldTest, ShrinksToFitKernsAndSurvivesBadInput) {
    TextField tf(50, 20, "abcdefghij", "Mono", 20);
    // Without wrapping, the ten glyphs, 100 wide at size 20, can fit the width of 50 only by
    // shrinking.
    tf.setWordWrap(false);
    tf.setAutoScale(true);
    EXPECT_FLOAT_EQ(tf.effectiveFontSize(), 10);  // 10 glyphs x 5 = 50
    EXPECT_EQ(tf.numLines(), 1);

    TextField kern(100, 20, "AV", "Mono");
    kern.setHAlign(HAlign::Left);
    ASSERT_EQ(kern.glyphs().size(), 2u);
    // The advance of 10 less the font's kerning of 3 for this pair.
    EXPECT_FLOAT_EQ(kern.glyphs()[1].x - kern.glyphs()[0].x, 7);

    TextField leading(100, 100, "a\nb", "Mono");
    leading.setLeading(5);
    leading.setVAlign(VAlign::Top);
    // Two lines of 20 with the leading once between them: 20 + 5 + 20 = 45.
    EXPECT_FLOAT_EQ(leading.textBounds().height, 45);

    // Broken UTF-8, unknown glyphs and a missing font draw what they can.
    TextField broken(100, 20, "a\xFF\xC3(\xE2\x82 z", "Mono");
    // The bytes cover one that can never occur in UTF-8, a lead byte without its continuation and
    // a sequence cut short. Decoding must resume at the byte that broke the sequence, or the
    // bracket would be lost. The space yields no glyph.
    EXPECT_EQ(broken.glyphs().size(), 3u);  // a, '(', z
    TextField nofont(100, 20, "abc", "Nope");
    EXPECT_TRUE(nofont.glyphs().empty());
    DrawList list;
    Painter(list).drawObject(nofont);
    EXPECT_TRUE(list.commands.empty());
}
