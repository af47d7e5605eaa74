/*
 * Runs the free-chips button as two states, counting and ready, switched by timers and by the
 * server's reply. initialize builds the skin and a first label, connects the tap and calls
 * setTimer, which reads the stored time and starts the ticker. tick rewrites the label until no
 * time is left, then hands over to becomeReady. A tap goes through collect to onCollectReply,
 * which stores the new time before calling setTimer again, because the count takes its time from
 * the shared store and not from the reply.
 */
#include "lobby/BonusButton.h"

#include <cmath>

#include "link/rest/ReplyEnvelope.h"
#include "link/rest/URLLoaderInline.h"
#include "link/rest/URLPool.h"
#include "lobby/BonusRules.h"
#include "lobby/LobbyArt.h"
#include "lobby/LobbyHooks.h"
#include "lobby/QuickPlayRules.h"
#include "lobby/W3cDateTime.h"
#include "platform/anim/Juggler.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"
#include "platform/display/FragmentFilter.h"
#include "platform/ui/ImageSkin.h"
#include "platform/ui/Label.h"
#include "shell/SharedObjectManager.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellServices.h"
#include "shell/controls/TextFactoryPool.h"
#include "shell/popups/ConfirmPopUp.h"

namespace okey {

using namespace lobbyart;

namespace {
SharedObjectManager& store() { return SharedObjectManager::getInstance(StaticPool::APP_NAME); }
int64_t wallClock() { return plat::Runtime::current().clock().epochMs(); }
}  // namespace

BonusButton::BonusButton() : anchor_(std::make_shared<plat::ui::AnchorLayoutData>()) {
    setName("bonusButton");
    setLayoutData(anchor_);
}

BonusButton::~BonusButton() = default;

void BonusButton::initialize() {
    ExtButton::initialize();
    const float scale = StaticPool::SCREEN_RATIO > 2 ? static_cast<float>(StaticPool::STAGE_HEIGHT_RATIO) * 1.25f
                                                     : static_cast<float>(StaticPool::STAGE_WIDTH_RATIO) * 1.1f;
    if (auto texture = ShellServices::texture("btn_bonus_main_screen")) {
        auto skin = std::make_unique<plat::ui::ImageSkin>(texture);
        const float w = skin->width() * scale, h = skin->height() * scale;
        skin->setWidth(w);
        skin->setHeight(h);
        setDefaultSkin(std::move(skin));
        setSize(w, h);
    } else {
        // Without the texture the button still gets a size, so it can be laid out and tapped.
        setSize(300 * scale, 190 * scale);
    }
    // Until the wrapping label takes over, one in the same face.
    auto label = std::make_unique<plat::ui::Label>();
    label->setFontName("ChunkFive1");
    label->setFontSize(fontSize(0.9f));
    label->setTouchable(false);
    label_ = addChild(std::move(label));
    labelTimer_ = plat::ScopedTimer(plat::Runtime::current().scheduler(),
                                    plat::Runtime::current().scheduler().setTimeout(LABEL_DELAY_MS, [this] {
                                        useFactoryLabel();
                                    }));
    triggered_ = triggered.add([this] { collect(); });
    setTimer();
}

// Swaps the first label for the factory's one. The text is taken from labelText_, so whatever tick
// or becomeReady wrote during the delay survives the swap.
void BonusButton::useFactoryLabel() {
    auto label = TextFactoryPool::bonusLabelFactory(width())();
    label->setTouchable(false);
    label->setText(labelText_);
    if (label_) removeChild(label_);
    label_ = addChild(std::move(label));
    invalidate(plat::ui::Invalidation::LAYOUT);
}

void BonusButton::setLabelText(std::string text) {
    labelText_ = std::move(text);
    // The label is null until initialize has added it; the text is kept in labelText_ either way.
    if (label_) label_->setText(labelText_);
    invalidate(plat::ui::Invalidation::LAYOUT);
}

// Null when no filter is set or the filter is of another kind.
plat::GlowFilter* BonusButton::glow() const { return dynamic_cast<plat::GlowFilter*>(filter().get()); }

// Puts every part of the ready state back (blink, glow, label offset, enabled) before reading the
// store, so an unreadable time also ends in a disabled button.
void BonusButton::setTimer() {
    ticker_.cancel();
    blink_.cancel();
    ready_ = false;
    labelOffset_ = H(COUNTING_LABEL_OFFSET);
    setFilter(nullptr);
    setEnabled(false);
    invalidate(plat::ui::Invalidation::LAYOUT);

    bonusAt_ = W3cDateTime::parseValue(store().getProperty("user", "timers.coin_bonus_time"));
    if (bonusAt_) {
        auto& scheduler = plat::Runtime::current().scheduler();
        ticker_ = plat::ScopedTimer(scheduler, scheduler.setInterval(TICK_MS, [this] { tick(); }));
    } else {
        plat::Logger::info("bonus: no readable next bonus time, no count-down");
    }
    // Only the first count and the one after a collection move the button; onCollectReply clears
    // the flag to ask for that move.
    if (!initialized_) moveTo(H(COUNTING_TOP));
    initialized_ = true;
}

void BonusButton::tick() {
    if (!bonusAt_) return;
    const int64_t left = *bonusAt_ - wallClock();
    if (left <= 0) {
        // becomeReady cancels the ticker, so this branch runs once per count.
        becomeReady();
        return;
    }
    setLabelText(BonusRules::countdownText(left));
}

void BonusButton::becomeReady() {
    ticker_.cancel();
    ready_ = true;
    setEnabled(true);
    labelOffset_ = H(READY_LABEL_OFFSET);
    setLabelText(READY_TEXT);
    setFilter(std::make_shared<plat::GlowFilter>(GLOW_COLOR, 1.0f, 8.0f, 1.0f));
    moveTo(H(READY_TOP));
    blink_.cancel();
    auto& scheduler = plat::Runtime::current().scheduler();
    // Flips the glow between full and half strength. The filter is looked up at each beat, because
    // setFilter may have replaced it, and the blink ends itself when no glow is left.
    blink_ = plat::ScopedTimer(scheduler, scheduler.setInterval(BLINK_MS, [this] {
        plat::GlowFilter* g = glow();
        if (!g) {
            blink_.cancel();
            return;
        }
        g->setAlpha(g->alpha() < 1 ? 1.0f : 0.5f);
    }));
}

void BonusButton::moveTo(float top, plat::Ease ease) {
    auto data = anchor_;
    auto tween = plat::Juggler::main().tween(MOVE_SECONDS, ease);
    // The lambdas hold their own shared pointer to the layout data, so they do not depend on the
    // button's member. An unset top is NaN, which cannot be interpolated, so the move then starts
    // from 0.
    tween->target(*data).animate(
        "top", [data] { return std::isnan(data->top()) ? 0.0f : data->top(); },
        [data](float v) { data->setTop(v); }, top);
    move_ = plat::ScopedAnim(tween->handle());
}

void BonusButton::collect() {
    // One request at a time. ready_ stays true while the request runs and after a failure, so a
    // later tap can ask again.
    if (!ready_ || request_.pending()) return;
    URLLoaderInline loader("GET");
    loader.setData({{"bonusType", "daily"}});
    request_ = loader.loadWithCallback(
        URLPool::BONUS_URL(),
        URLLoaderCallback([this](const nlohmann::json& reply) { onCollectReply(reply); },
                          [](const URLLoaderError& e) { plat::Logger::info("bonus: not collected: " + e.text); }));
}

void BonusButton::onCollectReply(const nlohmann::json& reply) {
    const ReplyEnvelope envelope = ReplyEnvelope::read(reply);
    // A refusal leaves the button ready and the store untouched; only the refusal for not having
    // played yet is explained to the player.
    if (!envelope.status) {
        if (envelope.error == NEED_A_PLAYING)
            ConfirmPopUp::show("Uyarı", "Ödülünüzü almak için en az bir oyun oynamalısınız.");
        return;
    }
    // The server's values are written only when they are what they claim.
    auto time = envelope.data.find("new_time");
    // A bad time is not written, so setTimer below counts from the record already stored.
    if (time != envelope.data.end() && W3cDateTime::parseValue(*time))
        store().setProperty("user", "timers.coin_bonus_time", *time, true);
    else
        plat::Logger::warning("bonus: the reply has no usable next bonus time");
    auto coin = envelope.data.find("new_coin");
    // The balance is checked apart from the time: one can be stored when the other is unusable.
    if (coin != envelope.data.end() && coin->is_number() && QuickPlayRules::wholeChips(coin->get<double>()))
        store().setProperty("user", "coin", *coin, true);
    else
        plat::Logger::warning("bonus: the reply has no usable chip balance");
    callHook(LobbyHooks::get().setCollectedDailyBonus, true);
    // Must come before setTimer, which otherwise leaves the button at its lower, ready position.
    initialized_ = false;
    setTimer();
}

void BonusButton::draw() {
    ExtButton::draw();
    if (!label_) return;
    // The label is validated first so that its width and height match the current text when it is
    // centred.
    label_->validate();
    label_->setPosition((actualWidth() - label_->width()) / 2,
                        (actualHeight() - label_->height()) / 2 + labelOffset_);
}

}  // namespace okey
