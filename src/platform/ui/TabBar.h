#pragma once
// A row of toggle buttons, one per tab, sharing the bar's width; exactly one
// is selected while there are tabs. change fires when the selection changes,
// by a tap or by code.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"

namespace plat::ui {

class TabBar : public Component {
public:
    using TabFactory = std::function<std::unique_ptr<Button>()>;

    TabBar();
    ~TabBar() override;

    // Makes the tab buttons (toggle buttons with the global label format
    // unless the application sets another).
    static TabFactory& globalTabFactory();
    void setTabFactory(TabFactory f);

    void setTabs(std::vector<std::string> labels);
    int numTabs() const { return static_cast<int>(tabs_.size()); }
    Button* tabAt(int i) const;
    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int i);
    float gap() const { return gap_; }
    void setGap(float g);

    Signal<> change;

protected:
    void draw() override;

private:
    void rebuild();

    std::vector<std::string> labels_;
    std::vector<Button*> tabs_;
    TabFactory factory_;
    int selected_ = -1;
    float gap_ = 0;
    bool selecting_ = false;
    ConnectionBag tabConnections_;
};

}  // namespace plat::ui
