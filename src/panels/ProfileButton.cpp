/*
 * Draws a plate with a round photo and a name, and keeps both in step with the injected user
 * record. The constructor makes only the plate and stores the record; build() makes the photo and
 * the label, once, when the button is initialised and the record is not null. From then on
 * setInjectedData() and updateAvatar() refill the same two children through show().
 */
#include "panels/ProfileButton.h"

#include "panels/SeatBadge.h"
#include "shell/PlayerName.h"
#include "shell/StaticPool.h"
#include "shell/controls/RoundMask.h"
#include "shell/controls/ShellServices.h"

namespace okey {

namespace {
constexpr float NAME_WIDTH = 135;
constexpr float NAME_HEIGHT = 35;
constexpr float NAME_GAP = 15;
constexpr float NAME_FONT = 32;

float wr() { return static_cast<float>(StaticPool::STAGE_WIDTH_RATIO); }

// The record's name as text; anything else shows nothing.
std::string nameOf(const nlohmann::json& data) {
    if (!data.is_object()) return {};
    auto it = data.find("name");
    return it != data.end() && it->is_string() ? it->get<std::string>() : std::string();
}
nlohmann::json photoOf(const nlohmann::json& data) {
    if (!data.is_object()) return nullptr;
    auto it = data.find("photo");
    return it != data.end() ? *it : nlohmann::json();
}
}  // namespace

ProfileButton::ProfileButton(nlohmann::json data) {
    const float r = wr();
    setSize(WIDTH * r, HEIGHT * r);
    if (auto t = ShellServices::texture("btn_user_profile_main_screen")) {
        auto bg = std::make_unique<plat::Image>(t);
        bg->setWidth(WIDTH * r);
        bg->setHeight(HEIGHT * r);
        background_ = addChild(std::move(bg));
    }
    LayoutGroupInject::setInjectedData(std::move(data));
}

ProfileButton::~ProfileButton() = default;

void ProfileButton::setInjectedData(nlohmann::json data) {
    LayoutGroupInject::setInjectedData(std::move(data));
    if (isInitialized()) build();
}

void ProfileButton::initialize() {
    LayoutGroupInject::initialize();
    build();
}

// Runs at initialisation and on later data. Once the children exist it only refills them, since
// making them again would stack a second photo and label on the first.
void ProfileButton::build() {
    const nlohmann::json& data = injectedData();
    if (data.is_null() || built_) {
        if (built_) show(photoOf(data), nameOf(data));
        return;
    }
    built_ = true;
    const float r = wr();
    auto photo = std::make_unique<plat::ui::ImageLoader>();
    photo->setSize(PHOTO_SIDE * r, PHOTO_SIDE * r);
    photo->setScaleMode(plat::ui::ScaleMode::FillCrop);
    photo->setPosition(PHOTO_INSET * r, PHOTO_INSET * r);
    photo->setTouchable(false);
    photo->setMask(roundMask(PHOTO_SIDE * r));
    photo_ = addChild(std::move(photo));
    photoError_ = SeatBadge::standInOnError(*photo_);

    auto name = std::make_unique<plat::TextField>(NAME_WIDTH * r, NAME_HEIGHT * r, "", "ChunkFive1", NAME_FONT * r,
                                                  0xFFFFFF);
    name->setHAlign(plat::HAlign::Left);
    name->setVAlign(plat::VAlign::Center);
    name->setAutoScale(true);
    name->setTouchable(false);
    // The label starts at 15 + 120 + 15 = 150 units and ends at 285 of the plate's 300; its top,
    // (150 - 35) / 2 = 57.5, centres it.
    name->setPosition((PHOTO_INSET + PHOTO_SIDE + NAME_GAP) * r, (HEIGHT - NAME_HEIGHT) * r / 2);
    userNameLabel_ = addChild(std::move(name));
    show(photoOf(data), nameOf(data));
}

void ProfileButton::show(const nlohmann::json& photo, const std::string& name) {
    if (!photo_ || !userNameLabel_) return;
    if (photo.is_string()) {
        SeatBadge::showPhoto(*photo_, photo.get<std::string>());
    } else {
        // A record without a photo path (or with another kind of value) gets
        // the stand-in; nothing from the server is loaded unchecked.
        SeatBadge::showPhoto(*photo_, "");
    }
    userNameLabel_->setText(PlayerName::plain(name));
}

void ProfileButton::updateAvatar(const std::string& photo, const std::string& name) {
    if (!built_) return;
    // Works on a copy, so the record's other fields survive. The base setter is called because the
    // override would show the data a first time before show() does.
    nlohmann::json data = injectedData().is_object() ? injectedData() : nlohmann::json::object();
    data["photo"] = photo;
    data["name"] = name;
    LayoutGroupInject::setInjectedData(std::move(data));
    show(photo, name);
}

void ProfileButton::onTap() {
    // The hook may destroy this button, and `triggered` is its member, so the token is checked
    // before the signal is touched.
    const std::weak_ptr<void> alive = lifeToken();
    if (openProfile) openProfile(*this);
    if (!alive.expired()) triggered.dispatch();
}

void ProfileButton::onDispose() {
    photoError_.disconnect();
    LayoutGroupInject::onDispose();
}

}  // namespace okey
