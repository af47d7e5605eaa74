#pragma once
// One player's profile on a full-screen page: avatar, name, chips in short
// form, level, games played and won with the win percentage, and a strip of
// completed achievements. Opened with a user record of the signed-in player
// (the own profile: friends, friendship requests and missions) or with
// {"otherPlayerId": id} (another player: add friend, report, missions).
//
// Another player's strip shows that player's achievements as the user
// information carries them, never the signed-in player's. The add-friend
// button is enabled only once that player's record is shown, and only for a
// player who is neither the signed-in one nor a friend; its first tap
// disables it and sends the one request.

#include <string>

#include <nlohmann/json.hpp>

#include "link/rest/URLLoaderHandle.h"
#include "platform/ui/List.h"
#include "social/common/SocialPage.h"

namespace okey {

class Avatar;
class DefaultButton;
class DefaultLabel;

class ProfilePopUp : public SocialPage {
public:
    static constexpr float AVATAR_SIZE = 250;  // design units, by the height ratio
    static constexpr float ACHIEVEMENT_SIZE = 150;

    ProfilePopUp();
    ~ProfilePopUp() override;

    // Opens the page over a fully transparent overlay.
    static ProfilePopUp* openOwn(nlohmann::json userRecord);
    static ProfilePopUp* openOther(const std::string& playerId);

    // Shows a user record and keeps it as the injected data; an empty or
    // non-object record changes nothing.
    void setInjectedData(nlohmann::json record) override;

    // "0" without games; won / played x 100 rounded half up.
    static std::string winPercentage(double played, double won);

    bool isOtherPlayer() const { return other_; }
    const std::string& playerId() const { return playerId_; }

    Avatar* avatarImageLoader() const { return avatar_; }
    DefaultLabel* usernameLabel() const { return username_; }
    DefaultLabel* coinLabel() const { return coin_; }
    DefaultLabel* leveLabel() const { return level_; }
    DefaultLabel* playedGamesValueLabel() const { return playedValue_; }
    DefaultLabel* wonGamesValueLabel() const { return wonValue_; }
    DefaultLabel* wonPercantageValueLabel() const { return percentValue_; }
    plat::ui::List* achievementList() const { return achievements_; }
    DefaultButton* addFriendButton() const { return addFriend_; }
    DefaultButton* reportButton() const { return report_; }
    DefaultButton* friendsButton() const { return friends_; }
    DefaultButton* friendRequestsButton() const { return requests_; }
    DefaultButton* missionsButton() const { return missions_; }

protected:
    void buildContent() override;
    void layoutContent(float x, float y, float width, float height) override;
    void onDispose() override;

private:
    static std::unique_ptr<DefaultLabel> makeLabel(const std::string& name, double sizeFactor);
    DefaultButton* addButton(const std::string& name, const std::string& caption, const std::string& color);
    void showAchievements(const nlohmann::json& items);
    void sendFriendship();

    bool other_ = false;
    bool recordShown_ = false;
    std::string playerId_;

    plat::ui::LayoutGroup* infoGroup_ = nullptr;
    plat::ui::LayoutGroup* statsGroup_ = nullptr;
    plat::ui::LayoutGroup* buttonsGroup_ = nullptr;
    plat::ui::LayoutGroup* achievementArea_ = nullptr;
    Avatar* avatar_ = nullptr;
    DefaultLabel* username_ = nullptr;
    DefaultLabel* coin_ = nullptr;
    DefaultLabel* level_ = nullptr;
    DefaultLabel* playedValue_ = nullptr;
    DefaultLabel* wonValue_ = nullptr;
    DefaultLabel* percentValue_ = nullptr;
    plat::ui::List* achievements_ = nullptr;
    std::shared_ptr<plat::ui::ListCollection> achievementRows_;
    DefaultButton* addFriend_ = nullptr;
    DefaultButton* report_ = nullptr;
    DefaultButton* friends_ = nullptr;
    DefaultButton* requests_ = nullptr;
    DefaultButton* missions_ = nullptr;

    URLLoaderHandle userInfo_;
    URLLoaderHandle doneAchievements_;
    URLLoaderHandle friendship_;
};

}  // namespace okey
