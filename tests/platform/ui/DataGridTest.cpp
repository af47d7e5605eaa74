/*
 * Checks that DataGrid gives its header and cell renderers the right row, column and data, shares
 * out the width and reports the tapped row. The fixture builds a score table with a number column
 * and four seats, using renderers that turn what they were given into text. Tests run the frames
 * and read that text back, so wrong wiring shows up as a wrong string.
 */
#include <map>

#include "platform/ui/DataGrid.h"
#include "UiTest.h"

using namespace plat;
using namespace plat::ui;

namespace {

using Row = std::map<std::string, std::string>;

// A score cell: hand number in column 0, else the seat's score.
class ScoreCell : public Label, public DataGridCellRenderer {
protected:
    void commitData() override {
        // A cell without a row has nothing to show and keeps its text.
        if (!data()) return;
        if (columnIndex() == 0) setText(std::to_string(rowIndex() + 1));
        else setText(std::any_cast<Row&>(*data())[column()->dataField]);
    }
};

class SeatHeader : public Label, public DataGridHeaderRenderer {
protected:
    void commitData() override {
        // A dash marks a column without a payload, so the column headed "Boş" reads "3:Boş:-".
        std::string payload = column()->data.has_value() ? std::any_cast<std::string>(column()->data) : "-";
        setText(std::to_string(columnIndex()) + ":" + column()->headerText + ":" + payload);
    }
};

class DataGridTest : public uitest::UiTest {
public:
    DataGridTest() {
        // Set before the grid is built, so labels measure with known metrics and rows come out 20
        // high. The style is global, so the destructor resets it.
        Label::globalStyle().font = "Mono";
        Label::globalStyle().size = 20;
        grid = stage.addChild(std::make_unique<DataGrid>());
        grid->setSize(500, 300);
        std::vector<DataGridColumn> cols;
        cols.push_back({"num", "El", 100, {}, {}});
        // NaN leaves the width open. These four columns share what the fixed one leaves: (500 -
        // 100) / 4 = 100 each.
        for (int s = 0; s < 4; ++s) cols.push_back({std::to_string(s), s == 2 ? "Boş" : "P" + std::to_string(s), NaN,
                                                    s == 2 ? std::any{} : std::any{std::string("user")}, {}});
        grid->setHeaderRendererFactory([] { return std::make_unique<SeatHeader>(); });
        grid->setCellRendererFactory([] { return std::make_unique<ScoreCell>(); });
        grid->setColumns(std::move(cols));
        grid->setDataProvider(std::make_shared<ListCollection>(std::vector<std::any>{
            Row{{"0", "10"}, {"1", "20"}, {"2", "30"}, {"3", "-101"}}, Row{{"0", "5"}, {"1", "5"}, {"2", "5"}, {"3", "5"}}}));
        grid->itemTriggered.add([this](int r) { rows.push_back(r); });
    }
    ~DataGridTest() override { Label::globalStyle() = TextFormat{}; }
    std::string cellText(int row, int col) {
        // The cast also gives null when the row has no renderer, and the caller then gets the
        // placeholder text instead of a crash.
        auto* r = dynamic_cast<DisplayObjectContainer*>(grid->list()->rendererFor(row));
        if (!r) return "<none>";
        for (auto& c : r->children())
            if (auto* cell = dynamic_cast<ScoreCell*>(c.get()); cell && cell->columnIndex() == col) return cell->text();
        return "<none>";
    }
    DataGrid* grid;
    std::vector<int> rows;
};

}  // namespace

TEST_F(DataGridTest, CellsKnowTheirRowAndColumnAndColumnsShareTheWidth) {
    frames();
    EXPECT_EQ(grid->columnWidths(), (std::vector<float>{100, 100, 100, 100, 100}));
    // Column 0 holds the hand numbers, so seat 2 is found at column 3.
    auto* h2 = static_cast<SeatHeader*>(grid->headerRendererAt(3));
    EXPECT_EQ(h2->text(), "3:Boş:-");
    EXPECT_EQ(static_cast<SeatHeader*>(grid->headerRendererAt(1))->text(), "1:P0:user");
    EXPECT_EQ(cellText(0, 0), "1");
    EXPECT_EQ(cellText(1, 0), "2");
    EXPECT_EQ(cellText(0, 4), "-101");
    EXPECT_FLOAT_EQ(grid->list()->rendererFor(0)->y(), 0);
    EXPECT_FLOAT_EQ(grid->list()->y(), grid->header()->height());

    float rowY = grid->list()->y() + 30;  // inside the second row (rows 20 high)
    // 30 below the top of the list falls in the second row, 20 to 40, which is reported as index
    // 1.
    tap(250, rowY);
    EXPECT_EQ(rows, std::vector<int>{1});
}

TEST_F(DataGridTest, HeaderOnlyShowsNoRows) {
    grid->setHeaderOnly(true);
    // The fixture fixed the height at 300, which would win over the measured one. Without it the
    // grid shrinks to its header.
    grid->clearExplicitHeight();
    frames();
    EXPECT_FALSE(grid->list()->visible());
    EXPECT_FLOAT_EQ(grid->height(), grid->header()->height());
}
