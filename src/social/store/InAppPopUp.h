#pragma once
// The coin store: the six chip packs with the store's titles and prices, in
// a panel 1700 design units wide over a half-dark overlay. A tap on a pack
// buys it through the purchase service. Where the device has no store
// billing, the panel says so in a plain line under its title and offers
// only its close button.

#include <vector>

#include "platform/anim/Animatable.h"
#include "platform/core/Signal.h"
#include "shell/controls/LayoutGroupInject.h"
#include "social/store/CoinPackRow.h"

namespace plat::ui {
class Label;
class List;
}  // namespace plat::ui

namespace okey {

class DefaultButton;
class ExtButton;

class InAppPopUp : public LayoutGroupInject {
public:
    static constexpr float DESIGN_WIDTH = 1700;
    static constexpr float DESIGN_HEIGHT = 960;
    static constexpr float UNAVAILABLE_HEIGHT = 480;
    static constexpr double SLIDE_IN_SECONDS = 0.5;
    static constexpr double SLIDE_OUT_SECONDS = 0.15;
    static constexpr float OVERLAY_ALPHA = 0.5f;

    // Opens the coin store as a modal pop-up, or gives the one already open.
    static InAppPopUp* open();

    InAppPopUp();
    ~InAppPopUp() override;

    plat::ui::Label* titleLabel = nullptr;
    ExtButton* closeButton = nullptr;
    DefaultButton* restoreButton = nullptr;
    plat::ui::List* marketList = nullptr;
    // The line shown instead of the packs where nothing can be bought.
    plat::ui::Label* unavailableLabel = nullptr;

    // The rows as built when the store opened.
    const std::vector<CoinPackRow>& rows() const { return rows_; }

    // Slides out, then removes and disposes itself.
    void close();
    bool isClosing() const { return closing_; }

protected:
    void initialize() override;
    void onDispose() override;

private:
    void buildList(float innerWidth, float listHeight);
    void packTapped(int index);

    std::vector<CoinPackRow> rows_;
    bool closing_ = false;
    plat::ScopedAnim slide_;
    plat::ConnectionBag connections_;
};

}  // namespace okey
