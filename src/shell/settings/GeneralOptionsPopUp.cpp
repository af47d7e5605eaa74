/*
 * Runs the full-screen settings panel: two columns of switches and sliders that slide in from the
 * right. The switches write to OptionsPool as soon as they change, while the stake and hands
 * sliders also limit each other by the player's chips. The controls are made in initialize and
 * placed by hand in draw, which walks the two row lists in the order they were filled. Closing
 * slides the panel out and removes it; the teardown then stores the shown stake, checks it against
 * the chips and, if a remote option changed, sends the settings record.
 */
#include "shell/settings/GeneralOptionsPopUp.h"

#include <cmath>
#include <string>

#include "link/auth/FacebookHelper.h"
#include "link/rest/URLLoaderInline.h"
#include "link/rest/URLPool.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/Tween.h"
#include "platform/core/Logger.h"
#include "platform/device/social/SocialSignIn.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/ui/ImageSkin.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/Slider.h"
#include "platform/ui/StackScreenNavigator.h"
#include "platform/ui/ToggleSwitch.h"
#include "shell/GlobalStyles.h"
#include "shell/LanguageSelector.h"
#include "shell/OptionsPool.h"
#include "shell/RoomSettings.h"
#include "shell/ScreenPool.h"
#include "shell/SharedObjectManager.h"
#include "shell/StaticPool.h"
#include "shell/popups/PanelHeader.h"
#include "shell/UserHelper.h"
#include "shell/controls/AlphaQuad.h"
#include "shell/controls/DefaultButton.h"
#include "shell/controls/DefaultLabel.h"
#include "shell/controls/EntrySliders.h"
#include "shell/controls/ExtButton.h"
#include "shell/controls/ShellServices.h"
#include "shell/toast/Toast.h"

namespace okey {

namespace {
using plat::ui::Slider;
using plat::ui::ToggleSwitch;

// Layout in design units of the 1920 x 1080 reference screen.
constexpr float HEADER_HEIGHT = 140;
constexpr float CLOSE_MARGIN = 24;
constexpr float OPTIONS_TOP = 180;
// The columns span 120 to 900 and 1020 to 1800, which leaves 120 units at both stage edges and
// between them.
constexpr float COLUMN_LEFT = 120;
constexpr float COLUMN_RIGHT = 1020;
constexpr float COLUMN_WIDTH = 780;
constexpr float ROW_HEIGHT = 110;
constexpr float SMALL_ROW_HEIGHT = 80;
constexpr float SLIDER_ROW_HEIGHT = 100;
constexpr float FB_WIDTH = 440, FB_HEIGHT = 100;
constexpr float FB_TOP = 900;
// Used without the width ratio, unlike the sizes above.
constexpr float DIVIDER_WIDTH = 2;
constexpr uint32_t DIVIDER_COLOR = 0x454545;

float ratio() { return static_cast<float>(StaticPool::STAGE_WIDTH_RATIO); }
float stageWidth() { return static_cast<float>(StaticPool::STAGE_WIDTH); }
float stageHeight() { return static_cast<float>(StaticPool::STAGE_HEIGHT); }

// The factor by which the number of hands multiplies the stored stake: 3 hands make it 27 times as
// large.
double cube(double h) { return h * h * h; }

// Whole chip counts go out as integers, the way the server stores them.
nlohmann::json chips(double value) {
    // As a double, 2500 would be written as 2500.0; as an integer it is 2500. The limit stays
    // below 2^53, up to which a double holds whole numbers exactly, and the finite check comes
    // first because an infinity or NaN cannot be cast to an integer.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 9.0e15)
        return static_cast<int64_t>(value);
    return value;
}

std::string chipsText(double value) {
    nlohmann::json v = chips(value);
    return v.dump();
}

// The setter keeps a reference to the object, so the tween must be stopped before the object goes;
// tearDown does this through slide_. The same holds for animateAlpha.
plat::Tween& animateX(plat::Tween& tween, plat::DisplayObject& o, float from, float to) {
    return tween.fromTo("x", [&o](float x) { o.setX(x); }, from, to);
}
plat::Tween& animateAlpha(plat::Tween& tween, plat::DisplayObject& o, float from, float to) {
    return tween.fromTo("alpha", [&o](float a) { o.setAlpha(a); }, from, to);
}

void sendWithRest(const nlohmann::json& variables) {
    URLLoaderInline loader("PUT");
    loader.setData(variables);
    // Nobody waits on the reply: the local values stay whatever it says.
    URLLoaderCallback callback(
        [](const nlohmann::json&) {},
        [](const URLLoaderError& e) { plat::Logger::info("settings not sent: " + e.text); });
    loader.loadWithCallback(URLPool::USER_SETTINGS_URL(), std::move(callback)).detach();
}

// Searches depth first and returns the first navigator it meets, or nullptr. The depth is a budget
// that falls by one per level: a call with 4 looks at the object itself and up to four levels
// below it. The lookup by name reaches the children of the last level as well.
plat::ui::StackScreenNavigator* findNavigator(plat::DisplayObject* object, int depth) {
    if (!object || depth < 0) return nullptr;
    if (auto* nav = dynamic_cast<plat::ui::StackScreenNavigator*>(object)) return nav;
    auto* container = dynamic_cast<plat::DisplayObjectContainer*>(object);
    if (!container) return nullptr;
    // Prefer the child the lobby shell names as its own navigator.
    if (auto* named = container->getChildByName<plat::ui::StackScreenNavigator>("screenNavigator")) return named;
    for (int i = 0; i < container->numChildren(); ++i)
        if (auto* nav = findNavigator(container->getChildAt(i), depth - 1)) return nav;
    return nullptr;
}
}  // namespace

// An empty hook means the built-in behaviour: sendWithRest, defaultLobbyHomeShown and
// defaultRebuildLobby take over.
void GeneralOptionsPopUp::resetHooks() {
    sender_ = {};
    lobbyHomeShown_ = {};
    rebuildLobby_ = {};
}

GeneralOptionsPopUp* GeneralOptionsPopUp::open() {
    // The overlay is fully transparent because the panel brings its own dark background, which
    // fades in and out together with the panel.
    auto overlay = [] {
        return std::unique_ptr<plat::DisplayObject>(
            std::make_unique<AlphaQuad>(stageWidth(), stageHeight(), 0x000000, 0.0f));
    };
    return plat::ui::PopUpManager::instance().addPopUp(std::make_unique<GeneralOptionsPopUp>(), true, true,
                                                         overlay);
}

// Starts from the stored table preferences and adds the three keys set below, replacing values of
// the same name.
nlohmann::json GeneralOptionsPopUp::remoteSettings() {
    nlohmann::json notification =
        SharedObjectManager::getInstance(StaticPool::APP_NAME).getProperty("user", "general_settings.notification");
    // The table preferences as the one settings record sends them.
    nlohmann::json settings = toJson(RoomSettings::stored());
    settings["invitation"] = OptionsPool::GAME_INVITATION();
    settings["friend_request"] = OptionsPool::FRIENDSHIP_INVITATION();
    // A missing or non-boolean entry counts as switched on.
    settings["notification"] = notification.is_boolean() ? notification.get<bool>() : true;
    return settings;
}

// True only when the main stack screen is active and the first navigator found below it shows the
// main sub screen. A missing navigator or screen gives false, so the caller leaves the lobby
// alone.
bool GeneralOptionsPopUp::defaultLobbyHomeShown() {
    plat::ui::StackScreenNavigator* top = ScreenPool::navigator();
    if (!top || top->activeScreenID() != ScreenPool::MAIN_STACK_SCREEN) return false;
    auto* shell = dynamic_cast<plat::DisplayObjectContainer*>(top->activeScreen());
    if (!shell) return false;
    for (int i = 0; i < shell->numChildren(); ++i)
        if (auto* lobby = findNavigator(shell->getChildAt(i), 4))
            return lobby->activeScreenID() == ScreenPool::MAIN_SUB_SCREEN;
    return false;
}

void GeneralOptionsPopUp::defaultRebuildLobby() {
    if (auto* top = ScreenPool::navigator()) top->popToRootScreenAndReplace(ScreenPool::MAIN_STACK_SCREEN);
}

// Only the name and size are set here; the controls follow in initialize. Until then the control
// pointers stay unset, which tearDown uses to recognise a panel that was never shown.
GeneralOptionsPopUp::GeneralOptionsPopUp() {
    setName("GeneralOptionsPopUp");
    setSize(stageWidth(), stageHeight());
}

GeneralOptionsPopUp::~GeneralOptionsPopUp() = default;

void GeneralOptionsPopUp::initialize() {
    setBackgroundSkin(std::make_unique<AlphaQuad>(stageWidth(), stageHeight(), 0x000000, BACKGROUND_ALPHA));
    buildHeader();

    auto options = std::make_unique<plat::ui::LayoutGroup>();
    options->setName("optionsGroup");
    optionsGroup_ = addChild(std::move(options));
    // The height of 1 is a placeholder; draw stretches the line to the longer column.
    divider_ = optionsGroup_->addChild(std::make_unique<plat::Quad>(DIVIDER_WIDTH, 1.0f, DIVIDER_COLOR));
    divider_->setName("divider");

    // The order matters: the first two calls append to the right column in turn, and rows are
    // stacked in the order they were added. All three need optionsGroup_ to exist.
    buildSwitches();
    buildCoinAndTurns();
    buildFacebookButton();

    // Slide in from the right.
    setAlpha(0);
    // The start position is set at once, not left to the first tween step, so the panel does not
    // appear in its final place beforehand.
    setX(stageWidth());
    auto tween = plat::Juggler::main().tween(SLIDE_IN_SECONDS);
    tween->target(*this);
    animateX(*tween, *this, stageWidth(), 0);
    animateAlpha(*tween, *this, 0, 1);
    slide_ = plat::ScopedAnim(tween->handle());
}

void GeneralOptionsPopUp::buildHeader() {
    // The header parts belong to this panel's display tree; the members below only point at them.
    // The background pointer may be null.
    PanelHeader header = PanelHeader::build(*this, HEADER_TINT, LanguageSelector::GENERAL_OPTIONS.LABELS.TITLE_OPTIONS.text());
    headerGroup_ = header.group;
    headerBackground_ = header.background;
    titleLabel_ = header.title;
    closeButton_ = header.closeButton;
    connections_ += closeButton_->triggered.add([this] { this->close(); });
}

DefaultLabel* GeneralOptionsPopUp::addLabel(const std::string& name, const std::string& text) {
    auto label = std::make_unique<DefaultLabel>(text);
    label->setName(name);
    label->setTouchable(false);
    return optionsGroup_->addChild(std::move(label));
}

// Makes a caption and a switch and appends them as one row, so the order of calls is the order on
// screen. The state is set before the caller connects its change handler, so showing a stored
// value does not write it back. The caption of "soundSwitch" is named "soundSwitchCaption".
ToggleSwitch* GeneralOptionsPopUp::addSwitch(std::vector<Row>& column, const std::string& name,
                                             const std::string& caption, bool selected) {
    auto toggle = std::make_unique<ToggleSwitch>();
    toggle->setName(name);
    toggle->setSelected(selected);
    GlobalStyles::styleToggleSwitch(*toggle);
    DefaultLabel* label = addLabel(name + "Caption", caption);
    ToggleSwitch* raw = optionsGroup_->addChild(std::move(toggle));
    column.push_back({label, raw});
    return raw;
}

void GeneralOptionsPopUp::buildSwitches() {
    const auto& t = LanguageSelector::GENERAL_OPTIONS.BUTTONS;

    soundSwitch_ = addSwitch(leftRows_, "soundSwitch", t.SOUND, OptionsPool::SOUND());
    connections_ += soundSwitch_->change.add([this] { OptionsPool::setSOUND(soundSwitch_->isSelected()); });

    vibrateSwitch_ = addSwitch(leftRows_, "vibrateSwitch", t.VIBRATION, OptionsPool::VIBRATION());
    connections_ += vibrateSwitch_->change.add([this] { OptionsPool::setVIBRATION(vibrateSwitch_->isSelected()); });

    notificationSwitch_ = addSwitch(leftRows_, "notificationSwitch", t.NOTIFICATION, OptionsPool::NOTIFICATION());
    connections_ += notificationSwitch_->change.add([this] {
        OptionsPool::setNOTIFICATION(notificationSwitch_->isSelected());
        // Always show what is stored.
        notificationSwitch_->setSelected(OptionsPool::NOTIFICATION());
    });

    invitationSwitch_ = addSwitch(leftRows_, "invitationSwitch", t.GAME_INVITATION, OptionsPool::GAME_INVITATION());
    connections_ +=
        invitationSwitch_->change.add([this] { OptionsPool::setGAME_INVITATION(invitationSwitch_->isSelected()); });

    friendRequestSwitch_ =
        addSwitch(leftRows_, "friendRequestSwitch", t.FRIENDSHIP_INVITIATION, OptionsPool::FRIENDSHIP_INVITATION());
    connections_ += friendRequestSwitch_->change.add(
        [this] { OptionsPool::setFRIENDSHIP_INVITATION(friendRequestSwitch_->isSelected()); });

    // The language row: the switch with the name of the language it selects.
    const bool turkish = OptionsPool::LANGUAGE() == "tr";
    DefaultLabel* caption = addLabel("languageCaption", t.LANGUAGE);
    auto group = std::make_unique<plat::ui::LayoutGroup>();
    group->setName("languageGroup");
    languageGroup_ = optionsGroup_->addChild(std::move(group));
    auto label = std::make_unique<DefaultLabel>(turkish ? "Türkçe" : "English");
    label->setName("languageLabel");
    label->setTouchable(false);
    languageLabel_ = languageGroup_->addChild(std::move(label));
    auto toggle = std::make_unique<ToggleSwitch>();
    toggle->setName("languageSwitch");
    toggle->setSelected(turkish);
    GlobalStyles::styleToggleSwitch(*toggle);
    languageSwitch_ = languageGroup_->addChild(std::move(toggle));
    // The label and the switch share a group so that the row has a single control; draw recognises
    // the group and lays out its inside.
    leftRows_.push_back({caption, languageGroup_});
    connections_ += languageSwitch_->change.add([this] { onLanguageChanged(); });

    teamSwitch_ = addSwitch(rightRows_, "teamSwitch", t.TEAM, OptionsPool::TEAM());
    connections_ += teamSwitch_->change.add([this] { OptionsPool::setTEAM(teamSwitch_->isSelected()); });
    doubledSwitch_ = addSwitch(rightRows_, "doubledSwitch", t.FOLD, OptionsPool::FOLDING());
    connections_ += doubledSwitch_->change.add([this] { OptionsPool::setFOLDING(doubledSwitch_->isSelected()); });
    assistSwitch_ = addSwitch(rightRows_, "assistSwitch", t.ASSIST, OptionsPool::ASSISTS());
    connections_ += assistSwitch_->change.add([this] { OptionsPool::setASSISTS(assistSwitch_->isSelected()); });
}

// Builds the stake and hands rows and then fits the stake's range to the player's chips. The hands
// slider must exist before that last step, because the lowest stake depends on the number of
// hands.
void GeneralOptionsPopUp::buildCoinAndTurns() {
    const auto& t = LanguageSelector::GENERAL_OPTIONS.BUTTONS;
    const double gMin = StaticPool::GAME_STATICS.MIN_COIN;

    enterCoinLabel_ = addLabel("enterCoinLabel", t.MIN_CHIP);
    enterCoinValueLabel_ = addLabel("enterCoinValueLabel", "");
    enterCoinValueLabel_->setFontColor(COIN_VALUE_COLOR);
    rightRows_.push_back({enterCoinLabel_, enterCoinValueLabel_});

    auto slider = entrysliders::makeEntrySlider(COIN_SLIDER_NAME);
    const double coin = UserHelper::currentCoin();
    // The range and value are set only when there is room between the smallest stake and the
    // player's chips. A stored stake below the minimum is raised to it. No handler is connected
    // yet, so this stores nothing.
    if (coin > gMin) {
        entrysliders::setRange(*slider, gMin, coin);
        slider->setValue(std::max(OptionsPool::MIN_COIN(), gMin));
    }
    coinSlider_ = optionsGroup_->addChild(std::move(slider));
    connections_ += coinSlider_->change.add([this] { onCoinChanged(); });

    const auto steps = entrysliders::addStepButtons(*optionsGroup_, *coinSlider_, connections_);
    minusButton_ = steps.minus;
    plusButton_ = steps.plus;
    // The minus button fills the caption slot only to complete the row; draw skips it there and
    // places it beside the slider.
    rightRows_.push_back({minusButton_, coinSlider_});
    showCoinValue();

    auto hands = entrysliders::makeHandsSlider(OptionsPool::TURNS());
    turnNumberSlider_ = optionsGroup_->addChild(std::move(hands));
    turnNumberLabel_ = addLabel("turnNumberLabel", t.NUM_TURNS.text() + " " +
                                                       std::to_string(static_cast<uint32_t>(turnNumberSlider_->value())));
    // The hands label and its slider get a row each, so that the slider can take the full column
    // width.
    rightRows_.push_back({turnNumberLabel_, nullptr});
    rightRows_.push_back({nullptr, turnNumberSlider_});
    // "Set back" returns to the number shown, also before the first move.
    previousTurns_ = static_cast<uint32_t>(turnNumberSlider_->value());
    connections_ += turnNumberSlider_->change.add([this] { onTurnsChanged(); });

    // Nothing stored reads 0 hands; the slider shows the smallest number then.
    const double turns = std::max<double>(OptionsPool::TURNS(), MIN_TURNS);
    if (coin >= RoomSettings::leastEntry(turns)) {
        // The extra 1 keeps the range from being empty: if the player has 500 chips and the lowest
        // entry is also 500, the slider runs from 500 to 501.
        setCoinRange(RoomSettings::leastEntry(turns), coin == RoomSettings::leastEntry(turns) ? coin + 1 : coin);
    } else if (coin >= gMin) {
        // The chips do not cover the chosen number of hands but do cover the smallest stake, so
        // the range starts there and the hands go down to 1. The hands handler is already
        // connected, so a change made here also goes through onTurnsChanged. With fewer chips than
        // the smallest stake, neither branch runs.
        setCoinRange(gMin, coin == gMin ? coin + 1 : coin);
        turnNumberSlider_->setValue(1);
    }
}

void GeneralOptionsPopUp::buildFacebookButton() {
    auto button = std::make_unique<ExtButton>();
    button->setName("fbLoginButton");
    button->setSize(FB_WIDTH * ratio(), FB_HEIGHT * ratio());
    fbLoginButton_ = optionsGroup_->addChild(std::move(button));

    plat::SocialSignIn& social = plat::SocialSignIn::instance();
    const bool supported = social.isAvailable();
    // Without the sign-in service the button shows the login picture.
    setFacebookIcon(supported && social.isSessionOpen());
    connections_ += fbLoginButton_->triggered.add([this] {
        plat::SocialSignIn& s = plat::SocialSignIn::instance();
        if (!s.isAvailable()) {
            // The sign-in says itself that this device has no such service.
            FacebookHelper::getInstance().login();
            return;
        }
        if (s.isSessionOpen()) {
            FacebookHelper::getInstance().logout();
            setFacebookIcon(false);
        } else {
            FacebookHelper::getInstance().login();
            setFacebookIcon(true);
        }
    });
}

// Picks the picture by a name from the language texts, so each language can have its own. If that
// picture is missing, the button keeps the icon it had.
void GeneralOptionsPopUp::setFacebookIcon(bool signedIn) {
    const auto& t = LanguageSelector::GENERAL_OPTIONS.BUTTONS;
    const std::string name = signedIn ? t.FACEBOOK_LOGOUT.text() : t.FACEBOOK_LOGIN.text();
    auto texture = ShellServices::texture(name);
    if (!texture) return;
    auto icon = std::make_unique<plat::ui::ImageSkin>(texture);
    icon->setName(name);
    icon->setWidth(FB_WIDTH * ratio());
    icon->setHeight(FB_HEIGHT * ratio());
    fbLoginButton_->setDefaultIcon(std::move(icon));
}

// Stores the new language first, so that the lobby and the fresh panel are built with it. The
// lobby is rebuilt only when its home is on screen, and that is checked before the pop-ups are
// removed.
void GeneralOptionsPopUp::onLanguageChanged() {
    const bool turkish = languageSwitch_->isSelected();
    OptionsPool::setLANGUAGE(turkish ? "tr" : "en");
    languageLabel_->setText(turkish ? "Türkçe" : "English");
    const bool home = lobbyHomeShown_ ? lobbyHomeShown_() : defaultLobbyHomeShown();
    if (home) {
        if (rebuildLobby_)
            rebuildLobby_();
        else
            defaultRebuildLobby();
    }
    // This panel goes with the others (its teardown runs now) and a fresh
    // one shows the new language; nothing of this panel is touched after.
    plat::ui::PopUpManager::instance().removeAllPopUps();
    open();
}

// Accepts a number of hands only if its cube times the stored stake is within the player's chips.
// With a stored stake of 100 and 5000 chips, 3 hands need 27 * 100 = 2700 and pass, while 4 need
// 6400 and the slider goes back to the previous number. An accepted number moves the stake slider
// to the product; then the hands are stored and the stake's range is fitted to them.
void GeneralOptionsPopUp::onTurnsChanged() {
    const double coin = UserHelper::currentCoin();
    const double stored = OptionsPool::MIN_COIN();
    const double h = turnNumberSlider_->value();
    turnNumberLabel_->setText(LanguageSelector::GENERAL_OPTIONS.BUTTONS.NUM_TURNS.text() + " " +
                              std::to_string(static_cast<uint32_t>(h)));
    if (cube(h) * stored <= coin) {
        // The slider's name serves as a mark: it tells onCoinChanged that this move comes from the
        // hands, so the stored stake, here the base of the product, is not overwritten.
        coinSlider_->setName(FROM_TURNS);
        const double before = coinSlider_->value();
        coinSlider_->setValue(cube(h) * stored);
        // No change ran the chip rule: drop the mark, or the player's next
        // own choice would not be kept.
        if (coinSlider_->value() == before) coinSlider_->setName(COIN_SLIDER_NAME);
    } else {
        turnNumberSlider_->setValue(previousTurns_);
    }
    // Read again, because the slider may just have been set back to the previous number.
    const double hands = turnNumberSlider_->value();
    OptionsPool::setTURNS(static_cast<uint32_t>(hands));
    // The range is fitted using the stored number of hands. If the chips do not reach its lowest
    // entry, the range stays as it was.
    const double turns = OptionsPool::TURNS();
    if (coin >= RoomSettings::leastEntry(turns))
        setCoinRange(RoomSettings::leastEntry(hands), coin == RoomSettings::leastEntry(turns) ? coin + 1 : coin);
    // Updated last, so that a refused choice above could still return to the number accepted
    // before it.
    previousTurns_ = static_cast<uint32_t>(hands);
}

// Keeps the stake within the slider's range, shows it and stores it, unless the hands slider
// caused the move.
void GeneralOptionsPopUp::onCoinChanged() {
    Slider& s = *coinSlider_;
    const double v = s.value();
    if (v < s.minimum()) {
        // Returns without touching the label, the stored stake or the mark; those are left to the
        // change that the corrected value raises. The mark therefore still applies to the
        // corrected value.
        s.setValue(s.minimum());
        return;
    }
    if (v > s.maximum()) {
        s.setValue(s.maximum());
        return;
    }
    showCoinValue();
    if (s.name() != FROM_TURNS) OptionsPool::setMIN_COIN(v);
    // The mark covers one change only; from here on the player's own moves are stored again.
    s.setName(COIN_SLIDER_NAME);
}

void GeneralOptionsPopUp::setCoinRange(double minimum, double maximum) {
    entrysliders::setRange(*coinSlider_, minimum, maximum);
    // A change of range moves the value silently; the label follows it.
    showCoinValue();
}

void GeneralOptionsPopUp::showCoinValue() { enterCoinValueLabel_->setText(chipsText(coinSlider_->value()) + "$"); }

// Starts the slide-out once; further calls while it runs, or after the teardown, do nothing. The
// panel is removed only when the tween completes, and that removal brings on the teardown.
void GeneralOptionsPopUp::close() {
    if (closing_ || tornDown_) return;
    closing_ = true;
    // The x of a centred panel, which is 0 when it is as wide as the stage.
    const float from = (stageWidth() - width()) / 2;
    auto tween = plat::Juggler::main().tween(SLIDE_OUT_SECONDS);
    tween->target(*this);
    animateX(*tween, *this, from, stageWidth());
    // Fades from the current alpha, so closing during the slide-in causes no jump in brightness.
    animateAlpha(*tween, *this, alpha(), 0);
    tween->onComplete([this] { plat::ui::PopUpManager::instance().removePopUp(this); });
    slide_ = plat::ScopedAnim(tween->handle());
}

void GeneralOptionsPopUp::onDispose() {
    tearDown();
    LayoutGroupInject::onDispose();
}

// Does the closing work once, however the panel goes: after its own slide-out or when all pop-ups
// are removed together. The animation and the handlers are stopped first, so that neither can
// reach the controls while the values are read.
void GeneralOptionsPopUp::tearDown() {
    if (tornDown_) return;
    tornDown_ = true;
    slide_.kill();
    connections_.clear();
    if (!coinSlider_) return;  // never initialised: nothing was shown or changed

    const double stake = coinSlider_->value();
    // Stores the stake as shown, including one set by the hands slider, which onCoinChanged had
    // not stored.
    OptionsPool::setMIN_COIN(stake);
    const double gMin = StaticPool::GAME_STATICS.MIN_COIN;
    const double coin = UserHelper::currentCoin();
    // With a smallest stake of 100, this catches a stake of 50, a stake of 300 against 200 chips,
    // and a player with only 80 chips. The message is shown and nothing is sent; the changed flag
    // stays as it is, so a later panel can still send.
    if (stake < gMin || coin < stake || coin < gMin) {
        Toast::getInstance().show(NOT_ENOUGH_COIN);
        return;
    }
    if (!OptionsPool::CHANGED_REMOTE_OPTION) return;
    // Cleared before the record is built and sent, so a failed send does not set it again.
    OptionsPool::CHANGED_REMOTE_OPTION = false;
    const nlohmann::json variables = remoteSettings();
    // A standard exception from sending ends in the log, so disposing of the panel carries on.
    try {
        if (sender_)
            sender_(variables);
        else
            sendWithRest(variables);
    } catch (const std::exception& e) {
        plat::Logger::warning(std::string("settings not sent: ") + e.what());
    }
}

// Places the parts by hand after the base class has drawn. Sizes are read after validate where the
// control may not have been measured yet; a position worked out from an old size would be off.
void GeneralOptionsPopUp::draw() {
    LayoutGroupInject::draw();
    const float r = ratio();
    const float w = stageWidth();

    if (headerGroup_) {
        // Must match the height PanelHeader gives the bar, or the title and the close button would
        // not sit in its middle.
        const float hh = HEADER_HEIGHT * r;
        titleLabel_->validate();
        titleLabel_->setPosition((w - titleLabel_->width()) / 2, (hh - titleLabel_->height()) / 2);
        closeButton_->setPosition(w - closeButton_->width() - CLOSE_MARGIN * r, (hh - closeButton_->height()) / 2);
    }
    if (!optionsGroup_) return;

    const float columnWidth = COLUMN_WIDTH * r;
    // Stacks the rows from the top of the options area, with captions at the left edge of the
    // column and controls at its right edge, both centred in the row's height. It returns the y
    // below the last row.
    auto place = [&](const std::vector<Row>& rows, float left) {
        float y = OPTIONS_TOP * r;
        for (const Row& row : rows) {
            float h = ROW_HEIGHT * r;
            if (row.control == coinSlider_ || row.control == turnNumberSlider_) h = SLIDER_ROW_HEIGHT * r;
            // Tested after the slider heights, so a row holding one of these captions gets the
            // small height.
            if (row.caption == enterCoinLabel_ || row.caption == turnNumberLabel_) h = SMALL_ROW_HEIGHT * r;
            // The minus button is skipped as a caption because the stake row below positions it.
            if (row.caption && row.caption != minusButton_) {
                if (auto* c = dynamic_cast<plat::ui::Component*>(row.caption)) c->validate();
                row.caption->setPosition(left, y + (h - row.caption->height()) / 2);
            }
            if (row.control == coinSlider_) {
                // [-] slider [+] across the column.
                minusButton_->validate();
                plusButton_->validate();
                const float bw = minusButton_->width();
                const float gap = 16 * r;
                minusButton_->setPosition(left, y + (h - minusButton_->height()) / 2);
                plusButton_->setPosition(left + columnWidth - bw, y + (h - plusButton_->height()) / 2);
                // The slider gets what the two buttons and gaps leave over. The plus button is
                // taken to be as wide as the minus button: at ratio 1 with buttons 80 wide, the
                // slider is 780 - 2 * (80 + 16) = 588 wide.
                coinSlider_->setSize(columnWidth - 2 * (bw + gap), GlobalStyles::SLIDER_THUMB_SIZE);
                coinSlider_->setPosition(left + bw + gap, y + (h - coinSlider_->height()) / 2);
            } else if (row.control == turnNumberSlider_) {
                turnNumberSlider_->setSize(columnWidth, GlobalStyles::SLIDER_THUMB_SIZE);
                turnNumberSlider_->setPosition(left, y + (h - turnNumberSlider_->height()) / 2);
            } else if (row.control == languageGroup_) {
                languageSwitch_->validate();
                languageLabel_->validate();
                const float gap = 24 * r;
                languageLabel_->setPosition(0, (languageSwitch_->height() - languageLabel_->height()) / 2);
                languageSwitch_->setPosition(languageLabel_->width() + gap, 0);
                // The width is added up from the parts just placed, so the row ends at the
                // column's right edge whichever language name is shown.
                const float groupWidth = languageLabel_->width() + gap + languageSwitch_->width();
                languageGroup_->setPosition(left + columnWidth - groupWidth, y + (h - languageSwitch_->height()) / 2);
            } else if (row.control) {
                if (auto* c = dynamic_cast<plat::ui::Component*>(row.control)) c->validate();
                row.control->setPosition(left + columnWidth - row.control->width(),
                                         y + (h - row.control->height()) / 2);
            }
            y += h;
        }
        return y;
    };
    // At ratio 1 the six left rows of 110 end at 180 + 660 = 840. The right column has three rows
    // of 110, two of 80 and two of 100, and ends at 180 + 690 = 870.
    const float leftEnd = place(leftRows_, COLUMN_LEFT * r);
    const float rightEnd = place(rightRows_, COLUMN_RIGHT * r);

    divider_->setPosition(w / 2 - DIVIDER_WIDTH / 2, OPTIONS_TOP * r);
    // Reaches down to the end of the longer column, which is 690 high in the example above.
    divider_->setHeight(std::max(leftEnd, rightEnd) - OPTIONS_TOP * r);
    // Centred below the left column: at ratio 1, x is 120 + (780 - 440) / 2 = 290. The y is
    // normally 900, but it moves down if the column grows, so that 20 units always remain between
    // them.
    fbLoginButton_->setPosition(COLUMN_LEFT * r + (columnWidth - fbLoginButton_->width()) / 2,
                                std::max(FB_TOP * r, leftEnd + 20 * r));
}

}  // namespace okey
