/*
 * Shows the melds and pairs opened on the table in two grids of rows, and scales them with the
 * area. setSerial and setDouble store the list in the coordinator when they replace it, reserve
 * rows, lay the grids out, and only then send new tiles to their cells, so that the flights aim at
 * final places. The planned row counts and each row's filled columns carry state between placing,
 * layout and removal. Zooming animates the parent's percentages, suppresses flights meanwhile, and
 * afterwards records where the tiles stand.
 */
#include "rack/OpenedSection.h"

#include <algorithm>

#include "platform/anim/Juggler.h"
#include "platform/assets/AssetManager.h"
#include "platform/anim/Tween.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/Layout.h"
#include "rack/Block.h"
#include "rack/BlockTweenHelper.h"
#include "rack/IGameCoordinator.h"
#include "rack/Slot.h"
#include "shell/LanguageSelector.h"
#include "shell/StaticPool.h"

namespace okey {

namespace {

// Returns null when the texture is not available, and the section is then built without a
// background. The stretchable middle is set only if something is left between the borders: with a
// border of 20, a texture 60 wide keeps a middle of 20, while one 40 wide is stretched whole.
std::unique_ptr<plat::Image> sectionBackground() {
    auto texture = StaticPool::am().getTexture("bg9_opened_series");
    if (!texture) return nullptr;
    auto image = std::make_unique<plat::Image>(texture);
    const float b = OpenedSection::BG_BORDER;
    const float w = static_cast<float>(image->width());
    const float h = static_cast<float>(image->height());
    if (w > 2 * b && h > 2 * b) image->setScale9Grid(plat::Rect{b, b, w - 2 * b, h - 2 * b});
    image->setTouchable(false);
    return image;
}

}  // namespace

// The holder starts at the zoomed-out percentages, centred and resting on the bottom edge. When
// the section is its direct child, zoomTo changes these same percentages, and the anchors make the
// area grow upwards and evenly to both sides.
std::unique_ptr<plat::ui::LayoutGroup> OpenedSection::makeHolder() {
    auto holder = std::make_unique<plat::ui::LayoutGroup>();
    holder->setLayout(std::make_shared<plat::ui::AnchorLayout>());
    auto holderData = std::make_shared<plat::ui::AnchorLayoutData>();
    holderData->setPercentWidth(ZOOM_OUT_WIDTH);
    holderData->setPercentHeight(ZOOM_OUT_HEIGHT);
    holderData->setHorizontalCenter(0);
    holderData->setBottom(0);
    holder->setLayoutData(holderData);
    return holder;
}

// Gives one column for each tile, in meld order, so setSerial can index the result by tile. The
// first id below 104 sets the starting column as its remainder by 13; if there is none, the front
// tile does.
std::vector<int> OpenedSection::serialColumns(const std::vector<TileId>& meld) {
    std::vector<int> columns;
    if (meld.empty()) return columns;
    TileId anchor = meld.front();
    for (TileId id : meld)
        if (id < 104) {
            anchor = id;
            break;
        }
    const int c = static_cast<int>(anchor % 13);
    const int length = static_cast<int>(meld.size());
    for (int k = 0; k < length; ++k) {
        // Fills upwards while the whole meld fits: start 5 with three tiles gives 5, 6, 7.
        // Otherwise it fills downwards from the start: 12 with three tiles gives 12, 11, 10 if
        // SERIAL_COLUMNS is below 15. The second addition and remainder are needed because % keeps
        // the sign in C++: a step below 0 gives -1, which becomes the last column.
        if (c <= SERIAL_COLUMNS - length) columns.push_back(c + k);
        else columns.push_back(((c - k) % SERIAL_COLUMNS + SERIAL_COLUMNS) % SERIAL_COLUMNS);
    }
    return columns;
}

OpenedSection::OpenedSection() = default;

OpenedSection::~OpenedSection() = default;

void OpenedSection::initialize() {
    LayoutGroupInject::initialize();
    // Does nothing if setSerial or setDouble came first and has built the grids already.
    buildGrids();
    connections_ += resized.add([this] { layoutGrids(); });
    layoutGrids();
}

void OpenedSection::onDispose() {
    // A zoom cut short must not leave every area placing without flights.
    if (zooming_) isZoomTweenActive = false;
    zooming_ = false;
    // The tween and the timer call back into this object, so both are let go before the base class
    // is disposed.
    zoomTween_ = {};
    recordTimer_ = {};
    connections_.clear();
    LayoutGroupInject::onDispose();
}

// Runs once; the setters call it too, because tiles may be set before the component is
// initialised. Rows and cells are then reused for the section's whole life, and layoutGrids only
// shows, hides and resizes them.
void OpenedSection::buildGrids() {
    if (built_) return;
    built_ = true;
    auto serial = std::make_unique<plat::ui::LayoutGroup>();
    serialGroup_ = addChild(std::move(serial));
    if (auto bg = sectionBackground()) serialBg_ = serialGroup_->addChild(std::move(bg));
    auto pairs = std::make_unique<plat::ui::LayoutGroup>();
    doubleGroup_ = addChild(std::move(pairs));
    for (auto& slot : doubleBgs_)
        if (auto bg = sectionBackground()) slot = doubleGroup_->addChild(std::move(bg));

    auto makeRows = [this](plat::ui::LayoutGroup* grid, std::vector<Row>& rows, int count, int columns,
                           bool serialRow) {
        for (int r = 0; r < count; ++r) {
            Row row;
            row.group = grid->addChild(std::make_unique<plat::ui::LayoutGroup>());
            // Added before the cells, so it is drawn behind them. It is not touchable, which
            // leaves the touches to the cells.
            row.background = row.group->addChild(std::make_unique<plat::Quad>(10, 10, ROW_COLOR));
            row.background->setAlpha(ROW_ALPHA);
            row.background->setTouchable(false);
            for (int c = 0; c < columns; ++c) {
                Slot* cell = row.group->addChild(std::make_unique<Slot>(Block::OPENED_BLOCK, true, !serialRow));
                cell->matrixLocation = {r, c};
                // Tiles on the table are not dragged away.
                cell->dragCallback = [](Block&, Slot&) { return false; };
                if (serialRow) {
                    // Captures the row number only, since a lay-off is not tied to the column the
                    // tile fell on. Any cell of the row also lights the whole row while a tile is
                    // dragged over it.
                    cell->dropCallback = [this, r](Block& b, Slot&) { return onSerialDrop(b, r); };
                    plat::Quad* bg = row.background;
                    connections_ += cell->dragEntered.add([bg](Slot&) { bg->setColor(ROW_DRAG_COLOR); });
                    connections_ += cell->dragExited.add([bg](Slot&) { bg->setColor(ROW_COLOR); });
                } else {
                    // Pairs take no dropped tiles; only the meld rows lead to a lay-off.
                    cell->dropCallback = [](Block&, Slot&) { return false; };
                }
                row.cells.push_back(cell);
            }
            rows.push_back(std::move(row));
        }
    };
    makeRows(serialGroup_, serialRows_, SERIAL_ROWS, SERIAL_COLUMNS, true);
    makeRows(doubleGroup_, doubleRows_, DOUBLE_ROWS, DOUBLE_COLUMNS, false);
}

// Searches from the last row and counts the gaps: with tiles in rows 0 and 4 it returns 5. The
// layout shows a leading block of rows, so an empty row between used ones must stay counted.
int OpenedSection::rowsInUse(const std::vector<Row>& rows) {
    for (int r = static_cast<int>(rows.size()) - 1; r >= 0; --r)
        for (Slot* cell : rows[static_cast<std::size_t>(r)].cells)
            if (cell->hasBlock()) return r + 1;
    return 0;
}

// Tries each allowed number of row columns for both grids and keeps the one that gives the widest
// tile. An area without width or height returns the default plan; a maxTile of zero or less sets
// no limit.
OpenedSection::GridPlan OpenedSection::planGrids(float w, float h, int serialRows, int pairRows, float maxTile) {
    GridPlan best;
    if (w <= 0 || h <= 0) return best;
    serialRows = std::max(serialRows, MIN_SHOWN_ROWS);
    pairRows = std::max(pairRows, MIN_SHOWN_ROWS);
    // Every length below is in tile widths: a row is its cells plus its
    // padding, a column of rows has a gap on each side.
    const float serialRowW = SERIAL_COLUMNS + 2 * ROW_PAD;
    const float pairRowW = DOUBLE_COLUMNS + 2 * ROW_PAD;
    const float rowH = CELL_ASPECT + 2 * ROW_PAD;
    for (int cs = 1; cs <= MAX_SERIAL_COLUMNS; ++cs)
        for (int cd = 1; cd <= MAX_DOUBLE_COLUMNS; ++cd) {
            // Rounds up, and the taller grid decides: 10 melds in 2 columns need 5 lines, 7 pairs
            // in 3 columns need 3, so 5 lines are planned.
            const int lines = std::max((serialRows + cs - 1) / cs, (pairRows + cd - 1) / cd);
            const float across = static_cast<float>(cs) * serialRowW + static_cast<float>(cs + 1) * COLUMN_GAP +
                                 static_cast<float>(cd) * pairRowW + static_cast<float>(cd + 1) * COLUMN_GAP + GRID_GAP;
            const float down = static_cast<float>(lines) * rowH + static_cast<float>(lines + 1) * ROW_GAP;
            // The tighter direction sets the size. 1000 units for 25 tile widths across allow 40,
            // but 300 units for 10 down allow 30, so the tile is 30 wide.
            float t = std::min(w / across, h / down);
            if (maxTile > 0) t = std::min(t, maxTile);
            // Fewer columns win a tie: the rows read in order.
            if (t > best.tile + 0.01f) best = {t, cs, cd, lines};
        }
    return best;
}

// The limit is kept for later layouts. Set before the grids exist, it takes effect when they are
// first laid out.
void OpenedSection::setMaxTileWidth(float width) {
    if (width == maxTile_) return;
    maxTile_ = width;
    layoutGrids();
}

// Recomputes everything from the current size, the planned rows and the rows in use, so it can be
// called after any change to these. It returns at once until buildGrids has run.
void OpenedSection::layoutGrids() {
    if (!built_) return;
    const float w = actualWidth();
    const float h = actualHeight();
    // Planned rows count although still empty, which makes room before the tiles arrive; rows in
    // use count even if no plan covers them. The number of existing rows is the upper limit.
    const int serialShown = std::min(SERIAL_ROWS, std::max({MIN_SHOWN_ROWS, serialPlanned_, rowsInUse(serialRows_)}));
    const int pairShown = std::min(DOUBLE_ROWS, std::max({MIN_SHOWN_ROWS, doublePlanned_, rowsInUse(doubleRows_)}));
    const GridPlan plan = planGrids(w, h, serialShown, pairShown, maxTile_);
    const float t = plan.tile;

    // The rows in use are shown as large as the area allows; the two grids
    // share out what is left across.
    const float serialW = t * (static_cast<float>(plan.serialColumns) * (SERIAL_COLUMNS + 2 * ROW_PAD) +
                               static_cast<float>(plan.serialColumns + 1) * COLUMN_GAP);
    const float doubleW = t * (static_cast<float>(plan.doubleColumns) * (DOUBLE_COLUMNS + 2 * ROW_PAD) +
                               static_cast<float>(plan.doubleColumns + 1) * COLUMN_GAP);
    // One third goes left of the melds, one between the grids, one to the right. With 1000 across,
    // melds 600 and pairs 250 wide, 150 is spare: the melds start at 50, the pairs at 700, and 50
    // remains at the right.
    const float spare = std::max(0.0f, w - serialW - doubleW);
    const float serialX = spare / 3;
    const float doubleX = serialX + serialW + spare / 3;
    serialGroup_->setSize(serialW, h);
    serialGroup_->setPosition(serialX, 0);
    doubleGroup_->setSize(doubleW, h);
    doubleGroup_->setPosition(doubleX, 0);
    if (serialBg_) {
        serialBg_->setWidth(serialW);
        serialBg_->setHeight(h);
    }
    // Each column of pairs has a background of its own; those beyond the planned columns are
    // hidden.
    const float sectionW = doubleW / static_cast<float>(plan.doubleColumns);
    for (std::size_t i = 0; i < doubleBgs_.size(); ++i)
        if (doubleBgs_[i]) {
            doubleBgs_[i]->setVisible(static_cast<int>(i) < plan.doubleColumns);
            doubleBgs_[i]->setWidth(sectionW);
            doubleBgs_[i]->setHeight(h);
            doubleBgs_[i]->setPosition(sectionW * static_cast<float>(i), 0);
        }

    // Rows stand in columns, top to bottom and then the next column; rows
    // past those shown hold no tile and are hidden.
    auto placeRows = [t, &plan](std::vector<Row>& rows, int shown, int columns, int cells) {
        const float rowW = t * (static_cast<float>(cells) + 2 * ROW_PAD);
        const float rowH = t * (CELL_ASPECT + 2 * ROW_PAD);
        const int perColumn = std::max(1, plan.lines);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            Row& row = rows[i];
            const int index = static_cast<int>(i);
            row.group->setVisible(index < shown);
            // A hidden row keeps its old size and position; they are set again in the layout that
            // shows it.
            if (index >= shown) continue;
            const int col = std::min(columns - 1, index / perColumn);
            const int line = index - col * perColumn;
            row.group->setSize(rowW, rowH);
            row.group->setPosition(t * COLUMN_GAP + static_cast<float>(col) * (rowW + t * COLUMN_GAP),
                                   t * ROW_GAP + static_cast<float>(line) * (rowH + t * ROW_GAP));
            row.background->setWidth(rowW);
            row.background->setHeight(rowH);
            for (std::size_t c = 0; c < row.cells.size(); ++c) {
                row.cells[c]->setSize(t, t * CELL_ASPECT);
                row.cells[c]->setPosition(t * ROW_PAD + static_cast<float>(c) * t, t * ROW_PAD);
            }
        }
    };
    placeRows(serialRows_, serialShown, plan.serialColumns, SERIAL_COLUMNS);
    placeRows(doubleRows_, pairShown, plan.doubleColumns, DOUBLE_COLUMNS);
}

// Returns null outside the grid and also before buildGrids, when there are no rows yet.
Slot* OpenedSection::serialSlot(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(serialRows_.size()) || column < 0 || column >= SERIAL_COLUMNS) return nullptr;
    return serialRows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)];
}

Slot* OpenedSection::doubleSlot(int row, int column) const {
    if (row < 0 || row >= static_cast<int>(doubleRows_.size()) || column < 0 || column >= DOUBLE_COLUMNS) return nullptr;
    return doubleRows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)];
}

plat::Quad* OpenedSection::serialRowBackground(int row) const {
    if (row < 0 || row >= static_cast<int>(serialRows_.size())) return nullptr;
    return serialRows_[static_cast<std::size_t>(row)].background;
}

// During a zoom the cells keep moving with each layout, so tiles are then put in place without a
// flight.
void OpenedSection::place(std::unique_ptr<Block> block, Slot& cell) {
    BlockTweenHelper::getInstance().addWithTween(std::move(block), &cell, BlockLook::Simple,
                                                 isZoomTweenActive ? BlockFlight::NoFlight : BlockFlight::Fly);
}

// Notes that the tile named by leftDrawnIndex has reached the table. A negative index stands for
// no tile, and the flag is only raised here, not lowered.
void OpenedSection::noteLeftDrawn(TileId id) {
    if (coordinator && coordinator->leftDrawnIndex >= 0 && static_cast<TileId>(coordinator->leftDrawnIndex) == id)
        coordinator->leftDrawnOpened = true;
}

// Without append, the tiles on the table are disposed and the rows fill from the top; the
// coordinator's list is replaced unless leaveModel is set. With append, that list is left alone
// and each meld takes the next row without tiles.
void OpenedSection::setSerial(const MeldList& melds, bool, bool append, bool leaveModel) {
    buildGrids();
    if (!append) {
        if (!leaveModel && coordinator) coordinator->midOpenedSetArray = melds;
        clearAllSlots();
    }
    // The rows first, so that the area is laid out for them before the
    // tiles fly in.
    std::vector<std::size_t> rows;
    // Pairs melds[i] with rows[i]. If the free rows run out, the remaining melds are not shown.
    for (std::size_t r = 0; r < serialRows_.size() && rows.size() < melds.size(); ++r) {
        const Row& row = serialRows_[r];
        if (append && std::any_of(row.cells.begin(), row.cells.end(), [](Slot* s) { return s->hasBlock(); }))
            continue;
        rows.push_back(r);
    }
    // Uses the last chosen row, not the number of melds: appending into rows 2 and 5 plans 6 rows.
    // The plan does not shrink here, so earlier rows stay visible.
    if (!rows.empty()) serialPlanned_ = std::max(serialPlanned_, static_cast<int>(rows.back()) + 1);
    layoutGrids();
    const OkeyFace okey = coordinator ? coordinator->okey : OkeyFace{};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Row& row = serialRows_[rows[i]];
        const auto& meld = melds[i];
        const auto columns = serialColumns(meld);
        for (std::size_t k = 0; k < meld.size(); ++k) {
            auto block = Block::byIndex(meld[k], okey);
            if (!block) continue;  // logged by byIndex
            block->setEnabled(false);
            const int column = columns[k];
            // The column comes from the tile's position in the meld, so a tile skipped above
            // leaves a gap and does not shift the others.
            place(std::move(block), *row.cells[static_cast<std::size_t>(column)]);
            row.filled.push_back(column);
            noteLeftDrawn(meld[k]);
        }
    }
}

// Row r takes pairs[r] with append as well, unlike setSerial, which looks for free rows. Only a
// call without append rewrites the coordinator's list, storing the first two tiles of each entry
// and leaving out shorter ones.
void OpenedSection::setDouble(const MeldList& pairs, bool, bool append) {
    buildGrids();
    if (!append) {
        if (coordinator) {
            coordinator->midOpenedDoubleArray.clear();
            for (const auto& pair : pairs)
                if (pair.size() >= 2) coordinator->midOpenedDoubleArray.emplace_back(pair[0], pair[1]);
                else plat::Logger::warning("OpenedSection: a pair without two tiles");
        }
        clearAllDoubleSlots();
    }
    // Covers the rows about to be filled, limited to those that exist. An appended list that is
    // shorter does not reduce the plan.
    doublePlanned_ = std::max(doublePlanned_, static_cast<int>(std::min(pairs.size(), doubleRows_.size())));
    layoutGrids();
    const OkeyFace okey = coordinator ? coordinator->okey : OkeyFace{};
    for (std::size_t r = 0; r < doubleRows_.size() && r < pairs.size(); ++r) {
        Row& row = doubleRows_[r];
        const auto& pair = pairs[r];
        for (std::size_t k = 0; k < pair.size() && k < row.cells.size(); ++k) {
            Slot* cell = row.cells[k];
            row.filled.push_back(static_cast<int>(k));
            noteLeftDrawn(pair[k]);
            const auto lying = cell->blocks();
            // A cell that holds just this tile is left as it is, so setting the same pairs again
            // with append creates no second widget and starts no new flight.
            if (lying.size() == 1 && lying.front()->rawIndex == pair[k]) continue;
            auto block = Block::byIndex(pair[k], okey);
            if (!block) continue;
            place(std::move(block), *cell);
        }
    }
}

// Disposes the tiles in all cells, whether or not filled mentions them. takeOutFilled, in
// contrast, keeps the widgets.
void OpenedSection::freeTiles(std::vector<Row>& rows) {
    for (Row& row : rows) {
        for (Slot* cell : row.cells)
            for (Block* b : cell->blocks()) b->dispose();
        row.filled.clear();
    }
}

// Empties only the cells noted in filled and moves their tiles to limbo. From there OkeyBoard's
// next sweep disposes those that no rack lists and that are neither dragged nor in flight. A
// column noted twice does no harm, as its cell is empty the second time.
void OpenedSection::takeOutFilled(std::vector<Row>& rows) {
    for (Row& row : rows) {
        for (int c : row.filled)
            for (Block* b : row.cells[static_cast<std::size_t>(c)]->blocks())
                Slot::limbo().addChild(static_cast<plat::DisplayObject*>(b));
        row.filled.clear();
    }
}

// Does not lay the grids out again; setSerial does so once it has planned the new rows.
void OpenedSection::clearAllSlots() {
    freeTiles(serialRows_);
    serialPlanned_ = 0;
}
void OpenedSection::clearAllDoubleSlots() {
    freeTiles(doubleRows_);
    doublePlanned_ = 0;
}
void OpenedSection::removeSerial() {
    takeOutFilled(serialRows_);
    // Counted afresh instead of set to zero, because tiles that came into a cell without being
    // noted in filled are still there.
    serialPlanned_ = rowsInUse(serialRows_);
    layoutGrids();
}
void OpenedSection::removeDouble() {
    takeOutFilled(doubleRows_);
    doublePlanned_ = rowsInUse(doubleRows_);
    layoutGrids();
}

// The result tells the cell whether the drop is accepted. The highlight is removed first, so it
// goes away on each of the paths below.
bool OpenedSection::onSerialDrop(Block& block, int row) {
    if (auto* bg = serialRowBackground(row)) bg->setColor(ROW_COLOR);
    if (!coordinator || !coordinator->gameStarted) return false;
    if (coordinator->alreadyOpened) {
        // The placement chooses the place; where the tile fell plays no part.
        return harvestAction && harvestAction({block.rawIndex}, true);
    }
    if (showError) showError(LanguageSelector::GAME_SCREEN.LABELS.ALERT_YOU_MUST_OPEN_BEFORE_HARVEST.text());
    return false;
}

void OpenedSection::zoomPlus() { zoomTo(100, 100, ZOOM_IN_DELAY, ZOOM_IN_RECORD_MS, true); }
void OpenedSection::zoomMinus() { zoomTo(ZOOM_OUT_WIDTH, ZOOM_OUT_HEIGHT, 0, ZOOM_OUT_RECORD_MS, false); }

// Starts a zoom and drops any recording still due from the one before. The flag is raised at once,
// so tiles placed during the delay before the tween moves do not fly either.
void OpenedSection::zoomTo(float width, float height, double delay, double recordMs, bool zoomed) {
    isZoomTweenActive = true;
    zooming_ = true;
    zoomed_ = zoomed;
    recordTimer_ = {};
    auto* container = dynamic_cast<plat::ui::Component*>(parent());
    auto data = container ? std::dynamic_pointer_cast<plat::ui::PercentLayoutData>(container->layoutData()) : nullptr;
    // Shared by the animated and the immediate ending. It allows flights again, then waits
    // recordMs before recording places, which leaves time for the layout to follow the last size.
    auto finish = [this, recordMs] {
        isZoomTweenActive = false;
        zooming_ = false;
        auto& sched = plat::Runtime::current().scheduler();
        recordTimer_ = plat::ScopedTimer(sched, sched.setTimeout(recordMs, [this] { recordPlaces(); }));
    };
    if (!data) {
        // Nothing to grow: the zoom ends at once, but never inside the call.
        zoomTween_ = {};
        auto& sched = plat::Runtime::current().scheduler();
        recordTimer_ = plat::ScopedTimer(sched, sched.setTimeout(0, finish));
        return;
    }
    // A newer zoom replaces one still waiting or running.
    auto tween = plat::Tween::create(ZOOM_SECONDS, plat::Ease::QuadOut);
    tween->target(*this);
    // The tween holds the layout data weakly, so a container that goes away during the zoom is not
    // kept alive; the getters then return 0 and the setters do nothing.
    std::weak_ptr<plat::ui::PercentLayoutData> weak = data;
    tween->animate("percentWidth", [weak] { auto p = weak.lock(); return p ? p->percentWidth() : 0.0f; }, [weak](float v) {
        if (auto p = weak.lock()) p->setPercentWidth(v);
    }, width);
    tween->animate("percentHeight", [weak] { auto p = weak.lock(); return p ? p->percentHeight() : 0.0f; }, [weak](float v) {
        if (auto p = weak.lock()) p->setPercentHeight(v);
    }, height);
    tween->setDelay(delay);
    // Marks this section for a new layout on each step, since the animation itself changes only
    // the parent's data.
    tween->onUpdate([this] { invalidate(); });
    tween->onComplete(finish);
    zoomTween_ = plat::Juggler::main().add(tween);
}

// Walks the coordinator's lists, not the cells, and finds each widget by id in the registry. A
// tile shown on the table but absent from those lists is therefore not recorded.
void OpenedSection::recordPlaces() {
    if (!coordinator) return;
    auto& helper = BlockTweenHelper::getInstance();
    auto record = [&helper](TileId id) {
        auto it = IGameCoordinator::allBlocksDict.find(id);
        if (it == IGameCoordinator::allBlocksDict.end()) return;
        if (Block* b = it->second.get()) helper.addBlockState(*b);  // not shown: nothing recorded
    };
    for (const auto& meld : coordinator->midOpenedSetArray)
        for (TileId id : meld) record(id);
    for (const auto& [a, b] : coordinator->midOpenedDoubleArray) {
        record(a);
        record(b);
    }
}

}  // namespace okey
