#pragma once
// The middle of the table where the opened hands lie: a grid of 26 meld rows
// of 13 cells (each tile under a fixed column) and a grid of 39 pair rows of
// 2 cells. It rebuilds its rows from the lists the table screen gives it,
// grows and shrinks with the player's turn, and takes rack tiles dropped on
// a meld row as lay-offs.

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/anim/Animatable.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Signal.h"
#include "rules/Arrangement.h"
#include "rules/TileId.h"
#include "shell/controls/LayoutGroupInject.h"

namespace plat {
class Image;
class Quad;
}  // namespace plat

namespace okey {

class Block;
class IGameCoordinator;
class Slot;

class OpenedSection : public LayoutGroupInject {
public:
    static constexpr int SERIAL_ROWS = 26;
    static constexpr int SERIAL_COLUMNS = 13;
    static constexpr int DOUBLE_ROWS = 39;
    static constexpr int DOUBLE_COLUMNS = 2;
    static constexpr float ROW_ALPHA = 0.2f;
    static constexpr uint32_t ROW_COLOR = 0x000000;
    static constexpr uint32_t ROW_DRAG_COLOR = 0x00FF00;
    static constexpr float BG_BORDER = 25;
    // The grids show the rows in use (at least a few, to drop on) with the
    // largest tiles that fit: meld rows in up to two columns, pair rows in
    // up to three. Lengths in tile widths.
    static constexpr int MIN_SHOWN_ROWS = 4;
    static constexpr int MAX_SERIAL_COLUMNS = 2;
    static constexpr int MAX_DOUBLE_COLUMNS = 3;
    static constexpr float CELL_ASPECT = 1.4f;   // a cell's height
    static constexpr float ROW_PAD = 0.1f;       // inside a row, round its cells
    static constexpr float ROW_GAP = 0.15f;      // between rows
    static constexpr float COLUMN_GAP = 0.35f;   // between columns of rows
    static constexpr float GRID_GAP = 0.3f;      // between the two grids
    static constexpr double ZOOM_SECONDS = 0.5;
    static constexpr double ZOOM_IN_DELAY = 0.6;
    static constexpr double ZOOM_IN_RECORD_MS = 50;
    static constexpr double ZOOM_OUT_RECORD_MS = 30;
    static constexpr float ZOOM_OUT_WIDTH = 90;
    static constexpr float ZOOM_OUT_HEIGHT = 83;

    // A zoom is under way on some area: new rows are placed without flights.
    static inline bool isZoomTweenActive = false;

    // The column of each tile of a meld in its row.
    static std::vector<int> serialColumns(const std::vector<TileId>& meld);
    // How the grids are laid out for an area and the rows they show: the
    // tile (cell) width, the columns of each grid, the rows a column holds.
    struct GridPlan {
        float tile = 0;
        int serialColumns = 1;
        int doubleColumns = 1;
        int lines = 1;
    };
    static GridPlan planGrids(float width, float height, int serialRows, int pairRows, float maxTileWidth = 0);
    // The table screens' holder of the melds area (and of the chat in its
    // place): anchored, at the zoomed-out share of the table, bottom centre.
    static std::unique_ptr<plat::ui::LayoutGroup> makeHolder();

    OpenedSection();
    ~OpenedSection() override;

    // The table state, given by the owning screen.
    IGameCoordinator* coordinator = nullptr;
    // The table screen's lay-off of the given tiles (manual: a dropped tile);
    // true when a lay-off was sent.
    std::function<bool(const std::vector<TileId>& ids, bool manual)> harvestAction;
    // Shows a refusal to the player (the error toast in the game).
    std::function<void(const std::string& text)> showError;

    void setSerial(const MeldList& melds, bool unused = false, bool append = false, bool leaveModel = false);
    void setDouble(const MeldList& pairs, bool unused = false, bool append = false);
    void clearAllSlots();
    void clearAllDoubleSlots();
    void removeSerial();
    void removeDouble();
    void zoomPlus();
    void zoomMinus();
    bool isZoomed() const { return zoomed_; }
    // Tiles on the table grow no wider than this (the rack's, say); 0: no cap.
    void setMaxTileWidth(float width);

    plat::ui::LayoutGroup* serialGroup() const { return serialGroup_; }
    plat::ui::LayoutGroup* doubleGroup() const { return doubleGroup_; }
    Slot* serialSlot(int row, int column) const;
    Slot* doubleSlot(int row, int column) const;
    plat::Quad* serialRowBackground(int row) const;

protected:
    void initialize() override;
    void onDispose() override;

private:
    struct Row {
        plat::ui::LayoutGroup* group = nullptr;
        plat::Quad* background = nullptr;
        std::vector<Slot*> cells;
        std::vector<int> filled;
    };

    void buildGrids();
    void layoutGrids();
    void place(std::unique_ptr<Block> block, Slot& cell);
    void noteLeftDrawn(TileId id);
    bool onSerialDrop(Block& block, int row);
    void zoomTo(float width, float height, double delay, double recordMs, bool zoomed);
    void recordPlaces();
    static void freeTiles(std::vector<Row>& rows);
    static int rowsInUse(const std::vector<Row>& rows);
    static void takeOutFilled(std::vector<Row>& rows);

    plat::ui::LayoutGroup* serialGroup_ = nullptr;
    plat::ui::LayoutGroup* doubleGroup_ = nullptr;
    plat::Image* serialBg_ = nullptr;
    std::array<plat::Image*, 3> doubleBgs_{};
    std::vector<Row> serialRows_;
    std::vector<Row> doubleRows_;
    int serialPlanned_ = 0;  // rows given tiles since the last clearing
    int doublePlanned_ = 0;
    float maxTile_ = 0;
    bool zoomed_ = false;
    bool zooming_ = false;
    bool built_ = false;
    plat::ScopedAnim zoomTween_;
    plat::ScopedTimer recordTimer_;
    plat::ConnectionBag connections_;
};

}  // namespace okey
