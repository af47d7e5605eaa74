#pragma once
// The table's six action buttons at the two side edges: arranging the rack
// (left edge), opening, opening pairs, undo and lay-off (right edge). The bar
// decides nothing: a tap fires the button's signal, and the owner asks the
// bar to slide buttons in and out. A button's offset from its edge is its
// whole state: 0 is in view, flush with the edge; negative is beyond it.

#include <array>
#include <memory>

#include "platform/anim/Animatable.h"
#include "platform/core/Signal.h"
#include "platform/display/DisplayRef.h"
#include "platform/ui/Layout.h"
#include "shell/controls/ExtButton.h"
#include "shell/controls/LayoutGroupInject.h"

namespace okey {

class ActionButtons : public LayoutGroupInject {
public:
    // Times in seconds.
    static constexpr double SLIDE_SECONDS = 0.5;
    static constexpr double STAGGER_SECONDS = 0.25;
    // Sizes in design units of the 1920 x 1080 screen (times STAGE_WIDTH_RATIO).
    static constexpr float WIDE_ICON_WIDTH = 250;
    static constexpr float BACK_ICON_WIDTH = 150;
    static constexpr float HARVEST_ICON_WIDTH = 175;
    static constexpr float OPEN_HIDDEN = 250;  // the open buttons, and back and lay-off at a turn end
    static constexpr float BACK_HIDDEN = 173;
    // The lay-off icon is 175 wide: hiding it by 173 would leave a touchable
    // sliver at the edge, so it goes out by its whole width.
    static constexpr float HARVEST_HIDDEN = 175;
    static constexpr float BUTTON_GAP = 20;

    ActionButtons();
    ~ActionButtons() override;

    // Each fires with no arguments when its button is tapped; the owner may
    // fire them too.
    plat::Signal<> alignSerial;
    plat::Signal<> alignDouble;
    plat::Signal<> openSerial;
    plat::Signal<> openDouble;
    plat::Signal<> redo;
    plat::Signal<> harvest;

    // Children of the bar; the tutorial points at them and listens to them.
    plat::DisplayRef<ExtButton> serialAlignButton;
    plat::DisplayRef<ExtButton> doubleAlignButton;
    plat::DisplayRef<ExtButton> serialOpenButton;
    plat::DisplayRef<ExtButton> doubleOpenButton;
    plat::DisplayRef<ExtButton> backActionButton;
    plat::DisplayRef<ExtButton> harvestActionButton;

    void showAlignButtons();
    void showOpenButtons();
    // The open buttons go out, then the back and lay-off buttons after them.
    void hideOpenButtons();
    void showBackButtons();
    void hideBackButtons();
    void showHarvestButtons();
    void hideHarvestButtons();
    // Every button stops taking touches; nothing here turns them back on.
    void disableAll();

    // Where a shown button stands from its edge, in pixels (a seat badge may
    // hold the edge itself); a button out of view stays beyond the edge. A
    // button shown or sliding in moves to the new place at once.
    void setEdgeInsets(float left, float right);
    float leftInset() const { return leftInset_; }
    float rightInset() const { return rightInset_; }

    // The button's layout data: its offset from its edge (left() for the
    // arranging buttons, right() for the others) and its place along it.
    plat::ui::AnchorLayoutData& placement(const ExtButton& button) const;
    // Where the button is (or is sliding through) from its shown place: 0
    // in view, negative towards and beyond its edge. Without insets, its
    // offset from the edge.
    float edgeOffset(const ExtButton& button) const;

private:
    enum Slot { SERIAL_ALIGN, DOUBLE_ALIGN, SERIAL_OPEN, DOUBLE_OPEN, BACK, HARVEST, SLOT_COUNT };
    struct Slide {
        ExtButton* button = nullptr;
        std::shared_ptr<plat::ui::AnchorLayoutData> data;
        bool leftEdge = false;
        bool shown = false;  // the last slide asked for was into view
        plat::ScopedAnim running;
        plat::ScopedAnim pending;  // waiting out its delay
    };

    struct ButtonSpec;
    void makeButton(Slot slot, const ButtonSpec& spec);
    void slide(Slot slot, float toDesignUnits, double delaySeconds);
    const Slide* slideOf(const ExtButton& button) const;

    float offsetFor(const Slide& s, float designUnits) const;

    std::array<Slide, SLOT_COUNT> slides_;
    float leftInset_ = 0;
    float rightInset_ = 0;
    plat::ConnectionBag taps_;
};

}  // namespace okey
