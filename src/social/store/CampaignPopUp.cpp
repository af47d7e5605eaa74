/*
 * Builds an offer's picture and buttons into one container, slides it in, and turns taps into
 * counters, a purchase or a slide-out. setContent must succeed before open, which hands the pop-up
 * to the PopUpManager and registers it as the open one of its kind. Both slides feed setOffset,
 * which places the container. close sets closing_, and from then on close and purchase taps do
 * nothing; the end of that slide removes the pop-up.
 */
#include "social/store/CampaignPopUp.h"

#include "link/rest/URLPool.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/Tween.h"
#include "platform/core/Logger.h"
#include "platform/display/DisplayRef.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/PopUpManager.h"
#include "shell/StaticPool.h"
#include "shell/controls/ExtButton.h"
#include "shell/controls/ShellServices.h"
#include "social/store/CampaignHelper.h"
#include "social/store/InApppPurchase.h"

namespace okey {

namespace {

// One slot per kind, so a sale and a special pop-up can be registered side by side.
plat::DisplayRef<CampaignPopUp>& activeRef(OfferKind kind) {
    static plat::DisplayRef<CampaignPopUp> sale, special;
    return kind == OfferKind::Sale ? sale : special;
}

float stageWidth() { return static_cast<float>(StaticPool::STAGE_WIDTH); }
float stageHeight() { return static_cast<float>(StaticPool::STAGE_HEIGHT); }

// A picture from the server; a failed load leaves it blank, or shows the
// fallback texture when one is given.
std::unique_ptr<plat::ui::ImageLoader> serverPicture(const std::string& path, float w, float h,
                                                     const char* fallback = nullptr) {
    auto loader = std::make_unique<plat::ui::ImageLoader>();
    loader->setSize(w, h);
    loader->setScaleMode(plat::ui::ScaleMode::Stretch);
    loader->setTouchable(false);
    plat::ui::ImageLoader* raw = loader.get();
    auto showFallback = [raw, fallback] {
        if (fallback) raw->setTexture(ShellServices::texture(fallback));
    };
    if (fallback) raw->error.add(showFallback);
    if (auto url = URLPool::parseMediaUrl(std::optional<std::string>(path)); url && !path.empty())
        raw->setSource(*url);
    else
        showFallback();
    return loader;
}

}  // namespace

CampaignPopUp::CampaignPopUp(OfferKind kind) : kind_(kind) {
    setName(kind == OfferKind::Sale ? "SaleCampaignPopUp" : "SpecialCampaignPopUp");
    setSize(stageWidth(), stageHeight());
}

CampaignPopUp::~CampaignPopUp() { unregisterActive(); }

CampaignPopUp* CampaignPopUp::activeInstance(OfferKind kind) {
    CampaignPopUp* p = activeRef(kind).get();
    return p && !p->isDisposed() ? p : nullptr;
}

void CampaignPopUp::registerActive() { activeRef(kind_) = this; }

void CampaignPopUp::unregisterActive() {
    // open destroys a pop-up it refuses, and that one's destructor comes here while another of the
    // kind is registered. Without the identity test the refused one would clear the open one's
    // slot.
    if (activeRef(kind_).refersTo(this)) activeRef(kind_).reset();
}

bool CampaignPopUp::setContent(const CampaignOffer& offer) {
    if (built_) return false;
    const float r = static_cast<float>(StaticPool::STAGE_HEIGHT_RATIO);
    const float w = static_cast<float>(offer.imageWidth) * r, h = static_cast<float>(offer.imageHeight) * r;
    // Written as !(w > 0) so that a NaN size is refused too.
    if (!(w > 0) || !(h > 0)) return false;
    built_ = true;
    offer_ = offer;

    auto group = std::make_unique<plat::ui::LayoutGroup>();
    group->setName("container");
    group->setSize(w, h);
    // With the pivot at the centre, setX and setY place the middle of the picture: at offset 0 it
    // stands at half the stage's width.
    group->setPivot(w / 2, h / 2);
    container = addChild(std::move(group));
    picture = container->addChild(serverPicture(offer.image, w, h));
    picture->setName("picture");
    for (const auto& b : offer.buttons) buttons.push_back(addButton(b, r));
    if (!offer.hasButton(CampaignButton::CLOSE)) addFallbackClose(r);

    // Slides in from the left: the centre offset goes from -STAGE_WIDTH to 0.
    container->setY(stageHeight() / 2);
    // Placed off stage at once, so the starting position does not depend on when the tween takes
    // its first step.
    setOffset(-stageWidth());
    auto tween = plat::Juggler::main().tween(SLIDE_IN_SECONDS);
    tween->target(*this);
    tween->fromTo("offset", [this](float o) { setOffset(o); }, -stageWidth(), 0);
    slide_ = plat::ScopedAnim(tween->handle());
    return true;
}

ExtButton* CampaignPopUp::addButton(const CampaignButton& b, float r) {
    const float w = static_cast<float>(b.width) * r, h = static_cast<float>(b.height) * r;
    auto button = std::make_unique<ExtButton>();
    button->setName(b.type.empty() ? "button" : b.type);
    button->setPadding(0);
    // The whole box takes the tap, whether or not its picture has come.
    auto hitArea = std::make_unique<plat::Quad>(w, h, 0x000000);
    hitArea->setAlpha(0);
    button->setDefaultSkin(std::move(hitArea));
    button->setSize(w, h);
    const char* fallback = b.type == CampaignButton::CLOSE ? FALLBACK_CLOSE_TEXTURE : nullptr;
    button->setDefaultIcon(serverPicture(b.image, w, h, fallback));
    button->setPivot(w / 2, h / 2);
    button->setPosition(static_cast<float>(b.x) * r, static_cast<float>(b.y) * r);
    ExtButton* raw = container->addChild(std::move(button));
    if (b.type == CampaignButton::CLOSE) connections_ += raw->triggered.add([this] { closeTapped(); });
    else if (b.type == CampaignButton::PURCHASE) connections_ += raw->triggered.add([this] { purchaseTapped(); });
    return raw;
}

void CampaignPopUp::addFallbackClose(float r) {
    const float size = FALLBACK_CLOSE_SIZE * r;
    auto button = std::make_unique<ExtButton>();
    button->setName("fallbackClose");
    auto skin = std::make_unique<plat::Image>(ShellServices::texture(FALLBACK_CLOSE_TEXTURE));
    skin->setWidth(size);
    skin->setHeight(size);
    button->setDefaultSkin(std::move(skin));
    button->setSize(size, size);
    button->setPivot(size / 2, size / 2);
    // The 0.7 leaves a gap of 0.2 sizes to the edges: with r = 1 the button is 96 wide, so on a
    // picture 800 wide its centre is at x 732.8, y 67.2 and its sides stay 19.2 from the right and
    // the top.
    button->setPosition(container->width() - size * 0.7f, size * 0.7f);
    fallbackClose = container->addChild(std::move(button));
    connections_ += fallbackClose->triggered.add([this] { closeTapped(); });
}

CampaignPopUp* CampaignPopUp::open(std::unique_ptr<CampaignPopUp> popUp) {
    // A pop-up that was not built, or whose kind is open already, is destroyed here with the
    // unique_ptr, so the caller must not go on using a pointer to it.
    if (!popUp || !popUp->built_ || activeInstance(popUp->kind())) return nullptr;
    CampaignPopUp* raw = plat::ui::PopUpManager::instance().addPopUp(std::move(popUp), true, true);
    if (raw) raw->registerActive();
    return raw;
}

void CampaignPopUp::setOffset(float offset) {
    offset_ = offset;
    if (container) container->setX(stageWidth() / 2 + offset);
}

void CampaignPopUp::closeTapped() {
    // A second tap during the slide-out would otherwise count the same closing twice.
    if (closing_) return;
    CampaignHelper& campaigns = CampaignHelper::getInstance();
    if (kind_ == OfferKind::Sale) campaigns.increaseCanceledSale();
    else campaigns.increaseCanceledSpecial();
    close();
}

void CampaignPopUp::purchaseTapped() {
    // One purchase at a time: taps while one is on its way do nothing.
    if (closing_ || InApppPurchase::purchaseInFlight() || !InApppPurchase::isSupported()) return;
    // Nothing here closes the pop-up when a purchase starts; once the credit is applied with the
    // lobby showing, InAppCredit removes the open pop-ups.
    InApppPurchase::buyOffer(offer_.productId);
}

void CampaignPopUp::close() {
    if (closing_ || isDisposed()) return;
    closing_ = true;
    auto tween = plat::Juggler::main().tween(SLIDE_OUT_SECONDS);
    tween->target(*this);
    // Starts from the current offset, not from 0: closed halfway through the slide-in, at -300
    // say, the picture goes back from there without a jump.
    tween->fromTo("offset", [this](float o) { setOffset(o); }, offset_, -stageWidth());
    tween->onComplete([this] {
        auto& manager = plat::ui::PopUpManager::instance();
        // The pop-up may have been taken off during the slide by other code, for example through
        // removeAllPopUps.
        if (manager.isPopUp(this)) manager.removePopUp(this);
    });
    slide_ = plat::ScopedAnim(tween->handle());
}

void CampaignPopUp::onDispose() {
    unregisterActive();
    // The tween and the tap handlers hold this, so they are let go before the base class does its
    // part of the disposal.
    slide_ = {};
    connections_.clear();
    LayoutGroupInject::onDispose();
}

}  // namespace okey
