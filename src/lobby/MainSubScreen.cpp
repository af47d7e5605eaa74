/*
 * Fills the home page with its title, side buttons and ring, and turns their taps into hooks or
 * page changes. Friends and help go straight out through LobbyHooks, and the ring's two signals
 * lead to deeper pages. The tournaments button first asks the server for the player's state and
 * picks the page from the reply. That reply and the timer it may start are dropped in leftPage().
 */
#include "lobby/MainSubScreen.h"

#include "lobby/LobbyArt.h"
#include "lobby/LobbyButtons.h"
#include "lobby/LobbyHooks.h"
#include "lobby/RollButtons.h"
#include "platform/core/Runtime.h"
#include "platform/display/Quad.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageSkin.h"
#include "platform/ui/LinearLayout.h"
#include "shell/LanguageSelector.h"
#include "shell/ScreenPool.h"
#include "shell/controls/ExtButton.h"
#include "shell/controls/ShellServices.h"

namespace okey {

using namespace lobbyart;

namespace {
// Places in design units (x by W, y by H) inside the page.
constexpr float LEFT_MARGIN = 40, BUTTONS_TOP = 200, BUTTONS_GAP = 30;
constexpr float SIDE_BUTTON_WIDTH = 340, SIDE_BUTTON_HEIGHT = 110;
constexpr float TITLE_WIDTH = 544, TITLE_HEIGHT = 255, TITLE_TOP = 10, TITLE_CENTRE_X = 1420;
constexpr float RING_CENTRE_X = 1170, RING_CENTRE_Y = 570;

// Both sides go through W, not W and H, so the picture keeps its 340 by 110 shape on every screen
// ratio.
std::unique_ptr<ExtButton> sideButton(const std::string& name, const std::string& texture) {
    auto button = makePictureButton(texture, W(SIDE_BUTTON_WIDTH), W(SIDE_BUTTON_HEIGHT), 0x6D4C41);
    button->setName(name);
    return button;
}
}  // namespace

MainSubScreen::MainSubScreen() { setName(ScreenPool::MAIN_SUB_SCREEN); }

// Leaving has to happen in this destructor: here the virtual call still reaches
// MainSubScreen::leftPage() and the members it cancels still exist. In the base destructor it
// would reach the empty default.
MainSubScreen::~MainSubScreen() { leaveNow(); }

void MainSubScreen::initialize() {
    auto title = std::make_unique<plat::ui::ImageLoader>();
    title->setName("titleImageLoader");
    title->setTexture(ShellServices::texture("img_logo"));
    title->setSize(W(TITLE_WIDTH), W(TITLE_HEIGHT));
    title->setTouchable(false);
    titleImageLoader_ = addChild(std::move(title));

    auto group = std::make_unique<plat::ui::LayoutGroup>();
    group->setName("leftButtonGroup");
    auto layout = std::make_shared<plat::ui::VerticalLayout>();
    layout->setGap(H(BUTTONS_GAP));
    group->setLayout(layout);
    leftButtonGroup_ = addChild(std::move(group));
    const auto& b = LanguageSelector::MAIN_SCREEN.BUTTONS;
    tournamentsButton_ = leftButtonGroup_->addChild(sideButton("tournamentsButton", b.TOURNAMENTS.text()));
    friendsButton_ = leftButtonGroup_->addChild(sideButton("friendsButton", b.FRIENDS.text()));
    helpButton_ = leftButtonGroup_->addChild(sideButton("helpButton", b.HELP.text()));
    connections_ += tournamentsButton_->triggered.add([this] { openTournaments(); });
    connections_ += friendsButton_->triggered.add([] { callHook(LobbyHooks::get().openFriends); });
    connections_ += helpButton_->triggered.add([] { callHook(LobbyHooks::get().openHelp, false); });

    rollButtons_ = addChild(std::make_unique<RollButtons>());
    // Once is enough, because the first signal replaces this page; a return to the lobby's home
    // page makes a new one.
    connections_ += rollButtons_->triggeredSelectRoom.addOnce(
        [this] { goDeeper(ScreenPool::ROOM_SELECTION_SUB_SCREEN); });
    connections_ += rollButtons_->triggeredLeaderboard.addOnce(
        [this] { goDeeper(ScreenPool::LEADERBOARD_SUB_SCREEN); });

    // Runs each time the page is made, so coming back from a deeper page checks the campaign
    // again.
    callHook(LobbyHooks::get().checkCampaign);
}

void MainSubScreen::openTournaments() {
    // Only the "already in another tournament" error leads to the tournament lobby, after a delay
    // of 100 ms. Any other result, a different error included, opens the tournament page.
    tournamentProbe_.send({{"type", "GOLD"}}, [this](const TournamentState& state, const nlohmann::json&) {
        // The reply may come after the player has moved on; it must not start a timer or change
        // the page then.
        if (!isShown()) return;
        if (!state.status && state.error == TournamentState::ALREADY_ANOTHER_TOURNAMENT) {
            auto& scheduler = plat::Runtime::current().scheduler();
            // Held in a member so that leftPage() can cancel it when the page goes before the
            // delay is over.
            redirect_ = plat::ScopedTimer(scheduler, scheduler.setTimeout(TOURNAMENT_LOBBY_DELAY_MS, [this] {
                goDeeper(ScreenPool::TOURNAMENT_LOBBY_SUB_SCREEN);
            }));
            return;
        }
        goDeeper(ScreenPool::TOURNAMENT_SUB_SCREEN);
    });
}

void MainSubScreen::draw() {
    LobbyPage::draw();
    const float w = actualWidth();
    // The children are null until initialize() has run, hence the checks here and below.
    if (titleImageLoader_)
        titleImageLoader_->setPosition(W(TITLE_CENTRE_X) - titleImageLoader_->width() / 2, H(TITLE_TOP));
    if (leftButtonGroup_) leftButtonGroup_->setPosition(W(LEFT_MARGIN), H(BUTTONS_TOP));
    // Keeps the ring's centre at least 460 design units from the right edge. On a page 1920 units
    // wide, min(1170, 1460) leaves it at 1170; on one of 1500 units, min(1170, 1040) moves it in
    // to 1040.
    if (rollButtons_) rollButtons_->setPosition(std::min(W(RING_CENTRE_X), w - W(460)), H(RING_CENTRE_Y));
}

void MainSubScreen::leftPage() {
    tournamentProbe_.cancel();
    redirect_.cancel();
}

}  // namespace okey
