#pragma once
// A plain screen that shows its id, standing in for a screen that is not
// built yet. It takes injected data like any view.

#include <string>

#include "platform/display/DisplayRef.h"
#include "shell/controls/LayoutGroupInject.h"

namespace plat {
class TextField;
}

namespace okey {

class PlaceholderScreen : public LayoutGroupInject {
public:
    explicit PlaceholderScreen(std::string screenId);

    const std::string& screenId() const { return screenId_; }
    plat::TextField* title() const { return title_.get(); }

protected:
    void initialize() override;
    void draw() override;

private:
    std::string screenId_;
    plat::DisplayRef<plat::TextField> title_;
};

}  // namespace okey
