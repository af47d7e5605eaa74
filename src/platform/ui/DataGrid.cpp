/*
 * Shows a table as a header group above a list whose rows build one cell per column. The grid owns
 * the columns and factories, and the rows read them back through their grid reference, so header
 * and cells share the widths from columnWidths(). Replacing columns or factories goes through
 * redraw(), which makes the header cells anew and gives the list a new row factory. Cells and
 * header cells receive pointers into columns_, so its elements must not move without such a
 * rebuild.
 */
#include "platform/ui/DataGrid.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/display/Quad.h"
#include "platform/ui/LinearLayout.h"

namespace plat::ui {

using namespace layoututil;

void DefaultCellRenderer::commitData() {
    std::string text;
    if (data() && column()) {
        // The pointer form of any_cast returns null for another type, so such a row shows empty
        // text, as does a row without the column's field. The text is set in every case, so old
        // text does not linger when the data changes.
        if (auto* row = std::any_cast<std::map<std::string, std::string>>(data())) {
            auto it = row->find(column()->dataField);
            if (it != row->end()) text = it->second;
        }
    }
    setText(text);
}

DataGrid::DataGrid() {
    header_ = addChild(std::make_unique<LayoutGroup>());
    header_->setLayout(std::make_shared<HorizontalLayout>());
    list_ = addChild(std::make_unique<List>());
    list_->setSelectable(false);
    list_->setItemRendererFactory([this] { return std::make_unique<DataGridRow>(*this); });
    list_->setDataProvider(std::make_shared<ListCollection>());
    listTrigger_ = list_->itemTriggered.add([this](int i) { itemTriggered.dispatch(i); });
}

DataGrid::~DataGrid() = default;

void DataGrid::setColumns(std::vector<DataGridColumn> columns) {
    columns_ = std::move(columns);
    redraw();
}

void DataGrid::setDataProvider(std::shared_ptr<ListCollection> data) {
    // Null becomes an empty collection, so the list is not handed a null provider here.
    list_->setDataProvider(data ? std::move(data) : std::make_shared<ListCollection>());
}

void DataGrid::setCellRendererFactory(Factory f) {
    cellFactory_ = std::move(f);
    redraw();
}
void DataGrid::setHeaderRendererFactory(Factory f) {
    headerFactory_ = std::move(f);
    redraw();
}
void DataGrid::setVerticalDividerFactory(Factory f) {
    dividerFactory_ = std::move(f);
    redraw();
}
void DataGrid::setHeaderOnly(bool h) {
    headerOnly_ = h;
    invalidate(Invalidation::LAYOUT);
}

const DataGrid::Factory& DataGrid::cellFactoryFor(int column) const {
    // The index is not checked and must belong to an existing column. The function returned may be
    // empty when neither the column nor the grid has a factory; build() tests for that before
    // calling it.
    const DataGridColumn& c = columns_[static_cast<std::size_t>(column)];
    return c.cellRendererFactory ? c.cellRendererFactory : cellFactory_;
}

DisplayObject* DataGrid::headerRendererAt(int column) const {
    return column >= 0 && column < static_cast<int>(headerCells_.size()) ? headerCells_[static_cast<std::size_t>(column)]
                                                                         : nullptr;
}

void DataGrid::redraw() {
    rebuildHeader();
    // New rows: the list's renderers are made again from the columns.
    list_->setItemRendererFactory([this] { return std::make_unique<DataGridRow>(*this); });
    invalidate(Invalidation::DATA);
}

void DataGrid::rebuildHeader() {
    for (DisplayObject* h : headerCells_) header_->removeChild(h);
    headerCells_.clear();
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        std::unique_ptr<DisplayObject> h = headerFactory_ ? headerFactory_() : nullptr;
        // A factory that returns null or another type falls back to the default, which is why the
        // cast on the next line needs no check.
        if (!h || !dynamic_cast<DataGridHeaderRenderer*>(h.get())) h = std::make_unique<DefaultHeaderRenderer>();
        dynamic_cast<DataGridHeaderRenderer*>(h.get())->assign(this, static_cast<int>(i), &columns_[i]);
        headerCells_.push_back(header_->addChild(std::move(h)));
    }
}

std::vector<float> DataGrid::columnWidths() const {
    std::vector<float> w(columns_.size(), 0);
    float fixed = 0;
    int shares = 0;
    for (const auto& c : columns_) {
        if (std::isnan(c.width)) ++shares;
        else fixed += c.width;
    }
    const float total = actualWidth();
    // Columns with a NaN width split what the fixed ones leave. In a grid 400 wide, one column of
    // 100 and two NaN columns give 150 each; if the fixed widths already exceed the total, the
    // share is 0 and the fixed columns keep their widths.
    const float share = shares > 0 ? std::max(0.0f, total - fixed) / static_cast<float>(shares) : 0;
    for (std::size_t i = 0; i < columns_.size(); ++i) w[i] = std::isnan(columns_[i].width) ? share : columns_[i].width;
    return w;
}

void DataGrid::draw() {
    float fixed = 0;
    for (const auto& c : columns_)
        if (!std::isnan(c.width)) fixed += c.width;
    // Settles the width first, because columnWidths() divides actualWidth(). Without an explicit
    // width the grid is as wide as its fixed columns, so NaN columns get 0 unless a minimum width
    // leaves room. The height is passed through unchanged until the header and list are measured.
    saveMeasurements(needsWidth() ? fixed : explicitWidth(), actualHeight());
    std::vector<float> widths = columnWidths();
    float headerH = 0;
    for (std::size_t i = 0; i < headerCells_.size(); ++i) {
        // rebuildHeader() makes exactly one header cell per column, so the index also fits widths.
        setItemWidth(*headerCells_[i], widths[i]);
        headerH = std::max(headerH, itemHeight(*headerCells_[i]));
    }
    header_->setExplicitWidth(actualWidth());
    header_->validate();
    headerH = header_->height();
    list_->setVisible(!headerOnly_);
    list_->setIncludeInLayout(!headerOnly_);
    list_->setPosition(0, headerH);
    list_->setExplicitWidth(actualWidth());
    // An explicit height covers header and list together: 300 with a header of 40 leaves 260 for
    // the list. A height below the header's gives the list 0, not a negative size.
    if (!needsHeight()) list_->setExplicitHeight(std::max(0.0f, explicitHeight() - headerH));
    list_->validate();
    float h = headerH + (headerOnly_ ? 0 : list_->height());
    saveMeasurements(needsWidth() ? fixed : explicitWidth(), needsHeight() ? h : explicitHeight());
}

DataGridRow::DataGridRow(DataGrid& grid) : grid_(grid) {
    // Catches the touches of the whole row, also between the cells.
    auto hit = std::make_unique<Quad>(1, 1, 0x000000);
    hit->setAlpha(0);
    hitArea_ = addChild(std::move(hit));
}

void DataGridRow::build() {
    // The old cells are disposed now but released later, since a rebuild may run inside a callback
    // of one of them. The ui:: prefix is needed because DisplayObject has a member of the same
    // name that would be found first.
    for (DisplayObject* c : cells_) ui::releaseLater(detachChild(c));
    for (DisplayObject* d : dividers_) ui::releaseLater(detachChild(d));
    cells_.clear();
    dividers_.clear();
    const auto& cols = grid_.columns();
    for (std::size_t i = 0; i < cols.size(); ++i) {
        const auto& f = grid_.cellFactoryFor(static_cast<int>(i));
        std::unique_ptr<DisplayObject> cell = f ? f() : nullptr;
        if (!cell || !dynamic_cast<DataGridCellRenderer*>(cell.get())) cell = std::make_unique<DefaultCellRenderer>();
        cells_.push_back(addChild(std::move(cell)));
        if (i > 0 && grid_.dividerFactory())
            if (auto d = grid_.dividerFactory()()) dividers_.push_back(addChild(std::move(d)));
    }
    builtFor_ = cols.size();
}

void DataGridRow::commitData() {
    // Only a different column count triggers a rebuild here. Changes that keep the count reach the
    // list through redraw(), which has it make new rows.
    if (builtFor_ != grid_.columns().size()) build();
    const auto& cols = grid_.columns();
    for (std::size_t i = 0; i < cells_.size() && i < cols.size(); ++i)
        dynamic_cast<DataGridCellRenderer*>(cells_[i])->assign(&grid_, index(), static_cast<int>(i), &cols[i], data());
    invalidate(Invalidation::DATA);
}

void DataGridRow::draw() {
    std::vector<float> widths = grid_.columnWidths();
    float x = 0, h = 0;
    // The first pass finds the tallest cell, because the dividers placed in the second pass take
    // that height.
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        float w = i < widths.size() ? widths[i] : 0;
        setItemWidth(*cells_[i], w);
        h = std::max(h, itemHeight(*cells_[i]));
    }
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        float w = i < widths.size() ? widths[i] : 0;
        place(*cells_[i], x, 0);
        if (i > 0 && i - 1 < dividers_.size()) {
            setItemHeight(*dividers_[i - 1], h);
            // Centres the divider on the left edge of cell i: at x = 120 a divider 2 wide starts
            // at 119.
            place(*dividers_[i - 1], x - dividers_[i - 1]->width() / 2, 0);
        }
        x += w;
    }
    saveMeasurements(needsWidth() ? x : explicitWidth(), h);
    // Comes after saveMeasurements(), so the hit area takes the row's final size, limits included.
    hitArea_->setSize(actualWidth(), actualHeight());
}

}  // namespace plat::ui
