#pragma once
// One achievement's picture in a list cell: in full colour on the profile
// (AchievementRenderer), fully desaturated in the missions (AchievementRenderer2).

#include "platform/ui/ImageLoader.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ListItemRenderer.h"

namespace okey {

class AchievementRenderer : public plat::ui::LayoutGroup, public plat::ui::ListItemRenderer {
public:
    explicit AchievementRenderer(float side);
    plat::ui::ImageLoader* iconImageLoader() const { return icon_; }

protected:
    void commitData() override;

private:
    plat::ui::ImageLoader* icon_ = nullptr;
};

class AchievementRenderer2 : public AchievementRenderer {
public:
    explicit AchievementRenderer2(float side);
};

}  // namespace okey
