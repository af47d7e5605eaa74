// The profile, missions, player lists, table invitations and friendship
// requests against the local game server, signed in as a new guest.
#include <gtest/gtest.h>

#include "shell/controls/DefaultButton.h"
#include "shell/controls/DefaultLabel.h"
#include "shell/popups/ConfirmPopUp.h"
#include "social/SocialFixture.h"
#include "social/friends/FriendListRenderer.h"
#include "social/friends/FriendRequestPopUp.h"
#include "social/friends/PlayerList.h"
#include "social/friends/PlayerListsPage.h"
#include "platform/display/FragmentFilter.h"
#include "social/profile/AchievementRenderer.h"
#include "social/profile/MissionsPopUp.h"
#include "social/profile/ProfilePopUp.h"

namespace okey::test {
namespace {

using nlohmann::json;

const std::string AYSE = "p100000000000000000000a1";    // a friend of every new guest, online
const std::string MEHMET = "p100000000000000000000a2";  // a friend, busy in a game
const std::string ZEYNEP = "p100000000000000000000a3";  // asks every new guest for friendship

class PagesTest : public SocialFixture {
protected:
    void SetUp() override {
        // The skip stands in SetUp because a skip there also keeps the test body from running. In
        // a helper it would only leave that helper.
        if (!signIn()) GTEST_SKIP() << "no local game server";
    }
    std::vector<std::string> headers(plat::ui::DataGrid* g) {
        std::vector<std::string> out;
        for (const auto& c : g->columns()) out.push_back(c.headerText);
        return out;
    }
    // The ids keep the order of the rows, so comparing the result also checks how the list is
    // sorted.
    std::vector<std::string> ids(PlayerList* l) {
        std::vector<std::string> out;
        for (int i = 0; i < l->rowCount(); ++i) out.push_back(l->rowAt(i)->_id);
        return out;
    }
    // The cell renderer of a row and column, once shown.
    FriendListRenderer* cell(PlayerList* l, int row, const std::string& field) {
        // Renderers exist only after a frame has laid the list out, so this runs one before
        // looking. The cell is found by the field of its column, which keeps the tests independent
        // of column order.
        frames(16);
        auto* r = dynamic_cast<plat::DisplayObjectContainer*>(l->dataGrid()->list()->rendererFor(row));
        // Null is returned for a row with no renderer as well as for a field with no column, so
        // callers should check before use.
        if (!r) return nullptr;
        for (int i = 0; i < r->numChildren(); ++i)
            if (auto* c = dynamic_cast<FriendListRenderer*>(r->getChildAt(i)); c && c->column() && c->column()->dataField == field)
                return c;
        return nullptr;
    }
};

// One win in 8 games is 12.5 percent and becomes 13; one in 200 is 0.5 and becomes 1. With no
// games played the result is 0 even if wins are given, so there is no division by zero.
TEST(ProfilePercentage, RoundsHalfUp) {
    struct Case {
        double played, won;
        const char* text;
    } cases[] = {{0, 0, "0"}, {0, 5, "0"}, {8, 1, "13"}, {3, 2, "67"}, {9, 7, "78"}, {8, 4, "50"}, {200, 1, "1"}, {1, 1, "100"}};
    for (const auto& c : cases) EXPECT_EQ(ProfilePopUp::winPercentage(c.played, c.won), c.text) << c.played << " " << c.won;
}

TEST_F(PagesTest, OwnProfileShowsTheRecordAndTheOwnAchievements) {
    // A copy is changed, so the signed-in user stays as the server sent it. The page shows this
    // record: 1250000 coins are shortened to "1M" with the fraction dropped, and 1 win in 8 games
    // gives 13.
    json record = user;
    record["coin"] = 1250000;
    record["level"] = 7;
    record["extra"] = {{"game_count", 8}, {"won_count", 1}};
    auto* page = ProfilePopUp::openOwn(record);
    frames(16);
    EXPECT_EQ(page->usernameLabel()->text(), user["name"].get<std::string>());
    EXPECT_EQ(page->coinLabel()->text(), "1M");
    EXPECT_EQ(page->leveLabel()->text(), "Seviye 7");
    EXPECT_EQ(page->playedGamesValueLabel()->text(), "8");
    EXPECT_EQ(page->wonPercantageValueLabel()->text(), "13");
    // The own profile has no such buttons at all, so the accessors return null. On another
    // player's profile they exist and are enabled or disabled instead.
    EXPECT_EQ(page->addFriendButton(), nullptr);
    EXPECT_EQ(page->reportButton(), nullptr);
    ASSERT_NE(page->friendsButton(), nullptr);
    ASSERT_NE(page->friendRequestsButton(), nullptr);
    ASSERT_NE(page->missionsButton(), nullptr);
    // The achievements do not come with the record given above; they are loaded, so the test waits
    // for them.
    ASSERT_TRUE(until([&] { return page->achievementList()->dataProvider()->length() == 3; }));

    page->friendsButton()->triggered.dispatch();
    EXPECT_NE(lastPopUp<FriendsPopUp>(), nullptr);
    page->friendRequestsButton()->triggered.dispatch();
    EXPECT_NE(lastPopUp<FriendRequestPopUp>(), nullptr);
    page->missionsButton()->triggered.dispatch();
    EXPECT_NE(lastPopUp<MissionsPopUp>(), nullptr);
    // The three pages open on top of the profile and do not replace it.
    EXPECT_TRUE(plat::ui::PopUpManager::instance().isPopUp(page));  // stays beneath
}

TEST_F(PagesTest, AnotherPlayersProfileShowsThatPlayerAndBefriendsOnce) {
    auto* page = ProfilePopUp::openOther(ZEYNEP);
    // Builds the controls at once, without running a frame, so the state before the server's
    // answer can be checked.
    page->validate();
    ASSERT_NE(page->addFriendButton(), nullptr);
    EXPECT_EQ(page->friendsButton(), nullptr);
    EXPECT_FALSE(page->addFriendButton()->isEnabled());  // nothing shown yet
    // The player id stays empty until a record is shown, which makes it the sign that loading is
    // done.
    ASSERT_TRUE(until([&] { return !page->playerId().empty(); }));
    EXPECT_EQ(page->usernameLabel()->text(), "Zeynep Demir");
    EXPECT_EQ(page->playedGamesValueLabel()->text(), "9");
    // Seven wins in nine games, 77.8 percent, would round to this value.
    EXPECT_EQ(page->wonPercantageValueLabel()->text(), "78");
    // That player's own achievements, as the record carries them.
    EXPECT_EQ(page->achievementList()->dataProvider()->length(), 3);
    EXPECT_TRUE(page->addFriendButton()->isEnabled());
    EXPECT_TRUE(page->reportButton()->isEnabled());

    // Two presses come directly after each other with no frame between them, as in a quick double
    // tap. The button must be disabled afterwards, so that no further request can be made.
    page->addFriendButton()->triggered.dispatch();
    page->addFriendButton()->triggered.dispatch();
    EXPECT_FALSE(page->addFriendButton()->isEnabled());
    // The server now lists the guest among Zeynep's requests; this reads
    // nothing of that, so see it through her id in a fresh own profile later.
}

TEST_F(PagesTest, AFriendsAndTheOwnProfileOfferNoFriendship) {
    json stored = user;
    stored["friends"] = json::array({AYSE});
    // The friendship is written to the stored user before the page opens, so the test does not
    // depend on what the sign-in record lists as friends.
    store().setObject("user", stored);
    for (const std::string& id : {AYSE, user["_id"].get<std::string>()}) {
        auto* page = ProfilePopUp::openOther(id);
        // This wait is essential. The button is also disabled while nothing is shown, so without
        // it the checks below would pass before the page had decided anything.
        ASSERT_TRUE(until([&] { return !page->playerId().empty(); })) << id;
        EXPECT_FALSE(page->addFriendButton()->isEnabled()) << id;
        EXPECT_FALSE(page->reportButton()->isEnabled()) << id;
        EXPECT_EQ(page->friendRequestsButton(), nullptr);
    }
}

TEST_F(PagesTest, AnUnknownPlayerLeavesTheFieldsEmpty) {
    auto* page = ProfilePopUp::openOther("nobody");
    // There is no change to wait for when a lookup fails, so a fixed time is given for the answer
    // to come in.
    pumpFor(runtime, 300);
    EXPECT_TRUE(page->playerId().empty());
    EXPECT_TRUE(page->usernameLabel()->text().empty());
    EXPECT_EQ(page->achievementList()->dataProvider()->length(), 0);
    // An unknown player is not reported to the user; the page just stays empty.
    EXPECT_EQ(countPopUps<ConfirmPopUp>(), 0);
}

TEST_F(PagesTest, MissionsAreTheOpenAchievementsInGrey) {
    auto* missions = MissionsPopUp::open();
    // Five achievements are still open for a new guest.
    ASSERT_TRUE(until([&] { return missions->achievementList()->dataProvider()->length() == 5; }));
    frames(16);
    auto* cell = dynamic_cast<AchievementRenderer2*>(missions->achievementList()->rendererFor(0));
    ASSERT_NE(cell, nullptr);
    auto* grey = dynamic_cast<plat::ColorMatrixFilter*>(cell->iconImageLoader()->filter().get());
    ASSERT_NE(grey, nullptr);
    // Pure red goes through the icon's filter. If the three channels come out equal, the colour is
    // gone; the small tolerance allows for rounding in the matrix.
    auto c = grey->apply({1, 0, 0, 1});
    EXPECT_NEAR(c[0], c[1], 0.01);
    EXPECT_NEAR(c[1], c[2], 0.01);
    missions->closeButton()->triggered.dispatch();
    // The pop-up is gone only after some frames, not at once when the button is pressed.
    frames(200);
    EXPECT_FALSE(plat::ui::PopUpManager::instance().isPopUp(missions));
}

TEST_F(PagesTest, FriendsPageListsFriendsWithoutInvitations) {
    auto* page = FriendsPopUp::open();
    // The active list is asked for after a frame, when the tab has had time to build it.
    frames(16);
    auto* list = page->activeList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(page->tabNavigator()->activeTabID(), "MyFriendsList");
    EXPECT_EQ(headers(list->dataGrid()), (std::vector<std::string>{"Resim", "İsim", "Durum"}));
    // The list starts empty and is filled by the server's answer, so rows may be read only from
    // here on.
    ASSERT_TRUE(until([&] { return list->rowCount() == 2; }));
    EXPECT_EQ(ids(list), (std::vector<std::string>{AYSE, MEHMET}));
    EXPECT_EQ(list->rowAt(1)->status.value_or(""), "Oyunda");

    // A tap on the name does nothing; on the photo it opens the profile.
    auto* name = cell(list, 0, "name");
    ASSERT_NE(name, nullptr);
    // A real tap at the centre of the cell is used here, so the whole path from touch to selection
    // is tested, not just a signal.
    tapCentre(name);
    EXPECT_EQ(lastPopUp<ProfilePopUp>(), nullptr);
    auto* photo = cell(list, 0, "photo");
    ASSERT_NE(photo, nullptr);
    // The photo's own signal is fired directly, which opens the profile of the row's player.
    photo->photo()->triggered.dispatch();
    auto* profile = lastPopUp<ProfilePopUp>();
    ASSERT_NE(profile, nullptr);
    EXPECT_TRUE(profile->isOtherPlayer());
    EXPECT_EQ(profile->injectedData()["otherPlayerId"], AYSE);
    // The mark was that tap's: the name opens nothing more.
    tapCentre(name);
    // The count shows what a check for the last profile could not: that no second one was opened.
    EXPECT_EQ(countPopUps<ProfilePopUp>(), 1);
}

TEST_F(PagesTest, InvitationPageOffersBothListsWithTheInviteColumn) {
    // The invitation names a room and a seat. It is what adds the "Davet" column, which the plain
    // friends page does not have.
    auto* page = GameInvitationPopUp::open({"room-1", 2});
    frames(16);
    EXPECT_EQ(page->tabNavigator()->activeTabID(), "OnlinePlayerList");
    auto* online = page->activeList();
    ASSERT_NE(online, nullptr);
    EXPECT_EQ(headers(online->dataGrid()), (std::vector<std::string>{"Resim", "İsim", "Durum", "Davet"}));
    // Only a lower limit is checked, since other players may be online at the server too.
    ASSERT_TRUE(until([&] { return online->rowCount() >= 4; }));
    EXPECT_EQ(online->rowAt(0)->_id, AYSE);

    // Ayşe takes invitations; Mehmet is in a game. Two taps, two requests, two dialogs.
    auto* invite = cell(online, 0, "invitation");
    ASSERT_NE(invite, nullptr);
    invite->inviteButton()->triggered.dispatch();
    invite->inviteButton()->triggered.dispatch();
    // The dialogs stay open, so the counts in this test add up: two here, then 3 and 4. Each wait
    // thus shows that exactly one more answer has come in.
    ASSERT_TRUE(until([&] { return countPopUps<ConfirmPopUp>() == 2; }));
    EXPECT_EQ(lastPopUp<ConfirmPopUp>()->titleLabel->text(), "Gönderildi");
    EXPECT_EQ(lastPopUp<ConfirmPopUp>()->messageLabel->text(), "Oyuncu davet edildi.");
    // The second row is the busy player, so the same button leads to the error text.
    cell(online, 1, "invitation")->inviteButton()->triggered.dispatch();
    ASSERT_TRUE(until([&] { return countPopUps<ConfirmPopUp>() == 3; }));
    EXPECT_EQ(lastPopUp<ConfirmPopUp>()->titleLabel->text(), "Hata");
    EXPECT_EQ(lastPopUp<ConfirmPopUp>()->messageLabel->text(), "Oyuncu başka bir oyunda ya da meşgul.");

    page->tabNavigator()->setSelectedIndex(1);
    frames(16);
    auto* friends = page->activeList();
    ASSERT_NE(friends, nullptr);
    EXPECT_EQ(page->tabNavigator()->activeTabID(), "MyFriendsList");
    // The other tab gets the same invitation, so its invite buttons lead to the same room.
    EXPECT_TRUE(friends->invitationMode());
    EXPECT_EQ(friends->invitation()->roomId, "room-1");
    ASSERT_TRUE(until([&] { return friends->rowCount() == 2; }));
    // This is the busy player again, but the friends list uses another message for a failed
    // invitation than the list of online players.
    cell(friends, 1, "invitation")->inviteButton()->triggered.dispatch();
    ASSERT_TRUE(until([&] { return countPopUps<ConfirmPopUp>() == 4; }));
    EXPECT_EQ(lastPopUp<ConfirmPopUp>()->messageLabel->text(),
              "Davet arkadaşınıza ulaştırılamadı. Lütfen daha sonra tekrar deneyin.");

    // Back to the online players: built and loaded anew. Looked at before
    // any frame, since the loop may bring the server's answer in the first.
    page->tabNavigator()->setSelectedIndex(0);
    ASSERT_NE(page->activeList(), nullptr);
    EXPECT_NE(page->activeList(), online);
    // An empty list shows that the rows were not kept from the first visit.
    EXPECT_EQ(page->activeList()->rowCount(), 0);
    // The list is asked for anew at each try, as the earlier pointer belongs to the list that was
    // left.
    ASSERT_TRUE(until([&] { return page->activeList()->rowCount() >= 4; }));
}

TEST_F(PagesTest, FriendshipRequestsAcceptedAndRefused) {
    auto* page = FriendRequestPopUp::open();
    ASSERT_TRUE(until([&] { return page->rowCount() == 2; }));
    // The order matters below: the first request is accepted and the second refused.
    EXPECT_EQ(page->rowId(0), ZEYNEP);
    frames(16);
    auto* first = dynamic_cast<PlayerRequestRenderer*>(page->requestList()->rendererFor(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->playerNameLabel()->text(), "Zeynep Demir");
    // Names are plain text, markup and all.
    auto* second = dynamic_cast<PlayerRequestRenderer*>(page->requestList()->rendererFor(1));
    EXPECT_EQ(second->playerNameLabel()->text(), "<b>Burak</b> & Co");

    // An answered request leaves the list, so the other one moves up from row 1 to row 0.
    first->yesButton()->triggered.dispatch();
    ASSERT_TRUE(until([&] { return page->rowCount() == 1; }));
    EXPECT_EQ(page->rowId(0), "p100000000000000000000a6");
    // After the move the renderer for row 0 is fetched again. The earlier pointer was taken for
    // the accepted request and must not be used for the next one.
    frames(16);
    dynamic_cast<PlayerRequestRenderer*>(page->requestList()->rendererFor(0))->noButton()->triggered.dispatch();
    ASSERT_TRUE(until([&] { return page->rowCount() == 0; }));
    // Neither answer brings up a dialog when it succeeds.
    EXPECT_EQ(countPopUps<ConfirmPopUp>(), 0);

    // Zeynep is a friend now; Burak is not.
    auto* friends = FriendsPopUp::open();
    frames(16);
    // The list may not exist yet, so it is tested before its rows are counted. Three are expected:
    // the two friends every guest starts with and the one just accepted, who comes last.
    ASSERT_TRUE(until([&] { return friends->activeList() && friends->activeList()->rowCount() == 3; }));
    EXPECT_EQ(friends->activeList()->rowAt(2)->_id, ZEYNEP);
}

}  // namespace
}  // namespace okey::test
