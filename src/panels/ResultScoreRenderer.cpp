/*
 * Lays out one row of the result list and fills it from a ResultEntry. The constructor makes every
 * cell once, at fixed columns in design units, and commitData() only writes values into them. Each
 * commit sets all the cells, including the empty ones, so a row given another entry keeps nothing
 * of the one before.
 */
#include "panels/ResultScoreRenderer.h"

#include <any>

#include "panels/SeatBadge.h"
#include "shell/PlayerName.h"
#include "shell/StaticPool.h"

namespace okey {

namespace {
float wr() { return static_cast<float>(StaticPool::STAGE_WIDTH_RATIO); }
float hr() { return static_cast<float>(StaticPool::STAGE_HEIGHT_RATIO); }
float baseFont() { return static_cast<float>(StaticPool::DEFAULT_FONT_SIZE); }

// Makes a one-line cell as tall as the row, so centring it vertically needs no y position. `x`
// counts from the left edge of the given parent, not always of the row.
plat::TextField* addText(plat::ui::LayoutGroup& row, float x, float width, plat::HAlign align, float size,
                         std::uint32_t color) {
    const float h = ResultScoreRenderer::DESIGN_HEIGHT * hr();
    auto field = std::make_unique<plat::TextField>(width * wr(), h, "", "ChunkFive1", size, color);
    field->setWordWrap(false);
    field->setAutoScale(true);
    field->setHAlign(align);
    field->setVAlign(plat::VAlign::Center);
    field->setTouchable(false);
    field->setX(x * wr());
    return row.addChild(std::move(field));
}
}  // namespace

ResultScoreRenderer::ResultScoreRenderer() {
    const float w = DESIGN_WIDTH * wr(), h = DESIGN_HEIGHT * hr();
    setSize(w, h);
    horizontalGroup = addChild(std::make_unique<plat::Quad>(w, h * 0.92f, WON_COLOR));
    // The band is 92% of the row's height and starts 4% down, which leaves an equal gap above and
    // below between marked rows.
    horizontalGroup->setY(h * 0.04f);
    horizontalGroup->setAlpha(0);

    rankLabel = addText(*this, 10, 90, plat::HAlign::Center, baseFont(), 0xFFFFFF);
    // The smaller ratio keeps the photo square and inside the row when the stage is stretched one
    // way.
    const float side = 90 * std::min(wr(), hr());
    photoImageLoader = addChild(std::make_unique<plat::ui::ImageLoader>());
    photoImageLoader->setScaleMode(plat::ui::ScaleMode::FillCrop);
    photoImageLoader->setSize(side, side);
    photoImageLoader->setPosition(120 * wr(), (h - side) / 2);
    photoFailed_ = plat::ScopedConnection(SeatBadge::standInOnError(*photoImageLoader));
    nameLabel = addText(*this, 240, 520, plat::HAlign::Left, baseFont(), 0xFFFFFF);
    scoreLabel = addText(*this, 780, 170, plat::HAlign::Center, baseFont(), 0xFFFFFF);

    rewardGroup = addChild(std::make_unique<plat::ui::LayoutGroup>());
    rewardGroup->setPosition(970 * wr(), 0);
    coinLabel = addText(*rewardGroup, 0, 190, plat::HAlign::Center, baseFont(), COIN_COLOR);
    // Inside the group, which starts at 970, this cell runs from 1160 to 1320, the row's right
    // edge.
    xpLabel = addText(*rewardGroup, 190, 160, plat::HAlign::Center, 0.9f * baseFont(), XP_COLOR);
}

void ResultScoreRenderer::commitData() {
    // The pointer form of any_cast gives null for another type instead of throwing, and the row
    // then stays as it was.
    const ResultEntry* entry = data() ? std::any_cast<ResultEntry>(data()) : nullptr;
    if (!entry) return;
    rankLabel->setText(std::to_string(entry->rank) + ".");
    SeatBadge::showPhoto(*photoImageLoader, entry->photo);
    nameLabel->setText(PlayerName::plain(entry->name));
    scoreLabel->setText(entry->scoreText);
    // Without a reward the chip and experience cells stay empty, the row unmarked.
    coinLabel->setText(entry->reward ? entry->reward->coin : std::string());
    xpLabel->setText(entry->reward ? "xp: " + entry->reward->xp : std::string());
    // A reward without `won` leaves the row unmarked, even where outcomeFor() would count rank 1
    // as a win.
    markedWon_ = entry->reward && entry->reward->won.value_or(false);
    horizontalGroup->setAlpha(markedWon_ ? WON_ALPHA : 0);
}

}  // namespace okey
