#pragma once
// The header's level: "Seviye 7" over a yellow bar that fills the share of
// the experience gained towards the next level, clipped to the track.

#include <cstdint>

#include "shell/controls/LayoutGroupInject.h"

namespace plat {
class Image;
class Quad;
}  // namespace plat

namespace okey {

class DefaultLabel;

class LevelIndicator : public LayoutGroupInject {
public:
    static constexpr float TRACK_WIDTH = 378;  // design units (W)
    static constexpr float TRACK_HEIGHT = 71;
    static constexpr uint32_t BAR_COLOR = 0xFFCC00;

    LevelIndicator();

    // The label reads the level, the bar is percent of the track (not clamped:
    // the track's shape clips what lies beyond it).
    void setData(uint32_t level, double percent);
    // Both from the stored user.
    void updateData();

    DefaultLabel* levelLabel() const { return levelLabel_; }
    plat::Quad* levelBar() const { return levelBar_; }
    double percent() const { return percent_; }

protected:
    void initialize() override;

private:
    DefaultLabel* levelLabel_ = nullptr;
    plat::Quad* levelBar_ = nullptr;
    double percent_ = 0;
};

}  // namespace okey
