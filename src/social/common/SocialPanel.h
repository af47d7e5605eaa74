#pragma once
// The frame of the centred social panels (missions, gift catalogue): the
// nine-sliced "bg_popup", 1500 design units wide, a title, a list area and
// a row of buttons. The panel slides in from the left over 0.5 s while it
// fades in, stands centred, and slides out to the left over 0.15 s (alpha
// unchanged), after which it removes itself. Opened with the pop-up
// manager's defaults (modal, centred, standard overlay).

#include <memory>
#include <string>

#include "platform/anim/Animatable.h"
#include "platform/core/Signal.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/TiledRowsLayout.h"
#include "shell/controls/LayoutGroupInject.h"

namespace okey {

class SocialPanel : public LayoutGroupInject {
public:
    static constexpr double SLIDE_IN_SECONDS = 0.5;
    static constexpr double SLIDE_OUT_SECONDS = 0.15;
    static constexpr float DESIGN_WIDTH = 1500;
    static constexpr float DESIGN_HEIGHT = 860;

    // keepX, keepY: the nine-slice insets of the background, in texture points.
    SocialPanel(std::string name, std::string title, float keepX, float keepY);
    ~SocialPanel() override;

    void close();
    bool isClosing() const { return closing_; }

    plat::ui::Label* titleLabel() const { return titleLabel_; }
    plat::ui::LayoutGroup* contentGroup() const { return contentGroup_; }
    plat::ui::LayoutGroup* buttonsGroup() const { return buttonsGroup_; }

protected:
    void initialize() override;
    void draw() override;
    void onDispose() override;
    virtual void buildContent() {}
    // Sizes what the content group holds.
    virtual void layoutContent(float /*width*/, float /*height*/) {}
    // As many columns of tiles as fit the width, the grid centred in it.
    static void centreTiles(plat::ui::TiledRowsLayout& tiles, float width, float tileWidth);

    plat::ConnectionBag connections_;

private:
    std::string title_;
    float keepX_, keepY_;
    plat::ui::Label* titleLabel_ = nullptr;
    plat::ui::LayoutGroup* contentGroup_ = nullptr;
    plat::ui::LayoutGroup* buttonsGroup_ = nullptr;
    bool closing_ = false;
    plat::ScopedAnim slide_;
};

}  // namespace okey
