/*
 * Renders small stages into an offscreen OpenGL ES context and compares single pixels, so the
 * checks cover batching, masks, filters, render textures and texture uploads together. A test
 * builds a stage, calls renderToPixels and reads colours at points chosen well inside the shapes.
 * The shared renderer's statistics and last draw list describe the latest frame and must be read
 * before the next one. Later tests follow a picture's pixels between encoded data, memory and GPU.
 * The last test closes the shared context and draws again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/display/FragmentFilter.h"
#include "platform/display/Image.h"
#include "platform/display/Mesh.h"
#include "platform/display/Quad.h"
#include "platform/display/RenderTexture.h"
#include "platform/display/Stage.h"
#include "platform/display/TextureAtlas.h"
#include "platform/gl/Renderer.h"
#include "platform/gl/Snapshot.h"

using namespace plat;
using plat::gl::Pixels;

namespace {
using Rgba = std::array<uint8_t, 4>;

std::shared_ptr<Texture> solid(int w, int h, Rgba c) {
    // Widened before multiplying, so a large picture cannot overflow int.
    std::vector<uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) std::copy(c.begin(), c.end(), px.begin() + i);
    return Texture::fromPixels(w, h, std::move(px));
}

// The tolerance absorbs rounding in the driver: half of 255 is 127.5 and may come out as 127 or
// 128.
void expectPixel(const Pixels& p, int x, int y, Rgba want, const char* what, int tolerance = 3) {
    Rgba got = p.at(x, y);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(got[k], want[k], tolerance) << what << " at " << x << "," << y << " channel " << k;
}

// Drops texels whose alpha is below the threshold; the threshold travels as
// an extra vertex attribute.
class AlphaThresholdStyle : public MeshStyle {
public:
    explicit AlphaThresholdStyle(float threshold = 0.5f) : threshold_(threshold) {}
    std::shared_ptr<const ShaderProgram> program(bool textured) const override {
        // Without a texture there is no alpha to compare, so the standard program is enough.
        if (!textured) return ShaderProgram::standard(false);
        // One program serves all instances, whatever their threshold, because the threshold is
        // vertex data and not a constant in the shader. Meshes with different thresholds can
        // therefore share it.
        static auto p = [] {
            auto s = std::make_shared<ShaderProgram>();
            s->name = "test.alphaThreshold";
            s->textured = true;
            // The name must match the attribute in the vertex source, and the count of 1 must
            // match the number of floats that writeExtra stores for each vertex.
            s->extraAttributes = {{"aThreshold", 1}};
            s->vertexSource = R"(
attribute vec2 aPosition; attribute vec2 aTexCoords; attribute vec4 aColor; attribute float aThreshold;
uniform mat4 uMvpMatrix;
varying vec2 vTexCoords; varying vec4 vColor; varying float vThreshold;
void main() {
  gl_Position = uMvpMatrix * vec4(aPosition, 0.0, 1.0);
  vTexCoords = aTexCoords; vColor = aColor; vThreshold = aThreshold;
})";
            // A discarded fragment writes neither colour nor stencil. That is what lets this style
            // shape a mask: texels below the threshold leave the stencil as it was.
            s->fragmentSource = R"(
precision mediump float;
uniform sampler2D uTexture;
varying vec2 vTexCoords; varying vec4 vColor; varying float vThreshold;
void main() {
  vec4 c = texture2D(uTexture, vTexCoords);
  if (c.a - vThreshold < 0.0) discard;
  gl_FragColor = c * vColor;
})";
            return s;
        }();
        return p;
    }
    void writeExtra(int, float* out) const override { out[0] = threshold_; }
    bool hitTestShape(const Mesh& mesh, Point local) const override {
        auto a = mesh.textureAlphaAt(local);
        // Uses the same comparison as the shader, with an alpha equal to the threshold kept, so
        // touches and pixels agree on the edge of the shape.
        return !a || *a >= threshold_;
    }

private:
    float threshold_;
};

class PixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running, so a machine without a context
        // reports skipped tests and not failures.
        if (!gl::OffscreenContext::instance()) GTEST_SKIP() << "no OpenGL ES context";
    }
    // Asks for the context on each call instead of keeping a reference, since the shared context
    // can be closed and opened again.
    gl::Renderer& renderer() { return gl::OffscreenContext::instance()->renderer(); }
};
}  // namespace

TEST_F(PixelTest, TintMultipliesTheTextureAndYGrowsDownwards) {
    Stage stage(40, 20, 0x000000);
    auto* white = stage.addChild(std::make_unique<Image>(solid(10, 10, {255, 255, 255, 255})));
    white->setColor(0xFF0000);
    auto* green = stage.addChild(std::make_unique<Image>(solid(10, 10, {0, 255, 0, 255})));
    // Tint and texel multiply per channel: 255 * 128 / 255 = 128 in green, while red and blue stay
    // 0.
    green->setColor(0x808080);
    green->setPosition(20, 10);
    auto* half = stage.addChild(std::make_unique<Quad>(5, 5, 0xFFFFFF));
    half->setPosition(30, 0);
    half->setAlpha(0.5f);
    auto px = gl::renderToPixels(stage);
    ASSERT_TRUE(px);
    expectPixel(*px, 5, 5, {255, 0, 0, 255}, "white tinted red, top left");
    // The image covers y 0 to 10, so finding the stage colour at y 15 shows that y = 0 is the top
    // row of the result.
    expectPixel(*px, 5, 15, {0, 0, 0, 255}, "below it the stage colour");
    expectPixel(*px, 25, 15, {0, 128, 0, 255}, "green tinted grey");
    expectPixel(*px, 32, 2, {128, 128, 128, 255}, "half alpha over black");
}

TEST_F(PixelTest, NineSliceKeepsCornersAndStretchesTheRest) {
    // 30 x 30: red corners of 10, blue edges, green centre.
    std::vector<uint8_t> data(30 * 30 * 4);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            // Outer columns and outer rows overlap in the corners. Both true means red, one of
            // them blue, none green, so each of the nine parts can be told apart by colour.
            bool edgeX = x < 10 || x >= 20, edgeY = y < 10 || y >= 20;
            Rgba c = edgeX && edgeY ? Rgba{255, 0, 0, 255} : (edgeX || edgeY) ? Rgba{0, 0, 255, 255} : Rgba{0, 255, 0, 255};
            std::copy(c.begin(), c.end(), data.begin() + (y * 30 + x) * 4);
        }
    }
    Stage stage(120, 80);
    auto* img = stage.addChild(std::make_unique<Image>(Texture::fromPixels(30, 30, std::move(data))));
    // Smoothing would blend neighbouring parts across the stretched borders and blur the colours
    // close to them.
    img->setTextureSmoothing(TextureSmoothing::None);
    img->setScale9Grid(Rect{10, 10, 10, 10});
    img->setWidth(120);
    img->setHeight(80);
    auto px = gl::renderToPixels(stage);
    ASSERT_TRUE(px);
    expectPixel(*px, 8, 8, {255, 0, 0, 255}, "corner keeps 10 points");
    expectPixel(*px, 12, 5, {0, 0, 255, 255}, "top edge starts after 10");
    // The right column starts at 120 - 10 = 110 and the bottom row at 80 - 10 = 70, so this point
    // lies just inside the corner.
    expectPixel(*px, 111, 71, {255, 0, 0, 255}, "bottom-right corner");
    expectPixel(*px, 60, 40, {0, 255, 0, 255}, "centre stretched");
    expectPixel(*px, 60, 75, {0, 0, 255, 255}, "bottom edge");
}

TEST_F(PixelTest, ColourMatrixSaturationGreysTheWholeSubtree) {
    Stage stage(40, 10, 0xFFFFFF);
    auto* group = stage.addChild(std::make_unique<Sprite>());
    group->addChild(std::make_unique<Quad>(10, 10, 0xFF0000));
    group->addChild(std::make_unique<Quad>(10, 10, 0x0000FF))->setX(20);
    auto grey = std::make_shared<ColorMatrixFilter>();
    // At -1 the colour is gone and only luminance is left: about 0.299 * 255 = 76 for pure red and
    // 0.114 * 255 = 29 for pure blue.
    grey->adjustSaturation(-1);
    group->setFilter(grey);
    auto px = gl::renderToPixels(stage);
    ASSERT_TRUE(px);
    expectPixel(*px, 5, 5, {76, 76, 76, 255}, "red becomes its luminance");
    expectPixel(*px, 25, 5, {29, 29, 29, 255}, "blue becomes its luminance");
    // The filter works on the group as one picture, and the empty space between the quads has to
    // stay transparent in it.
    expectPixel(*px, 15, 5, {255, 255, 255, 255}, "the gap keeps the stage colour");
}

TEST_F(PixelTest, StencilMaskWithAlphaThresholdCutsByOpaqueTexels) {
    // The mask texture: opaque left half, alpha 0.4 right half (below the threshold).
    std::vector<uint8_t> m(20 * 20 * 4, 255);
    // Alpha 102 of 255 is 0.4. It is visible but under the threshold of 0.5, so a mask that merely
    // asked for some coverage would fail here.
    for (int y = 0; y < 20; ++y)
        for (int x = 10; x < 20; ++x) m[(y * 20 + x) * 4 + 3] = 102;
    Stage stage(40, 20, 0x000000);
    auto* picture = stage.addChild(std::make_unique<Quad>(40, 20, 0x00FF00));
    auto mask = std::make_unique<Image>(Texture::fromPixels(20, 20, std::move(m)));
    mask->setStyle(std::make_unique<AlphaThresholdStyle>(0.5f));
    // Smoothing would mix 255 and 102 along the middle and shift the place where alpha crosses the
    // threshold.
    mask->setTextureSmoothing(TextureSmoothing::None);
    // The mask's position is in the picture's space. It puts the opaque half at x 10 to 20 and the
    // weak half at 20 to 30.
    mask->setX(10);
    picture->setMask(std::move(mask));
    auto px = gl::renderToPixels(stage);
    ASSERT_TRUE(px);
    expectPixel(*px, 5, 10, {0, 0, 0, 255}, "outside the mask");
    expectPixel(*px, 15, 10, {0, 255, 0, 255}, "opaque mask texels let the picture through");
    expectPixel(*px, 25, 10, {0, 0, 0, 255}, "texels under the threshold leave no stencil");
    expectPixel(*px, 35, 10, {0, 0, 0, 255}, "right of the mask");
    // Touches follow the same shape.
    EXPECT_EQ(stage.hitTest({15, 10}), picture);
    EXPECT_EQ(stage.hitTest({25, 10}), &stage);
}

TEST_F(PixelTest, NestedMasksIntersectAndMasksInTheTreeAreNotDrawn) {
    Stage stage(40, 40, 0x000000);
    auto* group = stage.addChild(std::make_unique<Sprite>());
    auto* leftHalf = stage.addChild(std::make_unique<Quad>(20, 40, 0xFF0000));  // a mask in the tree
    // This mask stays a child of the stage and is only linked, while the inner one below is handed
    // over and owned by its object. Both must clip, and neither may appear as a picture.
    group->setMask(leftHalf);
    auto* inner = group->addChild(std::make_unique<Quad>(40, 40, 0x00FF00));
    inner->setMask(std::make_unique<Quad>(40, 20));  // top half, in inner's space
    auto px = gl::renderToPixels(stage);
    ASSERT_TRUE(px);
    expectPixel(*px, 10, 10, {0, 255, 0, 255}, "inside both masks");
    expectPixel(*px, 30, 10, {0, 0, 0, 255}, "outside the outer mask (and it is not drawn)");
    expectPixel(*px, 10, 30, {0, 0, 0, 255}, "outside the inner mask");
    // The stencil is clean again afterwards: a later object draws everywhere.
    stage.addChild(std::make_unique<Quad>(40, 40, 0x0000FF))->setAlpha(0.5f);
    px = gl::renderToPixels(stage);
    // The point lies outside both masks, so a stencil value or test left over from them would hide
    // the blue here.
    expectPixel(*px, 30, 30, {0, 0, 128, 255}, "unmasked after the masks");
}

TEST_F(PixelTest, RenderTextureEraseBlendCutsHoles) {
    RenderTexture rt(20, 20);
    rt.clear(0xFFFFFF, 1);
    Quad hole(10, 10, 0x000000);  // the colour does not matter, only its alpha
    hole.setPosition(5, 5);
    // Erase takes the drawn alpha away from what the texture holds. Here the alpha is 1, so the
    // square from 5 to 15 becomes fully transparent.
    rt.draw(hole, {}, 1, BlendMode::Erase);
    Stage stage(20, 20, 0x0000FF);
    stage.addChild(std::make_unique<Image>(rt.texture()));
    auto px = gl::renderToPixels(stage);
    ASSERT_TRUE(px);
    // Draws into the render texture are queued and carried out by the time a frame has been
    // rendered, so the queue is empty now.
    EXPECT_EQ(rt.pendingOps(), 0u);
    expectPixel(*px, 2, 2, {255, 255, 255, 255}, "untouched part stays white");
    expectPixel(*px, 10, 10, {0, 0, 255, 255}, "erased: the stage shows through");
    expectPixel(*px, 2, 17, {255, 255, 255, 255}, "not flipped: bottom-left stays white");
    // Drawing again adds to what is there.
    Quad dot(4, 4, 0xFF0000);
    dot.setPosition(16, 16);
    rt.draw(dot);
    px = gl::renderToPixels(stage);
    // The dot covers 16 to 20 and the hole 5 to 15. Both are still right only if the second draw
    // keeps the earlier content instead of starting from a cleared texture.
    expectPixel(*px, 18, 18, {255, 0, 0, 255}, "second draw");
    expectPixel(*px, 10, 10, {0, 0, 255, 255}, "the hole is still there");
}

TEST_F(PixelTest, GlowPaintsAroundTheShape) {
    Stage stage(40, 40, 0x000000);
    auto* q = stage.addChild(std::make_unique<Quad>(10, 10, 0xFFFFFF));
    q->setPosition(15, 15);
    q->setFilter(std::make_shared<GlowFilter>(0xFF0000, 1, 1, 1));
    auto px = gl::renderToPixels(stage);
    ASSERT_TRUE(px);
    expectPixel(*px, 20, 20, {255, 255, 255, 255}, "the shape on top");
    // The quad begins at x = 15, so this point is two pixels outside it. The bounds are loose
    // because the blur decides the exact strength; only a clear red without green is asked for.
    Rgba near = px->at(13, 20);
    EXPECT_GT(near[0], 40) << "red glow next to the shape";
    EXPECT_LT(near[1], 10);
    expectPixel(*px, 2, 2, {0, 0, 0, 255}, "far away nothing");
}

TEST_F(PixelTest, OneAtlasDrawsInOneCallAndStateIsNotRebound) {
    auto sheet = solid(64, 64, {255, 255, 255, 255});
    TextureAtlas atlas(sheet);
    atlas.addRegion("a", {0, 0, 32, 32});
    atlas.addRegion("b", {32, 32, 32, 32});
    Stage stage(200, 200);
    for (int i = 0; i < 60; ++i) {
        // Both regions come from the same sheet, so switching between them changes texture
        // coordinates only and not the bound texture.
        auto* img = stage.addChild(std::make_unique<Image>(atlas.getTexture(i % 2 ? "a" : "b")));
        img->setPosition(static_cast<float>(i % 10) * 20, static_cast<float>(i / 10) * 20);
        // Position, rotation and tint vary on purpose. None of them may split the batch, so they
        // have to travel with the vertices. The tint factor of at most 4 gives 0x4080C0, which
        // stays within 24 bits.
        img->setRotation(0.1f * i);
        img->setColor(0x102030 * (i % 5));
    }
    ASSERT_TRUE(gl::renderToPixels(stage));
    EXPECT_EQ(renderer().stats().drawCalls, 1);
    // The same frame again: texture and program are still bound.
    ASSERT_TRUE(gl::renderToPixels(stage));
    EXPECT_EQ(renderer().stats().drawCalls, 1);
    // The renderer remembers what is bound from one frame to the next. Code that changed GL
    // bindings behind its back would make this memory wrong.
    EXPECT_EQ(renderer().stats().textureBinds, 0);
    EXPECT_EQ(renderer().stats().programChanges, 0);

    // A solid quad between them joins the run (drawn from a white texel).
    stage.addChildAt(std::make_unique<Quad>(5, 5), 30);
    ASSERT_TRUE(gl::renderToPixels(stage));
    EXPECT_EQ(renderer().stats().drawCalls, 1);
    // One of another blend mode over all of them splits it in three: the
    // pictures after it that it covers must stay above it.
    stage.addChildAt(std::make_unique<Quad>(200, 200), 31)->setBlendMode(BlendMode::Add);
    ASSERT_TRUE(gl::renderToPixels(stage));
    // The blend mode is fixed for a whole draw call, so the run before the quad, the quad itself
    // and the run after it each need their own. Merging the two outer runs would change what lies
    // on top.
    EXPECT_EQ(renderer().stats().drawCalls, 3);
    EXPECT_EQ(renderer().lastList().drawCallCount(), 3);
}

TEST_F(PixelTest, PlainQuadsInAPictureBatchDrawInTheirOwnColour) {
    Stage stage(40, 20, 0x000000);
    auto sheet = solid(8, 8, {0, 255, 0, 255});
    stage.addChild(std::make_unique<Image>(sheet))->setScale(2.5f);  // green 20 x 20
    auto* red = stage.addChild(std::make_unique<Quad>(10, 10, 0xFF0000));
    red->setPosition(5, 5);
    red->setAlpha(0.5f);
    auto* blue = stage.addChild(std::make_unique<Quad>(10, 10, 0x0000FF));
    blue->setPosition(25, 5);
    auto* over = stage.addChild(std::make_unique<Image>(sheet));
    over->setPosition(12, 12);  // green again, over the red quad's corner
    auto px = gl::renderToPixels(stage);
    ASSERT_TRUE(px);
    // Quads without a texture sit between two pictures, and still one call draws all four objects
    // in the right order.
    EXPECT_EQ(renderer().stats().drawCalls, 1);
    expectPixel(*px, 2, 2, {0, 255, 0, 255}, "the picture");
    // Half of red 255 plus half of the green 255 underneath gives 128 in each.
    expectPixel(*px, 8, 8, {128, 128, 0, 255}, "half red over green");
    expectPixel(*px, 30, 10, {0, 0, 255, 255}, "plain blue on the stage");
    // The red quad reaches to 15 and the later picture starts at 12, so both cover this point and
    // the draw order decides.
    expectPixel(*px, 14, 14, {0, 255, 0, 255}, "the later picture over the quad");
}

TEST_F(PixelTest, MasksCutOnTheCpuDrawWhatTheStencilDraws) {
    // A picture of fine stripes, so a wrong texture coordinate shows.
    std::vector<uint8_t> stripes(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            uint8_t* p = &stripes[(static_cast<std::size_t>(y) * 32 + x) * 4];
            // Red grows with x, blue with y, and green forms diagonal stripes, so a shift in
            // either direction changes some channel. The largest product, 31 * 8 = 248, fits a
            // byte.
            p[0] = static_cast<uint8_t>(x * 8);
            p[1] = (x + y) % 4 < 2 ? 255 : 40;
            p[2] = static_cast<uint8_t>(y * 8);
            p[3] = 255;
        }
    auto picture = Texture::fromPixels(32, 32, std::move(stripes));
    // The same shape, once plainly (cut on the CPU) and once with a program of
    // its own that draws the same (so the stencil takes it).
    static auto plainCopy = [] {
        // The copy has the same shaders and so draws the same pixels. Being a separate program is
        // enough to keep the shape from being cut on the CPU.
        auto p = std::make_shared<ShaderProgram>(*ShaderProgram::standard(false));
        p->name = "test.plainCopy";
        return p;
    }();
    // A local class cannot use the function's ordinary local variables, which is why the program
    // above is static.
    class OwnProgram : public MeshStyle {
        std::shared_ptr<const ShaderProgram> program(bool) const override { return plainCopy; }
    };
    struct Case {
        const char* what;
        // A factory, because the shape is given away to the image and each case is drawn twice.
        std::function<std::unique_ptr<Mesh>()> shape;
    } cases[] = {
        {"a turned quad", [] {
             auto q = std::make_unique<Quad>(16, 12);  // in the picture's space, scaled twice
             q->setPosition(12, 2);
             q->setRotation(0.5f);
             return q;
         }},
        {"a disc", [] {
             auto d = Mesh::ellipse(20, 16);
             d->setPosition(4, 6);
             return d;
         }},
    };
    for (const auto& c : cases) {
        auto draw = [&](bool stencil) {
            Stage stage(64, 64, 0x000000);
            auto* group = stage.addChild(std::make_unique<Sprite>());
            // The clip rectangle adds a second limit around the mask, so both routes must combine
            // it with the turned and scaled shape.
            group->setClipRect(Rect{4, 4, 56, 52});
            auto* img = group->addChild(std::make_unique<Image>(picture));
            img->setScale(2);
            img->setRotation(0.1f);
            auto shape = c.shape();
            if (stencil) shape->setStyle(std::make_unique<OwnProgram>());
            img->setMask(std::move(shape));
            auto px = gl::renderToPixels(stage);
            const int masks = static_cast<int>(renderer().lastList().masks.size());
            // Confirms which route was taken: a mask in the draw list means the stencil, none
            // means the CPU cut. Without this both pictures could come from one route and agree
            // for nothing.
            EXPECT_EQ(masks, stencil ? 1 : 0) << c.what;
            return px;
        };
        auto cut = draw(false);
        auto stencilled = draw(true);
        ASSERT_TRUE(cut && stencilled);
        int differ = 0, inside = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                Rgba a = cut->at(x, y), b = stencilled->at(x, y);
                int d = 0;
                // Takes the largest difference among the three colour channels. Up to 8 counts as
                // equal, so small sampling differences do not matter.
                for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(a[k] - b[k]));
                differ += d > 8;
                // Counts lit pixels. The stage is black and the picture's green is at least 40, so
                // a clearly covered pixel is never black.
                inside += b[0] + b[1] + b[2] > 0;
            }
        // Guards against two empty pictures passing as equal.
        EXPECT_GT(inside, 300) << c.what;
        // Only a pixel here and there on the edge may fall the other way.
        EXPECT_LE(differ, 6) << c.what;
    }
}

TEST_F(PixelTest, PngSnapshotRoundTrips) {
    Stage stage(16, 8, 0x336699);
    stage.addChild(std::make_unique<Quad>(4, 4, 0xFF8000));
    auto path = std::filesystem::path(OKEY_BINARY_DIR) / "gl_snapshot_test.png";
    ASSERT_TRUE(gl::renderToPng(stage, path.string()));
    auto back = Texture::fromPngFile(path.string());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelWidth(), 16);
    const auto& p = back->pixels();
    EXPECT_EQ((Rgba{p[0], p[1], p[2], p[3]}), (Rgba{255, 128, 0, 255}));
    // The last of 16 * 8 pixels starts at byte (128 - 1) * 4 = 508. It lies outside the quad, so
    // it must show the stage colour.
    std::size_t last = (8 * 16 - 1) * 4;
    EXPECT_EQ((Rgba{p[last], p[last + 1], p[last + 2], p[last + 3]}), (Rgba{0x33, 0x66, 0x99, 255}));
    std::filesystem::remove(path);
}

TEST_F(PixelTest, ADecodedPictureLivesOnTheGpuOnlyAndComesBackWhenAsked) {
    // Left half opaque red, right half clear, written and read back as a PNG file.
    Pixels png;
    png.width = 8;
    png.height = 4;
    // Growing the buffer fills it with zeros, so the right half is already clear and only the left
    // half has to be written.
    png.rgba.resize(8 * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = &png.rgba[(static_cast<std::size_t>(y) * 8 + x) * 4];
            p[0] = 255;
            p[3] = 255;
        }
    const auto path = (std::filesystem::path(OKEY_BINARY_DIR) / "gl_handover_test.png").string();
    ASSERT_TRUE(gl::writePng(png, path));
    auto picture = Texture::fromPngFile(path);
    // The file goes before anything is drawn, so each later decode has to work from the encoded
    // bytes held in memory.
    std::filesystem::remove(path);
    ASSERT_TRUE(picture);
    ASSERT_TRUE(picture->canDecodeAgain());
    EXPECT_FALSE(picture->holdsPixels()) << "not drawn yet: only the encoded picture is held";
    // The size is known without decoded pixels, so layout does not force a decode.
    EXPECT_EQ(picture->pixelWidth(), 8);
    EXPECT_EQ(picture->pixelHeight(), 4);
    auto made = solid(4, 4, {0, 0, 255, 255});  // made by code: nothing to decode it from

    Stage stage(20, 10, 0x000000);
    auto* image = stage.addChild(std::make_unique<Image>(picture));
    // Gives the image a shape that depends on alpha, which the hit tests below need: x = 1 is on
    // the opaque half and x = 6 on the clear one.
    image->setStyle(std::make_unique<AlphaThresholdStyle>(0.5f));
    auto* other = stage.addChild(std::make_unique<Image>(made));
    other->setX(10);
    auto first = gl::renderToPixels(stage);
    ASSERT_TRUE(first);
    expectPixel(*first, 1, 1, {255, 0, 0, 255}, "drawn");
    EXPECT_FALSE(picture->holdsPixels()) << "on the GPU only";
    EXPECT_TRUE(made->holdsPixels()) << "kept: it could not be had again";

    // Hit tests need only the alpha: they work without the pixels coming back.
    EXPECT_EQ(stage.hitTest({1, 1}), image);
    EXPECT_EQ(stage.hitTest({6, 1}), &stage);
    EXPECT_FALSE(picture->holdsPixels());

    // Another context uploads it again from the encoded picture.
    ASSERT_TRUE(gl::OffscreenContext::instance()->makeCurrent());
    {
        // Has uploads of its own to make, although the first renderer already drew the picture.
        // The inner scope ends it while the context is still open.
        gl::Renderer second;
        auto px = second.renderToPixels(stage, 20, 10, 0, 1);
        ASSERT_EQ(px.size(), 20u * 10 * 4);
        // Pixel (1, 1) starts at byte (1 * 20 + 1) * 4, and its first byte is red.
        EXPECT_EQ(px[(1 * 20 + 1) * 4], 255) << "red again";
        EXPECT_FALSE(picture->holdsPixels());
    }
    // Asking for the pixels decodes them.
    const auto& p = picture->pixels();
    ASSERT_EQ(p.size(), 8u * 4 * 4);
    EXPECT_EQ((Rgba{p[0], p[1], p[2], p[3]}), (Rgba{255, 0, 0, 255}));
    // Pixel 5 of the first row lies in the clear half, so its alpha byte, at index 23, is 0.
    EXPECT_EQ(p[(5 * 4) + 3], 0);
}

TEST_F(PixelTest, APictureNoLongerDrawnGivesUpItsGpuCopyAndComesBackWhenShownAgain) {
    Pixels png;
    png.width = 4;
    png.height = 4;
    png.rgba.assign(4 * 4 * 4, 0);
    // Sets red and alpha of each pixel and leaves green and blue at 0.
    for (std::size_t i = 0; i < png.rgba.size(); i += 4) png.rgba[i] = png.rgba[i + 3] = 255;
    const auto path = (std::filesystem::path(OKEY_BINARY_DIR) / "gl_idle_test.png").string();
    ASSERT_TRUE(gl::writePng(png, path));
    auto picture = Texture::fromPngFile(path);
    std::filesystem::remove(path);
    ASSERT_TRUE(picture);
    auto made = solid(4, 4, {0, 0, 255, 255});

    ASSERT_TRUE(gl::OffscreenContext::instance()->makeCurrent());
    // A separate renderer, so the number of frames it has drawn is known exactly and does not
    // include those of the shared one.
    gl::Renderer renderer;
    Stage stage(8, 4, 0x000000);
    auto* image = stage.addChild(std::make_unique<Image>(picture));
    auto* other = stage.addChild(std::make_unique<Image>(made));
    other->setX(4);
    renderer.renderToPixels(stage, 8, 4, 0, 1);
    ASSERT_NE(picture->gpu.texture, 0u);
    ASSERT_NE(made->gpu.texture, 0u);

    struct Case {
        uint64_t frames;
        int64_t ms;
        bool released;
    };
    // A texture goes only when both limits are reached. The first two cases meet one limit and
    // miss the other, so replacing the "and" by an "or" would fail them.
    const Case cases[] = {
        {gl::Renderer::IDLE_FRAMES, gl::Renderer::IDLE_MS - 1, false},  // not long enough
        {1, gl::Renderer::IDLE_MS, false},                              // not enough frames
        {gl::Renderer::IDLE_FRAMES, gl::Renderer::IDLE_MS, true},
    };
    for (const Case& c : cases) {
        image->setVisible(true);
        // Drawing the picture starts its idle count again, which keeps the cases independent. It
        // also uploads the texture again if it was released.
        renderer.renderToPixels(stage, 8, 4, 0, 1);  // drawn at time 0
        ASSERT_NE(picture->gpu.texture, 0u);
        image->setVisible(false);
        // The frames are still drawn, with the other image in them, because idleness is counted in
        // frames of this renderer and not only in time.
        for (uint64_t i = 0; i < c.frames; ++i) renderer.renderToPixels(stage, 8, 4, 0, 1);
        renderer.releaseIdleTextures(c.ms);
        EXPECT_EQ(picture->gpu.texture == 0, c.released) << c.frames << " frames, " << c.ms << " ms";
        // This texture is in use in each frame and has no encoded source either.
        EXPECT_NE(made->gpu.texture, 0u) << "made by code: kept, nothing to have it again from";
    }
    EXPECT_FALSE(picture->holdsPixels());

    image->setVisible(true);
    // The texture was released in the last case, so the red can only come from decoding the
    // picture again during this frame.
    auto px = renderer.renderToPixels(stage, 8, 4, 0, 1);
    ASSERT_EQ(px.size(), 8u * 4 * 4);
    EXPECT_EQ((Rgba{px[0], px[1], px[2], px[3]}), (Rgba{255, 0, 0, 255})) << "uploaded again";
    EXPECT_FALSE(picture->holdsPixels());
}

namespace {
// The process's offscreen context closes (its driver threads with it) and a
// later picture opens a new one.
TEST(OffscreenContextTest, ClosesAndOpensAgainOnTheNextPicture) {
    Stage stage(8, 8, 0x00FF00);
    auto before = gl::renderToPixels(stage);
    ASSERT_TRUE(before);
    gl::OffscreenContext::close();
    gl::OffscreenContext::close();  // twice is harmless
    // Works without any explicit reopening: asking for a picture creates the context again, and
    // with it a renderer that has to build its GL objects anew.
    auto after = gl::renderToPixels(stage);
    ASSERT_TRUE(after);
    expectPixel(*after, 4, 4, {0, 255, 0, 255}, "after reopening");
}
}  // namespace
