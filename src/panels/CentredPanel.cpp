/*
 * Sizes and skins the panel, then moves it across the stage with one tween at a time. initialize()
 * starts the way in and slideOut() the way out, and both keep their tween in the same handle. The
 * tweens write to the panel through references, so the handle is killed before the panel is
 * disposed.
 */
#include "panels/CentredPanel.h"

#include "platform/anim/Juggler.h"
#include "platform/anim/Tween.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/TextField.h"
#include "platform/ui/PopUpManager.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellServices.h"

namespace okey {

namespace {
float stageWidth() { return static_cast<float>(StaticPool::STAGE_WIDTH); }

// Both setters hold a reference to the object, so it must outlive the tween.
void slide(plat::Tween& tween, plat::DisplayObject& o, float fromX, float toX, float fromAlpha, float toAlpha) {
    tween.target(o);
    tween.fromTo("x", [&o](float x) { o.setX(x); }, fromX, toX);
    tween.fromTo("alpha", [&o](float a) { o.setAlpha(a); }, fromAlpha, toAlpha);
}
}  // namespace

CentredPanel::CentredPanel(float designHeight) {
    setSize(DESIGN_WIDTH * static_cast<float>(StaticPool::STAGE_WIDTH_RATIO),
            designHeight * static_cast<float>(StaticPool::STAGE_HEIGHT_RATIO));
    if (auto texture = ShellServices::texture("bg_popup")) {
        auto bg = std::make_unique<plat::Image>(texture);
        bg->setScale9Grid(plat::Rect{80, 60, 160, 120});
        setBackgroundSkin(std::move(bg));
    } else {
        setBackgroundSkin(std::make_unique<plat::Quad>(10, 10, 0x2A2F38));
    }
}

// With a ratio of 1 on a stage 1920 wide this is (1920 - 1500) / 2 = 210.
float CentredPanel::centredX() {
    return (stageWidth() - DESIGN_WIDTH * static_cast<float>(StaticPool::STAGE_WIDTH_RATIO)) / 2;
}

plat::TextField* CentredPanel::addCentredText(float top, float height, const char* font, float fontScale, bool wrap) {
    const float wr = static_cast<float>(StaticPool::STAGE_WIDTH_RATIO), hr = static_cast<float>(StaticPool::STAGE_HEIGHT_RATIO);
    auto field = std::make_unique<plat::TextField>((DESIGN_WIDTH - 2 * SIDE_MARGIN) * wr, height * hr, "", font,
                                                   fontScale * static_cast<float>(StaticPool::DEFAULT_FONT_SIZE), 0xFFFFFF);
    field->setWordWrap(wrap);
    field->setAutoScale(true);
    field->setHAlign(plat::HAlign::Center);
    field->setVAlign(plat::VAlign::Center);
    field->setTouchable(false);
    field->setPosition(SIDE_MARGIN * wr, top * hr);
    return addChild(std::move(field));
}

void CentredPanel::initialize() {
    LayoutGroupInject::initialize();
    // Puts the panel at the tween's start values now, so it can't show at another place before the
    // tween first runs.
    setAlpha(0);
    setX(-stageWidth());
    auto tween = plat::Juggler::main().tween(SLIDE_IN_SECONDS);
    slide(*tween, *this, -stageWidth(), centredX(), 0, 1);
    slide_ = plat::ScopedAnim(tween->handle());
}

void CentredPanel::slideOut() {
    // A second call must not restart the way out or queue another removal.
    if (closing_) return;
    closing_ = true;
    auto tween = plat::Juggler::main().tween(SLIDE_OUT_SECONDS);
    // Starts from the present place and opacity, so closing in the middle of the slide-in makes no
    // jump. The alpha stays as it is.
    slide(*tween, *this, x(), -stageWidth(), alpha(), alpha());
    tween->onComplete([this] { plat::ui::PopUpManager::instance().removePopUp(this); });
    slide_ = plat::ScopedAnim(tween->handle());
}

void CentredPanel::onDispose() {
    slide_.kill();
    LayoutGroupInject::onDispose();
}

}  // namespace okey
