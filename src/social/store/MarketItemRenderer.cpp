/*
 * Builds one store cell as a fixed set of children, then fills it lazily. New row data only resets
 * the cell; a check on the frame signal fills it the first time its bounds meet the stage. Filling
 * asks for a layout pass, and drawing then sizes the children as fractions of the cell. The flag
 * filled_ ties these steps together: commitData() clears it and fill() sets it, so the texts and
 * the picture are set once per row while visibility is decided again at later checks.
 */
#include "social/store/MarketItemRenderer.h"

#include <any>
#include <cmath>

#include "platform/display/Image.h"
#include "platform/display/Stage.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/Label.h"
#include "platform/ui/LinearLayout.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellServices.h"
#include "social/store/CoinPackRow.h"

namespace okey {

namespace {

constexpr float CELL_BORDER = 36;

// sizeFactor scales the default font size, so 0.8 gives four fifths of it. Touch is off so that a
// label does not take the tap meant for the card.
std::unique_ptr<plat::ui::Label> label(const char* name, const char* font, float sizeFactor) {
    auto l = std::make_unique<plat::ui::Label>();
    l->setName(name);
    l->setFontName(font);
    l->setFontSize(static_cast<float>(sizeFactor * StaticPool::DEFAULT_FONT_SIZE));
    l->setFontColor(0xFFFFFF);
    l->setHAlign(plat::HAlign::Center);
    l->setTouchable(false);
    return l;
}

// Gives null when the texture is missing, and callers then go without the image. The grid is set
// only if a centre remains between the borders: with a border of 36, a texture 100 wide keeps a
// centre of 28, while one of 72 or less gets no grid.
std::unique_ptr<plat::Image> sliced(const char* texture, float border) {
    auto t = ShellServices::texture(texture);
    if (!t) return nullptr;
    auto img = std::make_unique<plat::Image>(t);
    const float w = img->width(), h = img->height();
    if (border > 0 && w > 2 * border && h > 2 * border)
        img->setScale9Grid(plat::Rect{border, border, w - 2 * border, h - 2 * border});
    img->setTouchable(false);
    return img;
}

}  // namespace

MarketItemRenderer::MarketItemRenderer() {
    setName("MarketItemRenderer");
    if (auto bg = sliced("bg_101", CELL_BORDER)) {
        bg->setTouchable(true);  // the tap on a pack lands on its card
        background_ = addChild(std::move(bg));
    }

    auto icon = std::make_unique<plat::ui::ImageLoader>();
    icon->setName("iconImageLoader");
    icon->setTouchable(false);
    iconImageLoader = addChild(std::move(icon));
    nameLabel = addChild(label("nameLabel", "ChunkFive1", 1.1f));
    descLabel = addChild(label("descLabel", "ChunkFive1", 0.8f));
    descLabel->setWordWrap(true);

    auto price = std::make_unique<plat::ui::LayoutGroup>();
    price->setName("priceGroup");
    auto row = std::make_shared<plat::ui::HorizontalLayout>();
    row->setHorizontalAlign(plat::ui::HorizontalAlign::Center);
    row->setVerticalAlign(plat::ui::VerticalAlign::Middle);
    row->setGap(6 * static_cast<float>(StaticPool::STAGE_WIDTH_RATIO));
    price->setLayout(std::move(row));
    if (auto skin = sliced("bg_price", 0)) price->setBackgroundSkin(std::move(skin));
    price->setTouchable(false);
    priceGroup = addChild(std::move(price));
    priceLabel = priceGroup->addChild(label("priceLabel", "ChunkFive1", 0.8f));
    // The currency in the device's font: store symbols need glyphs the bitmap fonts lack.
    currencyLabel = priceGroup->addChild(label("currencyLabel", "Verdana", 0.8f));

    auto ribbon = std::make_unique<plat::ui::LayoutGroup>();
    ribbon->setName("campaignRibbon");
    ribbon->setTouchable(false);
    ribbon->setVisible(false);
    // A child and not a background skin, so place() has to size it along with the ribbon.
    if (auto skin = sliced("btn_blank_red", 30)) ribbonSkin_ = ribbon->addChild(std::move(skin));
    campaignRibbon = addChild(std::move(ribbon));
    ribbonLabel = campaignRibbon->addChild(label("ribbonLabel", "ChunkFive1", 0.9f));

    // Empty until first on the stage.
    setVisible(false);
    // The check must go on while the cell is hidden, since it is what shows the cell again. The
    // connection is a member, so it ends with the cell the lambda points to.
    frame_ = enterFrame.add([this](int64_t) { checkOnStage(); });
}

const CoinPackRow* MarketItemRenderer::row() const {
    // The pointer form of any_cast gives null instead of throwing when the data holds another
    // type.
    return data() ? std::any_cast<CoinPackRow>(data()) : nullptr;
}

void MarketItemRenderer::commitData() {
    // A recycled cell shows its new row from scratch.
    filled_ = false;
    // fill() only ever shows the ribbon, so without this a row that has no campaign would keep the
    // ribbon of the row before it.
    campaignRibbon->setVisible(false);
    setVisible(false);
}

void MarketItemRenderer::checkOnStage() {
    const plat::Stage* s = stage();
    auto bounds = stageBounds();
    if (!s || !bounds) return;
    const float sw = static_cast<float>(StaticPool::STAGE_WIDTH), sh = static_cast<float>(StaticPool::STAGE_HEIGHT);
    // The comparisons are strict, so a cell that merely touches an edge is outside: x = -200 with
    // width 200 ends at 0 and does not count, while x = -199 does.
    const bool meets =
        bounds->x < sw && bounds->x + bounds->width > 0 && bounds->y < sh && bounds->y + bounds->height > 0;
    if (!meets) {
        setVisible(false);
        return;
    }
    const CoinPackRow* r = row();
    if (r && !filled_) {
        if (!r->visible) {
            // filled_ stays false here, so the row's flag is read again at the next check. Once
            // the cell is filled, the flag is no longer looked at.
            setVisible(false);
            return;
        }
        fill(*r);
    }
    setVisible(true);
}

void MarketItemRenderer::fill(const CoinPackRow& r) {
    iconImageLoader->setTexture(ShellServices::texture(r.icon));
    nameLabel->setText(r.title);
    descLabel->setText(r.description);
    priceLabel->setText(r.price);
    currencyLabel->setText(r.currencySymbol);
    filled_ = true;
    if (r.campaign) {
        ribbonLabel->setText(*r.campaign);
        campaignRibbon->setVisible(true);
    }
    // The new texts can change the title's height, and the description's place depends on it.
    invalidate(plat::ui::Invalidation::LAYOUT);
}

void MarketItemRenderer::draw() {
    // The base class goes first, so the sizes and positions set by place() are the ones that
    // stand.
    LayoutGroup::draw();
    place();
}

void MarketItemRenderer::place() {
    const float w = actualWidth(), h = actualHeight();
    // Written as a negated comparison so that NaN is turned away as well as zero and negative
    // sizes.
    if (!(w > 0) || !(h > 0)) return;
    if (background_) {
        background_->setWidth(w);
        background_->setHeight(h);
    }
    // In a cell of 200 by 300 the picture is 140 by 108 at (30, 33). It ends at 141, which is 0.47
    // of the height, just where the title starts.
    iconImageLoader->setSize(w * 0.7f, h * 0.36f);
    iconImageLoader->setPosition(w * 0.15f, h * 0.11f);

    // The title under the picture, the description right under the title.
    nameLabel->setExplicitWidth(w * 0.92f);
    nameLabel->setPosition(w * 0.04f, h * 0.47f);
    // The title's height is current only after validation, and the next position is computed from
    // it.
    nameLabel->validate();
    descLabel->setExplicitWidth(w * 0.86f);
    descLabel->setPosition(w * 0.07f, nameLabel->y() + nameLabel->height());

    const float priceH = h * 0.15f;
    priceGroup->setSize(w * 0.62f, priceH);
    // Leaves 5% of the height below the price: at a height of 300 the group is 45 high and starts
    // at 240.
    priceGroup->setPosition(w * 0.19f, h - priceH - h * 0.05f);

    const float ribbonW = w * 0.78f, ribbonH = h * 0.13f;
    campaignRibbon->setSize(ribbonW, ribbonH);
    campaignRibbon->setPosition((w - ribbonW) / 2, h * 0.02f);
    if (ribbonSkin_) {
        ribbonSkin_->setWidth(ribbonW);
        ribbonSkin_->setHeight(ribbonH);
    }
    // Validated first because centring needs the measured text size. The position is relative to
    // the ribbon, not to the cell.
    ribbonLabel->validate();
    ribbonLabel->setPosition((ribbonW - ribbonLabel->width()) / 2, (ribbonH - ribbonLabel->height()) / 2);
}

}  // namespace okey
