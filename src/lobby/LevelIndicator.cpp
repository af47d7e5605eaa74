/*
 * Shows the player's level as a label centred over a bar of experience. updateData() reads both
 * values from the stored user and hands them to setData(), which sets the text, stretches the bar
 * and centres the label. initialize() ends with updateData(), so a new indicator starts from the
 * stored user.
 */
#include "lobby/LevelIndicator.h"

#include <cmath>
#include <string>

#include "lobby/LobbyArt.h"
#include "platform/display/Quad.h"
#include "shell/LanguageSelector.h"
#include "shell/SharedObjectManager.h"
#include "shell/StaticPool.h"
#include "shell/UserHelper.h"
#include "shell/controls/DefaultLabel.h"
#include "shell/controls/TextureMaskStyle.h"

namespace okey {

using namespace lobbyart;

namespace {
// A share from the stored experience; a missing or unusable target counts as 1000.
double storedPercent() {
    auto& so = SharedObjectManager::getInstance(StaticPool::APP_NAME);
    const double current = UserHelper::toNumber(so.getProperty("user", "current_exp", 0));
    double target = UserHelper::toNumber(so.getProperty("user", "target_exp", 1000));
    // Written as a negation so that NaN is caught too, since NaN > 0 is false. A target of 0 would
    // make the division below meaningless.
    if (!(target > 0) || !std::isfinite(target)) target = 1000;
    const double percent = current / target * 100;
    return std::isfinite(percent) && percent > 0 ? percent : 0;
}
}  // namespace

LevelIndicator::LevelIndicator() {
    setName("levelIndicator");
    setSize(W(TRACK_WIDTH), W(TRACK_HEIGHT));
}

void LevelIndicator::initialize() {
    const float w = W(TRACK_WIDTH), h = W(TRACK_HEIGHT);
    addChild(pictureOr("bg_level_main_screen", w, h, 0x303030));

    auto bar = std::make_unique<plat::Quad>(0.0f, h, BAR_COLOR);
    bar->setName("levelBar");
    bar->setTouchable(false);
    // The mask is the track's own picture at the same size, so the bar is cut to the track's
    // outline. Without the picture the bar stays an unmasked rectangle.
    if (auto mask = picture("bg_level_main_screen")) {
        mask->setWidth(w);
        mask->setHeight(h);
        mask->setStyle(std::make_unique<TextureMaskStyle>());
        bar->setMask(std::unique_ptr<plat::DisplayObject>(std::move(mask)));
    }
    levelBar_ = addChild(std::move(bar));

    auto label = std::make_unique<DefaultLabel>();
    label->setName("levelLabel");
    label->setFontSize(W(38));
    label->setTouchable(false);
    levelLabel_ = addChild(std::move(label));
    updateData();
}

void LevelIndicator::setData(uint32_t level, double percent) {
    percent_ = std::isfinite(percent) && percent > 0 ? percent : 0;
    // The label is null until initialize() has run; up to then only the percent is stored.
    if (!levelLabel_) return;
    levelLabel_->setText(LanguageSelector::MAIN_TOP_BAR.LABELS.LEVEL.text() + " " + std::to_string(level));
    const float w = W(TRACK_WIDTH), h = W(TRACK_HEIGHT);
    // Far beyond a full track draws the same as a full one.
    const double drawn = std::min(percent_, 1000.0);
    // At a ratio of 1, 25 percent gives 378 * 25 / 100 = 94.5. The cap limits just this width, to
    // 3780; percent() still returns the full value.
    levelBar_->setSize(static_cast<float>(w * drawn / 100), h);
    levelLabel_->validate();
    levelLabel_->setPosition((w - levelLabel_->width()) / 2, (h - levelLabel_->height()) / 2);
}

void LevelIndicator::updateData() { setData(UserHelper::currentLevel(), storedPercent()); }

}  // namespace okey
