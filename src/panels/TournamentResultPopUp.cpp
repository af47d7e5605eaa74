/*
 * Builds the tournament result panel, fills it from a JSON result and handles its single button.
 * The constructor lays out fixed parts and leaves picture and message empty until setData runs,
 * which show does before handing the panel to the pop-up manager. The button leads to
 * closeHandler, which sends the leave request, resets the navigation to the main stack and slides
 * the panel out if it is still there.
 */
#include "panels/TournamentResultPopUp.h"

#include "link/client/ZelkWSocketClient.h"
#include "link/codes/SocketCodes.h"
#include "panels/PanelTexts.h"
#include "platform/display/DisplayRef.h"
#include "platform/display/TextField.h"
#include "platform/ui/LinearLayout.h"
#include "platform/ui/PopUpManager.h"
#include "shell/ScreenPool.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellServices.h"

namespace okey {

namespace {
// Design units: across by the width ratio, down by the height ratio.
constexpr float TITLE_TOP = 50;
constexpr float TITLE_HEIGHT = 80;
constexpr float PRIZE_TOP = 150;
constexpr float PRIZE_HEIGHT = 300;
constexpr float MESSAGE_TOP = 470;
constexpr float MESSAGE_HEIGHT = 120;
constexpr float BUTTON_WIDTH = 480;
constexpr float BUTTON_HEIGHT = 108;
constexpr float BUTTONS_BOTTOM = 60;

float wr() { return static_cast<float>(StaticPool::STAGE_WIDTH_RATIO); }
float hr() { return static_cast<float>(StaticPool::STAGE_HEIGHT_RATIO); }

}  // namespace

TournamentResultPopUp::TournamentResultPopUp() : CentredPanel(DESIGN_HEIGHT) {
    setName(NAME);
    const float w = width(), h = height();
    titleLabel = addCentredText(TITLE_TOP, TITLE_HEIGHT, "ChunkFive2", 0.85f);
    titleLabel->setText(PanelTexts::TOURNAMENT_RESULT.text());

    prizeImageLoader = addChild(std::make_unique<plat::ui::ImageLoader>());
    // The height ratio sets both sides, so the picture stays square and is centred by its real
    // width.
    const float side = PRIZE_HEIGHT * hr();
    prizeImageLoader->setSize(side, side);
    prizeImageLoader->setPosition((w - side) / 2, PRIZE_TOP * hr());

    resultLabel = addCentredText(MESSAGE_TOP, MESSAGE_HEIGHT, "ChunkFive1", 0.8f, true);

    buttonsGroup = addChild(std::make_unique<plat::ui::LayoutGroup>());
    buttonsGroup->setLayout(std::make_shared<plat::ui::HorizontalLayout>());
    auto action = std::make_unique<DefaultButton>();
    action->setColor("green");
    action->setLabel(PanelTexts::BACK_TO_LOBBY.text());
    // The skin is stretched from its own base width to the wanted one: with a ratio of 1 and a
    // base width of 240, the scale is 480 / 240 = 2.
    action->setBgScaleX(BUTTON_WIDTH * wr() / action->baseSkinWidth());
    // The width ratio scales the height too, which keeps the button's proportions on any screen
    // shape; the group's position below has to use the same ratio for that height.
    action->setSize(BUTTON_WIDTH * wr(), BUTTON_HEIGHT * wr());
    actionButton = buttonsGroup->addChild(std::move(action));
    // The group has to be laid out first, because centring it reads its width.
    buttonsGroup->validate();
    buttonsGroup->setPosition((w - buttonsGroup->width()) / 2, h - BUTTONS_BOTTOM * hr() - BUTTON_HEIGHT * wr());
    actionClick_ = plat::ScopedConnection(actionButton->triggered.add([this] { closeHandler(); }));
}

TournamentResultPopUp* TournamentResultPopUp::show(const nlohmann::json& result) {
    auto& popUps = plat::ui::PopUpManager::instance();
    // The open panel is returned as it stands: the new result is not applied to it.
    if (auto* open = dynamic_cast<TournamentResultPopUp*>(popUps.getPopUpByName(NAME))) return open;
    auto popUp = std::make_unique<TournamentResultPopUp>();
    popUp->setData(result);
    return popUps.addPopUp(std::move(popUp), true, true);
}

void TournamentResultPopUp::setData(const nlohmann::json& result) {
    bool won = false;
    std::string message;
    if (result.is_object()) {
        // A missing or wrongly typed field keeps its default, so such a result shows as lost, with
        // an empty message.
        if (auto w = result.find("won"); w != result.end() && w->is_boolean()) won = w->get<bool>();
        if (auto m = result.find("message"); m != result.end() && m->is_string()) message = m->get<std::string>();
    }
    prizeImageLoader->setTexture(ShellServices::texture(won ? WON_PICTURE : LOST_PICTURE));
    resultLabel->setText(message);
}

void TournamentResultPopUp::closeHandler() {
    // The disabled button doubles as the mark that leaving has begun, so a second call sends no
    // second request.
    if (!actionButton->isEnabled()) return;
    actionButton->setEnabled(false);
    // Changing the screens may destroy this panel, so it is watched through a reference and
    // checked before its members are used again.
    plat::DisplayRef<TournamentResultPopUp> self(this);
    (void)ZelkWSocketClient::getInstance().send(SocketCodes::REQUEST::LEAVE_TOURNAMENT);
    if (auto* nav = ScreenPool::navigator()) nav->popToRootScreenAndReplace(ScreenPool::MAIN_STACK_SCREEN);
    // Leaving the old stack may have removed it already.
    if (self && plat::ui::PopUpManager::instance().isPopUp(this)) slideOut();
}

void TournamentResultPopUp::onDispose() {
    actionClick_.disconnect();
    CentredPanel::onDispose();
}

}  // namespace okey
