#include "game/PanelStandIns.h"

#include "platform/anim/Juggler.h"
#include "platform/core/Logger.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/ImageSkin.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellServices.h"
#include "shell/toast/Toast.h"
#include "table/SeatTable.h"

namespace okey {

namespace {

float wr() { return static_cast<float>(StaticPool::STAGE_WIDTH_RATIO); }
float fontSize(float factor) { return std::max(8.0f, factor * static_cast<float>(StaticPool::DEFAULT_FONT_SIZE)); }

std::unique_ptr<plat::DisplayObject> picture(const char* name, float w, float h, uint32_t fallback) {
    if (auto t = ShellServices::texture(name)) {
        auto img = std::make_unique<plat::Image>(t);
        img->setWidth(w);
        img->setHeight(h);
        return img;
    }
    auto q = std::make_unique<plat::Quad>(w, h, fallback);
    q->setAlpha(0.6f);
    return q;
}

std::unique_ptr<ExtButton> iconButton(const char* name, float size) {
    auto b = std::make_unique<ExtButton>();
    if (auto t = ShellServices::texture(name)) {
        auto icon = std::make_unique<plat::ui::ImageSkin>(t);
        const float scale = t->width() > 0 ? size / t->width() : 1;
        icon->setWidth(t->width() * scale);
        icon->setHeight(t->height() * scale);
        b->setDefaultIcon(std::move(icon));
    } else {
        b->setDefaultSkin(std::make_unique<plat::Quad>(size, size, 0x335533));
    }
    return b;
}

}  // namespace

// --- SeatBadgeStandIn ------------------------------------------------------

SeatBadgeStandIn::SeatBadgeStandIn(std::string s) : side(std::move(s)) {
    const bool top = side == "top";
    const float w = (top ? LONG_SIDE : SHORT_SIDE) * wr();
    const float h = (top ? SHORT_SIDE : LONG_SIDE) * wr();
    setSize(w, h);
    const std::string art = "bg_player_" + side;
    addChild(picture(art.c_str(), w, h, 0x222222));
    auto name = std::make_unique<plat::TextField>(top ? w * 0.7f : h * 0.8f, fontSize(1.2f), "", "ChunkFive1",
                                                  fontSize(0.9f), 0xFFFFFF);
    name->setAutoScale(true);
    name->setTouchable(false);
    if (top) {
        name->setPosition(w * 0.05f, h * 0.15f);
    } else {
        // Written along the badge.
        name->setRotation(side == "left" ? -1.5707964f : 1.5707964f);
        name->setPosition(side == "left" ? w * 0.2f : w * 0.8f, side == "left" ? h * 0.9f : h * 0.1f);
    }
    name_ = addChild(std::move(name));
    auto score = std::make_unique<plat::TextField>(top ? w * 0.2f : w * 0.8f, fontSize(1.2f), "0", "ChunkFive1",
                                                   fontSize(0.9f), 0xFFE680);
    score->setTouchable(false);
    score->setPosition(top ? w * 0.78f : w * 0.1f, top ? h * 0.55f : h * 0.02f);
    score_ = addChild(std::move(score));
}

void SeatBadgeStandIn::setUser(const std::string& id, const std::string& name, const std::string&) {
    playerId_ = id;
    name_->setText(name);
}

void SeatBadgeStandIn::clearUser() {
    playerId_.clear();
    name_->setText("");
}

void SeatBadgeStandIn::setOpeningScore(long long score) { score_->setText(std::to_string(score)); }

void SeatBadgeStandIn::active() {
    active_ = true;
    setAlpha(1);
    grow_ = plat::AnimHandle();
    auto t = plat::Juggler::main().tween(0.5, plat::Ease::ElasticOut);
    t->target(*this).animate("scale", [this] { return scaleX(); }, [this](float v) { setScale(v); }, 1.1f);
    t->setDelay(0.5);
    grow_ = plat::AnimHandle(std::shared_ptr<plat::Animatable>(t));
}

void SeatBadgeStandIn::deactive() {
    active_ = false;
    grow_.kill();  // a growth still waiting must not start after this
    setScale(1);
}

void SeatBadgeStandIn::addGiftTween(plat::DisplayObject*, const nlohmann::json&) {}

// --- SeatPanelStandIn ------------------------------------------------------

SeatPanelStandIn::SeatPanelStandIn() {
    setLayout(std::make_shared<plat::ui::AnchorLayout>());
    auto place = [this](const char* side, auto anchor) {
        auto badge = std::make_unique<SeatBadgeStandIn>(side);
        auto data = std::make_shared<plat::ui::AnchorLayoutData>();
        anchor(*data);
        badge->setLayoutData(data);
        return addChild(std::move(badge));
    };
    leftOpponent = place("left", [](plat::ui::AnchorLayoutData& d) {
        d.setLeft(0);
        d.setVerticalCenter(0);
    });
    topOpponent = place("top", [](plat::ui::AnchorLayoutData& d) {
        d.setTop(0);
        d.setHorizontalCenter(0);
    });
    rightOpponent = place("right", [](plat::ui::AnchorLayoutData& d) {
        d.setRight(0);
        d.setVerticalCenter(0);
    });
}

SeatPanelStandIn::~SeatPanelStandIn() {
    for (auto& s : slides_) s.kill();
}

SeatBadgeStandIn* SeatPanelStandIn::badgeAt(const std::string& position) const {
    if (position == "right") return rightOpponent;
    if (position == "top") return topOpponent;
    if (position == "left") return leftOpponent;
    return nullptr;
}

SeatBadgeStandIn* SeatPanelStandIn::badgeOfSeat(unsigned slot, unsigned my) const {
    if (slot >= SEAT_COUNT || my >= SEAT_COUNT) return nullptr;
    return badgeAt(seatPosition(slot, my));
}

void SeatPanelStandIn::setMultiplePlayers(const std::vector<PlayerRecord>& users, unsigned my) {
    // A new table: entries of the last one must not be read as this one's.
    SeatTable::clear();
    SeatTable::setMultiplePlayers(users, my);
    for (SeatBadgeStandIn* b : {rightOpponent, topOpponent, leftOpponent}) b->slotId = (my + (b == rightOpponent ? 1 : b == topOpponent ? 2 : 3)) % SEAT_COUNT;
    for (const auto& u : users)
        if (auto* b = badgeOfSeat(u.slot, my)) b->setUser(u._id, u.name, u.photo);
}

void SeatPanelStandIn::setNewPlayer(const PlayerRecord& user, unsigned my) {
    SeatTable::setNewPlayer(user, my);
    if (auto* b = badgeOfSeat(user.slot, my)) b->setUser(user._id, user.name, user.photo);
}

void SeatPanelStandIn::deleteLeftPlayer(unsigned slot, unsigned my) {
    auto* b = badgeOfSeat(slot, my);
    if (!b) return;
    if (SeatTable::deleteLeftPlayer(slot, my))
        Toast::getInstance().error(b->playerName() + " adlı oyuncu masadan ayrıldı.");
    b->clearUser();
}

void SeatPanelStandIn::pointActivePlayer(unsigned slot, unsigned my) {
    auto* chosen = badgeOfSeat(slot, my);
    if (!chosen) return;
    for (SeatBadgeStandIn* b : {rightOpponent, topOpponent, leftOpponent}) {
        if (b == chosen) b->active();
        else b->deactive();
    }
}

void SeatPanelStandIn::slide(SeatBadgeStandIn* badge, float to, double duration) {
    auto data = std::dynamic_pointer_cast<plat::ui::AnchorLayoutData>(badge->layoutData());
    if (!data) return;
    const int i = badge == leftOpponent ? 0 : badge == topOpponent ? 1 : 2;
    plat::ui::AnchorLayoutData* d = data.get();
    auto get = [d, i] { return i == 0 ? d->left() : i == 1 ? d->top() : d->right(); };
    auto set = [d, i](float v) { i == 0 ? d->setLeft(v) : i == 1 ? d->setTop(v) : d->setRight(v); };
    slides_[i].kill();
    if (duration <= 0) {
        set(to);
        return;
    }
    auto t = plat::Juggler::main().tween(duration);
    t->target(*d).animate("offset", get, set, to);
    slides_[i] = plat::AnimHandle(std::shared_ptr<plat::Animatable>(t));
}

void SeatPanelStandIn::showOpponents(double duration, bool gift) {
    shown_ = true;
    for (SeatBadgeStandIn* b : {leftOpponent, topOpponent, rightOpponent}) {
        b->giftState = gift;
        slide(b, 0, duration);
    }
}

void SeatPanelStandIn::hideOpponents() {
    shown_ = false;
    slide(leftOpponent, -leftOpponent->width(), SLIDE_SECONDS);
    slide(topOpponent, -topOpponent->height(), SLIDE_SECONDS);
    slide(rightOpponent, -rightOpponent->width(), SLIDE_SECONDS);
}

void SeatPanelStandIn::showBalloon(const std::string&, unsigned, unsigned) {}

// --- MyBadgeStandIn ----------------------------------------------------------

MyBadgeStandIn::MyBadgeStandIn() {
    const float w = 200 * wr(), h = 70 * wr();
    setSize(w, h);
    auto bg = std::make_unique<plat::Quad>(w, h, 0x000000);
    bg->setAlpha(0.35f);
    addChild(std::move(bg));
    auto name = std::make_unique<plat::TextField>(w * 0.9f, h * 0.8f, "", "ChunkFive1", fontSize(0.9f), 0xFFFFFF);
    name->setAutoScale(true);
    name->setTouchable(false);
    name->setPosition(w * 0.05f, h * 0.1f);
    name_ = addChild(std::move(name));
}

void MyBadgeStandIn::setUser(const std::string& name) { name_->setText(name); }
void MyBadgeStandIn::addGiftTween(plat::DisplayObject*, const nlohmann::json&) {}

// --- TablePanelStandIn -------------------------------------------------------

TablePanelStandIn::TablePanelStandIn() {
    const float size = 90 * wr();
    setSize(size * 2.3f, size * 1.1f);
    auto chat = iconButton("btn_chat", size);
    chat->setPosition(0, 0);
    chatButton = addChild(std::move(chat));
    auto gift = iconButton("btn_gift", size);
    gift->setPosition(size * 1.2f, 0);
    giftButton = addChild(std::move(gift));
    giftButton->setEnabled(false);
    taps_ += chatButton->triggered.add([this] { toggledChatButton.dispatch(); });
}

}  // namespace okey
