/*
 * Builds the table options panel, keeps its two sliders consistent with the player's chips and
 * sends the chosen options. initialize builds the switches, then the entry slider, then the hands
 * slider, whose rule resets the entry's range. From then on onEntryChanged records the player's
 * own choice in baseEntry_, and onHandsChanged multiplies that base by the cube of the hand count.
 * createTable reads the controls once more, checks the entry against the chips and sends the
 * request; cancel slides the panel out and removes it.
 */
#include "lobby/CreateTablePopUp.h"

#include <algorithm>
#include <cmath>

#include "link/client/ZelkWSocketClient.h"
#include "link/codes/SocketCodes.h"
#include "lobby/LobbyArt.h"
#include "lobby/QuickPlayRules.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/Tween.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/Slider.h"
#include "platform/ui/ToggleSwitch.h"
#include "shell/GlobalStyles.h"
#include "shell/LanguageSelector.h"
#include "shell/OptionsPool.h"
#include "shell/StaticPool.h"
#include "shell/UserHelper.h"
#include "shell/controls/DefaultButton.h"
#include "shell/controls/DefaultLabel.h"
#include "shell/controls/EntrySliders.h"
#include "shell/controls/ShellServices.h"
#include "shell/toast/Toast.h"

namespace okey {

using namespace lobbyart;
using plat::ui::Slider;
using plat::ui::ToggleSwitch;

namespace {
// Places inside the panel, design units (W).
constexpr float MARGIN = 120;
// TITLE_TOP is a top edge; each ROW is the vertical centre line of what stands on it, which is why
// draw subtracts half of a component's height.
constexpr float TITLE_TOP = 45;
constexpr float SWITCH_CAPTION_ROW = 165;
constexpr float SWITCH_ROW = 235;
constexpr float ENTRY_CAPTION_ROW = 330;
constexpr float ENTRY_SLIDER_ROW = 420;
constexpr float HANDS_CAPTION_ROW = 530;
constexpr float HANDS_SLIDER_ROW = 610;
constexpr float BUTTONS_ROW = 750;

// Works in doubles, so cubing an unsigned hand count does not wrap at 32 bits.
double cube(double v) { return v * v * v; }
float stageWidth() { return static_cast<float>(StaticPool::STAGE_WIDTH); }
// Asked anew at each use, so a balance that changes while the panel is open counts from the next
// slider move or tap.
double chipsNow() { return UserHelper::currentCoin(); }
}  // namespace

CreateTablePopUp::CreateTablePopUp() {
    setName("CreateTablePopUp");
    setSize(W(PANEL_WIDTH), W(PANEL_HEIGHT));
    roomSettings_.is_assist = true;
    roomSettings_.is_folding = false;
    roomSettings_.is_team = false;
    roomSettings_.turns = 1;
    baseEntry_ = StaticPool::GAME_STATICS.MIN_COIN;
    // A base that is not a whole chip amount is recorded as 0 here and in onEntryChanged.
    roomSettings_.min_coin = QuickPlayRules::wholeChips(baseEntry_).value_or(0);
}

CreateTablePopUp::~CreateTablePopUp() = default;

DefaultLabel* CreateTablePopUp::addLabel(const std::string& name, const std::string& text) {
    auto label = std::make_unique<DefaultLabel>(text);
    label->setName(name);
    label->setTouchable(false);
    return addChild(std::move(label));
}

ToggleSwitch* CreateTablePopUp::addSwitch(const std::string& name, const std::string& caption, bool selected) {
    auto toggle = std::make_unique<ToggleSwitch>();
    toggle->setName(name);
    toggle->setSelected(selected);
    GlobalStyles::styleToggleSwitch(*toggle);
    DefaultLabel* label = addLabel(name + "Caption", caption);
    // The name decides which caption pointer is set, and any name but the first two lands in
    // assistCaption_. draw relies on all three being set.
    if (name == "teamSwitch") teamCaption_ = label;
    else if (name == "doubledSwitch") foldCaption_ = label;
    else assistCaption_ = label;
    return addChild(std::move(toggle));
}

void CreateTablePopUp::initialize() {
    // 1. The panel, its title, and the slide in from the left.
    if (auto bg = slicedPicture("bg_popup", 40, 30, 40, 30)) setBackgroundSkin(std::move(bg));
    auto title = std::make_unique<plat::ui::Label>(LanguageSelector::CREATE_TABLE_SCREEN.LABELS.TITLE_CREATE_TABLE.text());
    title->setName("titleLabel");
    title->setFontName("ChunkFive2");
    title->setFontSize(fontSize(0.85f));
    title->setFontColor(0xFFFFFF);
    title->setTouchable(false);
    titleLabel_ = addChild(std::move(title));

    const auto& t = LanguageSelector::CREATE_TABLE_SCREEN.BUTTONS;
    // 3. The switches show the stored preferences.
    teamSwitch_ = addSwitch("teamSwitch", t.TEAM, OptionsPool::TEAM());
    doubledSwitch_ = addSwitch("doubledSwitch", t.FOLD, OptionsPool::FOLDING());
    assistSwitch_ = addSwitch("assistSwitch", t.ASSIST, OptionsPool::ASSISTS());
    // Read back from the switches, since the constructor's defaults do not know the stored
    // preferences.
    roomSettings_.is_team = teamSwitch_->isSelected();
    roomSettings_.is_folding = doubledSwitch_->isSelected();
    roomSettings_.is_assist = assistSwitch_->isSelected();
    connections_ += teamSwitch_->change.add([this] { roomSettings_.is_team = teamSwitch_->isSelected(); });
    connections_ += doubledSwitch_->change.add([this] { roomSettings_.is_folding = doubledSwitch_->isSelected(); });
    connections_ += assistSwitch_->change.add([this] { roomSettings_.is_assist = assistSwitch_->isSelected(); });

    // The order matters: buildHands changes the range of the entry slider that buildEntry creates.
    buildEntry();
    buildHands();

    auto create = std::make_unique<DefaultButton>();
    create->setName("createTableButton");
    create->setColor("green");
    create->setLabel(t.CREATE_TABLE);
    create->setBgScaleX(1.3f);
    createTableButton_ = addChild(std::move(create));
    connections_ += createTableButton_->triggered.add([this] { createTable(); });
    auto cancelButton = std::make_unique<DefaultButton>();
    cancelButton->setName("cancelButton");
    cancelButton->setColor("red");
    cancelButton->setLabel(t.CANCEL);
    cancelButton_ = addChild(std::move(cancelButton));
    connections_ += cancelButton_->triggered.add([this] { cancel(); });

    const float to = (stageWidth() - W(PANEL_WIDTH)) / 2;
    // Hidden and off the stage at once, so the panel cannot show at another place before the
    // tween's first step.
    setAlpha(0);
    setX(-stageWidth());
    auto tween = plat::Juggler::main().tween(SLIDE_IN_SECONDS);
    tween->target(*this)
        .fromTo("x", [this](float x) { setX(x); }, -stageWidth(), to)
        .fromTo("alpha", [this](float a) { setAlpha(a); }, 0, 1);
    slide_ = plat::ScopedAnim(tween->handle());
}

void CreateTablePopUp::buildEntry() {
    const double B = StaticPool::GAME_STATICS.MIN_COIN;
    const double S = StaticPool::GAME_STATICS.COIN_STEP;
    const double c = chipsNow();
    const auto& t = LanguageSelector::CREATE_TABLE_SCREEN.BUTTONS;

    enterCoinLabel_ = addLabel("enterCoinLabel", t.MIN_CHIP);
    enterCoinValueLabel_ = addLabel("enterCoinValueLabel", "");
    enterCoinValueLabel_->setFontColor(ENTRY_COLOR);

    auto slider = entrysliders::makeEntrySlider("coinSlider");
    coinSlider_ = addChild(std::move(slider));
    // Connected before the value is set below, so that a stored entry also passes through
    // onEntryChanged into baseEntry_ and min_coin.
    connections_ += coinSlider_->change.add([this] { onEntryChanged(); });
    // 2. The entry opens at the stored entry, within the chips.
    if (c > B) {
        setEntryRange(B, c);
        coinSlider_->setStep(S);
        coinSlider_->setValue(std::max(OptionsPool::MIN_COIN(), B));
    }
    // Taken from the slider rather than from the stored option, so the base is the value the
    // slider really holds.
    baseEntry_ = coinSlider_->value();
    showEntry();

    const auto steps = entrysliders::addStepButtons(*this, *coinSlider_, connections_);
    minusButton_ = steps.minus;
    plusButton_ = steps.plus;
}

void CreateTablePopUp::buildHands() {
    const double B = StaticPool::GAME_STATICS.MIN_COIN;
    const double c = chipsNow();
    const uint32_t T = OptionsPool::TURNS();

    auto hands = entrysliders::makeHandsSlider(std::clamp<uint32_t>(T, MIN_TURNS, MAX_TURNS));
    turnNumberSlider_ = addChild(std::move(hands));
    prevTurnsValue_ = static_cast<uint32_t>(turnNumberSlider_->value());
    roomSettings_.turns = prevTurnsValue_;
    turnNumberLabel_ = addLabel("turnNumberLabel", LanguageSelector::CREATE_TABLE_SCREEN.BUTTONS.NUM_TURNS.text() +
                                                       " : " + std::to_string(prevTurnsValue_));
    connections_ += turnNumberSlider_->change.add([this] { onHandsChanged(); });

    // 5. The entry's floor from the stored hand count.
    const double floor = cube(T) * B;
    if (c >= floor) {
        // When the chips equal the floor, the maximum is raised by one so that the range is not
        // empty. createTable still refuses an entry above the chips. The same holds for the other
        // ranges set this way.
        setEntryRange(floor, c == floor ? c + 1 : c);
    } else if (c >= B) {
        setEntryRange(B, c == B ? c + 1 : c);
        // The change handler is already connected, so moving the slider to 1 also updates the
        // label, the turns and the last accepted count.
        turnNumberSlider_->setValue(1);
    }
}

void CreateTablePopUp::setEntryRange(double minimum, double maximum) {
    entrysliders::setRange(*coinSlider_, minimum, maximum);
    // A range change moves the value without a change event: the label follows.
    showEntry();
}

void CreateTablePopUp::showEntry() {
    // Skipped while the label does not exist.
    if (enterCoinValueLabel_) enterCoinValueLabel_->setText(chipsText(coinSlider_->value()));
}

void CreateTablePopUp::onEntryChanged() {
    showEntry();
    // Only the player's own move sets the base. Moves made by onHandsChanged just refresh the
    // label.
    if (!fromHands_) {
        baseEntry_ = coinSlider_->value();
        roomSettings_.min_coin = QuickPlayRules::wholeChips(baseEntry_).value_or(0);
    }
}

void CreateTablePopUp::onHandsChanged() {
    const double B = StaticPool::GAME_STATICS.MIN_COIN;
    const double c = chipsNow();
    const double v = turnNumberSlider_->value();
    turnNumberLabel_->setText(LanguageSelector::CREATE_TABLE_SCREEN.BUTTONS.NUM_TURNS.text() + " : " +
                              std::to_string(static_cast<uint32_t>(v)));
    // The test uses the chosen base, not the smallest entry. With 3000 chips and a base of 200, 2
    // hands need 8 * 200 = 1600 and are accepted; 3 hands need 5400 and are refused, although
    // their floor at a smallest entry of 100 is only 2700.
    const bool accepted = cube(v) * baseEntry_ <= c;
    // Refused: back to the last count taken (which runs this rule for it).
    if (!accepted) turnNumberSlider_->setValue(prevTurnsValue_);
    const double n = turnNumberSlider_->value();
    const double floor = cube(n) * B;
    // The range must be set before the entry: the new value may lie outside the range of the
    // previous hand count.
    setEntryRange(floor, c == floor ? c + 1 : c);
    if (accepted) {
        // Without the flag, onEntryChanged would take the multiplied entry as the new base: from
        // 200, two hands would store 1600, and going back to one hand would give 1600 instead of
        // 200.
        fromHands_ = true;
        coinSlider_->setValue(cube(v) * baseEntry_);
        fromHands_ = false;
        // Refreshes the label even if the slider already held this value and raised no change
        // event.
        showEntry();
    }
    // n was read after a possible refusal, so both fields hold the count the slider went back to
    // and not the refused one.
    roomSettings_.turns = static_cast<uint32_t>(n);
    prevTurnsValue_ = static_cast<uint32_t>(n);
}

// Builds fresh settings from the controls, because roomSettings_.min_coin holds the base while the
// table costs the slider's entry: base 200 at two hands sends 1600. The panel stays open after
// sending.
void CreateTablePopUp::createTable() {
    const double B = StaticPool::GAME_STATICS.MIN_COIN;
    const double c = chipsNow();
    const double entry = coinSlider_->value();
    const auto chips = QuickPlayRules::wholeChips(entry);
    // Checked against the chips of this moment, as the slider's range may come from an older
    // balance. An entry that is not a whole amount is refused too, which makes the dereference of
    // chips below valid.
    if (entry < B || c < entry || c < B || !chips) {
        Toast::getInstance().show(NOT_ENOUGH_COIN, 3000);
        return;
    }
    baseEntry_ = entry;
    RoomSettings settings;
    settings.is_assist = assistSwitch_->isSelected();
    settings.is_folding = doubledSwitch_->isSelected();
    settings.is_team = teamSwitch_->isSelected();
    settings.min_coin = *chips;
    settings.turns = static_cast<uint32_t>(turnNumberSlider_->value());
    roomSettings_ = settings;
    ZelkWSocketClient::getInstance().send(SocketCodes::REQUEST::CREATE_ROOM,
                                          nlohmann::json{{"roomSettings", nlohmann::json(toJson(settings))}});
}

void CreateTablePopUp::cancel() {
    // A second call during the slide-out must not start it again.
    if (closing_) return;
    closing_ = true;
    // Starts from the resting place in the centre, even when the slide-in has not finished.
    const float from = (stageWidth() - width()) / 2;
    auto tween = plat::Juggler::main().tween(SLIDE_OUT_SECONDS);
    tween->target(*this).fromTo("x", [this](float x) { setX(x); }, from, -stageWidth());
    tween->onComplete([this] { plat::ui::PopUpManager::instance().removePopUp(this); });
    slide_ = plat::ScopedAnim(tween->handle());
}

void CreateTablePopUp::draw() {
    LayoutGroupInject::draw();
    // draw can run before initialize has built the children. The title stands for all of them,
    // since one call of initialize creates the whole set.
    if (!titleLabel_) return;
    const float w = W(PANEL_WIDTH);
    // Each child is validated before its width or height is read, because the positions are worked
    // out from the measured size.
    auto validate = [](plat::ui::Component* c) { c->validate(); };
    validate(titleLabel_);
    titleLabel_->setPosition((w - titleLabel_->width()) / 2, W(TITLE_TOP));

    // Three switches across, each with its caption on its left.
    const float columnW = (w - 2 * W(MARGIN)) / 3;
    ToggleSwitch* switches[] = {teamSwitch_, doubledSwitch_, assistSwitch_};
    DefaultLabel* captions[] = {teamCaption_, foldCaption_, assistCaption_};
    for (int i = 0; i < 3; ++i) {
        validate(switches[i]);
        validate(captions[i]);
        const float left = W(MARGIN) + i * columnW;
        // Each caption over its switch.
        captions[i]->setPosition(left, W(SWITCH_CAPTION_ROW) - captions[i]->height() / 2);
        switches[i]->setPosition(left, W(SWITCH_ROW) - switches[i]->height() / 2);
    }

    validate(enterCoinLabel_);
    validate(enterCoinValueLabel_);
    enterCoinLabel_->setPosition(W(MARGIN), W(ENTRY_CAPTION_ROW) - enterCoinLabel_->height() / 2);
    enterCoinValueLabel_->setPosition(w - W(MARGIN) - enterCoinValueLabel_->width(),
                                      W(ENTRY_CAPTION_ROW) - enterCoinValueLabel_->height() / 2);
    validate(minusButton_);
    validate(plusButton_);
    // The minus button's width also places the plus button and sizes the slider between them, so
    // the two buttons must be equally wide.
    const float bw = minusButton_->width(), gap = W(20);
    minusButton_->setPosition(W(MARGIN), W(ENTRY_SLIDER_ROW) - minusButton_->height() / 2);
    plusButton_->setPosition(w - W(MARGIN) - bw, W(ENTRY_SLIDER_ROW) - plusButton_->height() / 2);
    coinSlider_->setSize(w - 2 * W(MARGIN) - 2 * (bw + gap), GlobalStyles::SLIDER_THUMB_SIZE);
    coinSlider_->setPosition(W(MARGIN) + bw + gap, W(ENTRY_SLIDER_ROW) - GlobalStyles::SLIDER_THUMB_SIZE / 2);

    validate(turnNumberLabel_);
    turnNumberLabel_->setPosition(W(MARGIN), W(HANDS_CAPTION_ROW) - turnNumberLabel_->height() / 2);
    turnNumberSlider_->setSize(w - 2 * W(MARGIN), GlobalStyles::SLIDER_THUMB_SIZE);
    turnNumberSlider_->setPosition(W(MARGIN), W(HANDS_SLIDER_ROW) - GlobalStyles::SLIDER_THUMB_SIZE / 2);

    validate(createTableButton_);
    validate(cancelButton_);
    // The two buttons and the gap of 60 are centred as one group.
    const float total = createTableButton_->width() + W(60) + cancelButton_->width();
    createTableButton_->setPosition((w - total) / 2, W(BUTTONS_ROW) - createTableButton_->height() / 2);
    cancelButton_->setPosition(createTableButton_->x() + createTableButton_->width() + W(60),
                               W(BUTTONS_ROW) - cancelButton_->height() / 2);
}

}  // namespace okey
