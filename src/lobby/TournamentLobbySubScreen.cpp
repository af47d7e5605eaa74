/*
 * Builds the page of the player's running tournament and fills it from one server reply. The
 * widgets are made once in initialize and owned by the display tree, so the fields are plain
 * pointers into it. After the first layout the state is requested, and the reply reaches
 * applyState, which either fills the stage row with its callout or hands the result to a hook,
 * then draws the loss marks. Positions are set by hand in draw. Leaving the page withdraws the
 * pending request and closes the callout.
 */
#include "lobby/TournamentLobbySubScreen.h"

#include "link/client/ZelkWSocketClient.h"
#include "link/codes/SocketCodes.h"
#include "lobby/LobbyArt.h"
#include "lobby/LobbyButtons.h"
#include "lobby/LobbyHooks.h"
#include "lobby/TournamentStageInfo.h"
#include "platform/core/Runtime.h"
#include "platform/display/FragmentFilter.h"
#include "platform/display/Image.h"
#include "platform/ui/Callout.h"
#include "platform/ui/Label.h"
#include "platform/ui/LinearLayout.h"
#include "shell/ScreenPool.h"
#include "shell/controls/DefaultButton.h"
#include "shell/toast/Toast.h"

namespace okey {

using namespace lobbyart;
namespace STATE = SocketCodes::TOURNAMENT_STATICS::STATE_TYPES;

namespace {
// The panel leaves the back button free on its left; the stage callout opens
// below the stages, over the space kept for it.
constexpr float PANEL_WIDTH = 1400, PANEL_HEIGHT = 870, PANEL_TOP = 20;
// Seven icons of 160 and six gaps of 30 make a row of 1300 design units, against a PANEL_WIDTH of
// 1400; a larger icon or gap has to stay within that.
constexpr float STAGE_GAP = 30;
constexpr float LOSS_GAP = 14;
constexpr const char* SEARCHING = "Oyun Aranıyor...";

std::unique_ptr<plat::ui::Label> caption(const std::string& name, const std::string& text, float size) {
    auto label = std::make_unique<plat::ui::Label>(text);
    label->setName(name);
    label->setFontName("ChunkFive1");
    label->setFontSize(size);
    label->setFontColor(0xFFFFFF);
    label->setTouchable(false);
    return label;
}
}  // namespace

TournamentLobbySubScreen::TournamentLobbySubScreen() { setName(ScreenPool::TOURNAMENT_LOBBY_SUB_SCREEN); }

// Called here rather than left to the base destructor: the members are still alive at this point
// and a virtual call still reaches this class's overrides, which is no longer so once the base
// destructor runs.
TournamentLobbySubScreen::~TournamentLobbySubScreen() { leaveNow(); }

void TournamentLobbySubScreen::initialize() {
    addChild(pageBackground("bg_tournaments", pageWidth(), pageHeight(), 0.5f));

    auto panel = std::make_unique<plat::ui::LayoutGroup>();
    panel->setName("contentGroup");
    // Without the picture the panel simply has no background; the rest of the page does not depend
    // on it.
    if (auto bg = slicedPicture("bg_popup", 80, 60, 80, 60)) {
        bg->setAlpha(0.6f);
        panel->setBackgroundSkin(std::move(bg));
    }
    panel->setSize(W(PANEL_WIDTH), H(PANEL_HEIGHT));
    contentGroup_ = addChild(std::move(panel));

    titleLabel_ = contentGroup_->addChild(caption("titleLabel", "TURNUVAM", fontSize(1.2f)));
    contentGroup_->addChild(caption("stageTitleLabel", "AŞAMALAR", fontSize(0.8f)));

    auto stages = std::make_unique<plat::ui::LayoutGroup>();
    stages->setName("stageContainer");
    auto stageLayout = std::make_shared<plat::ui::HorizontalLayout>();
    stageLayout->setGap(H(STAGE_GAP));
    stageLayout->setVerticalAlign(plat::ui::VerticalAlign::Middle);
    stages->setLayout(stageLayout);
    stageContainer_ = contentGroup_->addChild(std::move(stages));
    for (int i = 0; i < TournamentState::STAGE_COUNT; ++i) {
        // Pictures are numbered from 1 and stages from 0: stage 0 shows ic_rank_1 and stage 6
        // shows ic_rank_7.
        auto icon = pictureOr("ic_rank_" + std::to_string(i + 1), H(STAGE_ICON_SIZE), H(STAGE_ICON_SIZE), 0x8D6E63);
        icon->setTouchable(false);
        // The container owns the icon; the array only remembers it by stage index, so that
        // showStages can recolour it and anchor the callout to it.
        stageIcons_[static_cast<std::size_t>(i)] = stageContainer_->addChild(std::move(icon));
    }

    contentGroup_->addChild(caption("loseCounterLabel", "KAYIPLAR", fontSize(0.8f)));
    auto losses = std::make_unique<plat::ui::LayoutGroup>();
    losses->setName("lossesGroup");
    auto lossLayout = std::make_shared<plat::ui::HorizontalLayout>();
    lossLayout->setGap(H(LOSS_GAP));
    losses->setLayout(lossLayout);
    lossesGroup_ = contentGroup_->addChild(std::move(losses));

    auto play = std::make_unique<DefaultButton>();
    play->setName("playButton");
    play->setColor("green");
    play->setLabel("OYNA");
    play->setBgScaleX(1.2f);
    playButton_ = contentGroup_->addChild(std::move(play));
    connections_ += playButton_->triggered.add([this] { playNextGame(); });

    auto rules = std::make_unique<DefaultButton>();
    rules->setName("rulesButton");
    rules->setColor("blue");
    rules->setLabel("KURALLAR");
    rulesButton_ = contentGroup_->addChild(std::move(rules));
    connections_ += rulesButton_->triggered.add([] { callHook(LobbyHooks::get().openHelp, true); });

    backButton_ = addChild(makeBackButton());
    connections_ += backButton_->triggered.add([this] { goHome(); });

    // The state is asked for once the page has its first layout.
    connections_ += creationComplete.addOnce([this] {
        // An empty object is sent, with no tournament type: the question is about whichever
        // tournament the player is in.
        stateRequest_.send(nlohmann::json::object(),
                           [this](const TournamentState& reply, const nlohmann::json&) { applyState(reply); });
    });
    callHook(LobbyHooks::get().checkCampaign);
}

void TournamentLobbySubScreen::applyState(const TournamentState& reply) {
    // A refusal, a reply without a state object and a reply that arrives while the page is not
    // shown change nothing, so no pop-up opens over another page.
    if (!reply.status || !reply.state || !isShown()) return;
    const TournamentState::State& state = *reply.state;
    switch (state.stateType) {
        case STATE::TOURNAMENT_DONE: callHook(LobbyHooks::get().openTournamentResult, state.result); break;
        case STATE::TOURNAMENT_ELIMINATED:
            // An elimination opens the same result as a finished tournament and also counts as a
            // failure, once for each such reply applied.
            callHook(LobbyHooks::get().openTournamentResult, state.result);
            callHook(LobbyHooks::get().increaseFailedTournament);
            break;
        case STATE::TOURNAMENT_OPENED: showStages(state); break;
        // Other types, including 0 for an unknown one, leave title and stages as built and only
        // update the losses below.
        default: break;
    }
    showLosses(state);
}

void TournamentLobbySubScreen::showStages(const TournamentState::State& state) {
    titleLabel_->setText(state.title);
    if (!state.stageIndex) return;  // no stage in range: the icons stay in colour
    const int reached = *state.stageIndex;
    for (int i = 0; i < TournamentState::STAGE_COUNT; ++i) {
        plat::DisplayObject* icon = stageIcons_[static_cast<std::size_t>(i)];
        // With reached = 2, icons 0 to 2 are in colour and 3 to 6 grey. The filter is cleared
        // explicitly because an earlier reply may have set one, and stageInColour takes a null
        // filter to mean colour.
        if (i <= reached) {
            icon->setFilter(nullptr);
        } else {
            auto grey = std::make_shared<plat::ColorMatrixFilter>();
            grey->adjustSaturation(-1);
            icon->setFilter(std::move(grey));
        }
    }
    // The callout exists to show prizes, so without a current one none is opened.
    if (!state.currentPrize) return;
    // The previous callout goes first, so that a second reply does not leave two open with only
    // the newer one tracked.
    closeCallout();
    auto info = std::make_unique<TournamentStageInfo>();
    info->setData(state.currentPrize, state.nextPrize);
    plat::DisplayObject* origin = stageIcons_[static_cast<std::size_t>(reached)];
    // Lays out the row before the callout opens, since the callout is placed against the position
    // of one of these icons.
    stageContainer_->validate();
    plat::ui::Callout* callout = plat::ui::Callout::show(std::move(info), origin, {plat::ui::CalloutSide::Bottom}, false);
    if (!callout) return;
    callout->setName("stageCallout");
    callout->setOriginGap(H(30));
    // Stages 0 and 1 align left, 2 to 4 centre, and 5 and 6 right, so a callout at either end of
    // the row is not centred on its icon.
    callout->setHorizontalAlign(reached >= 5   ? plat::ui::HorizontalAlign::Right
                                : reached <= 1 ? plat::ui::HorizontalAlign::Left
                                               : plat::ui::HorizontalAlign::Center);
    callout_ = callout;
}

// Rebuilds the row from nothing, so repeated replies do not add up marks. With maxLosses 3 and
// totalLosses 1 it holds three marks, the first one tinted. Both counts were clamped when the
// reply was read, so the loop makes at most MAX_LOSS_MARKS marks.
void TournamentLobbySubScreen::showLosses(const TournamentState::State& state) {
    // The lines only: the group's background skin stays.
    for (plat::DisplayObject* item : lossesGroup_->layoutItems()) lossesGroup_->removeChild(item);
    for (int i = 0; i < state.maxLosses; ++i) {
        auto mark = pictureOr("ic_lose_point", H(LOSS_MARK_SIZE), H(LOSS_MARK_SIZE), 0x9E9E9E);
        mark->setTouchable(false);
        mark->setName("lossMark");
        if (i < state.totalLosses) {
            // pictureOr may return something other than an Image, and only an Image can take the
            // tint.
            if (auto* image = dynamic_cast<plat::Image*>(mark.get())) image->setColor(LOSS_COLOR);
        }
        lossesGroup_->addChild(std::move(mark));
    }
}

// Null when no callout is open, so callers have to test the result.
TournamentStageInfo* TournamentLobbySubScreen::stageInfo() const {
    auto* callout = callout_.get();
    return callout ? dynamic_cast<TournamentStageInfo*>(callout->content()) : nullptr;
}

// Reads the answer back from the filter that showStages sets. An index outside 0 to 6 gives false
// instead of reading past the array.
bool TournamentLobbySubScreen::stageInColour(int index) const {
    if (index < 0 || index >= TournamentState::STAGE_COUNT) return false;
    return stageIcons_[static_cast<std::size_t>(index)]->filter() == nullptr;
}

// Shows the searching indicator and asks for a game without subscribing to an answer. The
// indicator is taken down by time alone, after SEARCH_MS; a new press replaces the timer, so the
// five seconds count from the latest press.
void TournamentLobbySubScreen::playNextGame() {
    Toast::getInstance().indicator(SEARCHING);
    auto& scheduler = plat::Runtime::current().scheduler();
    searchTimer_ = plat::ScopedTimer(scheduler, scheduler.setTimeout(SEARCH_MS, [] { Toast::getInstance().hideIndicator(); }));
    ZelkWSocketClient::getInstance().send(SocketCodes::REQUEST::PLAY_TOURNAMENT_GAME);
}

void TournamentLobbySubScreen::closeCallout() {
    if (auto* c = callout_.get()) c->close();
    // Emptied as well as closed, so that stageCallout and stageInfo report nothing from here on.
    callout_.reset();
}

// A late reply must not reach a page that was left. The callout was opened through Callout::show
// and not added as a child here, so it has to be closed separately.
void TournamentLobbySubScreen::leftPage() {
    stateRequest_.cancel();
    closeCallout();
}

void TournamentLobbySubScreen::draw() {
    LobbyPage::draw();
    // A draw before initialize has built the widgets has nothing to place.
    if (!contentGroup_) return;
    const float w = actualWidth();
    backButton_->setPosition(W(30), H(30));
    const float pw = W(PANEL_WIDTH);
    contentGroup_->setPosition((w - pw) / 2, H(PANEL_TOP));
    // Validates first, because the width of a label or group is known only once it has been laid
    // out; centring on an older width would put it off the middle. The y values are relative to
    // the panel, not the page.
    auto centre = [pw](plat::DisplayObject* o, float y) {
        if (auto* c = dynamic_cast<plat::ui::Component*>(o)) c->validate();
        o->setPosition((pw - o->width()) / 2, y);
    };
    centre(titleLabel_, H(30));
    centre(contentGroup_->getChildByName("stageTitleLabel"), H(115));
    centre(stageContainer_, H(170));
    // The stage icons end at 170 + 160 = 330 and this caption starts at 615, which leaves 285
    // design units for the callout.
    centre(contentGroup_->getChildByName("loseCounterLabel"), H(615));
    centre(lossesGroup_, H(670));
    playButton_->validate();
    rulesButton_->validate();
    const float gap = W(60);
    // The two buttons are centred as one block. With widths 300 and 260, a gap of 60 and a panel
    // of 1400, the total is 620, so the first starts at 390 and the second at 390 + 300 + 60 =
    // 750.
    const float total = playButton_->width() + gap + rulesButton_->width();
    playButton_->setPosition((pw - total) / 2, H(755));
    rulesButton_->setPosition(playButton_->x() + playButton_->width() + gap, H(755));
}

}  // namespace okey
