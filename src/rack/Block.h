#pragma once
// The one visual object of a tile: in the rack, on the piles, in the rows on
// the table, in flight and in the discard list. It carries the tile's face,
// draws it in its looks (open, closed, fake okey, simple, highlighted,
// marked for a lay-off), fills the cell it is put into and keeps itself in
// the registry of IGameCoordinator while it lives.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/DisplayRef.h"
#include "platform/ui/Component.h"
#include "rules/TileId.h"

namespace plat {
class Image;
class Mesh;
class Quad;
class TextField;
}  // namespace plat

namespace okey {

class Slot;

// A widget made only for a bot's computation never enters the registry.
enum class BlockUse { Table, Bot };

class Block : public plat::ui::Component {
public:
    static constexpr uint32_t BLACK = 0x161817;
    static constexpr uint32_t BLUE = 0x37ABC8;
    static constexpr uint32_t RED = 0xC83737;
    static constexpr uint32_t YELLOW = 0xFFCC00;
    static constexpr std::array<uint32_t, 4> COLOR_POOL{BLACK, BLUE, RED, YELLOW};
    static constexpr uint32_t TINT_NORMAL = 0xFFFFFF;
    static constexpr uint32_t TINT_HIGHLIGHT = 0xBCBCBC;
    // The colour disc of a table tile, a share of the tile's width (larger
    // than the rack's circle).
    static constexpr float SIMPLE_DOT_SIZE = 0.32f;

    // Cell types, which are also the drag formats of the tiles dragged out.
    static inline const std::string TAKEN_BLOCK = "taken";
    static inline const std::string GIVEN_BLOCK = "given";
    static inline const std::string ON_BOARD_BLOCK = "on_board";
    static inline const std::string AVAILABLE_BLOCK = "available";
    static inline const std::string OPENED_BLOCK = "opened";

    // Tags in name() during a draw or a take.
    static inline const std::string TAG_RANDOM = "random";
    static inline const std::string TAG_TAKEN = "taken";
    static inline const std::string TAG_TAKEN_IN_BOARD = "taken_in_board";

    Block(unsigned value, unsigned colorIndex, TileId rawIndex, bool isOkey = false, bool isFakeOkey = false,
          bool isClosed = false, BlockUse use = BlockUse::Table);
    ~Block() override;

    // A widget for a tile face as the rules give it.
    static std::unique_ptr<Block> fromTile(const Tile& tile, BlockUse use = BlockUse::Table);
    // The widget of an id with this hand's okey face; nullptr (logged) for an
    // id that is no tile, as the server may send one.
    static std::unique_ptr<Block> byIndex(std::int64_t id, OkeyFace okey, BlockUse use = BlockUse::Table);

    // Face fields read by every rule.
    unsigned value = 0;
    unsigned colorIndex = 0;
    uint32_t color = BLACK;
    TileId rawIndex = 0;
    bool isOkey = false;
    bool isFakeOkey = false;
    // The cell a fly-in is carrying the widget to.
    plat::DisplayRef<Slot> tweenSlot;

    bool isBot() const { return use_ == BlockUse::Bot; }
    Tile face() const { return {value, colorIndex, rawIndex, isOkey, isFakeOkey, closed_}; }

    // Whether the widget takes touches; returns the widget for chaining.
    Block& setEnabled(bool enabled);

    // A new face and id (the drawn tile revealed). The registry entry stays
    // under the id the widget was made with.
    void updateBlock(unsigned value, unsigned colorIndex, TileId rawIndex, bool isOkey = false,
                     bool isFakeOkey = false, bool isClosed = false);

    bool isClosed() const { return closed_; }
    void setIsClosed(bool closed);
    bool isHarvest() const { return harvest_; }
    void setIsHarvest(bool harvest);

    void enableSimplicity();
    void disableSimplicity();
    bool isSimple() const { return simple_; }
    void enableHighlight();
    void disableHighlight();
    bool isHighlighted() const { return highlighted_; }

    // The pair test: same value and colour, or either is a wild tile.
    bool isEquals(const Block& other) const;

    // True while a flight places the widget freely inside its cell.
    bool animated() const { return animated_; }
    void setAnimated(bool animated);

    // Leaves the registry and frees the widget (once it has a parent; one
    // without a parent belongs to whoever holds it and only unregisters).
    void dispose();

    // The parts as shown now (nullptr when not shown), for layout and checks.
    plat::Image* background() const;
    plat::Image* circle() const;
    // The colour disc of the simple look (the circle's place on the table).
    plat::Mesh* colorDot() const;
    plat::TextField* numberField() const;
    plat::Image* fakeOkeyIcon() const;
    plat::Image* harvestMark() const;
    plat::Quad* simpleBackground() const;
    plat::Sprite* faceHolder() const { return holder_; }
    // The size of the background art that the face is laid out in.
    float artWidth() const { return artW_; }
    float artHeight() const { return artH_; }

protected:
    void draw() override;
    void onDispose() override;

private:
    void buildFace();
    void applyClosed();
    void placeNumber();
    void fillCell();
    void unregister(bool clearDictAtCurrentId);

    static uint32_t colorOf(unsigned index);

    BlockUse use_;
    bool closed_ = false;
    bool harvest_ = false;
    bool simple_ = false;
    bool highlighted_ = false;
    bool animated_ = false;
    bool unregistered_ = false;
    float artW_ = 1, artH_ = 1;
    plat::Sprite* holder_ = nullptr;
    plat::Image* bg_ = nullptr;
    plat::Image* circle_ = nullptr;
    plat::TextField* number_ = nullptr;
    plat::Image* fakeIcon_ = nullptr;
    plat::Image* mark_ = nullptr;
    plat::Quad* simpleBg_ = nullptr;
    plat::Mesh* dot_ = nullptr;
    plat::ScopedConnection addedConnection_;
};

}  // namespace okey
