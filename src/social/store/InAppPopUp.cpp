/*
 * Builds the coin store panel, slides it in from the left, and turns a tap on a pack into a
 * purchase by product id. The constructor only fixes the size; initialize then lays out the
 * children from that size, fills rows_ and starts the slide. Whether billing is supported decides
 * both the panel's height and whether it holds the pack list or a single line of text. The list is
 * filled from rows_ in the same order, so a tapped index leads straight back to its row. close()
 * reverses the slide and has the pop-up manager remove the panel at the end.
 */
#include "social/store/InAppPopUp.h"

#include <algorithm>
#include <any>

#include "platform/anim/Juggler.h"
#include "platform/anim/Tween.h"
#include "platform/display/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/List.h"
#include "platform/ui/ListCollection.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/TiledRowsLayout.h"
#include "shell/LanguageSelector.h"
#include "shell/StaticPool.h"
#include "shell/controls/DefaultButton.h"
#include "shell/controls/ExtButton.h"
#include "shell/controls/ShellServices.h"
#include "social/store/InApppPurchase.h"
#include "social/store/MarketItemRenderer.h"
#include "social/store/StoreTexts.h"

namespace okey {

namespace {

// Design units.
constexpr float BORDER_X = 80;
constexpr float BORDER_Y = 60;
constexpr float TOP = 50;
constexpr float TITLE_AREA = 130;
constexpr float BOTTOM = 60;
constexpr float SIDE = 90;
constexpr float CLOSE_SIZE = 96;
constexpr float TILE_GAP = 30;
// buildList divides the height into two rows, so six packs fill the grid exactly; another column
// or pack count needs that division changed too.
constexpr int COLUMNS = 3;

float stageWidth() { return static_cast<float>(StaticPool::STAGE_WIDTH); }
float stageHeight() { return static_cast<float>(StaticPool::STAGE_HEIGHT); }
float widthRatio() { return static_cast<float>(StaticPool::STAGE_WIDTH_RATIO); }

}  // namespace

// A panel already sliding out is not handed back, because it is about to be removed; a new one is
// opened beside it.
InAppPopUp* InAppPopUp::open() {
    auto& manager = plat::ui::PopUpManager::instance();
    if (auto* shown = dynamic_cast<InAppPopUp*>(manager.getPopUpByName("InAppPopUp")); shown && !shown->isClosing())
        return shown;
    return manager.addPopUp(std::make_unique<InAppPopUp>(), true, false,
                            plat::ui::PopUpManager::colorOverlay(0x000000, OVERLAY_ALPHA));
}

InAppPopUp::InAppPopUp() {
    setName("InAppPopUp");
    const float w = DESIGN_WIDTH * widthRatio();
    // As tall as the width ratio makes it, but never taller than a wide
    // screen allows; a store with nothing to sell needs room for one line.
    const float design = InApppPurchase::isSupported() ? DESIGN_HEIGHT : UNAVAILABLE_HEIGHT;
    // Both designs shrink by the same factor: with a ratio of 1 and a stage 960 high, the full
    // panel is min(960, 902.4) = 902.4 and the short one min(480, 451.2) = 451.2, so a unit is
    // 0.94 in either.
    const float h = std::min(design * widthRatio(), 0.94f * stageHeight() * design / DESIGN_HEIGHT);
    setSize(w, h);
}

InAppPopUp::~InAppPopUp() = default;

void InAppPopUp::initialize() {
    // Vertical measures scale by u and horizontal ones by r; the two differ once the stage height
    // limits the panel. The close button uses u for both sides to stay square.
    const float w = actualWidth(), h = actualHeight();
    // Design units of this panel's height.
    const float u = h / (InApppPurchase::isSupported() ? DESIGN_HEIGHT : UNAVAILABLE_HEIGHT);
    const float r = widthRatio();

    if (auto texture = ShellServices::texture("bg_popup")) {
        auto background = std::make_unique<plat::Image>(texture);
        const float tw = background->width(), th = background->height();
        // The stretchable middle must have a positive size, so a texture no larger than its two
        // borders gets no grid.
        if (tw > 2 * BORDER_X && th > 2 * BORDER_Y)
            background->setScale9Grid(plat::Rect{BORDER_X, BORDER_Y, tw - 2 * BORDER_X, th - 2 * BORDER_Y});
        setBackgroundSkin(std::move(background));
    }

    const auto& texts = LanguageSelector::IN_APP_SCREEN;
    auto title = std::make_unique<plat::ui::Label>(StoreTexts::inLanguage(texts.LABELS.TITLE_IN_APP));
    title->setName("titleLabel");
    title->setFontName("ChunkFive2");
    title->setFontSize(static_cast<float>(0.85 * StaticPool::DEFAULT_FONT_SIZE));
    title->setFontColor(0xFFFFFF);
    title->setHAlign(plat::HAlign::Center);
    title->setExplicitWidth(w);
    title->setTouchable(false);
    titleLabel = addChild(std::move(title));
    // The height read next depends on the text's layout, so the label is measured first.
    titleLabel->validate();
    titleLabel->setPosition(0, TOP * u + (CLOSE_SIZE * u - titleLabel->height()) / 2);

    auto close = std::make_unique<ExtButton>();
    close->setName("closeButton");
    if (auto texture = ShellServices::texture("btn_close")) {
        auto skin = std::make_unique<plat::Image>(texture);
        skin->setWidth(CLOSE_SIZE * u);
        skin->setHeight(CLOSE_SIZE * u);
        close->setDefaultSkin(std::move(skin));
    }
    close->setSize(CLOSE_SIZE * u, CLOSE_SIZE * u);
    // The close button ends 70 units from the right edge, mirroring the restore button's 70 from
    // the left.
    close->setPosition(w - (SIDE - 20) * r - CLOSE_SIZE * u, TOP * u);
    closeButton = addChild(std::move(close));
    connections_ += closeButton->triggered.add([this] { this->close(); });

    auto restore = std::make_unique<DefaultButton>();
    restore->setName("restoreButton");
    restore->setColor("blue");
    restore->setLabel(StoreTexts::inLanguage(texts.BUTTONS.RESTORE));
    restore->setScale(0.75f);
    restore->setPosition((SIDE - 20) * r, TOP * u);
    // Hidden rather than left out on Android, so restoreButton is set on every platform.
    restore->setVisible(StaticPool::OS_TYPE != StaticPool::ANDROID);
    restoreButton = addChild(std::move(restore));
    connections_ += restoreButton->triggered.add([] { InApppPurchase::restore(); });

    // With both scales at 1 and a full panel, the list is 1700 - 180 = 1520 wide, starts at 180
    // and is 960 - 180 - 60 = 720 high.
    const float innerWidth = w - 2 * SIDE * r;
    const float listTop = (TOP + TITLE_AREA) * u;
    const float listHeight = h - listTop - BOTTOM * u;

    // The rows must be complete before buildList, which copies them into the list.
    rows_ = CoinPackRow::packTable();
    if (InApppPurchase::isSupported()) {
        CoinPackRow::merge(rows_, InApppPurchase::PURCHASE_ITEMS());
        buildList(innerWidth, listHeight);
        marketList->setPosition(SIDE * r, listTop);
    } else {
        auto line = std::make_unique<plat::ui::Label>(StoreTexts::inLanguage(StoreTexts::NOT_AVAILABLE));
        line->setName("unavailableLabel");
        line->setFontName("ChunkFive1");
        line->setFontSize(static_cast<float>(StaticPool::DEFAULT_FONT_SIZE));
        line->setFontColor(0xFFFFFF);
        line->setHAlign(plat::HAlign::Center);
        line->setWordWrap(true);
        line->setExplicitWidth(innerWidth);
        line->setTouchable(false);
        unavailableLabel = addChild(std::move(line));
        unavailableLabel->validate();
        unavailableLabel->setPosition(SIDE * r, listTop + (listHeight - unavailableLabel->height()) / 2);
    }

    // Slides in from the left edge and ends centred.
    const float from = -stageWidth(), to = (stageWidth() - w) / 2;
    setY((stageHeight() - h) / 2);
    setX(from);
    setAlpha(0);
    auto tween = plat::Juggler::main().tween(SLIDE_IN_SECONDS);
    tween->target(*this);
    tween->fromTo("x", [this](float x) { setX(x); }, from, to);
    tween->fromTo("alpha", [this](float a) { setAlpha(a); }, 0, 1);
    slide_ = plat::ScopedAnim(tween->handle());
}

// An area of 1520 by 720 with a gap of 30 gives tiles (1520 - 60) / 3 = 486.7 wide and (720 - 30)
// / 2 = 345 high.
void InAppPopUp::buildList(float innerWidth, float listHeight) {
    auto list = std::make_unique<plat::ui::List>();
    list->setName("marketList");
    list->setSelectable(false);
    list->setSize(innerWidth, listHeight);
    const float gap = TILE_GAP * widthRatio();
    const float tileW = (innerWidth - (COLUMNS - 1) * gap) / COLUMNS;
    const float tileH = (listHeight - gap) / 2;
    auto tiles = std::make_shared<plat::ui::TiledRowsLayout>();
    tiles->setRequestedColumnCount(COLUMNS);
    tiles->setGap(gap);
    tiles->setTileWidth(tileW);
    tiles->setTileHeight(tileH);
    tiles->setHorizontalAlign(plat::ui::HorizontalAlign::Center);
    list->setLayout(std::move(tiles));
    // The sizes are captured by value because the list keeps the factory after this method's
    // locals are gone.
    list->setItemRendererFactory([tileW, tileH] {
        auto cell = std::make_unique<MarketItemRenderer>();
        cell->setSize(tileW, tileH);
        return std::unique_ptr<plat::DisplayObject>(std::move(cell));
    });
    std::vector<std::any> items(rows_.begin(), rows_.end());
    list->setDataProvider(std::make_shared<plat::ui::ListCollection>(std::move(items)));
    marketList = addChild(std::move(list));
    connections_ += marketList->itemTriggered.add([this](int index) { packTapped(index); });
}

// Bounds are checked before rows_ is read. Repeated taps need no guard here, since the purchase
// service ignores them while a purchase is under way.
void InAppPopUp::packTapped(int index) {
    if (closing_ || !InApppPurchase::isSupported() || index < 0 || index >= static_cast<int>(rows_.size())) return;
    const CoinPackRow& row = rows_[static_cast<size_t>(index)];
    // A pack the store did not describe is not for sale.
    if (row.itemId.empty() || !row.visible) return;
    InApppPurchase::buyItem(row.itemId);
}

void InAppPopUp::close() {
    if (closing_ || isDisposed()) return;
    // Set before the slide starts: from here a second close() does nothing, pack taps are ignored
    // and open() no longer returns this panel.
    closing_ = true;
    auto tween = plat::Juggler::main().tween(SLIDE_OUT_SECONDS);
    tween->target(*this);
    tween->fromTo("x", [this](float x) { setX(x); }, (stageWidth() - width()) / 2, -stageWidth());
    tween->onComplete([this] {
        auto& manager = plat::ui::PopUpManager::instance();
        // The panel may have left the manager by other means during the slide, so it is removed
        // only if still listed.
        if (manager.isPopUp(this)) manager.removePopUp(this);
    });
    slide_ = plat::ScopedAnim(tween->handle());
}

// The tween and the signal handlers capture this panel, so both are dropped before the base class
// disposes the rest.
void InAppPopUp::onDispose() {
    slide_ = {};
    connections_.clear();
    LayoutGroupInject::onDispose();
}

}  // namespace okey
