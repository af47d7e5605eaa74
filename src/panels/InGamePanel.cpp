/*
 * Runs the small panel beside the table: lines of facts, a chat and a gift button, and a wheel of
 * quick messages that opens over the chat button. The wheel is built once and then changes owner:
 * it waits in wheelStore_, openWheel() moves it to the pop-up top layer, and finishClosing() or
 * takeWheelOffScreen() fetches it back. wheelOpen_ and wheelClosing_ guard these steps against
 * repeated taps and presses. The facts are built in initialize() and get their final size from a
 * timer that starts again whenever their group is resized.
 */
#include "panels/InGamePanel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "panels/TableFacts.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/Tween.h"
#include "platform/assets/AssetManager.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"
#include "platform/display/TouchEvent.h"
#include "platform/ui/LinearLayout.h"
#include "platform/ui/PopUpManager.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellServices.h"
#include "shell/tour/Spotlight.h"

namespace okey {

namespace {
constexpr float PADDING = 12;
constexpr float GAP = 8;
constexpr float LINE_WIDTH_SHARE = 0.9f;
constexpr float LINE_HEIGHT_SHARE = 0.15f;

float ratio() { return static_cast<float>(StaticPool::STAGE_WIDTH_RATIO); }

// A picture of the given width, its height kept in proportion.
std::unique_ptr<plat::Image> picture(const std::string& name, float width) {
    auto texture = ShellServices::texture(name);
    if (!texture) return nullptr;
    auto image = std::make_unique<plat::Image>(texture);
    // A 200 x 100 texture asked for at width 90 becomes 90 x 45. One that reports no width becomes
    // a square, which avoids the division by zero.
    const float h = texture->width() > 0 ? width * texture->height() / texture->width() : width;
    image->setSize(width, h);
    return image;
}

std::unique_ptr<ExtButton> iconButton(const std::string& name, float width) {
    auto button = std::make_unique<ExtButton>();
    if (auto icon = picture(name, width)) {
        button->setSize(icon->width(), icon->height());
        button->setDefaultIcon(std::move(icon));
    } else {
        // Without a picture the button still takes a square of the wanted width, so the row and
        // the wheel can place it.
        button->setSize(width, width);
    }
    return button;
}
}  // namespace

InGamePanel::InGamePanel(IChatSender& sender, RoomSettings settings, unsigned currentRound)
    : sender_(sender), settings_(std::move(settings)), currentRound_(currentRound) {
    const float r = ratio();
    auto layout = std::make_shared<plat::ui::VerticalLayout>();
    layout->setGap(GAP * r);
    layout->setPadding(plat::ui::Padding::all(PADDING * r));
    layout->setHorizontalAlign(plat::ui::HorizontalAlign::Center);
    setLayout(layout);
    if (auto texture = ShellServices::texture("bg_game_info")) {
        auto bg = std::make_unique<plat::Image>(texture);
        bg->setScale9Grid(plat::Rect{20, 20, 87, 90});
        setBackgroundSkin(std::move(bg));
    }
    setSize(DESIGN_WIDTH * r, DESIGN_HEIGHT * r);

    gameInfoGroup = addChild(std::make_unique<plat::ui::LayoutGroup>());
    auto infoLayout = std::make_shared<plat::ui::VerticalLayout>();
    infoLayout->setHorizontalAlign(plat::ui::HorizontalAlign::Center);
    gameInfoGroup->setLayout(infoLayout);

    panelButtonGroup = addChild(std::make_unique<plat::ui::LayoutGroup>());
    auto buttonLayout = std::make_shared<plat::ui::HorizontalLayout>();
    buttonLayout->setGap(GAP * r);
    panelButtonGroup->setLayout(buttonLayout);
    chatButton = panelButtonGroup->addChild(iconButton("btn_chat", BUTTON_WIDTH * r));
    chatButton->setLongPressEnabled(true);
    giftButton = panelButtonGroup->addChild(iconButton("btn_gift", BUTTON_WIDTH * r));
    giftButton->setEnabled(false);

    connections_ += chatButton->triggered.add([this] { toggledChatButton.dispatch(); });
    connections_ += chatButton->longPress.add([this] { openWheel(); });
    // The static hook is read at each tap, not bound here, so a catalogue set after the panel was
    // built is still found.
    connections_ += giftButton->triggered.add([] {
        if (openGiftCatalogue) openGiftCatalogue();
    });
    // draw() sets the group's size, and that resize is what leads to sizeLines().
    connections_ += gameInfoGroup->resized.add([this] { scheduleSizing(); });

    // The words of the language current now, as the chat panel's.
    messages_ = makeQuickMessages();
    // Comes after messages_ is filled, since the wheel gets one button per message.
    buildWheel();
}

// The spotlight and an open wheel hang on the top layer, not among the panel's children, so they
// have to be removed by hand.
InGamePanel::~InGamePanel() {
    dropSpotlight();
    takeWheelOffScreen();
}

void InGamePanel::initialize() {
    LayoutGroupInject::initialize();
    setInitialInfo(settings_, currentRound_);
}

void InGamePanel::setInitialInfo(const RoomSettings& settings, unsigned currentRound) {
    const float w = gameInfoGroup->width(), h = gameInfoGroup->height();
    // The old lines are handed over and the new ones take their place. The group may still have no
    // size here, hence the minimum of 1; the sizing scheduled below brings the real measures.
    infoLines = putTableFacts(*gameInfoGroup, std::move(infoLines), settings, currentRound,
                              std::max(1.0f, LINE_WIDTH_SHARE * w), std::max(1.0f, LINE_HEIGHT_SHARE * h), "ChunkFive1",
                              static_cast<float>(StaticPool::DEFAULT_FONT_SIZE));
    scheduleSizing();
}

void InGamePanel::setGiftButtonEnabled(bool enabled) {
    giftAllowed_ = enabled;
    giftButton->setEnabled(enabled && static_cast<bool>(openGiftCatalogue));
}

// The facts take what the buttons leave of the panel.
void InGamePanel::draw() {
    const float r = ratio();
    const float w = width(), h = height();
    // Laid out first, because its height is subtracted below.
    panelButtonGroup->validate();
    const float infoW = std::max(0.0f, w - 2 * PADDING * r);
    // Two paddings, the gap between the groups and the button row come off the height: at ratio 1,
    // a panel 350 high with a row of 90 leaves 350 - 24 - 8 - 90 = 228.
    const float infoH = std::max(0.0f, h - 2 * PADDING * r - GAP * r - panelButtonGroup->height());
    gameInfoGroup->setSize(infoW, infoH);
    LayoutGroupInject::draw();
}

void InGamePanel::scheduleSizing() {
    // The timer needs the current runtime's scheduler; without one the lines keep the sizes
    // setInitialInfo() gave them.
    if (!plat::Runtime::hasCurrent()) return;
    auto& scheduler = plat::Runtime::current().scheduler();
    sizing_ = plat::ScopedTimer(scheduler, scheduler.setTimeout(SIZING_DELAY_MS, [this] {
        // Lines not built yet: look again in a moment.
        if (infoLines.empty()) {
            scheduleSizing();
            return;
        }
        sizeLines();
    }));
}

void InGamePanel::sizeLines() {
    const float w = gameInfoGroup->width(), h = gameInfoGroup->height();
    if (w <= 0 || h <= 0) return;
    for (auto* line : infoLines) {
        // Shares of the group: in one of 186 x 228 each line becomes about 167 x 34.
        line->setWidth(LINE_WIDTH_SHARE * w);
        line->setHeight(LINE_HEIGHT_SHARE * h);
    }
    // The lines have changed size, so the group has to place them again.
    gameInfoGroup->invalidate(plat::ui::Invalidation::LAYOUT);
}

// Steps of 72 degrees: 30, 102, 174, 246 and 318 for indices 0 to 4.
double InGamePanel::wheelAngle(int index) {
    return std::numbers::pi / 6 + index * 2 * std::numbers::pi / 5;
}

void InGamePanel::buildWheel() {
    const float r = ratio();
    auto wheel = std::make_unique<plat::Sprite>();
    wheel->setName("quickMessageWheel");
    for (int i = 0; i < static_cast<int>(messages_.size()); ++i) {
        auto button = iconButton(messages_[static_cast<std::size_t>(i)].picture, WHEEL_BUTTON_WIDTH * r);
        const double a = wheelAngle(i);
        // Offsets from the wheel's origin, the point it grows from and shrinks to. At ratio 1
        // button 0 is centred near (173, 100); half its size is taken off below because a position
        // names the top left corner.
        const float cx = static_cast<float>(std::cos(a)) * WHEEL_RADIUS * r;
        const float cy = static_cast<float>(std::sin(a)) * WHEEL_RADIUS * r;
        button->setPosition(cx - button->width() / 2, cy - button->height() / 2);
        auto* raw = wheel->addChild(std::move(button));
        connections_ += raw->triggered.add([this, i] { chooseWheelMessage(i); });
        wheelButtons_.push_back(raw);
    }
    // The plain pointer is taken before the move. It owns nothing: wheelStore_ does until
    // openWheel() passes the wheel on.
    wheel_ = wheel.get();
    wheelStore_ = std::move(wheel);
}

void InGamePanel::openWheel() {
    // wheelOpen_ stays set until the closing animation has ended, so a long press during it does
    // nothing.
    if (wheelOpen_ || !wheelStore_) return;
    auto& popUps = plat::ui::PopUpManager::instance();
    plat::DisplayObjectContainer* top = popUps.root() ? popUps.topLayer() : nullptr;
    const auto bounds = chatButton->stageBounds();
    if (!top || !bounds || !isOnStage()) return;  // nowhere to show it: stays closed
    const float r = ratio();
    const float w = static_cast<float>(StaticPool::STAGE_WIDTH), h = static_cast<float>(StaticPool::STAGE_HEIGHT);
    // Centred on the chat button, moved inwards only as far as it takes for
    // every message to stay on the screen (the panel sits at an edge).
    float left = 0, right = 0, up = 0, down = 0;  // the buttons' reach from the centre
    // These are positions inside the wheel, so they hold even while the wheel itself is scaled
    // down to 0.
    for (const ExtButton* b : wheelButtons_) {
        left = std::min(left, b->x());
        right = std::max(right, b->x() + b->width());
        up = std::min(up, b->y());
        down = std::max(down, b->y() + b->height());
    }
    const float margin = 8 * r;
    auto keepIn = [margin](float c, float lo, float hi, float size) {
        // When the buttons reach further than the screen less its margins, the clamp's lower bound
        // would exceed its upper one, which std::clamp does not permit; the centre is then left
        // alone. Otherwise, with a reach of -300 to 300, a size of 1920 and a margin of 8, the
        // centre must lie between 308 and 1612, so 1850 becomes 1612.
        if (hi - lo > size - 2 * margin) return c;
        return std::clamp(c, margin - lo, size - margin - hi);
    };
    const float cx = keepIn(bounds->x + bounds->width / 2, left, right, w);
    const float cy = keepIn(bounds->y + bounds->height / 2, up, down, h);
    // All of the above is in stage coordinates, while the wheel is positioned in the top layer's
    // own.
    const plat::Point centre = top->globalToLocal({cx, cy});

    auto spot = std::make_unique<Spotlight>(w, h);
    spot->create(0.5f, 0x000000, true);
    // The spot stays on the chat button even where the wheel had to move inwards.
    spot->addSpot(bounds->x + bounds->width / 2, bounds->y + bounds->height / 2, SPOT_SIDE * r, SPOT_SIDE * r);
    // A tap on the dimmed layer closes the wheel: no way out would be left otherwise.
    spotTouch_ = plat::ScopedConnection(spot->touch.add([this](plat::TouchEvent& e) {
        if (e.getTouch(spotlight_.get(), plat::TouchPhase::Ended)) closeWheel();
    }));
    // Added before the wheel, so the wheel lies above the dimming.
    spotlight_ = top->addChild(std::move(spot));

    wheel_->setPosition(centre.x, centre.y);
    wheel_->setScale(0);
    // From here the top layer owns the wheel and wheelStore_ is empty; wheelOnScreen_ follows it
    // weakly.
    top->addChild(std::move(wheelStore_));
    wheelOnScreen_ = wheel_;
    wheelOpen_ = true;
    wheelClosing_ = false;
    auto tween = plat::Juggler::main().tween(WHEEL_SECONDS);
    tween->target(*wheel_);
    tween->fromTo("scale", [w = wheel_](float s) { w->setScale(s); }, 0, 1);
    wheelTween_ = plat::ScopedAnim(tween->handle());
}

void InGamePanel::chooseWheelMessage(int index) {
    // Taps on a shrinking wheel are ignored, so one opening sends at most one message.
    if (!wheelOpen_ || wheelClosing_) return;
    if (index < 0 || index >= static_cast<int>(messages_.size())) return;
    sender_.sendChat(messages_[static_cast<std::size_t>(index)].text);
    closeWheel();
}

void InGamePanel::closeWheel() {
    if (!wheelOpen_ || wheelClosing_) return;
    wheelClosing_ = true;
    // The dimming goes at once, while the wheel still takes WHEEL_SECONDS to shrink.
    dropSpotlight();
    auto tween = plat::Juggler::main().tween(WHEEL_SECONDS);
    tween->target(*wheel_);
    // Starts from the scale reached so far: a wheel closed halfway through its growth shrinks from
    // there without a jump.
    tween->fromTo("scale", [w = wheel_](float s) { w->setScale(s); }, wheel_->scaleX(), 0);
    tween->onComplete([this] { finishClosing(); });
    wheelTween_ = plat::ScopedAnim(tween->handle());
}

void InGamePanel::finishClosing() {
    // Taking the wheel back into wheelStore_ is what lets the next openWheel() pass its first
    // check.
    if (auto* parent = wheel_->parent()) wheelStore_ = parent->detachChild(wheel_);
    wheelOpen_ = false;
    wheelClosing_ = false;
}

void InGamePanel::takeWheelOffScreen() {
    if (wheelStore_) return;
    // The top layer holds it, if the top layer is still there.
    if (plat::Sprite* w = wheelOnScreen_.get())
        if (auto* parent = w->parent()) wheelStore_ = parent->detachChild(w);
}

void InGamePanel::dropSpotlight() {
    // Disconnected first, so nothing the layer dispatches while it goes can reach closeWheel().
    spotTouch_.disconnect();
    if (Spotlight* spot = spotlight_.get()) {
        spot->dispose();
        if (auto* parent = spot->parent()) parent->removeChild(spot);
    }
    spotlight_.reset();
}

void InGamePanel::onDispose() {
    // Nothing of the panel stays on the top layer, and nothing polls.
    sizing_.cancel();
    // Stopped before the wheel is fetched: the closing animation would otherwise still call
    // finishClosing() on a disposed panel.
    wheelTween_.kill();
    dropSpotlight();
    takeWheelOffScreen();
    wheelOpen_ = wheelClosing_ = false;
    connections_.clear();
    LayoutGroupInject::onDispose();
}

}  // namespace okey
