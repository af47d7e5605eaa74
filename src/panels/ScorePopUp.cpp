/*
 * Runs the score sheet from its slide-in to its disposal. The constructor builds the screen and
 * starts the slide, setUserScores fills the board from given JSON or from the answer to a request,
 * and draw places everything below the header. Closing is a state of its own: closeHandler marks
 * it, withdraws the request and slides out, and the removal follows when that tween ends. The
 * tween and the reply callback both capture the sheet, so onDispose stops them before anything
 * else.
 */
#include "panels/ScorePopUp.h"

#include "link/client/ZelkWSocketClient.h"
#include "link/codes/SocketCodes.h"
#include "panels/PanelTexts.h"
#include "panels/ScoreBoard.h"
#include "panels/TableFacts.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/Tween.h"
#include "platform/assets/AssetManager.h"
#include "platform/core/Logger.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/ui/Label.h"
#include "platform/ui/LinearLayout.h"
#include "platform/ui/PopUpManager.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellServices.h"
#include "shell/controls/AlphaQuad.h"
#include "shell/controls/DefaultLabel.h"
#include "shell/controls/ExtButton.h"
#include "shell/popups/PanelHeader.h"
#include "table/GameCoordinator.h"

namespace okey {

namespace {
// Design units of the 1920 x 1080 layout, by the width ratio.
constexpr float INFO_WIDTH = 300;
constexpr float INFO_HEIGHT = 75;
constexpr float MARGIN = 30;
constexpr float CLOSE_MARGIN = 24;

float ratio() { return static_cast<float>(StaticPool::STAGE_WIDTH_RATIO); }
float stageWidth() { return static_cast<float>(StaticPool::STAGE_WIDTH); }
float stageHeight() { return static_cast<float>(StaticPool::STAGE_HEIGHT); }

// The setters hold a reference to the object, so it must live as long as the tween runs or the
// tween must be killed first.
void slide(plat::Tween& tween, plat::DisplayObject& o, float fromX, float toX, float fromAlpha, float toAlpha) {
    tween.target(o);
    tween.fromTo("x", [&o](float x) { o.setX(x); }, fromX, toX);
    tween.fromTo("alpha", [&o](float a) { o.setAlpha(a); }, fromAlpha, toAlpha);
}

// A missing picture is replaced by a plain quad of the same size, so the callers' layout does not
// depend on the texture.
std::unique_ptr<plat::DisplayObject> textureOr(const char* name, float w, float h, std::uint32_t fallback) {
    if (auto tex = ShellServices::texture(name)) {
        auto img = std::make_unique<plat::Image>(tex);
        img->setWidth(w);
        img->setHeight(h);
        return img;
    }
    return std::make_unique<plat::Quad>(w, h, fallback);
}

ResponseHandle sendThroughClient(ResponseSubscription sub) {
    return ZelkWSocketClient::getInstance().send(SocketCodes::REQUEST::GET_USER_SCORES, nullptr, std::move(sub));
}
}  // namespace

ScorePopUp::ScorePopUp(ScoresRequest request, std::function<bool()> isTeam)
    : request_(request ? std::move(request) : ScoresRequest(sendThroughClient)) {
    const float w = stageWidth(), h = stageHeight(), r = ratio();
    setSize(w, h);

    // Table background under a half-black layer.
    auto bg = std::make_unique<plat::Sprite>();
    bg->addChild(textureOr("bg_game_screen", w, h, 0x1E5A32));
    bg->addChild(std::make_unique<AlphaQuad>(w, h, 0x000000, 0.5f));
    setBackgroundSkin(std::move(bg));

    PanelHeader header = PanelHeader::build(*this, HEADER_TINT, PanelTexts::SCORES.text());
    headerGroup = header.group;
    // The header's background is optional, unlike its title and close button, which are used
    // unchecked.
    if (header.background) header.background->setAlpha(0.75f);
    titleLabel = header.title;
    closeButton = header.closeButton;
    closeClick_ = plat::ScopedConnection(closeButton->triggered.add([this] { closeHandler(); }));

    gameInfoGroup = addChild(std::make_unique<plat::ui::LayoutGroup>());
    gameInfoGroup->setLayout(std::make_shared<plat::ui::VerticalLayout>());
    gameInfoGroup->setWidth(INFO_WIDTH * r);

    // At least 1 thick, however small the stage: a ratio of 0.4 would give 0.8. The height of 1 is
    // a placeholder until draw knows the body's height.
    divider = addChild(std::make_unique<plat::Quad>(std::max(1.0f, 2 * r), 1, 0xFFFFFF));
    scoreBoard = addChild(std::make_unique<ScoreBoard>(std::move(isTeam)));

    // Slide in from the right.
    setAlpha(0);
    // The start position and alpha are set by hand as well as in the tween, so the sheet is not
    // seen at its final place before the first step.
    setX(w);
    auto tween = plat::Juggler::main().tween(SLIDE_IN_SECONDS);
    slide(*tween, *this, w, 0, 0, 1);
    slide_ = plat::ScopedAnim(tween->handle());
}

ScorePopUp::~ScorePopUp() = default;

ScorePopUp* ScorePopUp::open(std::unique_ptr<ScorePopUp> popUp) {
    return plat::ui::PopUpManager::instance().addPopUp(std::move(popUp), true, true, [] {
        return std::unique_ptr<plat::DisplayObject>(
            std::make_unique<AlphaQuad>(stageWidth(), stageHeight(), 0x000000, 0.0f));
    });
}

ScorePopUp* ScorePopUp::openForCurrentTable(const std::optional<nlohmann::json>& scoreObj) {
    const GameCoordinator& game = GameCoordinator::getInstance();
    // Where no room was joined there are no settings: the facts of a plain table.
    const RoomSettings settings = game.roomSettings.value_or(RoomSettings{});
    const unsigned round = game.currentRound;
    auto sheet = std::make_unique<ScorePopUp>();
    // The request may go out before the sheet is on the screen. Its callback holds the sheet's
    // address, which stays the same when the unique_ptr is moved into open.
    sheet->setUserScores(scoreObj);
    sheet->setInitialInfo(settings, round);
    return open(std::move(sheet));
}

void ScorePopUp::setUserScores(const std::optional<nlohmann::json>& scoreObj) {
    // Any value counts as given, JSON null included: that shows four empty seats and no hands, and
    // nothing is requested.
    if (scoreObj) {
        auto sheet = ScoreSheet::fromJson(*scoreObj);
        scoreBoard->setScoreBoard(sheet.users, sheet.scores);
        return;
    }
    ResponseSubscription sub;
    sub.response = SocketCodes::REQUEST::GET_USER_SCORES;
    // The handle is ours: a sheet that is gone has withdrawn the wait.
    sub.callback = [this](const nlohmann::json& payload, const nlohmann::json&) {
        // The sheet stays alive while it slides out, so being closed has to be checked apart from
        // being gone.
        if (closing_ || !scoreBoard) return;
        auto sheet = ScoreSheet::fromJson(payload);
        scoreBoard->setScoreBoard(sheet.users, sheet.scores);
    };
    // The handle must be kept: dropping it here would withdraw the wait at once and leave the
    // board unfilled.
    pending_ = request_(std::move(sub));
}

void ScorePopUp::setInitialInfo(const RoomSettings& settings, unsigned round) {
    const float r = ratio();
    // The former lines are handed over and the returned ones take their place, so infoLines lists
    // what the latest call returned.
    infoLines = putTableFacts(*gameInfoGroup, std::move(infoLines), settings, round, INFO_WIDTH * r,
                              INFO_HEIGHT * r, "ChunkFive1", static_cast<float>(StaticPool::DEFAULT_FONT_SIZE));
}

void ScorePopUp::draw() {
    const float w = width(), h = height(), r = ratio();
    const float top = headerGroup->height();
    // Validated before its height is read, since centring in the header needs the measured size of
    // the present text.
    titleLabel->validate();
    titleLabel->setPosition(MARGIN * r, (top - titleLabel->height()) / 2);
    closeButton->setPosition(w - closeButton->width() - CLOSE_MARGIN * r, (top - closeButton->height()) / 2);
    const float bodyTop = top + MARGIN * r;
    const float bodyHeight = std::max(0.0f, h - bodyTop - MARGIN * r);
    gameInfoGroup->setPosition(MARGIN * r, bodyTop);
    divider->setPosition((INFO_WIDTH + 2 * MARGIN) * r, bodyTop);
    divider->setHeight(bodyHeight);
    // At ratio 1 the facts span 30 to 330, the divider stands at 360 and the board begins at 300 +
    // 4 * 30 = 420. With a width of 1920 that leaves the board 1920 - 420 - 30 = 1470.
    const float left = (INFO_WIDTH + 4 * MARGIN) * r;
    scoreBoard->setPosition(left, bodyTop);
    scoreBoard->setSize(std::max(0.0f, w - left - MARGIN * r), bodyHeight);
    LayoutGroupInject::draw();
}

void ScorePopUp::closeHandler() {
    // Further taps during the slide-out do nothing; a second run would start another tween and ask
    // for a second removal.
    if (closing_) return;
    closing_ = true;
    pending_.cancel();
    auto tween = plat::Juggler::main().tween(SLIDE_OUT_SECONDS);
    // Starts from the present position and alpha, so a sheet closed halfway through its slide-in
    // leaves from there without a jump.
    slide(*tween, *this, x(), stageWidth(), alpha(), 0);
    tween->onComplete([this] { plat::ui::PopUpManager::instance().removePopUp(this); });
    // From here slide_ stands for the slide-out, so disposal in the middle of it stops this tween
    // and its removal callback.
    slide_ = plat::ScopedAnim(tween->handle());
}

void ScorePopUp::onDispose() {
    slide_.kill();
    pending_.cancel();
    closeClick_.disconnect();
    // Listeners are told while the children still exist, and are removed only afterwards, or they
    // would miss the signal.
    released.dispatch();
    released.removeAll();
    LayoutGroupInject::onDispose();
}

}  // namespace okey
