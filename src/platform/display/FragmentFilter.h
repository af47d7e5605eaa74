#pragma once
// Filters are data: the renderer draws the filtered object into a temporary
// target and applies the effect when putting it back. A filter may be shared
// by many objects, so a change of its settings redraws every stage.

#include <array>
#include <cstdint>

#include "platform/display/Geometry.h"

namespace plat {

class FragmentFilter {
public:
    enum class Kind { ColorMatrix, Glow };
    virtual ~FragmentFilter() = default;
    virtual Kind kind() const = 0;
    // Extra room around the object the effect needs, in points.
    virtual float padding() const { return 0; }
    // Scale of the temporary target relative to the stage (lower = cheaper).
    float resolution() const { return resolution_; }
    void setResolution(float r) {
        resolution_ = r > 0.05f ? (r > 4 ? 4 : r) : 0.05f;
        changed();
    }

protected:
    static void changed();
    float resolution_ = 1;
};

// result = M * (r, g, b, a, 1) on straight (not premultiplied) colour; each
// row is 4 factors then an offset (0..1 range).
class ColorMatrixFilter : public FragmentFilter {
public:
    using Values = std::array<float, 20>;
    ColorMatrixFilter() { reset(); }
    explicit ColorMatrixFilter(const Values& m) : matrix_(m) {}
    Kind kind() const override { return Kind::ColorMatrix; }

    const Values& matrix() const { return matrix_; }
    void setMatrix(const Values& m) {
        matrix_ = m;
        changed();
    }
    void reset();
    // -1 greys completely, 0 leaves as is, 1 doubles the saturation.
    void adjustSaturation(float s);
    // -1 .. 1: shifts all channels.
    void adjustBrightness(float b);
    // -1 .. 1.
    void adjustContrast(float c);
    // Multiplies the matrix by another one (applied after it).
    void concat(const Values& other);
    // Applies the matrix to a straight colour (0..1 each); for tests and previews.
    std::array<float, 4> apply(std::array<float, 4> rgba) const;

private:
    Values matrix_{};
};

class GlowFilter : public FragmentFilter {
public:
    explicit GlowFilter(uint32_t color = 0xFFFF00, float alpha = 1, float blur = 1, float resolution = 0.5f)
        : color_(color), alpha_(alpha), blur_(blur) {
        setResolution(resolution);
    }
    Kind kind() const override { return Kind::Glow; }
    float padding() const override { return blur_ * 8 + 2; }

    uint32_t color() const { return color_; }
    void setColor(uint32_t c) {
        color_ = c;
        changed();
    }
    float alpha() const { return alpha_; }
    void setAlpha(float a) {
        alpha_ = a;
        changed();
    }
    // Blur strength; about 4 points of spread per unit.
    float blur() const { return blur_; }
    void setBlur(float b) {
        blur_ = b < 0 ? 0 : (b > 16 ? 16 : b);
        changed();
    }

private:
    uint32_t color_;
    float alpha_;
    float blur_;
};

}  // namespace plat
