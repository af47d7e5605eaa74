/*
 * Builds text formats and picture skins and gives them to toolkit controls. Installing fills the
 * global label style and the tab factory, while switches and sliders are styled one at a time by a
 * call. Pictures come by name from the shared asset manager, so the assets must be loaded first; a
 * missing one leaves that part of the control as it was.
 */
#include "shell/GlobalStyles.h"

#include "platform/assets/AssetManager.h"
#include "platform/display/Quad.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageSkin.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/ToggleSwitch.h"
#include "shell/Log.h"
#include "shell/StaticPool.h"

namespace okey {

namespace {
// A missing picture is logged and gives null, which callers must test before they use the skin.
std::unique_ptr<plat::ui::ImageSkin> skin(const char* name) {
    auto texture = StaticPool::am().getTexture(name);
    if (!texture) {
        Log::showWarning("missing texture", name);
        return nullptr;
    }
    return std::make_unique<plat::ui::ImageSkin>(std::move(texture));
}

plat::ui::TextFormat tabFormat(bool selected) {
    plat::ui::TextFormat f;
    f.font = "ChunkFive1";
    f.size = static_cast<float>(1.2 * StaticPool::DEFAULT_FONT_SIZE);
    f.color = selected ? GlobalStyles::TAB_SELECTED_TEXT_COLOR : GlobalStyles::TAB_TEXT_COLOR;
    f.hAlign = plat::HAlign::Center;
    f.vAlign = plat::VAlign::Center;
    return f;
}
}  // namespace

plat::ui::TextFormat GlobalStyles::labelFormat() {
    plat::ui::TextFormat f;
    f.font = "ChunkFive1";
    f.size = static_cast<float>(StaticPool::DEFAULT_FONT_SIZE);
    f.color = 0xFFFFFF;
    f.hAlign = plat::HAlign::Left;
    return f;
}

void GlobalStyles::install() {
    plat::ui::Label::globalStyle() = labelFormat();
    plat::ui::TabBar::globalTabFactory() = [] { return makeTab(); };
    installed = true;
}

void GlobalStyles::styleToggleSwitch(plat::ui::ToggleSwitch& toggle) {
    toggle.setPaddingLeft(TRACK_MARGIN);
    toggle.setPaddingRight(TRACK_MARGIN);
    if (auto track = skin("track_gray")) toggle.track()->setDefaultSkin(std::move(track));
    if (auto thumb = skin("thumb")) {
        // The pointer is taken before the move below, which leaves thumb null; the listener needs
        // it to recolour the skin later.
        plat::ui::ImageSkin* raw = thumb.get();
        raw->setDefaultColor(toggle.isSelected() ? THUMB_SELECTED_COLOR : THUMB_COLOR);
        toggle.thumb()->setDefaultSkin(std::move(thumb));
        // The switch owns the thumb and the signal, so the link ends with them.
        toggle.change.add([raw, &toggle] {
            raw->setDefaultColor(toggle.isSelected() ? THUMB_SELECTED_COLOR : THUMB_COLOR);
        });
    }
}

void GlobalStyles::styleSlider(plat::ui::Slider& slider) {
    slider.setMinimumPadding(TRACK_MARGIN);
    slider.setMaximumPadding(TRACK_MARGIN);
    if (auto thumb = skin("thumb")) {
        thumb->setWidth(SLIDER_THUMB_SIZE);
        thumb->setHeight(SLIDER_THUMB_SIZE);
        slider.thumb()->setDefaultSkin(std::move(thumb));
        slider.thumb()->setSize(SLIDER_THUMB_SIZE, SLIDER_THUMB_SIZE);
    }
    if (auto track = skin("track_gray")) {
        // The skin took over the first handle, so the texture is fetched again for its size. For
        // 200 x 72 the stretched middle is 72 x 24 at (64, 24); a picture no larger than its
        // borders still gets a middle of 1 point.
        const plat::Texture& t = *StaticPool::am().getTexture("track_gray");
        const float w = t.width(), h = t.height();
        track->setScale9Grid(plat::Rect{64, 24, std::max(1.0f, w - 128), std::max(1.0f, h - 48)});
        slider.minimumTrack()->setDefaultSkin(std::move(track));
    }
}

std::unique_ptr<plat::ui::Button> GlobalStyles::makeTab() {
    auto tab = std::make_unique<plat::ui::Button>();
    tab->setToggle(true);
    tab->setSize(1, static_cast<float>(120 * StaticPool::STAGE_HEIGHT_RATIO));
    tab->setDefaultSkin(std::make_unique<plat::Quad>(1.0f, 1.0f, TAB_COLOR));
    tab->setDefaultSelectedSkin(std::make_unique<plat::Quad>(1.0f, 1.0f, TAB_SELECTED_COLOR));
    tab->setTextFormat(tabFormat(false));
    plat::ui::Button* raw = tab.get();
    // The two skins change only the background, so the text format is swapped here. The plain
    // pointer stays valid when the owning pointer is returned to the caller.
    tab->change.add([raw] { raw->setTextFormat(tabFormat(raw->isSelected())); });
    return tab;
}

}  // namespace okey
