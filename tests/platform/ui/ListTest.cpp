/*
 * Drives a List in a 300 by 200 view through scrolling, late additions, touches and a tiled
 * layout, and checks which rows exist and where they lie. Each data item is an int that Row takes
 * as its height, so the expected positions are plain sums of the data. Row's constructor counts
 * instances, which tells reused renderers from new ones. Changes take effect when frames() runs,
 * so the tests call it before they measure.
 */
#include <any>

#include "platform/ui/List.h"
#include "platform/ui/TiledRowsLayout.h"
#include "UiTest.h"

using namespace plat;
using namespace plat::ui;

namespace {

// Shared by the whole file; the fixture's constructor sets it back to zero, so a test counts just
// its own rows.
int g_renderersMade = 0;

// A row as tall as its data item (an int).
class Row : public Component, public ListItemRenderer {
public:
    Row() {
        ++g_renderersMade;
        bg = addChild(uitest::box(10, 10));
    }
    int shown() const { return data() ? std::any_cast<int>(*data()) : -1; }
    Quad* bg;

protected:
    void commitData() override { invalidate(Invalidation::DATA); }
    // Follows the invalidation in commitData, so a reused row takes the height of its new item;
    // without data it is 10 high. The measurements are saved first because the skin is then sized
    // from the resulting actual size.
    void draw() override {
        float h = data() ? static_cast<float>(std::any_cast<int>(*data())) : 10;
        saveMeasurements(needsWidth() ? 100 : explicitWidth(), h);
        bg->setSize(actualWidth(), actualHeight());
    }
};

class ListTest : public uitest::UiTest {
public:
    ListTest() {
        g_renderersMade = 0;
        list = stage.addChild(std::make_unique<List>());
        list->setSize(300, 200);
        list->setItemRendererFactory([] { return std::make_unique<Row>(); });
        list->itemTriggered.add([this](int i) { triggered.push_back(i); });
    }
    std::shared_ptr<ListCollection> rows(int n, int height) {
        std::vector<std::any> items;
        for (int i = 0; i < n; ++i) items.emplace_back(height);
        return std::make_shared<ListCollection>(std::move(items));
    }
    List* list;
    std::vector<int> triggered;
};

}  // namespace

TEST_F(ListTest, RecyclesRenderersWhileScrolling) {
    auto data = rows(100, 20);
    list->setDataProvider(data);
    frames();
    EXPECT_FLOAT_EQ(list->maxVerticalScrollPosition(), 100 * 20 - 200);
    const int inView = list->rendererCount();
    EXPECT_LE(inView, 200 / 20 + 3);
    // Row 90 starts at 90 * 20 = 1800, which is also the maximum scroll position, so rows 90 to 99
    // fill the view: 95 has a renderer and 5 has none.
    list->scrollToDisplayIndex(90, 0);
    frames();
    EXPECT_EQ(list->rendererCount(), inView);  // the same renderers, other items
    EXPECT_EQ(g_renderersMade, inView);
    auto* r = dynamic_cast<Row*>(list->rendererFor(95));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->index(), 95);
    EXPECT_EQ(list->rendererFor(5), nullptr);
    EXPECT_FLOAT_EQ(r->y(), 95 * 20);
}

TEST_F(ListTest, RowsOfDifferentHeightsAndAppendedItems) {
    auto data = std::make_shared<ListCollection>(std::vector<std::any>{30, 50, 20});
    list->setDataProvider(data);
    frames();
    EXPECT_FLOAT_EQ(list->rendererFor(2)->y(), 80);
    // The list watches this same collection, so adding to it is enough and the data provider need
    // not be set again.
    data->add(70);
    data->add(90);
    frames();
    EXPECT_FLOAT_EQ(list->rendererFor(3)->y(), 100);
    EXPECT_FLOAT_EQ(list->maxVerticalScrollPosition(), 30 + 50 + 20 + 70 + 90 - 200);

    // Scrolling to the end in 0.5 s, as the chat does for a new line.
    list->scrollToDisplayIndex(data->length() - 1, 0.5);
    frames(250);
    EXPECT_GT(list->verticalScrollPosition(), 0);
    frames(300);
    EXPECT_FLOAT_EQ(list->verticalScrollPosition(), list->maxVerticalScrollPosition());
}

TEST_F(ListTest, TapSelectsAndTriggersButADragOnlyScrolls) {
    list->setDataProvider(rows(50, 40));
    frames();
    tap(50, 90);  // row 2
    EXPECT_EQ(triggered, std::vector<int>{2});
    EXPECT_EQ(list->selectedIndex(), 2);

    drag(50, 150, 50, 30);  // up by 120
    EXPECT_EQ(triggered.size(), 1u);
    EXPECT_GT(list->verticalScrollPosition(), 100);
    frames(600);  // the throw settles

    // Pressed on one row, released on another: no tap.
    press(50, 10);
    // 45 points lower is more than the 40 of a row, so this is another row wherever the throw left
    // the list.
    release(50, 15 + 40);
    EXPECT_EQ(triggered.size(), 1u);

    list->setSelectable(false);
    float pos = list->verticalScrollPosition();
    // The throw leaves the position open, so the row is worked out from it: at 120, say, (120 +
    // 100) / 40 = 5.5 gives row 5. The tap is still reported, while the selection stays at 2.
    int row = static_cast<int>((pos + 100) / 40);
    tap(50, 100);
    EXPECT_EQ(triggered.back(), row);
    EXPECT_EQ(list->selectedIndex(), 2);
}

TEST_F(ListTest, TiledRowsPlaceEqualTiles) {
    auto tiles = std::make_shared<TiledRowsLayout>();
    tiles->setRequestedColumnCount(3);
    tiles->setGap(10);
    tiles->setHorizontalAlign(HorizontalAlign::Left);
    list->setLayout(tiles);
    list->setDataProvider(rows(7, 50));
    frames();
    // Tiles of 100 x 50: the seventh on the third row, first column.
    auto* r = list->rendererFor(6);
    ASSERT_NE(r, nullptr);
    // Columns start every 100 + 10 points and rows every 50 + 10. Item 6 is row 2, column 0, at
    // (0, 120); item 4 is row 1, column 1, at x = 110.
    EXPECT_FLOAT_EQ(r->x(), 0);
    EXPECT_FLOAT_EQ(r->y(), 120);
    EXPECT_FLOAT_EQ(list->rendererFor(4)->x(), 110);
    // Three rows and two gaps come to 170, less than the view's 200, so the expected maximum is 0
    // and not -30.
    EXPECT_FLOAT_EQ(list->maxVerticalScrollPosition(), 3 * 50 + 2 * 10 - 200 > 0 ? 3 * 50 + 2 * 10 - 200 : 0);
}
