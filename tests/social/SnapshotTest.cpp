// Pictures of every social pop-up and of a banner, filled from the local
// game server, written into the build folder to be looked at.
#include <gtest/gtest.h>

#include "platform/gl/Snapshot.h"
#include "platform/display/Quad.h"
#include "social/SocialFixture.h"
#include "social/banners/SlideNotificationHelper.h"
#include "social/banners/TournamentNotificationHelper.h"
#include "social/friends/FriendRequestPopUp.h"
#include "social/friends/PlayerList.h"
#include "social/friends/PlayerListsPage.h"
#include "social/gift/GiftListPopUp.h"
#include "social/profile/MissionsPopUp.h"
#include "social/profile/ProfilePopUp.h"

namespace okey::test {
namespace {

class SnapshotTest : public SocialFixture {
protected:
    void SetUp() override {
        if (!signIn()) GTEST_SKIP() << "no local game server";
        if (!plat::gl::renderToPixels(stage)) GTEST_SKIP() << "no GL context";
        // A table-green ground, so the transparent overlays show what lies beneath.
        stage.addChild(std::make_unique<plat::Quad>(W, H, 0x1B5E20));
    }
    // Lets the slide end and the pictures arrive, then writes the stage.
    void shoot(const std::string& name, const std::function<bool()>& ready) {
        for (int i = 0; i < 40; ++i) frames(16);
        EXPECT_TRUE(until(ready)) << name;
        pumpFor(runtime, 300);  // the pictures
        for (int i = 0; i < 4; ++i) frames(16);
        EXPECT_TRUE(plat::gl::renderToPng(stage, std::string(OKEY_BINARY_DIR) + "/social-" + name + ".png")) << name;
        plat::ui::PopUpManager::instance().removeAllPopUps();
        runtime.runDeferred();
    }
};

TEST_F(SnapshotTest, EveryPopUpAndABanner) {
    nlohmann::json record = user;
    record["coin"] = 1250000, record["level"] = 7, record["photo"] = "media/avatars/3.png";
    record["extra"] = {{"game_count", 41}, {"won_count", 17}};
    auto* own = ProfilePopUp::openOwn(record);
    shoot("profile-own", [&] { return own->achievementList()->dataProvider()->length() > 0; });

    auto* other = ProfilePopUp::openOther("p100000000000000000000a1");
    shoot("profile-other", [&] { return !other->playerId().empty(); });

    auto* missions = MissionsPopUp::open();
    shoot("missions", [&] { return missions->achievementList()->dataProvider()->length() > 0; });

    auto* friends = FriendsPopUp::open();
    shoot("friends", [&] { return friends->activeList() && friends->activeList()->rowCount() > 0; });

    auto* invitation = GameInvitationPopUp::open({"room-1", 1});
    shoot("invitation", [&] { return invitation->activeList() && invitation->activeList()->rowCount() > 0; });

    auto* requests = FriendRequestPopUp::open();
    shoot("requests", [&] { return requests->rowCount() > 0; });

    auto* gifts = GiftListPopUp::open();
    shoot("gifts", [&] { return gifts->giftCount() > 0; });

    SlideNotificationHelper slides;
    TournamentNotificationHelper tournament([](int32_t, const nlohmann::json&, ResponseSubscription) {
        return ResponseHandle();
    });
    slides.showAchievement("media/achievements/generous.png");
    tournament.showTournament(TournamentNotificationHelper::TEXTURE);
    shoot("banners", [&] { return slides.shownBanner() != nullptr; });
}

}  // namespace
}  // namespace okey::test
