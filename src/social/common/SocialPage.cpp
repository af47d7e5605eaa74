/*
 * Frames a full-screen page: header, close button, and slides in and out, with the content left to
 * subclasses. initialize builds the header, calls buildContent and starts the slide-in; draw
 * places the header and passes the remaining area to layoutContent. close starts the slide-out,
 * whose completion removes the page from the pop-up manager. Both slides share slide_, which
 * onDispose kills because the tweens call back into the page.
 */
#include "social/common/SocialPage.h"

#include "platform/anim/Juggler.h"
#include "platform/anim/Tween.h"
#include "shell/StaticPool.h"
#include "shell/controls/AlphaQuad.h"
#include "shell/controls/DefaultLabel.h"
#include "shell/controls/ExtButton.h"
#include "shell/popups/PanelHeader.h"

namespace okey {

namespace {
constexpr float CLOSE_MARGIN = 24;
constexpr float MARGIN = 60;

float stageWidth() { return static_cast<float>(StaticPool::STAGE_WIDTH); }
float stageHeight() { return static_cast<float>(StaticPool::STAGE_HEIGHT); }
}  // namespace

SocialPage::SocialPage(std::string name, std::string title) : title_(std::move(title)) {
    setName(std::move(name));
    setSize(stageWidth(), stageHeight());
}

SocialPage::~SocialPage() = default;

plat::ui::PopUpManager::OverlayFactory SocialPage::clearOverlay() {
    return plat::ui::PopUpManager::colorOverlay(0x000000, 0.0f);
}

void SocialPage::initialize() {
    setBackgroundSkin(std::make_unique<AlphaQuad>(stageWidth(), stageHeight(), 0x000000, BACKGROUND_ALPHA));
    PanelHeader header = PanelHeader::build(*this, HEADER_TINT, title_);
    headerGroup_ = header.group;
    titleLabel_ = header.title;
    closeButton_ = header.closeButton;
    connections_ += closeButton_->triggered.add([this] { close(); });
    buildContent();

    // The start state is set at once, so the page is not drawn in place before the tween first
    // runs.
    setAlpha(0);
    setX(stageWidth());
    auto tween = plat::Juggler::main().tween(SLIDE_IN_SECONDS);
    tween->target(*this)
        .fromTo("x", [this](float x) { setX(x); }, stageWidth(), 0)
        .fromTo("alpha", [this](float a) { setAlpha(a); }, 0, 1);
    slide_ = plat::ScopedAnim(tween->handle());
}

void SocialPage::close() {
    // closing_ is never reset, so a second press cannot start another slide-out and removal.
    if (closing_) return;
    closing_ = true;
    auto tween = plat::Juggler::main().tween(SLIDE_OUT_SECONDS);
    tween->target(*this)
        .fromTo("x", [this](float x) { setX(x); }, (stageWidth() - width()) / 2, stageWidth())
        .fromTo("alpha", [this](float a) { setAlpha(a); }, alpha(), 0);
    tween->onComplete([this] { plat::ui::PopUpManager::instance().removePopUp(this); });
    slide_ = plat::ScopedAnim(tween->handle());
}

void SocialPage::onDispose() {
    slide_.kill();
    connections_.clear();
    LayoutGroupInject::onDispose();
}

void SocialPage::draw() {
    LayoutGroupInject::draw();
    // The header pointers are null until initialize has run.
    if (!headerGroup_) return;
    const float r = static_cast<float>(StaticPool::STAGE_WIDTH_RATIO);
    const float w = stageWidth();
    const float hh = HEADER_HEIGHT * r;
    titleLabel_->validate();
    titleLabel_->setPosition((w - titleLabel_->width()) / 2, (hh - titleLabel_->height()) / 2);
    closeButton_->setPosition(w - closeButton_->width() - CLOSE_MARGIN * r, (hh - closeButton_->height()) / 2);
    const float m = MARGIN * r;
    // Half a margin is left above the content and a whole one below. At ratio 1 on a 1920 by 1080
    // stage the area starts at (60, 170) and is 1800 by 850, ending at y = 1020.
    layoutContent(m, hh + m / 2, w - 2 * m, stageHeight() - hh - 1.5f * m);
}

}  // namespace okey
