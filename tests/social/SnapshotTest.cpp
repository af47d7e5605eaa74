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

// The name ends up in both the picture's file name and the test's name, so it must differ between
// shapes and keep to letters, digits and underscores, as googletest asks of parameter names.
struct Shape {
    float width, height;
    const char* name;
};

class SnapshotTest : public SocialFixture, public ::testing::WithParamInterface<Shape> {
protected:
    // GetParam() is static and googletest sets the parameter before it builds the test, so the
    // base class can already take the window size from it.
    SnapshotTest() : SocialFixture(GetParam().width, GetParam().height) {}
    void SetUp() override {
        // GTEST_SKIP() leaves SetUp() and keeps the test body from running. Signing in comes first
        // because the test builds its profile from the user record that signIn() stores.
        if (!signIn()) GTEST_SKIP() << "no local game server";
        if (!plat::gl::renderToPixels(stage)) GTEST_SKIP() << "no GL context";
        // A table-green ground, so the transparent overlays show what lies beneath.
        stage.addChild(std::make_unique<plat::Quad>(stageWidth, stageHeight, 0x1B5E20));
    }
    // Lets the slide end and the pictures arrive, then checks that the pop-up
    // stays on the screen and writes the stage.
    void shoot(const std::string& name, plat::DisplayObject* popUp, const std::function<bool()>& ready) {
        // Forty steps of 16 ms move the manual clock on by 640 ms.
        for (int i = 0; i < 40; ++i) frames(16);
        // EXPECT rather than ASSERT, so that a pop-up whose data does not come within until()'s 5
        // s still gets its picture.
        EXPECT_TRUE(until(ready)) << name;
        pumpFor(runtime, 300);  // the pictures
        for (int i = 0; i < 4; ++i) frames(16);
        if (popUp) {
            // A failed ASSERT leaves shoot() alone: no picture is written, but the test goes on.
            // The checks below allow half a pixel for rounding, so on a 1280 wide stage the right
            // edge may reach 1280.5.
            auto b = popUp->stageBounds();
            ASSERT_TRUE(b) << name;
            EXPECT_GE(b->x, -0.5f) << name;
            EXPECT_GE(b->y, -0.5f) << name;
            EXPECT_LE(b->x + b->width, stageWidth + 0.5f) << name;
            EXPECT_LE(b->y + b->height, stageHeight + 0.5f) << name;
        }
        // The friends pop-up on the second shape gives social-friends-4x3.png.
        const std::string file = std::string(OKEY_BINARY_DIR) + "/social-" + name + "-" + GetParam().name + ".png";
        EXPECT_TRUE(plat::gl::renderToPng(stage, file)) << name;
        // The pop-ups must be gone before the next picture, and work deferred by their removal is
        // run before another one opens.
        plat::ui::PopUpManager::instance().removeAllPopUps();
        runtime.runDeferred();
    }
};

TEST_P(SnapshotTest, EveryPopUpAndABanner) {
    nlohmann::json record = user;
    // The server's record with figures that fill the view: 17 games won of 41, about 41 per cent.
    record["coin"] = 1250000, record["level"] = 7, record["photo"] = "media/avatars/3.png";
    record["extra"] = {{"game_count", 41}, {"won_count", 17}};
    auto* own = ProfilePopUp::openOwn(record);
    shoot("profile-own", own, [&] { return own->achievementList()->dataProvider()->length() > 0; });

    auto* other = ProfilePopUp::openOther("p100000000000000000000a1");
    shoot("profile-other", other, [&] { return !other->playerId().empty(); });

    auto* missions = MissionsPopUp::open();
    shoot("missions", missions, [&] { return missions->achievementList()->dataProvider()->length() > 0; });

    auto* friends = FriendsPopUp::open();
    // activeList() may be null at first, so it is tested before its rows are counted.
    shoot("friends", friends, [&] { return friends->activeList() && friends->activeList()->rowCount() > 0; });

    auto* invitation = GameInvitationPopUp::open({"room-1", 1});
    shoot("invitation", invitation, [&] { return invitation->activeList() && invitation->activeList()->rowCount() > 0; });

    auto* requests = FriendRequestPopUp::open();
    shoot("requests", requests, [&] { return requests->rowCount() > 0; });

    auto* gifts = GiftListPopUp::open();
    shoot("gifts", gifts, [&] { return gifts->giftCount() > 0; });

    SlideNotificationHelper slides;
    // The sender stub sends nothing and returns an empty handle; showTournament() below is called
    // directly, without asking a server.
    TournamentNotificationHelper tournament([](int32_t, const nlohmann::json&, ResponseSubscription) {
        return ResponseHandle();
    });
    slides.showAchievement("media/achievements/generous.png");
    tournament.showTournament(TournamentNotificationHelper::TEXTURE);
    // Both banners share one picture. Neither is passed as a pop-up, so the bounds checks are left
    // out.
    shoot("banners", nullptr, [&] { return slides.shownBanner() != nullptr; });
}

INSTANTIATE_TEST_SUITE_P(Shapes, SnapshotTest,
                         ::testing::Values(Shape{1280, 720, "16x9"}, Shape{1024, 768, "4x3"}),
                         [](const ::testing::TestParamInfo<Shape>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace okey::test
