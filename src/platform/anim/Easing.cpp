/*
 * Computes progress from a time ratio. Named curves go through apply, which pins both ends and
 * gets most out and in-out forms by mirroring an in curve; function wraps it as a callable. jagged
 * builds its own line instead: its corners are made once, shared by all copies of the returned
 * function, and joined by straight segments.
 */
#include "platform/anim/Easing.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace plat::easing {

namespace {
constexpr float PI = 3.14159265358979f;
constexpr float BACK = 1.70158f;

// Four parabola arcs, each shifted to its own centre and lifted so that they meet at 1. For t =
// 0.5 the second arc applies: t becomes about -0.0455, and 7.5625 * t * t + 0.75 gives about
// 0.766.
float bounceOut(float t) {
    const float s = 7.5625f;
    const float p = 2.75f;
    if (t < 1.0f / p) return s * t * t;
    if (t < 2.0f / p) {
        t -= 1.5f / p;
        return s * t * t + 0.75f;
    }
    if (t < 2.5f / p) {
        t -= 2.25f / p;
        return s * t * t + 0.9375f;
    }
    t -= 2.625f / p;
    return s * t * t + 0.984375f;
}

// The in-out form of an in curve: the first half eased in, the second out.
template <typename In>
float inOut(In in, float t) {
    // Each half runs the curve at double speed and half height: with quadIn, 0.25 gives 0.125 and
    // 0.75 gives 0.875.
    if (t < 0.5f) return 0.5f * in(t * 2.0f);
    return 1.0f - 0.5f * in((1.0f - t) * 2.0f);
}

float quadIn(float t) { return t * t; }
float cubicIn(float t) { return t * t * t; }
// The power is still about 0.001 at t = 0, hence the separate case.
float expoIn(float t) { return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f)); }
// Negative until t reaches about 0.63, which is the pull back before the move.
float backIn(float t) { return t * t * ((BACK + 1.0f) * t - BACK); }
}  // namespace

float apply(Ease ease, float t) {
    // The end points are exact whatever the curve's arithmetic gives.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::QuadIn: return quadIn(t);
        case Ease::QuadOut: return 1.0f - quadIn(1.0f - t);
        case Ease::QuadInOut: return inOut(quadIn, t);
        case Ease::CubicIn: return cubicIn(t);
        case Ease::CubicOut: return 1.0f - cubicIn(1.0f - t);
        case Ease::CubicInOut: return inOut(cubicIn, t);
        case Ease::ExpoIn: return expoIn(t);
        case Ease::ExpoOut: return 1.0f - expoIn(1.0f - t);
        case Ease::ExpoInOut: return inOut(expoIn, t);
        case Ease::BackIn: return backIn(t);
        case Ease::BackOut: return 1.0f - backIn(1.0f - t);
        case Ease::BackInOut: return inOut(backIn, t);
        case Ease::ElasticOut: {
            const float p = 0.3f;
            // The shift by a quarter period makes the sine -1 at t = 0, so the curve starts from
            // 0.
            return std::pow(2.0f, -10.0f * t) * std::sin((t - p / 4.0f) * (2.0f * PI) / p) + 1.0f;
        }
        case Ease::BounceOut: return bounceOut(t);
    }
    return t;
}

EaseFn function(Ease ease) {
    if (ease == Ease::Linear) return {};  // an empty function reads as linear, without a call
    return [ease](float t) { return apply(ease, t); };
}

EaseFn jagged(int points, float strength, Jitter jitter, uint32_t seed) {
    points = std::clamp(points, 1, 1000);
    strength = std::clamp(strength, 0.0f, 1.0f);
    struct Corner {
        float x, y;
    };
    auto corners = std::make_shared<std::vector<Corner>>();
    corners->push_back({0.0f, 0.0f});
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float step = 1.0f / static_cast<float>(points + 1);
    for (int i = 1; i <= points; ++i) {
        float x = step * static_cast<float>(i);
        // Odd corners go above the line and even ones below: three points with strength 0.2 lie at
        // x 0.25, 0.5 and 0.75 with y 0.45, 0.3 and 0.95.
        float offset = strength * ((i % 2) ? 1.0f : -1.0f);
        if (jitter == Jitter::Random) {
            x += (unit(rng) - 0.5f) * step * 0.8f;  // stays between its neighbours
            offset = strength * (unit(rng) * 2.0f - 1.0f);
        }
        corners->push_back({x, std::clamp(x + offset, 0.0f, 1.0f)});
    }
    corners->push_back({1.0f, 1.0f});
    return [corners](float t) {
        if (t <= 0.0f) return 0.0f;
        if (t >= 1.0f) return 1.0f;
        const auto& c = *corners;
        // Finds the first corner to the right of t. The corner at x = 0 is never it, since t is
        // above 0, so a left neighbour exists.
        auto it = std::upper_bound(c.begin(), c.end(), t, [](float v, const Corner& k) { return v < k.x; });
        const Corner& b = *it;  // t < 1 = the last corner's x, so it is never end()
        const Corner& a = *(it - 1);
        // The divisor stays above zero: random shifts of at most 0.4 of a step each leave
        // neighbours at least 0.2 of a step apart.
        float f = (t - a.x) / (b.x - a.x);
        return a.y + (b.y - a.y) * f;
    };
}

}  // namespace plat::easing
