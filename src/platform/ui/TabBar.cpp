/*
 * Builds a toggle button for each label and keeps selected_ and the buttons' own selected states
 * in step. Taps arrive through the buttons' change signals and lead to setSelectedIndex, which
 * updates all the buttons and then fires the bar's change. While the bar itself sets button
 * states, selecting_ is true and makes the button listeners return at once; without it every such
 * update would be handled as a tap.
 */
#include "platform/ui/TabBar.h"

#include <algorithm>
#include <cmath>

namespace plat::ui {

using namespace layoututil;

TabBar::TabBar() = default;
TabBar::~TabBar() = default;

TabBar::TabFactory& TabBar::globalTabFactory() {
    static TabFactory f = [] { return std::make_unique<Button>(); };
    return f;
}

void TabBar::setTabFactory(TabFactory f) {
    factory_ = std::move(f);
    rebuild();
}

void TabBar::setTabs(std::vector<std::string> labels) {
    labels_ = std::move(labels);
    rebuild();
}

Button* TabBar::tabAt(int i) const {
    return i >= 0 && i < numTabs() ? tabs_[static_cast<std::size_t>(i)] : nullptr;
}

void TabBar::rebuild() {
    // Disconnected first, so the old buttons can no longer reach the listeners while they are
    // being released.
    tabConnections_.clear();
    for (Button* b : tabs_) releaseLater(detachChild(b));
    tabs_.clear();
    const TabFactory& make = factory_ ? factory_ : globalTabFactory();
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        std::unique_ptr<Button> b = make ? make() : nullptr;
        // A factory that is unset or makes nothing falls back to a plain button, so tabs_ keeps
        // one button per label.
        if (!b) b = std::make_unique<Button>();
        b->setToggle(true);
        b->setLabel(labels_[i]);
        Button* raw = addChild(std::move(b));
        int index = static_cast<int>(i);
        tabConnections_ += raw->change.add([this, raw, index] {
            if (selecting_) return;
            // A tap on the selected tab keeps it selected.
            if (!raw->isSelected() && index == selected_) {
                selecting_ = true;
                raw->setSelected(true);
                selecting_ = false;
                return;
            }
            if (raw->isSelected()) setSelectedIndex(index);
        });
        tabs_.push_back(raw);
    }
    int keep = selected_;
    // With tab 2 selected and two labels left, next is 1 and change fires; from the initial -1 the
    // first tab gets selected.
    int next = tabs_.empty() ? -1 : std::clamp(keep, 0, numTabs() - 1);
    if (next == keep) {
        // Same selection on the new buttons: nothing changed for listeners.
        selecting_ = true;
        for (int k = 0; k < numTabs(); ++k) tabs_[static_cast<std::size_t>(k)]->setSelected(k == next);
        selecting_ = false;
    } else {
        selected_ = -1;
        setSelectedIndex(next);
    }
    invalidate(Invalidation::DATA);
}

void TabBar::setSelectedIndex(int i) {
    if (i < -1 || i >= numTabs()) return;
    // Selecting the current tab again fires nothing.
    if (i == selected_) return;
    selected_ = i;
    selecting_ = true;
    for (int k = 0; k < numTabs(); ++k) tabs_[static_cast<std::size_t>(k)]->setSelected(k == i);
    selecting_ = false;
    change.dispatch();
}

void TabBar::setGap(float g) {
    gap_ = g;
    invalidate(Invalidation::LAYOUT);
}

void TabBar::draw() {
    float sumW = 0, maxH = 0;
    for (Button* b : tabs_) {
        // The last draw set an explicit width on each tab; it is cleared here so that the tab's
        // natural width is measured.
        b->clearExplicitWidth();
        sumW += itemWidth(*b);
        maxH = std::max(maxH, itemHeight(*b));
    }
    const float gaps = tabs_.empty() ? 0 : gap_ * static_cast<float>(tabs_.size() - 1);
    saveMeasurements(sumW + gaps, maxH);
    // Equal shares of the bar.
    const float each = tabs_.empty() ? 0 : (actualWidth() - gaps) / static_cast<float>(tabs_.size());
    float x = 0;
    for (Button* b : tabs_) {
        b->setSize(each, actualHeight());
        b->validate();
        b->setPosition(x, 0);
        x += each + gap_;
    }
}

}  // namespace plat::ui
