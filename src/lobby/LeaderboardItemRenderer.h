#pragma once
// A row of the leaderboard: the place on its rank badge (gold, white and
// rose for the first three, grey below), the photo, the name and the chips.

#include <string>

#include "platform/ui/ListItemRenderer.h"
#include "shell/controls/LayoutGroupInject.h"

namespace plat {
class Image;
}
namespace plat::ui {
class ImageLoader;
}

namespace okey {

class DefaultLabel;

class LeaderboardItemRenderer : public LayoutGroupInject, public plat::ui::ListItemRenderer {
public:
    static constexpr float ROW_HEIGHT = 120;  // design units (W)

    LeaderboardItemRenderer();

    DefaultLabel* orderLabel() const { return orderLabel_; }
    plat::ui::LayoutGroup* rankGroup() const { return rankGroup_; }
    plat::Image* rankBadge() const { return rankBadge_; }
    plat::ui::ImageLoader* photoImageLoader() const { return photoImageLoader_; }
    DefaultLabel* nameLabel() const { return nameLabel_; }
    plat::ui::LayoutGroup* coinGroup() const { return coinGroup_; }
    DefaultLabel* coinLabel() const { return coinLabel_; }
    const std::string& playerId() const { return playerId_; }

protected:
    void initialize() override;
    void draw() override;
    void commitData() override;

private:
    DefaultLabel* orderLabel_ = nullptr;
    plat::ui::LayoutGroup* rankGroup_ = nullptr;
    plat::Image* rankBadge_ = nullptr;
    plat::ui::ImageLoader* photoImageLoader_ = nullptr;
    DefaultLabel* nameLabel_ = nullptr;
    plat::ui::LayoutGroup* coinGroup_ = nullptr;
    DefaultLabel* coinLabel_ = nullptr;
    std::string playerId_;
};

}  // namespace okey
