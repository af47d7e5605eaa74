#pragma once
// A scrolling list of a data collection, drawn by recycled item renderers:
// only the rows in view (and a few around) have a renderer, and a renderer
// scrolled out of view goes back to a pool and gets another item later. Rows
// may differ in height (each row's height is learnt when it is first shown);
// a TiledRowsLayout puts the items in equal tiles instead. A touch that ends
// on the row it began on, without scrolling, is a tap: it selects the row
// (when selectable) and fires itemTriggered; a drag only scrolls.

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Layout.h"
#include "platform/ui/ListCollection.h"
#include "platform/ui/ListItemRenderer.h"
#include "platform/ui/Scroller.h"

namespace plat::ui {

class List : public Scroller {
public:
    using RendererFactory = std::function<std::unique_ptr<DisplayObject>()>;

    List();
    ~List() override;

    ListCollection* dataProvider() const { return data_.get(); }
    void setDataProvider(std::shared_ptr<ListCollection> data);
    // A vertical layout (gap, padding, horizontalAlign Justify by default) or
    // a tiled-rows layout.
    void setLayout(std::shared_ptr<Layout> layout);
    Layout* layout() const { return layout_.get(); }
    // The renderer objects must also be ListItemRenderers.
    void setItemRendererFactory(RendererFactory f);

    bool isSelectable() const { return selectable_; }
    void setSelectable(bool s) { selectable_ = s; }
    int selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(int i);
    std::any* selectedItem() const;

    // Scrolls so that the item is at the top of the view (as far as the
    // content allows); duration 0 jumps.
    void scrollToDisplayIndex(int index, double duration = 0.5);

    // Renderers alive, shown or pooled (for tests and diagnostics).
    int rendererCount() const { return static_cast<int>(active_.size() + pool_.size()); }
    // The renderer showing an item, or nullptr when the item is out of view.
    DisplayObject* rendererFor(int index) const;

    Signal<int> itemTriggered;
    Signal<> change;  // the selection

protected:
    void layoutViewPort(float viewW, float viewH, float& contentW, float& contentH) override;
    void viewPortScrolled() override;
    void touchBeganAt(const Touch& t) override;
    void touchEnded(const Touch& t, bool dragged) override;
    void onDispose() override;

private:
    struct Active {
        int index;
        DisplayObject* object;
        ListItemRenderer* renderer;
    };

    void dataChanged();
    void releaseAll();
    DisplayObject* acquire(int index);
    void refreshVisible();
    float itemTop(int index) const;
    int rendererIndexAt(const Touch& t) const;
    bool tiled() const;

    std::shared_ptr<ListCollection> data_;
    std::shared_ptr<Layout> layout_;
    RendererFactory factory_;
    ConnectionBag dataConnections_;
    ScopedConnection layoutChanged_;
    std::vector<Active> active_;
    std::vector<DisplayObject*> pool_;
    std::vector<float> heights_;  // learnt row heights, NaN unknown
    std::vector<float> tops_;     // computed at each layout
    float typicalW_ = 0, typicalH_ = 0;
    float lastViewW_ = 0, lastViewH_ = 0;
    int columns_ = 1;
    bool selectable_ = true;
    int selectedIndex_ = -1;
    int pressedIndex_ = -1;
    bool refreshing_ = false;
};

}  // namespace plat::ui
