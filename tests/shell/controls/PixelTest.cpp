/*
 * Renders small scenes offscreen and checks single pixels, for masks cut by a texture's alpha and
 * for the ring that empties with time. maskedSquare() and ringShows() each build a scene, draw it
 * on black and hand back pixels or yes-and-no answers, which the tests compare with tables of
 * cases. Sample points are kept away from edges, and the colour checks allow some tolerance, so
 * smoothing does not decide a result.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/gl/Snapshot.h"
#include "shell/controls/CircleLoader.h"
#include "shell/controls/ShellFixture.h"
#include "shell/controls/TextureMaskStyle.h"

using namespace okey;
using plat::gl::Pixels;

namespace {

// Fills a texture with one RGBA colour, four bytes per pixel. The width is widened to size_t
// before multiplying, so the product is not computed in int.
std::shared_ptr<plat::Texture> solid(int w, int h, std::array<uint8_t, 4> c) {
    std::vector<uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) std::copy(c.begin(), c.end(), px.begin() + i);
    return plat::Texture::fromPixels(w, h, std::move(px));
}

class PixelTest : public shelltest::ShellFixture {
protected:
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running, so a machine without a context
        // reports a skip and not a failure.
        if (!plat::gl::OffscreenContext::instance()) GTEST_SKIP() << "no OpenGL ES context";
    }
};

// A red square picture masked by `mask`, drawn on black.
Pixels maskedSquare(std::unique_ptr<plat::DisplayObject> mask) {
    plat::Sprite root;
    auto* picture = root.addChild(std::make_unique<plat::Image>(solid(128, 128, {255, 0, 0, 255})));
    // The picture fills the 128 by 128 target, so a black pixel means the mask removed it there.
    picture->setMask(std::move(mask));
    auto p = plat::gl::renderToPixels(root, 128, 128, 0x000000, 1);
    EXPECT_TRUE(p);
    // A failed render is recorded by the EXPECT above, and the caller gets an empty picture.
    return p ? *p : Pixels{};
}

bool isRed(const Pixels& p, int x, int y) {
    auto c = p.at(x, y);
    // Loose limits accept pure red and slightly blended red, and reject the black background.
    return c[0] > 200 && c[1] < 40;
}

// The disc has radius 64 around (64, 64). The points (64, 3) and (3, 64) are 61 from the centre,
// just inside, while (6, 6) is about 82 away and so outside the disc but inside its rectangle.
TEST_F(PixelTest, CircleMaskCutsTheCornersOfASquarePicture) {
    struct Case {
        const char* what;
        bool styled;
        bool cornerShown;
    } cases[] = {
        {"mask_circle through the mask style", true, false},
        {"the same picture as a plain mask clips by its rectangle", false, true},
    };
    for (const auto& c : cases) {
        auto mask = std::make_unique<plat::Image>(art().getTexture("mask_circle"));
        mask->setWidth(128);
        mask->setHeight(128);
        if (c.styled) mask->setStyle(std::make_unique<TextureMaskStyle>());
        Pixels p = maskedSquare(std::move(mask));
        EXPECT_TRUE(isRed(p, 64, 64)) << c.what << ": centre";
        EXPECT_TRUE(isRed(p, 64, 3)) << c.what << ": top of the disc";
        EXPECT_TRUE(isRed(p, 3, 64)) << c.what << ": left of the disc";
        EXPECT_EQ(isRed(p, 6, 6), c.cornerShown) << c.what << ": corner";
        EXPECT_EQ(isRed(p, 121, 121), c.cornerShown) << c.what << ": corner";
    }
}

TEST_F(PixelTest, TexelsBelowTheThresholdLeaveNoMaskArea) {
    // Left half at alpha 0.4, right half at 0.6.
    std::vector<uint8_t> px(64 * 64 * 4, 255);
    // Alpha is every fourth byte, from index 3. 102 of 255 is 0.4 and 153 is 0.6, so the
    // thresholds 0.3, 0.5 and 0.7 keep both halves, the right one, and neither.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) px[static_cast<std::size_t>(y * 64 + x) * 4 + 3] = x < 32 ? 102 : 153;
    auto texture = plat::Texture::fromPixels(64, 64, std::move(px));
    struct Case {
        float threshold;
        bool left, right;
    } cases[] = {{0.5f, false, true}, {0.3f, true, true}, {0.7f, false, false}};
    for (const auto& c : cases) {
        auto mask = std::make_unique<plat::Image>(texture);
        mask->setWidth(128);
        mask->setHeight(128);
        mask->setStyle(std::make_unique<TextureMaskStyle>(c.threshold));
        Pixels p = maskedSquare(std::move(mask));
        // The 64 texels are stretched to 128 pixels, which puts the seam at x = 64. Samples at 30
        // and 98 are far enough from it not to see blended alpha.
        EXPECT_EQ(isRed(p, 30, 64), c.left) << c.threshold;
        EXPECT_EQ(isRed(p, 98, 64), c.right) << c.threshold;
    }

    // Untextured, the style drops nothing; a copy keeps the threshold.
    auto rect = std::make_unique<plat::Quad>(64, 128);
    rect->setStyle(std::make_unique<TextureMaskStyle>(0.9f));
    Pixels p = maskedSquare(std::move(rect));
    EXPECT_TRUE(isRed(p, 30, 64));
    EXPECT_FALSE(isRed(p, 98, 64));
    // Starts from a different threshold, so that 0.9 afterwards can only have come from the copy.
    TextureMaskStyle copy(0.1f);
    copy.copyFrom(TextureMaskStyle(0.9f));
    EXPECT_FLOAT_EQ(copy.threshold(), 0.9f);
}

// Points on the ring, by angle on screen (degrees, clockwise from the right).
enum Spot { UL, UR, LR, LL, COUNT };
// In the order of Spot. Screen y grows downwards, so 45 degrees is the lower right and 225 the
// upper left.
constexpr int SPOT_ANGLE[COUNT] = {225, 315, 45, 135};

// Draws a ring of radius 73 centred in a 200 by 200 picture and tells for each of the four spots
// whether the band is visible there.
std::array<bool, COUNT> ringShows(double total, double value, float rotation) {
    plat::Sprite root;
    auto* ring = root.addChild(std::make_unique<CircleLoader>(total, 73.0f, rotation));
    ring->setPosition(100, 100);
    ring->setValue(value);
    std::array<bool, COUNT> shown{};
    auto p = plat::gl::renderToPixels(root, 200, 200, 0x000000, 1);
    EXPECT_TRUE(p);
    if (!p) return shown;
    for (int s = 0; s < COUNT; ++s) {
        const double a = SPOT_ANGLE[s] * std::numbers::pi / 180;
        const double r = 0.88 * 73;  // the middle of the band
        // The radius to sample is 0.88 times 73, about 64.2. At 45 degrees both offsets are about
        // 45.4, which gives the pixel (145, 145).
        auto c = p->at(static_cast<int>(std::lround(100 + r * std::cos(a))),
                       static_cast<int>(std::lround(100 + r * std::sin(a))));
        // The band counts as shown when green is strong and clearly above red, so black or a grey
        // does not pass.
        shown[static_cast<std::size_t>(s)] = c[1] > 100 && c[1] > c[0] + 30;
    }
    return shown;
}

// The part that has gone is value divided by total, counted clockwise from the left. 8.75 of 35 is
// a quarter, which removes the upper left; 17.5 removes the whole upper half.
TEST_F(PixelTest, RingEmptiesClockwiseFromTheLeft) {
    // The value is pi / 2 radians, a quarter of the circle, which moves the start of the emptying
    // from the left to the top. Half gone is then the right side, and both left spots remain.
    const float HALF_TURN = std::numbers::pi_v<float> / 2;
    struct Case {
        const char* what;
        double total, value;
        float rotation;
        std::array<bool, COUNT> shows;  // UL, UR, LR, LL
    } cases[] = {
        {"full at 0", 35, 0, 0, {true, true, true, true}},
        {"a quarter gone from the left over the top", 35, 8.75, 0, {false, true, true, true}},
        {"half: the lower half", 35, 17.5, 0, {false, false, true, true}},
        {"three quarters: the lower left is last", 35, 26.25, 0, {false, false, false, true}},
        {"empty at the total", 35, 35, 0, {false, false, false, false}},
        {"stays empty beyond it", 35, 50, 0, {false, false, false, false}},
        {"the turn clock's rotation: half is the left half", 35, 17.5, HALF_TURN, {true, false, false, true}},
        {"a total of 0 has nothing to show", 0, 0, 0, {false, false, false, false}},
        {"nor a negative total", -5, 2, 0, {false, false, false, false}},
    };
    for (const auto& c : cases) EXPECT_EQ(ringShows(c.total, c.value, c.rotation), c.shows) << c.what;

    CircleLoader ring(35, 73);
    ring.setValue(17.5);
    EXPECT_DOUBLE_EQ(ring.value(), 17.5);
}

}  // namespace
