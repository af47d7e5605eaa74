/*
 * Builds a panel whose tiled list shows the gifts fetched from the server, and passes the tapped
 * one on. buildContent ties an empty collection to the list before it starts the request; the
 * reply then becomes GiftRecords wrapped in std::any, which the cell renderer and giftAt cast
 * back. A selection leads to choose, which begins the gift choice and closes the panel, while the
 * action button goes straight to close.
 */
#include "social/gift/GiftListPopUp.h"

#include "link/rest/URLPool.h"
#include "platform/display/Quad.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/TiledRowsLayout.h"
#include "shell/StaticPool.h"
#include "shell/controls/DefaultButton.h"
#include "social/common/ListRequest.h"
#include "social/gift/GiftChoice.h"

namespace okey {

namespace {
float hr() { return static_cast<float>(StaticPool::STAGE_HEIGHT_RATIO); }
}  // namespace

GiftRenderer::GiftRenderer() {
    // Sizes are design units times the height ratio: at a ratio of 0.5 the 196-unit icon is 98
    // wide and high, and the 270-unit cell is 135 wide.
    const float side = ICON_WIDTH * hr();
    auto picture = std::make_unique<plat::ui::ImageLoader>();
    picture->setName("picture");
    picture->setSize(side, side);
    picture->setTouchable(false);
    // Taken before the move below empties the unique_ptr; commitData works through this pointer.
    picture_ = picture.get();
    setDefaultIcon(std::move(picture));
    // The whole cell takes the tap, not only the strokes of its name.
    auto hitArea = std::make_unique<plat::Quad>(1, 1, 0x000000);
    hitArea->setAlpha(0);
    setDefaultSkin(std::move(hitArea));
    setIconPosition(plat::ui::IconPosition::Top);
    setGap(10 * hr());
    plat::ui::TextFormat f;
    f.font = "ChunkFive1";
    f.size = static_cast<float>(StaticPool::DEFAULT_FONT_SIZE);
    f.color = 0xFFFFFF;
    f.hAlign = plat::HAlign::Center;
    setTextFormat(f);
    setWidth(TILE_WIDTH * hr());
}

void GiftRenderer::commitData() {
    auto* a = data();
    // The pointer form of any_cast gives null for a cell of another type, and an empty cell then
    // clears the label and picture left by the previous one.
    const auto* gift = a ? std::any_cast<GiftRecord>(a) : nullptr;
    setLabel(gift ? gift->label : std::string());
    picture_->setSource(gift ? gift->thumbnail : std::string());
}

GiftListPopUp::GiftListPopUp() : SocialPanel("GiftListPopUp", TITLE, 80, 60) {}

GiftListPopUp* GiftListPopUp::open() {
    return plat::ui::PopUpManager::instance().addPopUp(std::make_unique<GiftListPopUp>());
}

const std::optional<GiftRecord>& GiftListPopUp::ACTIVE_GIFT() { return GiftChoice::activeGift(); }

void GiftListPopUp::buildContent() {
    auto list = std::make_unique<plat::ui::List>();
    list->setName("giftList");
    tiles_ = std::make_shared<plat::ui::TiledRowsLayout>();
    tiles_->setGap(30 * hr());
    tiles_->setTileWidth(GiftRenderer::TILE_WIDTH * hr());
    list->setLayout(tiles_);
    list->setItemRendererFactory([] { return std::make_unique<GiftRenderer>(); });
    gifts_ = std::make_shared<plat::ui::ListCollection>();
    list->setDataProvider(gifts_);
    list_ = contentGroup()->addChild(std::move(list));
    connections_ += list_->change.add([this] {
        // A negative index must not reach choose, which closes the panel even when it finds no
        // gift.
        if (list_->selectedIndex() >= 0) choose(list_->selectedIndex());
    });

    auto action = std::make_unique<DefaultButton>();
    action->setName("actionButton");
    action->setColor("red");
    action->setLabel(ACTION_CAPTION);
    action_ = buttonsGroup()->addChild(std::move(action));
    connections_ += action_->triggered.add([this] { close(); });

    // The callback writes to gifts_ through this, so the handle is kept for onDispose to cancel.
    load_ = requestList(URLPool::GET_GIFTS_URL(), "gifts", [this](const nlohmann::json& items) {
        std::vector<std::any> cells;
        for (auto& g : GiftRecord::readList(items)) cells.emplace_back(std::move(g));
        gifts_->setAll(std::move(cells));
    });
}

int GiftListPopUp::giftCount() const { return gifts_ ? gifts_->length() : 0; }

const GiftRecord* GiftListPopUp::giftAt(int index) const {
    const std::any* a = gifts_ ? gifts_->at(index) : nullptr;
    return a ? std::any_cast<GiftRecord>(a) : nullptr;
}

void GiftListPopUp::choose(int index) {
    if (isClosing()) return;
    if (const GiftRecord* gift = giftAt(index)) {
        // Without a table screen the choice only closes the catalogue.
        GiftChoice::begin(*gift);
    }
    close();
}

void GiftListPopUp::layoutContent(float width, float height) {
    // tiles_ is set before list_ in buildContent, so this one check covers both.
    if (!list_) return;
    centreTiles(*tiles_, width, GiftRenderer::TILE_WIDTH * hr());
    list_->setSize(width, height);
}

void GiftListPopUp::onDispose() {
    load_.cancel();
    SocialPanel::onDispose();
}

}  // namespace okey
