#pragma once
// One row of the result list: rank, photo, name and score, and the reward's
// chips and experience. The winners' rows are marked green.

#include "panels/RoundResult.h"
#include "platform/core/Signal.h"
#include "platform/display/Quad.h"
#include "platform/display/TextField.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ListItemRenderer.h"

namespace okey {

class ResultScoreRenderer : public plat::ui::LayoutGroup, public plat::ui::ListItemRenderer {
public:
    // Design units of the 1920 x 1080 layout.
    static constexpr float DESIGN_WIDTH = 1320;
    static constexpr float DESIGN_HEIGHT = 110;
    static constexpr std::uint32_t WON_COLOR = 0x00FF00;
    static constexpr float WON_ALPHA = 0.2f;
    static constexpr std::uint32_t COIN_COLOR = 0x968833;
    static constexpr std::uint32_t XP_COLOR = 0xCECECE;

    ResultScoreRenderer();

    plat::Quad* horizontalGroup = nullptr;  // the row's background
    plat::TextField* rankLabel = nullptr;
    plat::ui::ImageLoader* photoImageLoader = nullptr;
    plat::TextField* nameLabel = nullptr;
    plat::TextField* scoreLabel = nullptr;
    plat::ui::LayoutGroup* rewardGroup = nullptr;
    plat::TextField* coinLabel = nullptr;
    plat::TextField* xpLabel = nullptr;

    bool markedWon() const { return markedWon_; }

protected:
    void commitData() override;

private:
    bool markedWon_ = false;
    plat::ScopedConnection photoFailed_;
};

}  // namespace okey
