/*
 * Frames a centred panel with a title, a content group and a row of buttons, which subclasses
 * fill. initialize creates the three parts, calls buildContent and starts the slide-in from the
 * left; draw divides the panel's height among them and calls layoutContent. close slides the panel
 * out and then has the pop-up manager remove it. onDispose kills the slide held in slide_, since
 * its tween calls back into the panel.
 */
#include "social/common/SocialPanel.h"

#include <algorithm>

#include "platform/anim/Juggler.h"
#include "platform/anim/Tween.h"
#include "platform/ui/LinearLayout.h"
#include "platform/ui/PopUpManager.h"
#include "shell/StaticPool.h"
#include "shell/popups/DialogParts.h"

namespace okey {

namespace {
constexpr float PADDING = 60;
constexpr float TITLE_HEIGHT = 110;
constexpr float BUTTONS_HEIGHT = 150;

float stageWidth() { return static_cast<float>(StaticPool::STAGE_WIDTH); }
float wr() { return static_cast<float>(StaticPool::STAGE_WIDTH_RATIO); }
float hr() { return static_cast<float>(StaticPool::STAGE_HEIGHT_RATIO); }
}  // namespace

SocialPanel::SocialPanel(std::string name, std::string title, float keepX, float keepY)
    : title_(std::move(title)), keepX_(keepX), keepY_(keepY) {
    setName(std::move(name));
    setSize(DESIGN_WIDTH * wr(), DESIGN_HEIGHT * hr());
}

SocialPanel::~SocialPanel() = default;

void SocialPanel::initialize() {
    if (auto bg = dialog::background(keepX_, keepY_)) setBackgroundSkin(std::move(bg));
    auto title = std::make_unique<plat::ui::Label>();
    title->setName("titleLabel");
    title->setText(title_);
    title->setFontName("ChunkFive2");
    title->setFontSize(static_cast<float>(0.85 * StaticPool::DEFAULT_FONT_SIZE));
    title->setFontColor(0xFFFFFF);
    titleLabel_ = addChild(std::move(title));

    auto content = std::make_unique<plat::ui::LayoutGroup>();
    content->setName("contentGroup");
    contentGroup_ = addChild(std::move(content));

    auto buttons = std::make_unique<plat::ui::LayoutGroup>();
    buttons->setName("buttonsGroup");
    auto row = std::make_shared<plat::ui::HorizontalLayout>();
    row->setGap(30 * wr());
    row->setHorizontalAlign(plat::ui::HorizontalAlign::Center);
    row->setVerticalAlign(plat::ui::VerticalAlign::Middle);
    buttons->setLayout(row);
    buttonsGroup_ = addChild(std::move(buttons));
    // Called after the content and button groups exist, so that a subclass can add to both.
    buildContent();

    // At ratio 1 on a 1920 wide stage the panel rests at (1920 - 1500) / 2 = 210. It starts at
    // -1920, where its right edge is at -420, wholly off stage.
    const float centred = (stageWidth() - DESIGN_WIDTH * wr()) / 2;
    setAlpha(0);
    setX(-stageWidth());
    auto tween = plat::Juggler::main().tween(SLIDE_IN_SECONDS);
    tween->target(*this)
        .fromTo("x", [this](float x) { setX(x); }, -stageWidth(), centred)
        .fromTo("alpha", [this](float a) { setAlpha(a); }, 0, 1);
    slide_ = plat::ScopedAnim(tween->handle());
}

void SocialPanel::close() {
    if (closing_) return;
    closing_ = true;
    auto tween = plat::Juggler::main().tween(SLIDE_OUT_SECONDS);
    tween->target(*this).fromTo("x", [this](float x) { setX(x); }, (stageWidth() - width()) / 2, -stageWidth());
    tween->onComplete([this] { plat::ui::PopUpManager::instance().removePopUp(this); });
    slide_ = plat::ScopedAnim(tween->handle());
}

void SocialPanel::onDispose() {
    slide_.kill();
    connections_.clear();
    LayoutGroupInject::onDispose();
}

void SocialPanel::centreTiles(plat::ui::TiledRowsLayout& tiles, float width, float tileWidth) {
    const float gap = tiles.horizontalGap();
    // n tiles have n - 1 gaps between them, so adding one gap to the width lets a plain division
    // count them. Width 1380, tiles of 300 and a gap of 20 give 1400 / 320 = 4 columns, which take
    // 1260 and leave 60 on each side. A tile wider than the area still gets one column with no
    // side padding, and the test before the division keeps out a zero divisor.
    const int columns = tileWidth + gap > 0 ? std::max(1, static_cast<int>((width + gap) / (tileWidth + gap))) : 1;
    const float side = std::max(0.0f, (width - (columns * tileWidth + (columns - 1) * gap)) / 2);
    tiles.setRequestedColumnCount(columns);
    // The padding is read back first so that its top and bottom values stay as they were.
    plat::ui::Padding p = tiles.padding();
    p.left = p.right = side;
    tiles.setPadding(p);
}

void SocialPanel::draw() {
    LayoutGroupInject::draw();
    if (!titleLabel_) return;
    const float w = width(), h = height();
    const float pad = PADDING * wr();
    // Validated before it is measured, so that the centring uses the size of the current text.
    titleLabel_->validate();
    titleLabel_->setPosition((w - titleLabel_->width()) / 2, (TITLE_HEIGHT * hr() - titleLabel_->height()) / 2 + pad / 2);
    const float top = TITLE_HEIGHT * hr() + pad / 2;
    const float buttonsH = BUTTONS_HEIGHT * hr();
    contentGroup_->setPosition(pad, top);
    // With both ratios 1 the 860 high panel gives the content y = 140 to 680 and the buttons y =
    // 690 to 840, which leaves 10 between them and 20 at the bottom.
    contentGroup_->setSize(w - 2 * pad, h - top - buttonsH - pad / 2);
    layoutContent(w - 2 * pad, h - top - buttonsH - pad / 2);
    buttonsGroup_->setPosition(pad, h - buttonsH - pad / 3);
    buttonsGroup_->setSize(w - 2 * pad, buttonsH);
}

}  // namespace okey
