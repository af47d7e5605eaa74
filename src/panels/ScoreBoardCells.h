#pragma once
// The score grid's header and body cells. A seat column carries its
// ScoreSheet user (std::optional<ScoreSheetUser>) in DataGridColumn::data;
// a row is the hand's four scores (std::array<double, 4>).

#include <cstdint>

#include "panels/ScoreSheet.h"
#include "platform/core/Signal.h"
#include "platform/display/Image.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/Label.h"
#include "shell/controls/LayoutGroupInject.h"

namespace okey {

class ScoreBoard;

// Seat colours of the header frames, seats 0..3.
inline constexpr std::uint32_t SEAT_COLORS[ScoreSheet::SEATS] = {0x07642A, 0x5C600B, 0x5C280C, 0x1C7493};
inline constexpr std::uint32_t TEAM_COLOR = 0xFF0000;
inline constexpr float TEAM_ALPHA = 0.4f;
inline constexpr float SEAT_ALPHA = 0.05f;

class ScoreBoardHeaderRenderer : public LayoutGroupInject, public plat::ui::DataGridHeaderRenderer {
public:
    explicit ScoreBoardHeaderRenderer(const ScoreBoard* board);

    // The photo inside a frame of the seat's colour.
    plat::ui::LayoutGroup* imageGroup = nullptr;
    plat::ui::ImageLoader* playerImageLoader = nullptr;
    plat::Image* borderImageLoader = nullptr;  // null when the frame picture is missing
    plat::ui::Label* playerName = nullptr;
    plat::ui::LayoutGroup* coinGroup = nullptr;
    plat::ui::Label* coinText = nullptr;
    plat::ui::LayoutGroup* bottomSpaceGroup = nullptr;
    plat::Quad* background = nullptr;

    std::uint32_t tintColor() const { return tint_; }
    float tintAlpha() const { return tintAlpha_; }
    std::uint32_t frameColor() const { return frame_; }

protected:
    void commitData() override;

private:
    const ScoreBoard* board_;
    std::uint32_t tint_ = 0;
    float tintAlpha_ = 0;
    std::uint32_t frame_ = 0;
    plat::ScopedConnection photoFailed_;
};

class ScoreBoardRenderer : public plat::ui::LayoutGroup, public plat::ui::DataGridCellRenderer {
public:
    explicit ScoreBoardRenderer(const ScoreBoard* board);

    plat::ui::Label* label = nullptr;
    plat::Quad* background = nullptr;
    bool teamMarked() const { return teamMarked_; }

protected:
    void commitData() override;

private:
    const ScoreBoard* board_;
    bool teamMarked_ = false;
};

}  // namespace okey
