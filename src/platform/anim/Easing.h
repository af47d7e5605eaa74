#pragma once
// Easing curves: functions from a time ratio in [0, 1] to a progress ratio,
// 0 at 0 and 1 at 1 (back and elastic overshoot in between).

#include <cstdint>
#include <functional>

namespace plat {

using EaseFn = std::function<float(float)>;

enum class Ease {
    Linear,
    QuadIn,
    QuadOut,
    QuadInOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    ExpoIn,
    ExpoOut,
    ExpoInOut,
    BackIn,
    BackOut,
    BackInOut,
    ElasticOut,
    BounceOut,
};

enum class Jitter { Even, Random };

namespace easing {

float apply(Ease ease, float ratio);
EaseFn function(Ease ease);

// A jagged line around the linear one: `points` corners (at least 1), each
// off the line by up to `strength` (0..1, as a share of the whole range),
// alternately above and below (Jitter::Even) or by random amounts and places
// (Jitter::Random, repeatable for one seed). The ends stay at 0 and 1 and the
// curve stays within [0, 1].
EaseFn jagged(int points, float strength, Jitter jitter = Jitter::Even, uint32_t seed = 1);

}  // namespace easing
}  // namespace plat
