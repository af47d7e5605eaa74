#pragma once
// Views under a tab bar. Each tab is made from a factory with properties
// set before the view initialises, and made anew each time its tab is shown
// (the view of the tab left is released).

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/StackScreenNavigator.h"
#include "platform/ui/TabBar.h"

namespace plat::ui {

struct TabNavigatorItem {
    std::string label;
    std::function<std::unique_ptr<DisplayObject>()> factory;
    PropertyMap properties;
};

class TabNavigator : public Component {
public:
    TabNavigator();
    ~TabNavigator() override;

    void addTab(const std::string& id, TabNavigatorItem item);
    int numTabs() const { return static_cast<int>(items_.size()); }
    TabBar* tabBar() const { return tabBar_; }
    int selectedIndex() const { return tabBar_->selectedIndex(); }
    void setSelectedIndex(int i) { tabBar_->setSelectedIndex(i); }
    const std::string& activeTabID() const { return activeId_; }
    DisplayObject* activeView() const { return view_.get(); }

    Signal<> change;

protected:
    void draw() override;

private:
    void showSelected();

    struct Entry {
        std::string id;
        TabNavigatorItem item;
    };
    std::vector<Entry> items_;
    TabBar* tabBar_ = nullptr;
    DisplayRef<DisplayObject> view_;
    std::string activeId_;
    ScopedConnection barChange_;
};

}  // namespace plat::ui
