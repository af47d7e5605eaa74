#pragma once
// A table: a header row with one header renderer per column and, beneath,
// a scrolling list of rows with one cell renderer per column. Columns carry
// a data field, a title, a width (NaN: a share of what the fixed columns
// leave) and a payload of the application's. Cell renderers know their row
// and column; a tapped row fires itemTriggered. In header-only mode no rows
// are shown.

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Quad.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/List.h"

namespace plat::ui {

class DataGrid;

struct DataGridColumn {
    std::string dataField;
    std::string headerText;
    float width = NaN;
    std::any data;
    // Overrides the grid's cell renderer factory for this column.
    std::function<std::unique_ptr<DisplayObject>()> cellRendererFactory;
};

// Mixed into a cell renderer.
class DataGridCellRenderer {
public:
    virtual ~DataGridCellRenderer() = default;
    DataGrid* owner() const { return owner_; }
    int rowIndex() const { return row_; }
    int columnIndex() const { return column_; }
    const DataGridColumn* column() const { return columnData_; }
    // The row's data item (nullptr while pooled).
    std::any* data() const { return data_; }

protected:
    virtual void commitData() {}

private:
    friend class DataGridRow;
    void assign(DataGrid* g, int row, int col, const DataGridColumn* c, std::any* d) {
        owner_ = g, row_ = row, column_ = col, columnData_ = c, data_ = d;
        commitData();
    }
    DataGrid* owner_ = nullptr;
    int row_ = -1, column_ = -1;
    const DataGridColumn* columnData_ = nullptr;
    std::any* data_ = nullptr;
};

// Mixed into a header renderer.
class DataGridHeaderRenderer {
public:
    virtual ~DataGridHeaderRenderer() = default;
    DataGrid* owner() const { return owner_; }
    int columnIndex() const { return column_; }
    const DataGridColumn* column() const { return columnData_; }

protected:
    virtual void commitData() {}

private:
    friend class DataGrid;
    void assign(DataGrid* g, int col, const DataGridColumn* c) {
        owner_ = g, column_ = col, columnData_ = c;
        commitData();
    }
    DataGrid* owner_ = nullptr;
    int column_ = -1;
    const DataGridColumn* columnData_ = nullptr;
};

// The plain header: the column's title.
class DefaultHeaderRenderer : public Label, public DataGridHeaderRenderer {
protected:
    void commitData() override { setText(column() ? column()->headerText : std::string()); }
};

// The plain cell: the row's value of the column's field, for rows that are
// std::map<std::string, std::string>.
class DefaultCellRenderer : public Label, public DataGridCellRenderer {
protected:
    void commitData() override;
};

class DataGrid : public Component {
public:
    using Factory = std::function<std::unique_ptr<DisplayObject>()>;

    DataGrid();
    ~DataGrid() override;

    const std::vector<DataGridColumn>& columns() const { return columns_; }
    void setColumns(std::vector<DataGridColumn> columns);
    void setDataProvider(std::shared_ptr<ListCollection> data);
    ListCollection* dataProvider() const { return list_->dataProvider(); }
    void setCellRendererFactory(Factory f);
    void setHeaderRendererFactory(Factory f);
    void setVerticalDividerFactory(Factory f);
    bool headerOnly() const { return headerOnly_; }
    void setHeaderOnly(bool h);
    // Builds the header and the rows again.
    void redraw();

    // The widths the columns get at the grid's width.
    std::vector<float> columnWidths() const;
    const Factory& cellFactoryFor(int column) const;
    const Factory& dividerFactory() const { return dividerFactory_; }
    LayoutGroup* header() const { return header_; }
    List* list() const { return list_; }
    DisplayObject* headerRendererAt(int column) const;

    Signal<int> itemTriggered;

protected:
    void draw() override;

private:
    void rebuildHeader();

    std::vector<DataGridColumn> columns_;
    Factory cellFactory_;
    Factory headerFactory_;
    Factory dividerFactory_;
    LayoutGroup* header_ = nullptr;
    List* list_ = nullptr;
    std::vector<DisplayObject*> headerCells_;
    bool headerOnly_ = false;
    ScopedConnection listTrigger_;
};

// One row of the grid's list: the cells of one data item.
class DataGridRow : public Component, public ListItemRenderer {
public:
    explicit DataGridRow(DataGrid& grid);

protected:
    void commitData() override;
    void draw() override;

private:
    void build();
    DataGrid& grid_;
    Quad* hitArea_ = nullptr;
    std::vector<DisplayObject*> cells_;
    std::vector<DisplayObject*> dividers_;
    std::size_t builtFor_ = static_cast<std::size_t>(-1);
};

}  // namespace plat::ui
