#pragma once
// Opening a table of one's own: teams, folding and assist, the entry chips
// and the number of hands. A game of v hands costs at least v cubed times
// the smallest entry, and never more than the player holds: the hands
// slider refuses a count the chosen entry cannot pay for and moves the
// entry with the count, while the entry the player chose is kept as the
// base of that move. The server seats the player at the new table; the
// seating closes this pop-up with every other one.

#include <cstdint>

#include "platform/anim/Animatable.h"
#include "platform/core/Signal.h"
#include "shell/controls/EntrySliders.h"
#include "shell/controls/LayoutGroupInject.h"
#include "table/TableRecords.h"

namespace plat {
class Image;
}
namespace plat::ui {
class Label;
class Slider;
class ToggleSwitch;
}  // namespace plat::ui

namespace okey {

class DefaultButton;
class DefaultLabel;

class CreateTablePopUp : public LayoutGroupInject {
public:
    static constexpr float PANEL_WIDTH = 1500;  // design units (W)
    static constexpr float PANEL_HEIGHT = 880;
    static constexpr double SLIDE_IN_SECONDS = 0.5;
    static constexpr double SLIDE_OUT_SECONDS = 0.15;
    static constexpr uint32_t ENTRY_COLOR = 0xDEBB00;
    static constexpr float THUMB_SIZE = entrysliders::THUMB_SIZE;
    static constexpr float TRACK_PADDING = entrysliders::TRACK_PADDING;
    static constexpr uint32_t MIN_TURNS = entrysliders::MIN_TURNS;
    static constexpr uint32_t MAX_TURNS = entrysliders::MAX_TURNS;
    static inline const std::string NOT_ENOUGH_COIN = "Açmak istediğiniz masa için yeterli coin yok";

    CreateTablePopUp();
    ~CreateTablePopUp() override;

    // The options being edited; min_coin is the base entry.
    const RoomSettings& roomSettings() const { return roomSettings_; }
    double baseEntry() const { return baseEntry_; }
    uint32_t prevTurnsValue() const { return prevTurnsValue_; }

    // Slides out and then goes.
    void cancel();
    // Sends the table's options when the chips allow it.
    void createTable();

    plat::ui::ToggleSwitch* teamSwitch() const { return teamSwitch_; }
    plat::ui::ToggleSwitch* doubledSwitch() const { return doubledSwitch_; }
    plat::ui::ToggleSwitch* assistSwitch() const { return assistSwitch_; }
    plat::ui::Slider* coinSlider() const { return coinSlider_; }
    plat::ui::Slider* turnNumberSlider() const { return turnNumberSlider_; }
    DefaultLabel* enterCoinValueLabel() const { return enterCoinValueLabel_; }
    DefaultLabel* turnNumberLabel() const { return turnNumberLabel_; }
    plat::ui::Label* titleLabel() const { return titleLabel_; }
    DefaultButton* minusButton() const { return minusButton_; }
    DefaultButton* plusButton() const { return plusButton_; }
    DefaultButton* createTableButton() const { return createTableButton_; }
    DefaultButton* cancelButton() const { return cancelButton_; }

protected:
    void initialize() override;
    void draw() override;

private:
    plat::ui::ToggleSwitch* addSwitch(const std::string& name, const std::string& caption, bool selected);
    DefaultLabel* addLabel(const std::string& name, const std::string& text);
    void buildEntry();
    void buildHands();
    void onEntryChanged();
    void onHandsChanged();
    void setEntryRange(double minimum, double maximum);
    void showEntry();

    RoomSettings roomSettings_;
    double baseEntry_ = 0;
    uint32_t prevTurnsValue_ = 1;
    bool fromHands_ = false;  // the hands rule is moving the entry
    bool closing_ = false;

    plat::ui::ToggleSwitch* teamSwitch_ = nullptr;
    plat::ui::ToggleSwitch* doubledSwitch_ = nullptr;
    plat::ui::ToggleSwitch* assistSwitch_ = nullptr;
    plat::ui::Slider* coinSlider_ = nullptr;
    plat::ui::Slider* turnNumberSlider_ = nullptr;
    plat::ui::Label* titleLabel_ = nullptr;
    DefaultLabel* enterCoinLabel_ = nullptr;
    DefaultLabel* enterCoinValueLabel_ = nullptr;
    DefaultLabel* turnNumberLabel_ = nullptr;
    DefaultLabel* teamCaption_ = nullptr;
    DefaultLabel* foldCaption_ = nullptr;
    DefaultLabel* assistCaption_ = nullptr;
    DefaultButton* minusButton_ = nullptr;
    DefaultButton* plusButton_ = nullptr;
    DefaultButton* createTableButton_ = nullptr;
    DefaultButton* cancelButton_ = nullptr;
    plat::ScopedAnim slide_;
    plat::ConnectionBag connections_;
};

}  // namespace okey
