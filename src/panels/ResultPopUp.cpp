/*
 * Shows a finished round over the table and runs the ways out of it. The constructor builds the
 * labels, the list and the button row empty; setData() then reads the result, ranks it, counts it
 * and decides which buttons remain. Leaving sends the request and goes to the lobby at once, while
 * playing again waits for the server's reply, checks the player's chips and joins a new room after
 * a short delay. The waits, timers and connections are held as members, so that onDispose() can
 * end them before the panel goes.
 */
#include "panels/ResultPopUp.h"

#include <algorithm>
#include <any>

#include "link/client/ZelkWSocketClient.h"
#include "link/codes/SocketCodes.h"
#include "panels/PanelTexts.h"
#include "panels/ResultScoreRenderer.h"
#include "panels/ScorePopUp.h"
#include "panels/SeatBadge.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"
#include "platform/display/DisplayRef.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"
#include "platform/ui/LinearLayout.h"
#include "platform/ui/List.h"
#include "platform/ui/ListCollection.h"
#include "platform/ui/PopUpManager.h"
#include "shell/LanguageSelector.h"
#include "shell/OptionsPool.h"
#include "shell/PlayerName.h"
#include "shell/RoomSettings.h"
#include "shell/ScreenPool.h"
#include "shell/SharedObjectManager.h"
#include "shell/StaticPool.h"
#include "shell/UserHelper.h"
#include "shell/controls/AlphaQuad.h"
#include "shell/controls/ShellServices.h"
#include "shell/popups/ConfirmPopUp.h"

namespace okey {

namespace {
// Design units of the 1920 x 1080 layout: across by the width ratio, down by
// the height ratio.
constexpr float TITLE_TOP = 50;
constexpr float TITLE_HEIGHT = 80;
constexpr float FINISHER_TOP = 130;
constexpr float FINISHER_HEIGHT = 60;
// With both ratios at 1 the list's four rows of 110 reach from 200 to 640, and the buttons from
// 860 - 60 - 108 = 692 to 800.
constexpr float LIST_TOP = 200;
constexpr float BUTTONS_BOTTOM = 60;
constexpr float BUTTON_GAP = 30;
constexpr float DETAIL_WIDTH = 280;

float wr() { return static_cast<float>(StaticPool::STAGE_WIDTH_RATIO); }
float hr() { return static_cast<float>(StaticPool::STAGE_HEIGHT_RATIO); }
float baseFont() { return static_cast<float>(StaticPool::DEFAULT_FONT_SIZE); }

// Gives the id in the same text form as the entries' userId, so a stored 42 matches a 42 or "42"
// from the server. Any other kind of value gives "0".
std::string storedUserId() {
    const nlohmann::json id = SharedObjectManager::getInstance(StaticPool::APP_NAME).getProperty("user", "_id", 0);
    if (id.is_string()) return id.get<std::string>();
    if (id.is_number_integer()) return id.dump();
    return "0";
}

void send(int32_t code, const nlohmann::json& payload = nullptr) {
    (void)ZelkWSocketClient::getInstance().send(code, payload);
}

void popToLobby() {
    if (auto* nav = ScreenPool::navigator()) nav->popToRootScreen();
}
}  // namespace

ResultPopUp::ResultPopUp() : CentredPanel(DESIGN_HEIGHT) {
    setName("ResultPopUp");
    const float w = width(), h = height();
    titleLabel = addCentredText(TITLE_TOP, TITLE_HEIGHT, "ChunkFive2", 0.85f);
    titleLabel->setText(LanguageSelector::GAME_SCREEN.LABELS.TITLE_GAME_RESULT.text());
    finishUserLabel = addCentredText(FINISHER_TOP, FINISHER_HEIGHT, "ChunkFive2", 0.75f);

    resultList = addChild(std::make_unique<plat::ui::List>());
    resultList->setLayout(std::make_shared<plat::ui::VerticalLayout>());
    resultList->setItemRendererFactory([] { return std::make_unique<ResultScoreRenderer>(); });
    resultList->setSelectable(false);
    resultList->setPosition((w - ResultScoreRenderer::DESIGN_WIDTH * wr()) / 2, LIST_TOP * hr());
    resultList->setSize(ResultScoreRenderer::DESIGN_WIDTH * wr(), 4 * ResultScoreRenderer::DESIGN_HEIGHT * hr());

    buttonGroup = addChild(std::make_unique<plat::ui::LayoutGroup>());
    auto layout = std::make_shared<plat::ui::HorizontalLayout>();
    layout->setGap(BUTTON_GAP * wr());
    layout->setVerticalAlign(plat::ui::VerticalAlign::Middle);
    buttonGroup->setLayout(layout);

    auto detail = std::make_unique<ExtButton>();
    if (auto texture = ShellServices::texture("btn_blank_blue")) detail->setDefaultSkin(std::make_unique<plat::Image>(texture));
    plat::ui::TextFormat f = detail->textFormat();
    f.font = "ChunkFive1";
    f.size = baseFont();
    f.color = 0xFFFFFF;
    detail->setTextFormat(f);
    detail->setLabel(PanelTexts::DETAILS.text());
    detail->setSize(DETAIL_WIDTH * wr(), BUTTON_HEIGHT * wr());
    detailButton = buttonGroup->addChild(std::move(detail));

    auto replay = std::make_unique<DefaultButton>();
    replay->setColor("green");
    replay->setLabel(PanelTexts::REPLAY.text());
    // The skin is scaled by wanted width over its own width, so it fills the 480 units whatever
    // the size of the picture.
    replay->setBgScaleX(BUTTON_WIDTH * wr() / replay->baseSkinWidth());
    replay->setSize(BUTTON_WIDTH * wr(), BUTTON_HEIGHT * wr());
    replayButton = buttonGroup->addChild(std::move(replay));

    auto action = std::make_unique<DefaultButton>();
    action->setColor("red");
    action->setLabel(LanguageSelector::GAME_SCREEN.BUTTONS.LEAVE_TABLE.text());
    action->setBgScaleX(BUTTON_WIDTH * wr() / action->baseSkinWidth());
    action->setSize(BUTTON_WIDTH * wr(), BUTTON_HEIGHT * wr());
    actionButton = buttonGroup->addChild(std::move(action));

    // The row must be laid out before its width is read: 280 + 480 + 480 and two gaps of 30 make
    // 1300 units, which the next step centres.
    buttonGroup->validate();
    buttonGroup->setPosition((w - buttonGroup->width()) / 2, h - BUTTONS_BOTTOM * hr() - BUTTON_HEIGHT * wr());

    connections_ += actionButton->triggered.add([this] { closeHandler(); });
    connections_ += replayButton->triggered.add([this] { replayHandler(); });
    connections_ += detailButton->triggered.add([this] { detailHandler(); });
}

ResultPopUp::~ResultPopUp() = default;

ResultPopUp* ResultPopUp::open(const nlohmann::json& result) {
    auto popUp = std::make_unique<ResultPopUp>();
    // Filled before it is handed over, so the first thing the player sees is the finished result.
    // The pop-up manager takes ownership; the returned pointer only refers to the panel.
    popUp->setData(result);
    return plat::ui::PopUpManager::instance().addPopUp(std::move(popUp), true, true, [] {
        return std::unique_ptr<plat::DisplayObject>(std::make_unique<AlphaQuad>(
            static_cast<float>(StaticPool::STAGE_WIDTH), static_cast<float>(StaticPool::STAGE_HEIGHT), 0x000000, 0.0f));
    });
}

void ResultPopUp::setData(const nlohmann::json& json) {
    // A second fill would count the same game again in the win and loss counters and start another
    // countdown.
    if (filled_) {
        plat::Logger::warning("result pop-up: filled twice, the second result is dropped");
        return;
    }
    filled_ = true;
    result_ = RoundResult::fromJson(json);
    isTournament_ = result_.isTournament;
    if (result_.nextRound) {
        actionButton->setColor("green");
        // While a next round follows, the action button only carries the countdown; closeHandler()
        // returns early on a disabled button.
        actionButton->setEnabled(false);
        replayButton->setVisible(false);
        // Hiding alone would leave a gap in the row, so the button is taken out of the layout too.
        replayButton->setIncludeInLayout(false);
        startCountdown(result_.roundStartTime);
    }
    if (!result_.finishedUserName.empty()) finishUserLabel->setText(PlayerName::plain(result_.finishedUserName) + FINISHED_SUFFIX);
    if (isTournament_) {
        replayButton->setVisible(false);
        replayButton->setIncludeInLayout(false);
    }
    // Ranks come first: countResult() may decide by rank, and the list receives copies of the
    // entries, which would otherwise show rank 0.
    assignRanks(result_.userScores);
    countResult();
    std::vector<std::any> rows(result_.userScores.begin(), result_.userScores.end());
    resultList->setDataProvider(std::make_shared<plat::ui::ListCollection>(std::move(rows)));
    // The caption a tick of the countdown replaces.
    if (isTournament_) actionButton->setLabel(TOURNAMENT_CAPTION);
    // Without the replay button the row shrinks from 1300 to 280 + 30 + 480 = 790 units, so it is
    // laid out and centred again.
    buttonGroup->validate();
    buttonGroup->setX((width() - buttonGroup->width()) / 2);
}

void ResultPopUp::countResult() {
    switch (outcomeFor(result_.userScores, storedUserId())) {
        case ResultOutcome::Win:
            // An unset hook is skipped, since calling an empty std::function throws.
            if (ResultCounters::increaseWins) ResultCounters::increaseWins();
            break;
        case ResultOutcome::Loss:
            if (ResultCounters::increaseLoses) ResultCounters::increaseLoses();
            break;
        case ResultOutcome::Unknown:
            // No scores at all: nothing to count on.
            plat::Logger::warning("result pop-up: a result without scores");
            break;
    }
}

void ResultPopUp::startCountdown(std::int64_t seconds) {
    // A missing or spent time starts nothing: the caption stays.
    if (seconds <= 0 || !plat::Runtime::hasCurrent()) return;
    // The cast to int loses nothing, because RoundResult::fromJson() clamps the time to the 32-bit
    // range.
    countdown_.emplace(plat::Runtime::current().scheduler(), 1000, static_cast<int>(seconds));
    connections_ += countdown_->tick.add([this, seconds] {
        // With 10 seconds and a tick count of 3 the caption ends in 7; the lower bound keeps it
        // from going below 0.
        const std::int64_t left = std::max<std::int64_t>(0, seconds - countdown_->currentCount());
        actionButton->setLabel(NEXT_ROUND_CAPTION + std::to_string(left));
    });
    countdown_->start();
}

void ResultPopUp::closeHandler() {
    if (!actionButton->isEnabled()) return;
    // Disabled before anything is sent, so a second press cannot send a second leave request.
    actionButton->setEnabled(false);
    // Leaving the table releases this pop-up: what is needed after is copied.
    const bool tournament = isTournament_;
    plat::DisplayRef<ResultPopUp> self(this);
    send(SocketCodes::REQUEST::LEAVE_ROOM);
    // Stored before the navigator pops, so the redirect is already in place when the lobby comes
    // back.
    if (tournament) StaticPool::redirectScreen = ScreenPool::TOURNAMENT_LOBBY_SUB_SCREEN;
    popToLobby();
    // The reference turns false if the pop above destroyed this panel, and only then may `this` be
    // used; a panel that is still registered slides out.
    if (self && plat::ui::PopUpManager::instance().isPopUp(this)) slideOut();
}

void ResultPopUp::replayHandler() {
    // The visibility test also stops direct calls while the button is hidden, as it is in a
    // tournament or before a next round.
    if (!replayButton->isEnabled() || !replayButton->visible()) return;
    replayButton->setEnabled(false);
    ResponseSubscription sub;
    sub.response = SocketCodes::REQUEST::LEAVE_ROOM;
    // The wait is ours: a reply after the pop-up has gone does nothing.
    sub.callback = [this](const nlohmann::json& payload, const nlohmann::json&) { onLeaveReply(payload); };
    // The handle is kept in a member so that onDispose() can cancel the wait; the callback
    // captures `this` and must not run after that.
    leaveWait_ = ZelkWSocketClient::getInstance().send(SocketCodes::REQUEST::LEAVE_ROOM, nullptr, std::move(sub));
    if (!leaveWait_.sent()) {
        // Not even sent: nothing will answer, so the button may be pressed again.
        leaveWait_.cancel();
        replayButton->setEnabled(true);
    }
}

void ResultPopUp::onLeaveReply(const nlohmann::json& payload) {
    const auto status = payload.is_object() ? payload.find("status") : payload.end();
    // Only an object whose `status` is the boolean true counts as agreement. The object test comes
    // first, so the iterator is not looked at for any other payload.
    if (!payload.is_object() || status == payload.end() || !status->is_boolean() || !status->get<bool>()) {
        replayButton->setEnabled(true);  // refused: the player is still at the table
        return;
    }
    // The higher of the two minimums is needed. With 500 and 1000 a player holding 999 is turned
    // away, while one holding exactly 1000 goes on.
    const double entry = std::max(StaticPool::GAME_STATICS.MIN_COIN, OptionsPool::MIN_COIN());
    if (entry > UserHelper::currentCoin()) {
        // The player has left the room; the way back is the action button.
        ConfirmPopUp::show(LOW_CHIPS_TITLE, LOW_CHIPS_MESSAGE);
        return;
    }
    auto& scheduler = plat::Runtime::current().scheduler();
    // The callback captures nothing, because going to the lobby may destroy this panel while it
    // runs. Holding the timer in playAgain_ drops the join if the panel is disposed of within the
    // delay.
    playAgain_ = plat::ScopedTimer(scheduler, scheduler.setTimeout(PLAY_AGAIN_DELAY_MS, [] {
        // The preferences of this moment, copied before the pop-up goes with the table.
        nlohmann::ordered_json payload;
        payload["roomSettings"] = toJson(RoomSettings::stored());
        payload["slotId"] = nullptr;
        popToLobby();
        send(SocketCodes::REQUEST::JOIN_QUICK_ROOM, nlohmann::json(payload));
    }));
}

void ResultPopUp::detailHandler() {
    if (!detailButton->isEnabled()) return;
    ScorePopUp* sheet = ScorePopUp::openForCurrentTable(result_.detailScores);
    // No sheet was opened, so no release would follow to enable the button again; it is left as it
    // is.
    if (!sheet) return;
    // One sheet at a time; the button comes back when the sheet goes.
    detailButton->setEnabled(false);
    sheetReleased_ = plat::ScopedConnection(sheet->released.add([this] { detailButton->setEnabled(true); }));
}

// Ends whatever could still call back into the panel, or join a room on its behalf, before the
// base class disposes of it.
void ResultPopUp::onDispose() {
    if (countdown_) countdown_->stop();
    leaveWait_.cancel();
    playAgain_.cancel();
    sheetReleased_.disconnect();
    connections_.clear();
    CentredPanel::onDispose();
}

}  // namespace okey
