/*
 * Draws an achievement's picture in a square cell: each time the cell's data is committed, the
 * record's icon is resolved to a URL and handed to the one loader built in the constructor.
 */
#include "social/profile/AchievementRenderer.h"

#include "link/rest/URLPool.h"
#include "platform/display/FragmentFilter.h"
#include "social/banners/AchievementRecord.h"

namespace okey {

AchievementRenderer::AchievementRenderer(float side) {
    setSize(side, side);
    auto icon = std::make_unique<plat::ui::ImageLoader>();
    icon->setName("iconImageLoader");
    icon->setSize(side, side);
    icon_ = addChild(std::move(icon));
}

void AchievementRenderer::commitData() {
    auto* a = data();
    // The pointer form of any_cast yields null for another type instead of throwing, so a cell
    // without a record gets an empty source.
    const auto* record = a ? std::any_cast<AchievementRecord>(a) : nullptr;
    auto url = record ? URLPool::parseMediaUrl(std::optional<std::string>(record->icon)) : std::nullopt;
    icon_->setSource(url.value_or(""));
}

AchievementRenderer2::AchievementRenderer2(float side) : AchievementRenderer(side) {
    auto grey = std::make_shared<plat::ColorMatrixFilter>();
    grey->adjustSaturation(-1);
    iconImageLoader()->setFilter(std::move(grey));
}

}  // namespace okey
