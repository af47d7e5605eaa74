/*
 * Builds colour adjustments by multiplying them into one 4 by 5 matrix, and asks for a redraw
 * after each change.
 */
#include "platform/display/FragmentFilter.h"

#include <algorithm>

#include "platform/display/Stage.h"

namespace plat {

void FragmentFilter::changed() { Stage::requireRedrawEverywhere("a filter changed"); }

namespace {
constexpr float LUM_R = 0.299f, LUM_G = 0.587f, LUM_B = 0.114f;
}

void ColorMatrixFilter::reset() {
    matrix_ = {1, 0, 0, 0, 0,  //
               0, 1, 0, 0, 0,  //
               0, 0, 1, 0, 0,  //
               0, 0, 0, 1, 0};
    changed();
}

// Treats both matrices as having a fifth row of 0, 0, 0, 0, 1, so the old offsets pass through the
// new factors before the new offset is added. Results go to r because every entry needs the old
// matrix_.
void ColorMatrixFilter::concat(const Values& o) {
    Values r{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 5; ++j) {
            float v = 0;
            for (int k = 0; k < 4; ++k) v += o[i * 5 + k] * matrix_[k * 5 + j];
            if (j == 4) v += o[i * 5 + 4];
            r[i * 5 + j] = v;
        }
    }
    matrix_ = r;
    changed();
}

void ColorMatrixFilter::adjustSaturation(float s) {
    float k = std::clamp(s, -1.0f, 1.0f) + 1;  // 0: grey, 1: unchanged
    // At k = 0 all three rows hold the same weights, which sum to 1, so greys keep their value.
    float ir = (1 - k) * LUM_R, ig = (1 - k) * LUM_G, ib = (1 - k) * LUM_B;
    concat({ir + k, ig, ib, 0, 0,  //
            ir, ig + k, ib, 0, 0,  //
            ir, ig, ib + k, 0, 0,  //
            0, 0, 0, 1, 0});
}

void ColorMatrixFilter::adjustBrightness(float b) {
    b = std::clamp(b, -1.0f, 1.0f);
    concat({1, 0, 0, 0, b,  //
            0, 1, 0, 0, b,  //
            0, 0, 1, 0, b,  //
            0, 0, 0, 1, 0});
}

void ColorMatrixFilter::adjustContrast(float c) {
    float s = std::clamp(c, -1.0f, 1.0f) + 1;
    // The offset keeps 0.5 fixed: c = 1 gives s = 2 and o = -0.5, so 0.5 stays and 0.75 becomes 1.
    float o = 0.5f * (1 - s);
    concat({s, 0, 0, 0, o,  //
            0, s, 0, 0, o,  //
            0, 0, s, 0, o,  //
            0, 0, 0, 1, 0});
}

std::array<float, 4> ColorMatrixFilter::apply(std::array<float, 4> c) const {
    std::array<float, 4> r{};
    for (int i = 0; i < 4; ++i) {
        float v = matrix_[i * 5 + 4];
        for (int k = 0; k < 4; ++k) v += matrix_[i * 5 + k] * c[k];
        r[i] = std::clamp(v, 0.0f, 1.0f);
    }
    return r;
}

}  // namespace plat
