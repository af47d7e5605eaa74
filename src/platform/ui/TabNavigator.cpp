/*
 * Shows one view below a tab bar and swaps it when the bar's selection changes. The bar owns the
 * selected index; its change signal runs showSelected, which looks up the entry at the same index
 * in items_, so both lists must keep the same order. draw then puts the bar on top and gives the
 * view the height that is left.
 */
#include "platform/ui/TabNavigator.h"

#include <algorithm>

namespace plat::ui {

TabNavigator::TabNavigator() {
    tabBar_ = addChild(std::make_unique<TabBar>());
    barChange_ = tabBar_->change.add([this] { showSelected(); });
}

TabNavigator::~TabNavigator() = default;

void TabNavigator::addTab(const std::string& id, TabNavigatorItem item) {
    // Stored before setTabs, which can fire the bar's change and run showSelected on items_ right
    // away.
    items_.push_back({id, std::move(item)});
    std::vector<std::string> labels;
    for (auto& e : items_) labels.push_back(e.item.label);
    tabBar_->setTabs(std::move(labels));
    // The first tab shows at once (through the bar's change); adding later
    // tabs keeps the view.
    if (!view_) showSelected();
}

void TabNavigator::showSelected() {
    int i = tabBar_->selectedIndex();
    // The old view goes before the new one is made. If there is no factory or it makes nothing,
    // the navigator stays without a view.
    if (DisplayObject* old = view_.get()) releaseLater(detachChild(old));
    view_.reset();
    activeId_.clear();
    if (i < 0 || i >= numTabs()) return;
    Entry& e = items_[static_cast<std::size_t>(i)];
    if (!e.item.factory) return;
    std::unique_ptr<DisplayObject> v = e.item.factory();
    if (!v) return;
    for (auto& [name, set] : e.item.properties)
        if (set) set(*v);
    view_ = DisplayRef<DisplayObject>(addChild(std::move(v)));
    activeId_ = e.id;
    invalidate(Invalidation::LAYOUT);
    change.dispatch();
}

void TabNavigator::draw() {
    if (!needsWidth()) tabBar_->setExplicitWidth(explicitWidth());
    tabBar_->validate();
    DisplayObject* v = view_.get();
    const float barH = tabBar_->height();
    if (auto* c = dynamic_cast<Component*>(v)) {
        if (!needsWidth()) c->setExplicitWidth(explicitWidth());
        // With an explicit height of 500 and a bar 40 high, the view gets 460.
        if (!needsHeight()) c->setExplicitHeight(std::max(0.0f, explicitHeight() - barH));
        c->validate();
    }
    float w = std::max(tabBar_->width(), v ? v->width() : 0);
    float h = barH + (v ? v->height() : 0);
    saveMeasurements(w, h);
    if (needsWidth()) tabBar_->setExplicitWidth(actualWidth());
    tabBar_->setPosition(0, 0);
    if (v) layoututil::place(*v, 0, barH);
}

}  // namespace plat::ui
