/*
 * Keeps renderers only for the rows near the view and binds them to data items as the view moves.
 * Changes of the data, layout or factory send the shown renderers to the pool and invalidate the
 * list; the next layoutViewPort turns learnt or typical heights into row tops, and refreshVisible
 * uses those tops to choose, bind and place renderers. Scrolling runs refreshVisible alone. The
 * tops must therefore be computed before rows are looked up, and heights_ must stay in step with
 * the collection's indices.
 */
#include "platform/ui/List.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Logger.h"
#include "platform/display/Stage.h"
#include "platform/ui/LinearLayout.h"
#include "platform/ui/TiledRowsLayout.h"
#include "platform/ui/TouchClaims.h"

namespace plat::ui {

using namespace layoututil;

namespace {
constexpr float BUFFER = 1;  // rows beyond the view that keep a renderer (in rows)
}

List::List() {
    auto l = std::make_shared<VerticalLayout>();
    l->setHorizontalAlign(HorizontalAlign::Justify);
    setLayout(std::move(l));
    setHorizontalScrollPolicy(ScrollPolicy::Off);
}

List::~List() = default;

void List::setDataProvider(std::shared_ptr<ListCollection> data) {
    // The old collection is disconnected first, since it is shared and may live on; its signals
    // would otherwise still reach this list.
    dataConnections_.clear();
    data_ = std::move(data);
    if (data_) {
        dataConnections_ += data_->reset.add([this] { dataChanged(); });
        // The new row's height is unknown, so NaN is inserted at its place and the later heights
        // keep their rows. A selection at or after the index moves with its item: inserting at 2
        // turns 5 into 6. No change signal fires, as the same item stays selected. Renderers are
        // released because inserting may move the items their data pointers refer to, and the
        // later indices shift.
        dataConnections_ += data_->added.add([this](int i) {
            heights_.insert(heights_.begin() + std::clamp(i, 0, static_cast<int>(heights_.size())), NaN);
            if (selectedIndex_ >= i) ++selectedIndex_;
            releaseAll();
            invalidate(Invalidation::DATA);
        });
        // Removing the selected item clears the selection and reports it. Removing an earlier one
        // only shifts the index, so removing 2 turns 5 into 4 with no signal.
        dataConnections_ += data_->removed.add([this](int i) {
            if (i >= 0 && i < static_cast<int>(heights_.size())) heights_.erase(heights_.begin() + i);
            if (selectedIndex_ == i) {
                selectedIndex_ = -1;
                change.dispatch();
            } else if (selectedIndex_ > i) {
                --selectedIndex_;
            }
            releaseAll();
            invalidate(Invalidation::DATA);
        });
        // The row must be measured again, as new content may have another height. The selection is
        // by index and stays.
        auto redo = [this](int i) {
            if (i >= 0 && i < static_cast<int>(heights_.size())) heights_[static_cast<std::size_t>(i)] = NaN;
            releaseAll();
            invalidate(Invalidation::DATA);
        };
        dataConnections_ += data_->replaced.add(redo);
        dataConnections_ += data_->updated.add(redo);
    }
    dataChanged();
}

void List::dataChanged() {
    // Must come before anything uses the new data: it clears the data pointers the renderers hold
    // into the old items.
    releaseAll();
    heights_.assign(static_cast<std::size_t>(data_ ? data_->length() : 0), NaN);
    if (selectedIndex_ != -1) {
        selectedIndex_ = -1;
        change.dispatch();
    }
    invalidate(Invalidation::DATA);
}

void List::setLayout(std::shared_ptr<Layout> layout) {
    layout_ = std::move(layout);
    layoutChanged_ = ScopedConnection{};
    if (layout_) layoutChanged_ = layout_->changed.add([this] { invalidate(Invalidation::LAYOUT); });
    // A typical size of 0 makes the next layoutViewPort measure the first item again under the new
    // layout.
    typicalW_ = typicalH_ = 0;
    releaseAll();
    invalidate(Invalidation::LAYOUT);
}

void List::setItemRendererFactory(RendererFactory f) {
    factory_ = std::move(f);
    // Moves the shown renderers into the pool first, so that the loop below gets rid of those as
    // well. Otherwise renderers of the old factory would be used again for new rows.
    releaseAll();
    for (DisplayObject* o : pool_) releaseLater(viewPort()->detachChild(o));
    pool_.clear();
    typicalW_ = typicalH_ = 0;
    heights_.assign(heights_.size(), NaN);
    invalidate(Invalidation::DATA);
}

bool List::tiled() const { return dynamic_cast<TiledRowsLayout*>(layout_.get()) != nullptr; }

void List::releaseAll() {
    // Pooled renderers remain children of the viewport, merely hidden, so the pool holds plain
    // pointers. Index -1 and null data keep them from holding on to an item.
    for (Active& a : active_) {
        a.object->setVisible(false);
        a.renderer->assign(this, -1, nullptr, false);
        pool_.push_back(a.object);
    }
    active_.clear();
}

// Takes a pooled renderer if there is one and asks the factory only when the pool is empty. Needs
// a data collection. Returns nullptr without a factory or when the object made is not a
// ListItemRenderer, and callers must check for that.
DisplayObject* List::acquire(int index) {
    DisplayObject* o = nullptr;
    if (!pool_.empty()) {
        o = pool_.back();
        pool_.pop_back();
    } else {
        if (!factory_) return nullptr;
        std::unique_ptr<DisplayObject> made = factory_();
        if (!made || !dynamic_cast<ListItemRenderer*>(made.get())) {
            Logger::error("List: the item renderer factory made no ListItemRenderer");
            return nullptr;
        }
        o = viewPort()->addChild(std::move(made));
    }
    auto* r = dynamic_cast<ListItemRenderer*>(o);
    o->setVisible(true);
    r->assign(this, index, data_->at(index), index == selectedIndex_);
    active_.push_back({index, o, r});
    return o;
}

DisplayObject* List::rendererFor(int index) const {
    for (const Active& a : active_)
        if (a.index == index) return a.object;
    return nullptr;
}

void List::setSelectedIndex(int i) {
    int n = data_ ? data_->length() : 0;
    // An index out of range clears the selection instead of being clamped to the nearest item.
    if (i < -1 || i >= n) i = -1;
    if (i == selectedIndex_) return;
    selectedIndex_ = i;
    // Assigning anew is how renderers learn the selected flag; both the old and the new row may be
    // in view. This comes before the signal, so handlers find the rows up to date.
    for (Active& a : active_) a.renderer->assign(this, a.index, data_->at(a.index), a.index == selectedIndex_);
    change.dispatch();
}

std::any* List::selectedItem() const { return data_ ? data_->at(selectedIndex_) : nullptr; }

float List::itemTop(int index) const {
    if (tops_.empty()) return 0;
    // tops_ has one entry more than there are items, so an index past the last item gives the end
    // of the content.
    index = std::clamp(index, 0, static_cast<int>(tops_.size()) - 1);
    return tops_[static_cast<std::size_t>(index)];
}

void List::scrollToDisplayIndex(int index, double duration) {
    // Brings tops_ up to date, so that data added just before this call can be scrolled to. The
    // top padding is then taken off: with a padding of 10 the first row's top is 10 and its scroll
    // position 0.
    validate();
    float top = itemTop(index) - (layout_ ? layout_->padding().top : 0);
    scrollToPosition(horizontalScrollPosition(), top, duration);
}

void List::layoutViewPort(float viewW, float viewH, float& contentW, float& contentH) {
    lastViewW_ = viewW;
    lastViewH_ = viewH;
    const int n = data_ ? data_->length() : 0;
    heights_.resize(static_cast<std::size_t>(n), NaN);
    Padding pad = layout_ ? layout_->padding() : Padding{};
    auto* vertical = dynamic_cast<LinearLayout*>(layout_.get());
    auto* tiles = dynamic_cast<TiledRowsLayout*>(layout_.get());
    const float innerW = std::isnan(viewW) ? NaN : std::max(0.0f, viewW - pad.left - pad.right);

    // The typical item: the first one, measured once.
    if (n > 0 && typicalH_ <= 0 && factory_) {
        DisplayObject* o = acquire(0);
        if (o) {
            bool justify = vertical && vertical->horizontalAlign() == HorizontalAlign::Justify;
            if (justify && !std::isnan(innerW)) setItemWidth(*o, innerW);
            typicalW_ = itemWidth(*o);
            typicalH_ = itemHeight(*o);
            if (!tiles) heights_[0] = typicalH_;
        }
    }

    if (tiles) {
        float tw = std::isnan(tiles->tileWidth()) ? typicalW_ : tiles->tileWidth();
        float th = std::isnan(tiles->tileHeight()) ? typicalH_ : tiles->tileHeight();
        // At least one column, since the row arithmetic here and in refreshVisible divides by it.
        columns_ = std::max(1, tiles->columnsFor(viewW, tw, n));
        // Rounds up: 7 items in 3 columns make (7 + 2) / 3 = 3 rows.
        int rows = n == 0 ? 0 : (n + columns_ - 1) / columns_;
        tops_.assign(static_cast<std::size_t>(n) + 1, 0);
        for (int i = 0; i <= n; ++i)
            tops_[static_cast<std::size_t>(i)] = pad.top + static_cast<float>(i / columns_) * (th + tiles->verticalGap());
        contentW = pad.left + columns_ * tw + (columns_ - 1) * tiles->horizontalGap() + pad.right;
        contentH = pad.top + (rows == 0 ? 0 : rows * th + (rows - 1) * tiles->verticalGap()) + pad.bottom;
        if (!std::isnan(viewW)) contentW = std::max(contentW, viewW);
    } else {
        const float gap = vertical ? vertical->gap() : 0;
        auto recompute = [&] {
            tops_.assign(static_cast<std::size_t>(n) + 1, 0);
            float y = pad.top;
            for (int i = 0; i < n; ++i) {
                tops_[static_cast<std::size_t>(i)] = y;
                float h = heights_[static_cast<std::size_t>(i)];
                y += (std::isnan(h) ? typicalH_ : h) + gap;
            }
            // The extra last entry is the end of the last row without the gap that follows it.
            // With padding 10, gap 5 and heights 20 and 30 the tops are 10, 35 and 65.
            tops_[static_cast<std::size_t>(n)] = n > 0 ? y - gap : y;
        };
        recompute();
        contentW = std::isnan(viewW) ? pad.left + typicalW_ + pad.right : viewW;
        contentH = tops_.back() + pad.bottom;
    }
    refreshVisible();
    if (!tiles) {
        // Rows shown for the first time may have told other heights.
        const float gap = vertical ? vertical->gap() : 0;
        // The tops are rebuilt from the heights just learnt, and the second refreshVisible puts
        // the rows at their corrected places and fills any room that opened up.
        float y = pad.top;
        for (int i = 0; i < n; ++i) {
            tops_[static_cast<std::size_t>(i)] = y;
            float h = heights_[static_cast<std::size_t>(i)];
            y += (std::isnan(h) ? typicalH_ : h) + gap;
        }
        tops_[static_cast<std::size_t>(n)] = n > 0 ? y - gap : y;
        contentH = tops_.back() + pad.bottom;
        refreshVisible();
    }
}

void List::viewPortScrolled() {
    if (!refreshing_ && isCreated()) refreshVisible();
}

void List::refreshVisible() {
    // Binding and resizing renderers runs outside code that may scroll the list; the flag stops a
    // nested call from changing active_ while it is being walked.
    if (refreshing_) return;
    refreshing_ = true;
    const int n = data_ ? data_->length() : 0;
    Padding pad = layout_ ? layout_->padding() : Padding{};
    auto* vertical = dynamic_cast<LinearLayout*>(layout_.get());
    auto* tiles = dynamic_cast<TiledRowsLayout*>(layout_.get());
    const float viewTop = verticalScrollPosition();
    // A view of unknown height shows all rows, as the range below is narrowed only for a finite
    // height.
    const float viewH = std::isnan(lastViewH_) ? Infinity : lastViewH_;
    const float innerW = std::isnan(lastViewW_) ? typicalW_ : std::max(0.0f, lastViewW_ - pad.left - pad.right);

    int first = 0, last = n - 1;
    if (n > 0 && std::isfinite(viewH) && tops_.size() == static_cast<std::size_t>(n) + 1) {
        float rowH = typicalH_ > 0 ? typicalH_ : 1;
        float lo = viewTop - BUFFER * rowH, hi = viewTop + viewH + BUFFER * rowH;
        // tops_ rises with the index: find the first row ending below lo.
        first = static_cast<int>(std::upper_bound(tops_.begin(), tops_.end() - 1, lo) - tops_.begin()) - 1;
        // The entry before the upper bound is the last row starting at or above lo: with tops 0,
        // 50, 100 and lo 60 that is row 1, which spans lo. Above the first row the result is -1,
        // hence the limit at 0.
        first = std::max(0, first);
        last = static_cast<int>(std::upper_bound(tops_.begin(), tops_.end() - 1, hi) - tops_.begin()) - 1;
        last = std::clamp(last, first, n - 1);
        // Items in one tile row share a top, so the search may land inside a row; the range is
        // widened to whole rows. With 3 columns, 5 to 7 becomes 3 to 8, cut at the last item.
        if (tiles) {
            first = first / columns_ * columns_;
            last = std::min(n - 1, (last / columns_ + 1) * columns_ - 1);
        }
    }
    // Back to the pool: renderers of rows out of view.
    for (auto it = active_.begin(); it != active_.end();) {
        // Done before new rows are bound, so the renderers freed here are taken up again in the
        // same pass instead of new ones being made.
        if (it->index < first || it->index > last || it->index >= n) {
            it->object->setVisible(false);
            it->renderer->assign(this, -1, nullptr, false);
            pool_.push_back(it->object);
            it = active_.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = first; i <= last && n > 0; ++i) {
        DisplayObject* o = rendererFor(i);
        if (!o) o = acquire(i);
        if (!o) break;
        if (tiles) {
            float tw = std::isnan(tiles->tileWidth()) ? typicalW_ : tiles->tileWidth();
            float th = std::isnan(tiles->tileHeight()) ? typicalH_ : tiles->tileHeight();
            int col = i % columns_;
            float x = pad.left + col * (tw + tiles->horizontalGap());
            float w = itemWidth(*o), h = itemHeight(*o);
            // An item is centred in its tile and keeps its own size: one 60 wide in a tile of 100
            // is moved 20 to the right.
            place(*o, x + (tw - w) / 2, tops_[static_cast<std::size_t>(i)] + (th - h) / 2);
        } else {
            bool justify = vertical && vertical->horizontalAlign() == HorizontalAlign::Justify;
            if (justify) setItemWidth(*o, innerW);
            float h = itemHeight(*o);
            // This is where a row's height is learnt, after the width is set. It affects the rows
            // below only when the tops are next computed.
            heights_[static_cast<std::size_t>(i)] = h;
            float w = itemWidth(*o);
            float x = pad.left;
            if (vertical && vertical->horizontalAlign() == HorizontalAlign::Center) x += (innerW - w) / 2;
            else if (vertical && vertical->horizontalAlign() == HorizontalAlign::Right) x += innerW - w;
            place(*o, x, tops_[static_cast<std::size_t>(i)]);
        }
    }
    refreshing_ = false;
}

int List::rendererIndexAt(const Touch& t) const {
    Stage* s = stage();
    if (!s) return -1;
    DisplayObject* hit = s->hitTest(Point{t.globalX, t.globalY});
    // The touch may hit something inside a renderer, so a renderer that contains the hit object
    // counts too. Gives -1 when no shown row was hit.
    for (const Active& a : active_) {
        auto* c = dynamic_cast<DisplayObjectContainer*>(a.object);
        if (hit == a.object || (c && c->contains(hit))) return a.index;
    }
    return -1;
}

void List::touchBeganAt(const Touch& t) { pressedIndex_ = rendererIndexAt(t); }

void List::touchEnded(const Touch& t, bool dragged) {
    int pressed = pressedIndex_;
    // Cleared before any early return, so a press never carries over to a later touch.
    pressedIndex_ = -1;
    if (dragged || pressed < 0 || TouchClaims::isClaimedByOther(t.id, this)) return;
    if (rendererIndexAt(t) != pressed) return;
    // A handler of the change signal may destroy the list; the reference tells whether it still
    // exists before itemTriggered is used.
    DisplayRef<List> self(this);
    if (selectable_) setSelectedIndex(pressed);
    if (self) itemTriggered.dispatch(pressed);
}

// The collection may outlive the list, and its handlers capture this.
void List::onDispose() { dataConnections_.clear(); }

}  // namespace plat::ui
