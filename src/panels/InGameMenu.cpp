/*
 * Builds the table's slide-in menu, a close button above a column of three entries, and ties each
 * tap to its action. The constructor creates the children and connects their signals, draw()
 * places them, and onDispose() drops the connections. Leaving depends on what GameCoordinator
 * holds at the moment of the tap: leaveTable() either leaves at once or asks first, and both ways
 * end in leaveNow().
 */
#include "panels/InGameMenu.h"

#include "link/client/ZelkWSocketClient.h"
#include "link/codes/SocketCodes.h"
#include "panels/PanelTexts.h"
#include "panels/ScorePopUp.h"
#include "platform/display/DisplayRef.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/ui/Drawers.h"
#include "platform/ui/ImageSkin.h"
#include "platform/ui/LinearLayout.h"
#include "shell/LanguageSelector.h"
#include "shell/ScreenPool.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellServices.h"
#include "shell/popups/YesNoPopUp.h"
#include "shell/settings/GeneralOptionsPopUp.h"
#include "table/GameCoordinator.h"

namespace okey {

namespace {
// Design units, multiplied by ratio() where they are used; BUTTON_STRETCH is a bare factor and is
// not.
constexpr float MARGIN = 24;
constexpr float BUTTONS_TOP = 180;
constexpr float BUTTON_GAP = 40;
constexpr float BUTTON_STRETCH = 1.35f;

float ratio() { return static_cast<float>(StaticPool::STAGE_WIDTH_RATIO); }

// Sends the leave and goes back to the lobby shell; the table screen's
// departure removes every pop-up, so nothing of the menu is used after.
void leaveNow() {
    (void)ZelkWSocketClient::getInstance().send(SocketCodes::REQUEST::LEAVE_ROOM);
    // The send's result is dropped, so the screen changes whether or not the message went out.
    // Without a navigator only the message is sent.
    if (auto* nav = ScreenPool::navigator()) nav->popToRootScreen();
}

DefaultButton* addEntry(plat::ui::LayoutGroup& group, const std::string& caption, const char* color) {
    auto b = std::make_unique<DefaultButton>();
    b->setColor(color);
    b->setBgScaleX(BUTTON_STRETCH);
    b->setLabel(caption);
    return group.addChild(std::move(b));
}
}  // namespace

InGameMenu::InGameMenu() {
    const float r = ratio();
    setName("InGameMenu");
    setWidth(DESIGN_WIDTH * r);
    if (auto texture = ShellServices::texture("bg_game_info")) {
        auto bg = std::make_unique<plat::Image>(texture);
        bg->setScale9Grid(plat::Rect{20, 20, 87, 90});
        setBackgroundSkin(std::move(bg));
    } else {
        // Without the texture a plain dark quad stands in, so the menu still has a backdrop.
        setBackgroundSkin(std::make_unique<plat::Quad>(10, 10, 0x141B24));
    }

    auto close = std::make_unique<ExtButton>();
    const float size = CLOSE_SIZE * r;
    if (auto texture = ShellServices::texture("btn_close")) {
        auto skin = std::make_unique<plat::ui::ImageSkin>(texture);
        skin->setWidth(size);
        skin->setHeight(size);
        close->setDefaultSkin(std::move(skin));
    }
    // Set even when the texture is missing, because draw() places the button by its width.
    close->setSize(size, size);
    closeButton = addChild(std::move(close));

    verticalButtonGroup = addChild(std::make_unique<plat::ui::LayoutGroup>());
    auto layout = std::make_shared<plat::ui::VerticalLayout>();
    layout->setGap(BUTTON_GAP * r);
    layout->setHorizontalAlign(plat::ui::HorizontalAlign::Center);
    verticalButtonGroup->setLayout(layout);
    scoreButton = addEntry(*verticalButtonGroup, PanelTexts::SCORES.text(), "blue");
    optionsButton = addEntry(*verticalButtonGroup, LanguageSelector::GENERAL_OPTIONS.LABELS.TITLE_OPTIONS.text(), "green");
    leaveButton = addEntry(*verticalButtonGroup, LanguageSelector::GAME_SCREEN.BUTTONS.LEAVE_TABLE.text(), "red");

    // Every handler captures this, so the connections are kept in the bag that onDispose() clears.
    connections_ += closeButton->triggered.add([this] { toggleMenu(); });
    connections_ += scoreButton->triggered.add([this] { showScores(); });
    connections_ += optionsButton->triggered.add([this] { showOptions(); });
    connections_ += leaveButton->triggered.add([this] { leaveTable(); });
}

// The amount is written as bare digits: 5000 chips read "5000", without a thousands separator.
std::string InGameMenu::leaveQuestion(std::int64_t entryChips) {
    return "Oyundan çıkarsanız " + std::to_string(entryChips) +
           " çip kaybedeceksiniz. Çıkmak istediğinize emin misiniz?";
}

// The drawer belongs to the parent, so the menu can only ask it to toggle. Under any other parent
// the cast gives null and the tap does nothing.
void InGameMenu::toggleMenu() {
    if (auto* drawers = dynamic_cast<plat::ui::Drawers*>(parent())) drawers->toggleRightDrawer();
}

// The menu stays open beneath the sheet and the settings panel.
void InGameMenu::showScores() { ScorePopUp::openForCurrentTable(); }

void InGameMenu::showOptions() { GeneralOptionsPopUp::open(); }

void InGameMenu::leaveTable() {
    const GameCoordinator& game = GameCoordinator::getInstance();
    if (!game.gameStarted) {
        leaveNow();
        return;
    }
    // Room settings may be absent; the question then names 0 chips.
    const std::int64_t chips = game.roomSettings ? game.roomSettings->min_coin : 0;
    // "Hayır" only closes the question; the menu stays open. A menu gone
    // meanwhile (the table replaced) leaves nothing to answer for.
    plat::DisplayRef<InGameMenu> self(this);
    YesNoPopUp::show(LEAVE_TITLE, leaveQuestion(chips), [self] {
        if (self) leaveNow();
    });
}

void InGameMenu::draw() {
    const float r = ratio();
    const float w = width();
    // The right edge ends one margin inside the menu: at ratio 1 and the design width, x is 560 -
    // 96 - 24 = 440.
    closeButton->setPosition(w - closeButton->width() - MARGIN * r, MARGIN * r);
    // Laid out before its width is read, or the centring below could use an outdated one.
    verticalButtonGroup->validate();
    verticalButtonGroup->setPosition((w - verticalButtonGroup->width()) / 2, BUTTONS_TOP * r);
    LayoutGroupInject::draw();
}

void InGameMenu::onDispose() {
    connections_.clear();
    LayoutGroupInject::onDispose();
}

}  // namespace okey
