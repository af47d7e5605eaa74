#include "panels/ScorePopUp.h"

#include "link/client/ZelkWSocketClient.h"
#include "link/codes/SocketCodes.h"
#include "panels/ScoreBoard.h"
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
#include "shell/controls/AlphaQuad.h"
#include "shell/controls/ExtButton.h"

namespace okey {

namespace {
constexpr float HEADER_HEIGHT = 120;
constexpr float INFO_WIDTH = 300;
constexpr float INFO_HEIGHT = 75;
constexpr float MARGIN = 30;

float stageWidth() { return static_cast<float>(StaticPool::STAGE_WIDTH); }
float stageHeight() { return static_cast<float>(StaticPool::STAGE_HEIGHT); }

void slide(plat::Tween& tween, plat::DisplayObject& o, float fromX, float toX, float fromAlpha, float toAlpha) {
    tween.target(o);
    tween.fromTo("x", [&o](float x) { o.setX(x); }, fromX, toX);
    tween.fromTo("alpha", [&o](float a) { o.setAlpha(a); }, fromAlpha, toAlpha);
}

std::unique_ptr<plat::DisplayObject> textureOr(const char* name, float w, float h, std::uint32_t fallback) {
    if (auto tex = StaticPool::am().getTexture(name)) {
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
    const float w = stageWidth(), h = stageHeight();
    setSize(w, h);

    // Table background under a half-black layer.
    auto bg = std::make_unique<plat::Sprite>();
    bg->addChild(textureOr("bg_game_screen", w, h, 0x1E5A32));
    bg->addChild(std::make_unique<AlphaQuad>(w, h, 0x000000, 0.5f));
    setBackgroundSkin(std::move(bg));

    headerGroup = addChild(std::make_unique<plat::ui::LayoutGroup>());
    headerGroup->setSize(w, HEADER_HEIGHT);
    {
        auto skin = textureOr("bg_header_gradient", w, HEADER_HEIGHT, HEADER_TINT);
        if (auto* img = dynamic_cast<plat::Image*>(skin.get())) img->setColor(HEADER_TINT);
        skin->setAlpha(0.75f);
        headerGroup->setBackgroundSkin(std::move(skin));
    }
    titleLabel = headerGroup->addChild(std::make_unique<plat::ui::Label>("SKOR TABLOSU"));
    titleLabel->setFontSize(plat::ui::Label::globalStyle().size * 1.5f);
    titleLabel->setFontColor(0xFFFFFF);
    titleLabel->setPosition(MARGIN, HEADER_HEIGHT / 4);
    closeButton = headerGroup->addChild(std::make_unique<ExtButton>());
    closeButton->setDefaultSkin(textureOr("btn_close", 80, 80, 0xC03030));
    closeButton->setPosition(w - 80 - MARGIN, (HEADER_HEIGHT - 80) / 2);
    closeClick_ = plat::ScopedConnection(closeButton->triggered.add([this] { closeHandler(); }));

    gameInfoGroup = addChild(std::make_unique<plat::ui::LayoutGroup>());
    gameInfoGroup->setLayout(std::make_shared<plat::ui::VerticalLayout>());
    gameInfoGroup->setPosition(MARGIN, HEADER_HEIGHT + MARGIN);
    gameInfoGroup->setWidth(INFO_WIDTH);

    divider = addChild(std::make_unique<plat::Quad>(2, h - HEADER_HEIGHT - 2 * MARGIN, 0xFFFFFF));
    divider->setPosition(INFO_WIDTH + 2 * MARGIN, HEADER_HEIGHT + MARGIN);

    scoreBoard = addChild(std::make_unique<ScoreBoard>(std::move(isTeam)));
    const float left = INFO_WIDTH + 4 * MARGIN;
    scoreBoard->setPosition(left, HEADER_HEIGHT + MARGIN);
    scoreBoard->setSize(w - left - MARGIN, h - HEADER_HEIGHT - 2 * MARGIN);

    // Slide in from the right.
    setAlpha(0);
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

void ScorePopUp::setUserScores(const std::optional<nlohmann::json>& scoreObj) {
    if (scoreObj) {
        auto sheet = ScoreSheet::fromJson(*scoreObj);
        scoreBoard->setScoreBoard(sheet.users, sheet.scores);
        return;
    }
    ResponseSubscription sub;
    sub.response = SocketCodes::REQUEST::GET_USER_SCORES;
    // The handle is ours: a sheet that is gone has withdrawn the wait.
    sub.callback = [this](const nlohmann::json& payload, const nlohmann::json&) {
        if (closing_ || !scoreBoard) return;
        auto sheet = ScoreSheet::fromJson(payload);
        scoreBoard->setScoreBoard(sheet.users, sheet.scores);
    };
    pending_ = request_(std::move(sub));
}

void ScorePopUp::setInitialInfo(double entryChips, unsigned hands, bool team, bool assist, bool folding,
                                unsigned round, const nlohmann::json& stage) {
    for (auto* l : infoLines) gameInfoGroup->removeChild(l);
    infoLines.clear();
    for (const auto& line : tableFactLines(entryChips, hands, team, assist, folding, round, stage)) {
        auto* l = gameInfoGroup->addChild(std::make_unique<plat::ui::Label>(line.text));
        l->setSize(INFO_WIDTH, INFO_HEIGHT);
        l->setFontColor(line.gold ? CHIPS_COLOR : 0xFFFFFF);
        infoLines.push_back(l);
    }
}

void ScorePopUp::closeHandler() {
    if (closing_) return;
    closing_ = true;
    pending_.cancel();
    auto tween = plat::Juggler::main().tween(SLIDE_OUT_SECONDS);
    slide(*tween, *this, x(), stageWidth(), alpha(), 0);
    tween->onComplete([this] { plat::ui::PopUpManager::instance().removePopUp(this); });
    slide_ = plat::ScopedAnim(tween->handle());
}

void ScorePopUp::onDispose() {
    slide_.kill();
    pending_.cancel();
    closeClick_.disconnect();
    LayoutGroupInject::onDispose();
}

}  // namespace okey
