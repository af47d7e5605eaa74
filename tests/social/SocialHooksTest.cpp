// What installSocialHooks() puts behind the lobby, the profile buttons, the
// seat badges and the table's gift button, and the realtime entry points,
// without a server (the pop-ups' requests fail quietly here).
#include <gtest/gtest.h>

#include "lobby/LobbyHooks.h"
#include "panels/OpponentIndicator.h"
#include "panels/ProfileButton.h"
#include "platform/display/DisplayObjectContainer.h"
#include "shell/controls/DefaultLabel.h"
#include "social/SocialFixture.h"
#include "social/SocialHooks.h"
#include "social/banners/SlideNotificationHelper.h"
#include "social/friends/PlayerList.h"
#include "social/friends/PlayerListsPage.h"
#include "social/gift/GiftChoice.h"
#include "social/profile/ProfilePopUp.h"
#include "table/GameCoordinator.h"

namespace okey::test {
namespace {

using nlohmann::json;

class SocialHooksTest : public SocialFixture {
protected:
    SocialHooksTest() {
        LobbyHooks::reset();
        installSocialHooks();
    }
    ~SocialHooksTest() override {
        uninstallSocialHooks();
        GiftChoice::reset();
        LobbyHooks::reset();
        GameCoordinator::getInstance().roomId.clear();
    }
    static json record(const std::string& name) {
        return {{"_id", "me"}, {"name", name}, {"coin", 5300}, {"level", 4}, {"extra", {{"game_count", 9}, {"won_count", 7}}}};
    }
};

TEST_F(SocialHooksTest, TheLobbyOpensProfilesAndFriendsAndRefreshesTheOpenOwnProfile) {
    LobbyHooks& lobby = LobbyHooks::get();
    ASSERT_TRUE(lobby.openProfile && lobby.updateOpenProfile && lobby.openFriends);

    lobby.openProfile(json{{"otherPlayerId", "p7"}});  // a leaderboard row
    auto* other = lastPopUp<ProfilePopUp>();
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->isOtherPlayer());
    lobby.openProfile(json{{"otherPlayerId", 7}});  // no usable id: nothing opens
    EXPECT_EQ(countPopUps<ProfilePopUp>(), 1);

    lobby.openProfile(record("Ece"));
    auto* own = lastPopUp<ProfilePopUp>();
    ASSERT_NE(own, other);
    frames(16);
    EXPECT_EQ(own->usernameLabel()->text(), "Ece");
    // The header's refresh reaches the own profile, never another player's.
    lobby.updateOpenProfile(record("Ece Nur"));
    EXPECT_EQ(own->usernameLabel()->text(), "Ece Nur");
    EXPECT_TRUE(other->usernameLabel()->text().empty());
    own->close();
    frames(300);
    lobby.updateOpenProfile(record("Ece Gül"));  // closed and gone: nothing, no crash

    lobby.openFriends();
    auto* friends = lastPopUp<FriendsPopUp>();
    ASSERT_NE(friends, nullptr);
    EXPECT_FALSE(friends->invitationMode());

    uninstallSocialHooks();
    EXPECT_FALSE(lobby.openProfile || lobby.openFriends || ProfileButton::openProfile || OpponentIndicator::hooks.openProfile);
}

TEST_F(SocialHooksTest, TheOwnBadgesButtonShowsTheStoredRecord) {
    store().setObject("user", record("Ece"));
    // At the table the button holds only a name and a photo.
    auto* button = stage.addChild(std::make_unique<ProfileButton>(json{{"name", "Ece"}, {"photo", ""}}));
    frames(16);
    ASSERT_TRUE(ProfileButton::openProfile);
    ProfileButton::openProfile(*button);
    auto* own = lastPopUp<ProfilePopUp>();
    ASSERT_NE(own, nullptr);
    frames(16);
    EXPECT_FALSE(own->isOtherPlayer());
    EXPECT_EQ(own->playedGamesValueLabel()->text(), "9");
    EXPECT_EQ(own->wonPercantageValueLabel()->text(), "78");
}

TEST_F(SocialHooksTest, ABadgeInvitesToItsEmptySeatOpensAProfileOrSendsTheChosenGiftOnce) {
    auto* badge = stage.addChild(std::make_unique<OpponentIndicator>("left"));
    badge->slotId = 3;
    frames(16);

    // An empty seat without a table invites nobody; at a table it opens the invitation.
    badge->tap();
    EXPECT_EQ(countPopUps<GameInvitationPopUp>(), 0);
    GameCoordinator::getInstance().roomId = "room-9";
    badge->tap();
    auto* invitation = lastPopUp<GameInvitationPopUp>();
    ASSERT_NE(invitation, nullptr);
    EXPECT_TRUE(invitation->invitationMode());
    ASSERT_TRUE(invitation->invitation());
    EXPECT_EQ(invitation->invitation()->roomId, "room-9");
    EXPECT_EQ(invitation->invitation()->slot, 3);
    ASSERT_NE(invitation->activeList(), nullptr);
    EXPECT_TRUE(invitation->activeList()->invitationMode());

    badge->setUser("p5", "Elif", "");
    badge->tap();
    auto* profile = lastPopUp<ProfilePopUp>();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->injectedData()["otherPlayerId"], "p5");

    // The gift choice on a table of the test's: the badge sends its gift once.
    auto* table = stage.addChild(std::make_unique<plat::Sprite>());
    GiftChoice::setTableLocator([table]() -> std::optional<GiftTable> {
        return GiftTable{plat::DisplayRef<plat::DisplayObjectContainer>(table), [] {}, [] {}, {}};
    });
    std::vector<json> sent;
    GiftChoice::setSender([&](int32_t, const json& p) { sent.push_back(p); });
    ASSERT_TRUE(GiftChoice::begin(*GiftRecord::read(json{{"id", 4}, {"label", "Simit"}})));
    badge->giftState = true;
    ASSERT_EQ(OpponentIndicator::hooks.activeGift()["label"], "Simit");
    badge->tap();
    badge->tap();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (json{{"playerId", "p5"}, {"giftId", 4}}));
    EXPECT_EQ(countPopUps<ProfilePopUp>(), 1);  // no profile while a gift is on its way
    GiftChoice::end();
    EXPECT_TRUE(OpponentIndicator::hooks.activeGift().is_null());
}

TEST_F(SocialHooksTest, AchievementsAndGiftEchoesFromTheRealtimeLink) {
    SlideNotificationHelper banners;
    onAchievementGained(json{{"achievements", json::array({{{"icon", "media/achievements/a.png"}, {"desc", "x"}},
                                                           {{"icon", "media/achievements/b.png"}}})}});
    frames(16);
    EXPECT_NE(banners.shownBanner(), nullptr);
    EXPECT_EQ(banners.waitingCount(), 1u);
    onAchievementGained(json{{"nothing", true}});
    onAchievementGained(json::array());
    EXPECT_EQ(banners.waitingCount(), 1u);

    // No table screen: an echo is dropped, a bad one too.
    onGiftEcho(json{{"from", {{"slot", 0}, {"name", "A"}}}, {"to", {{"slot", 1}, {"name", "B"}}},
                    {"gift", {{"id", "tea"}, {"label", "Çay"}}}});
    onGiftEcho(json{{"from", {{"slot", 9}}}});
    EXPECT_FALSE(GiftChoice::running());
}

}  // namespace
}  // namespace okey::test
