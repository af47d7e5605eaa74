#pragma once
// The player's round photo and name on a plate: in the lobby header and in
// the own seat badge at the table. Its data is a user record with `photo`
// (a media path, an address, or empty) and `name`; it builds its photo and
// name when it is initialised with data. A tap opens the profile of the
// record through the application's hook.

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Signal.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"
#include "panels/TapGesture.h"
#include "platform/ui/ImageLoader.h"
#include "shell/controls/LayoutGroupInject.h"

namespace okey {

class ProfileButton : public LayoutGroupInject {
public:
    static constexpr uint32_t PRESSED_TINT = 0x999999;
    // Design units, times the stage width ratio.
    static constexpr float WIDTH = 300;
    static constexpr float HEIGHT = 150;
    static constexpr float PHOTO_SIDE = 120;
    static constexpr float PHOTO_INSET = 15;

    // Opens the profile of a tapped button's record; set by the application
    // (the profile pop-up lives above the panels). Unset, a tap only fires
    // `triggered`.
    static inline std::function<void(ProfileButton&)> openProfile;

    explicit ProfileButton(nlohmann::json data = nullptr);
    ~ProfileButton() override;

    // Before initialisation the data is kept for it; after, it is shown.
    void setInjectedData(nlohmann::json data) override;
    // Replaces the shown photo and name; nothing when the button was never
    // initialised with data.
    void updateAvatar(const std::string& photo, const std::string& name);

    plat::ui::ImageLoader* photo() const { return photo_; }
    plat::TextField* userNameLabel() const { return userNameLabel_; }
    plat::Image* background() const { return background_; }
    bool hasData() const { return built_; }

    // After the profile hook, once per tap.
    plat::Signal<> triggered;

protected:
    void initialize() override;
    void onDispose() override;

private:
    void build();
    void show(const nlohmann::json& photo, const std::string& name);
    void onTap();

    plat::Image* background_ = nullptr;
    plat::ui::ImageLoader* photo_ = nullptr;
    plat::TextField* userNameLabel_ = nullptr;
    bool built_ = false;
    plat::ScopedConnection photoError_;
    TapGesture tapGesture_{*this, [this] { onTap(); }, [this](bool down) {
                               if (background_) background_->setColor(down ? PRESSED_TINT : 0xFFFFFF);
                           }};
};

}  // namespace okey
