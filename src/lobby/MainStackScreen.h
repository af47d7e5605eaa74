#pragma once
// The signed-in player's lobby: a header (avatar and name, level, chips,
// buy-chips and options buttons, the bonus button hanging from it) over the
// page navigator of the five lobby pages. It is built anew each time it is
// shown, and each build runs the entry logic: the user record is refreshed,
// the server's level-up notice and the automatic daily bonus follow from the
// reply, the campaign offers are checked, and a page asked for by
// StaticPool::redirectScreen opens once.

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "link/rest/URLLoaderHandle.h"
#include "platform/anim/Animatable.h"
#include "platform/core/Signal.h"
#include "platform/ui/StackScreenNavigator.h"
#include "shell/controls/LayoutGroupInject.h"

namespace okey {

class BonusButton;
class CoinIndicator;
class ExtButton;
class LevelIndicator;
class ProfileButton;

class MainStackScreen : public LayoutGroupInject {
public:
    static constexpr float HEADER_HEIGHT = 170;  // design units (H)

    MainStackScreen();
    ~MainStackScreen() override;

    // Installs the lobby shell as the top-level screen "MainStackScreen".
    static void registerScreen();
    // What the application calls on every change of the stored user while
    // the lobby shell is the shown top-level screen.
    static void refreshShown(plat::DisplayObject& shownScreen);

    // The header follows the stored user record.
    void refreshUI();
    // The bonus button out of sight above the header, or back in its place.
    void hideBonus();
    void showBonus();

    plat::ui::StackScreenNavigator* screenNavigator() const { return screenNavigator_; }
    plat::ui::LayoutGroup* headerGroup() const { return headerGroup_; }
    plat::ui::LayoutGroup* contentGroup() const { return contentGroup_; }
    ProfileButton* profileButton() const { return profileButton_; }
    LevelIndicator* levelIndicator() const { return levelIndicator_; }
    CoinIndicator* coinIndicator() const { return coinIndicator_; }
    ExtButton* buyChipButton() const { return buyChipButton_; }
    ExtButton* optionsButton() const { return optionsButton_; }
    BonusButton* bonusButton() const { return bonusButton_; }

    // The top offset (pixels) the shown bonus button takes on this screen.
    static float shownBonusTop();

protected:
    void initialize() override;
    void draw() override;
    void onDispose() override;

private:
    void buildHeader();
    void buildPages();
    void onUserInfo(const nlohmann::json& user);
    void showLevelUp(const nlohmann::json& user);
    void askDailyBonus(const nlohmann::json& user);
    void onDailyBonus(const nlohmann::json& reply);
    void onPageShown();
    void openProfile();

    plat::ui::LayoutGroup* headerGroup_ = nullptr;
    plat::ui::LayoutGroup* contentGroup_ = nullptr;
    plat::ui::StackScreenNavigator* screenNavigator_ = nullptr;
    plat::DisplayObject* headerBar_ = nullptr;
    ProfileButton* profileButton_ = nullptr;
    LevelIndicator* levelIndicator_ = nullptr;
    CoinIndicator* coinIndicator_ = nullptr;
    ExtButton* buyChipButton_ = nullptr;
    ExtButton* optionsButton_ = nullptr;
    BonusButton* bonusButton_ = nullptr;

    plat::ScopedConnection userInfo_;
    plat::ScopedConnection profileRefresh_;
    URLLoaderHandle notificationRequest_;
    URLLoaderHandle dailyBonusRequest_;
    plat::ScopedAnim bonusMove_;
    plat::ConnectionBag connections_;
    // Set while the shell lives; the campaign service's late answer checks it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace okey
