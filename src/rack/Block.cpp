#include "rack/Block.h"

#include <algorithm>

#include "platform/assets/AssetManager.h"
#include "platform/core/Logger.h"
#include "platform/display/Image.h"
#include "platform/display/Mesh.h"
#include "platform/display/Quad.h"
#include "platform/display/TextField.h"
#include "platform/ui/Layout.h"
#include "platform/ui/LayoutGroup.h"
#include "rack/IGameCoordinator.h"
#include "rack/Slot.h"
#include "rules/BlockHelper.h"
#include "shell/StaticPool.h"

namespace okey {

namespace {

constexpr const char* FONT = "ChunkFive2";
constexpr float NUMBER_SIZE = 36;
constexpr float SIMPLE_NUMBER_SIZE = 54;
// The face of a table tile, a little inside the art so that the tiles of a
// row stand apart.
constexpr float SIMPLE_BG_INSET = 0.06f;

// A missing picture must not take the table down: a blank stands in.
std::shared_ptr<plat::Texture> texture(const char* name, float w, float h) {
    if (auto t = StaticPool::am().getTexture(name)) return t;
    plat::Logger::warning(std::string("Block: no texture ") + name);
    return plat::Texture::blank(w, h);
}

std::unique_ptr<plat::Image> centredImage(const char* name, float w, float h) {
    auto img = std::make_unique<plat::Image>(texture(name, w, h));
    img->alignPivot();
    img->setTouchable(false);
    return img;
}

}  // namespace

uint32_t Block::colorOf(unsigned index) {
    if (index < COLOR_POOL.size()) return COLOR_POOL[index];
    plat::Logger::warning("Block: colour index out of range: " + std::to_string(index));
    return BLACK;
}

Block::Block(unsigned v, unsigned ci, TileId id, bool okey, bool fakeOkey, bool closed, BlockUse use)
    : value(v), colorIndex(ci), color(colorOf(ci)), rawIndex(id), isOkey(okey), isFakeOkey(fakeOkey), use_(use) {
    closed_ = closed;
    buildFace();
    if (!isBot()) {
        IGameCoordinator::allBlocks.emplace_back(this);
        IGameCoordinator::allBlocksDict[rawIndex] = plat::DisplayRef<Block>(this);
    }
    addedConnection_ = plat::ScopedConnection(added.add([this] {
        if (!animated_) fillCell();
    }));
}

std::unique_ptr<Block> Block::fromTile(const Tile& t, BlockUse use) {
    return std::make_unique<Block>(t.value, t.colorIndex, t.rawIndex, t.isOkey, t.isFakeOkey, t.isClosed, use);
}

std::unique_ptr<Block> Block::byIndex(std::int64_t id, OkeyFace okey, BlockUse use) {
    auto t = BlockHelper::tileByIndex(id, okey);
    if (!t) {
        plat::Logger::warning("Block: no tile with id " + std::to_string(id));
        return nullptr;
    }
    return fromTile(*t, use);
}

Block::~Block() {
    // A rack cell hidden for this tile's fly-in must not stay hidden.
    if (Slot* s = tweenSlot.get()) s->setVisible(true);
    // A widget freed without dispose() must not stay findable.
    if (!isBot() && !unregistered_) {
        auto& list = IGameCoordinator::allBlocks;
        std::erase_if(list, [this](const plat::DisplayRef<Block>& r) { return r.refersTo(this); });
        auto& dict = IGameCoordinator::allBlocksDict;
        for (auto it = dict.begin(); it != dict.end();) {
            if (it->second.refersTo(this)) it = dict.erase(it);
            else ++it;
        }
    }
}

void Block::buildFace() {
    auto holder = std::make_unique<plat::Sprite>();
    holder->setTouchable(false);
    holder_ = addChild(std::move(holder));

    auto bg = centredImage("bg_okey_block", 96, 134);
    artW_ = std::max(1.0f, bg->width());
    artH_ = std::max(1.0f, bg->height());
    bg->setPosition(artW_ / 2, artH_ / 2);
    bg->setColor(TINT_NORMAL);
    bg_ = holder_->addChild(std::move(bg));

    auto circle = centredImage("bg_block_circle", 24, 24);
    circle->setPosition(artW_ / 2, artH_ / 2 + 0.205f * artH_);
    circle->setColor(color);
    circle_ = holder_->addChild(std::move(circle));

    auto number = std::make_unique<plat::TextField>(0.6f * artW_, 0.4f * artH_, std::to_string(value), FONT,
                                                    NUMBER_SIZE, color);
    number->setAutoScale(true);
    number->setTouchable(false);
    number_ = holder_->addChild(std::move(number));

    auto icon = centredImage("ic_fake_okey", 40, 40);
    icon->setColor(color);
    fakeIcon_ = holder_->addChild(std::move(icon));

    placeNumber();
    applyClosed();
}

void Block::placeNumber() {
    // On the table the number is larger, over the colour circle, as on the
    // rack: a small tile must still be read by its number and its colour.
    const float boxW = (simple_ ? 0.8f : 0.6f) * artW_;
    const float boxH = (simple_ ? 0.46f : 0.4f) * artH_;
    const float cx = artW_ / 2 + (simple_ ? 0.0f : -0.05f) * artW_;
    const float cy = artH_ / 2 + (simple_ ? -0.16f : -0.195f) * artH_;
    number_->setWidth(boxW);
    number_->setHeight(boxH);
    number_->setFontSize(simple_ ? SIMPLE_NUMBER_SIZE : NUMBER_SIZE);
    number_->setPosition(cx - boxW / 2, cy - boxH / 2);
    fakeIcon_->setPosition(cx, cy);
}

void Block::applyClosed() {
    bg_->setTexture(texture(closed_ ? "bg_okey_block_closed" : "bg_okey_block", artW_, artH_));
    // A closed tile (a wild one) keeps its closed art in the simple look, as
    // on the rack: a bare white face would read as a missing tile.
    bg_->setVisible(!simple_ || closed_);
    if (simpleBg_) simpleBg_->setVisible(!closed_);
    // On the table the colour shows as a plain disc, drawn with the white
    // faces (an atlas circle between the faces and the numbers would split
    // the table's batches).
    circle_->setVisible(!closed_ && !simple_);
    if (dot_) dot_->setVisible(!closed_);
    number_->setVisible(!closed_ && !isFakeOkey);
    fakeIcon_->setVisible(isFakeOkey);
}

Block& Block::setEnabled(bool enabled) {
    setTouchable(enabled);
    return *this;
}

void Block::updateBlock(unsigned v, unsigned ci, TileId id, bool okey, bool fakeOkey, bool closed) {
    colorIndex = ci;
    value = v;
    color = colorOf(ci);
    isOkey = okey;
    rawIndex = id;
    number_->setText(std::to_string(value));
    number_->setColor(color);
    circle_->setColor(color);
    if (dot_) dot_->setColor(color);
    fakeIcon_->setColor(color);
    if (mark_) mark_->setColor(color);
    // A wild tile is always shown closed.
    closed_ = okey ? true : closed;
    // The face decides: a widget that was a fake okey and now is not shows
    // its number again instead of keeping the icon.
    isFakeOkey = fakeOkey;
    applyClosed();
}

void Block::setIsClosed(bool closed) {
    closed_ = closed;
    applyClosed();
}

void Block::setIsHarvest(bool harvest) {
    if (mark_) {
        holder_->removeChild(mark_);
        mark_ = nullptr;
    }
    harvest_ = harvest;
    if (!harvest) return;
    auto mark = centredImage("ic_mark", 24, 24);
    mark->setColor(color);
    mark->setPosition(circle_->x(), circle_->y());
    mark_ = holder_->addChild(std::move(mark));
}

void Block::enableSimplicity() {
    if (!simpleBg_) {
        auto quad = std::make_unique<plat::Quad>(artW_ * (1 - SIMPLE_BG_INSET), artH_ * (1 - SIMPLE_BG_INSET / 2), 0xFFFFFF);
        quad->alignPivot();
        quad->setPosition(artW_ / 2, artH_ / 2);
        quad->setTouchable(false);
        simpleBg_ = holder_->addChildAt(std::move(quad), 0);
    }
    if (!dot_) {
        const float d = SIMPLE_DOT_SIZE * artW_;
        auto dot = plat::Mesh::ellipse(d, d, 24, color);
        dot->setPosition(circle_->x() - d / 2, circle_->y() - d / 2);
        dot->setTouchable(false);
        dot_ = holder_->addChildAt(std::move(dot), 1);
    }
    simple_ = true;
    placeNumber();
    applyClosed();
    invalidate();
}

void Block::disableSimplicity() {
    if (simpleBg_) {
        holder_->removeChild(simpleBg_);
        simpleBg_ = nullptr;
    }
    if (dot_) {
        holder_->removeChild(dot_);
        dot_ = nullptr;
    }
    simple_ = false;
    holder_->setChildIndex(bg_, 0);
    holder_->setChildIndex(circle_, 1);
    placeNumber();
    applyClosed();
    invalidate();
}

void Block::enableHighlight() {
    highlighted_ = true;
    bg_->setColor(TINT_HIGHLIGHT);
}

void Block::disableHighlight() {
    highlighted_ = false;
    bg_->setColor(TINT_NORMAL);
}

bool Block::isEquals(const Block& other) const { return BlockHelper::isEquals(face(), other.face()); }

void Block::fillCell() {
    auto data = std::make_shared<plat::ui::AnchorLayoutData>();
    data->setPercentWidth(100);
    data->setPercentHeight(100);
    data->setHorizontalCenter(0);
    data->setVerticalCenter(0);
    setLayoutData(std::move(data));
}

void Block::setAnimated(bool a) {
    animated_ = a;
    if (a) {
        setLayoutData(nullptr);
        if (auto* group = dynamic_cast<plat::ui::LayoutGroup*>(parent()))
            group->invalidate(plat::ui::Invalidation::LAYOUT);
    } else {
        fillCell();
    }
}

void Block::draw() {
    saveMeasurements(artW_, artH_);
    const float sx = actualWidth() / artW_;
    const float sy = actualHeight() / artH_;
    if (simple_) {
        // On the table a tile keeps its shape, centred in a cell of another
        // one (the pair cells are far wider than a tile): stretched, its
        // number would be squashed past reading.
        const float s = std::min(sx, sy);
        holder_->setScale(s);
        holder_->setPosition((actualWidth() - artW_ * s) / 2, (actualHeight() - artH_ * s) / 2);
        return;
    }
    holder_->setPosition(0, 0);
    holder_->setScaleX(sx);
    holder_->setScaleY(sy);
}

void Block::unregister(bool clearDictAtCurrentId) {
    if (isBot() || unregistered_) return;
    unregistered_ = true;
    auto& list = IGameCoordinator::allBlocks;
    auto it = std::find_if(list.begin(), list.end(), [this](const plat::DisplayRef<Block>& r) { return r.refersTo(this); });
    if (it != list.end()) list.erase(it);
    if (clearDictAtCurrentId) IGameCoordinator::allBlocksDict.erase(rawIndex);
}

void Block::onDispose() { unregister(true); }

void Block::dispose() {
    Component::dispose();
    // The registry may have been emptied meanwhile: then only the map entry
    // at the id goes, which erase() above already did.
    unregister(true);
    if (parent()) removeFromParent();
}

plat::Image* Block::background() const { return bg_->visible() ? bg_ : nullptr; }
plat::Image* Block::circle() const { return circle_->visible() ? circle_ : nullptr; }
plat::Mesh* Block::colorDot() const { return dot_ && dot_->visible() ? dot_ : nullptr; }
plat::TextField* Block::numberField() const { return number_->visible() ? number_ : nullptr; }
plat::Image* Block::fakeOkeyIcon() const { return fakeIcon_->visible() ? fakeIcon_ : nullptr; }
plat::Image* Block::harvestMark() const { return mark_; }
plat::Quad* Block::simpleBackground() const { return simpleBg_; }

Block* IGameCoordinator::findBlockByName(const std::string& tag) {
    for (auto& ref : allBlocks)
        if (Block* b = ref.get(); b && b->name() == tag) return b;
    return nullptr;
}

std::vector<plat::DisplayRef<Block>> IGameCoordinator::markHarvest(const std::vector<plat::DisplayRef<Block>>& hand) const {
    std::vector<plat::DisplayRef<Block>> marked;
    for (const auto& ref : hand) {
        Block* b = ref.get();
        if (!b) continue;  // freed since it was dealt
        const bool harvest = std::find(harvestArray.begin(), harvestArray.end(), b->rawIndex) != harvestArray.end();
        b->setIsHarvest(harvest);
        if (harvest) marked.push_back(ref);
    }
    return marked;
}

}  // namespace okey
