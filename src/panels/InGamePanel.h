#pragma once
// The small panel at the side of the table: the rules of the current table
// (stage, entry chips, hand number, teams, assist, folding) and the chat and
// gift buttons. A tap on the chat button asks the table to show or hide the
// chat; a long press opens a wheel of the five quick messages around it,
// from which one is sent at once.

#include <functional>
#include <memory>
#include <vector>

#include "panels/IChatSender.h"
#include "panels/QuickMessages.h"
#include "platform/anim/Animatable.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Signal.h"
#include "platform/display/DisplayRef.h"
#include "shell/RoomSettings.h"
#include "shell/controls/ExtButton.h"
#include "shell/controls/LayoutGroupInject.h"

namespace plat {
class TextField;
}

namespace okey {

class Spotlight;

class InGamePanel : public LayoutGroupInject {
public:
    // Design units of the 1920 x 1080 layout, by the width ratio.
    static constexpr float BUTTON_WIDTH = 90;
    static constexpr float WHEEL_BUTTON_WIDTH = 280;
    static constexpr float WHEEL_RADIUS = 200;
    static constexpr float SPOT_SIDE = 100;
    // The size the panel takes unless its table sets another: small enough
    // for the corner beside the player's discard place.
    static constexpr float DESIGN_WIDTH = 210;
    static constexpr float DESIGN_HEIGHT = 350;
    static constexpr double WHEEL_SECONDS = 0.2;
    static constexpr std::int64_t SIZING_DELAY_MS = 100;
    static constexpr std::uint32_t CHIPS_COLOR = 0xF6D866;

    // Opens the gift catalogue; until the application sets it the gift
    // button stays disabled.
    static inline std::function<void()> openGiftCatalogue;

    // The sender must outlive the panel. The facts shown are the table's
    // settings and its current hand, fixed for the panel's life.
    InGamePanel(IChatSender& sender, RoomSettings settings, unsigned currentRound = 1);
    ~InGamePanel() override;

    // Builds the lines of facts (called once the panel is initialised).
    void setInitialInfo(const RoomSettings& settings, unsigned currentRound = 1);
    // The table's say over the gift button: it is enabled only when the
    // table allows it and the catalogue exists.
    void setGiftButtonEnabled(bool enabled);

    // The angle of wheel button i, in radians from the right, turning
    // downwards: pi/6 + i * 2pi/5.
    static double wheelAngle(int index);
    // The long press: dims the screen but for the chat button and grows the
    // wheel round it. Nothing when it is open or the button is off screen.
    void openWheel();
    // A wheel button: sends its message, then closes the wheel.
    void chooseWheelMessage(int index);
    // A tap on the dimmed layer: closes the wheel without a message.
    void closeWheel();
    bool isWheelOpen() const { return wheelOpen_; }

    // Dispatched on every tap of the chat button.
    plat::Signal<> toggledChatButton;

    plat::ui::LayoutGroup* gameInfoGroup = nullptr;
    plat::ui::LayoutGroup* panelButtonGroup = nullptr;
    ExtButton* chatButton = nullptr;
    ExtButton* giftButton = nullptr;
    // The lines of facts, in order as shown.
    std::vector<plat::TextField*> infoLines;
    // The wheel (off screen while closed) and its buttons, in message order.
    plat::Sprite* wheel() const { return wheel_; }
    const std::vector<ExtButton*>& wheelButtons() const { return wheelButtons_; }
    Spotlight* spotlight() const { return spotlight_.get(); }
    const std::vector<QuickMessage>& wheelMessages() const { return messages_; }

protected:
    void initialize() override;
    void draw() override;
    void onDispose() override;

private:
    void buildWheel();
    void scheduleSizing();
    void sizeLines();
    void finishClosing();
    void takeWheelOffScreen();
    void dropSpotlight();

    IChatSender& sender_;
    RoomSettings settings_;
    unsigned currentRound_;
    std::vector<QuickMessage> messages_;
    bool giftAllowed_ = false;

    // While closed the panel holds the wheel; while open the top layer does.
    std::unique_ptr<plat::DisplayObject> wheelStore_;
    plat::Sprite* wheel_ = nullptr;
    plat::DisplayRef<plat::Sprite> wheelOnScreen_;  // weak: the top layer may go first
    std::vector<ExtButton*> wheelButtons_;
    plat::DisplayRef<Spotlight> spotlight_;
    plat::ScopedConnection spotTouch_;
    bool wheelOpen_ = false;
    bool wheelClosing_ = false;
    plat::ScopedAnim wheelTween_;

    plat::ScopedTimer sizing_;
    plat::ConnectionBag connections_;
};

}  // namespace okey
