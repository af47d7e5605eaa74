// The whole client against the local game server: a guest signs in, plays
// quick, and a whole hand is played to its result, the bots' turns worked
// out by this client's replies to the server's requests; on the way the
// connection is lost and comes back, and the table is restored. Snapshots
// of the table in the middle of the hand, of the lost connection and of the
// result are written into the build folder, for each window shape.
#include "ClientFixture.h"

#include "lobby/EnteranceScreen.h"
#include "panels/ResultPopUp.h"
#include "shell/popups/ConfirmPopUp.h"

namespace okey::test {
namespace {

class EndToEndTest : public ::testing::TestWithParam<WindowShape>, public ClientFixture {
protected:
    EndToEndTest() : ClientFixture(GetParam()) {}
    void SetUp() override { setUpClient(); }
    void TearDown() override { tearDownClient(); }
};

TEST_P(EndToEndTest, AGuestPlaysAWholeHandWithTheBotsWorkedOutHereThroughALostConnection) {
    ASSERT_NO_FATAL_FAILURE(start());
    auto* entrance = dynamic_cast<EnteranceScreen*>(main().activeScreen());
    ASSERT_NE(entrance, nullptr) << "no stored sign-in: the entrance first";
    EXPECT_FALSE(ZelkWSocketClient::hasInstance() && connected()) << "no realtime connection before a sign-in";

    // Guest sign-in: the lobby, and the realtime connection with the handler.
    tapCentre(*entrance->guestButton());
    ASSERT_TRUE(wait([&] { return lobby() && connected() && app->socketListener(); }));
    ASSERT_TRUE(wait([&] { return lobby()->screenNavigator() && lobby()->screenNavigator()->activeScreen(); }));
    wait([] { return false; }, 600);

    // Quick play: the server seats the player with three bots, the handler
    // brings the table up, the count-down ends in the deal.
    ASSERT_NO_FATAL_FAILURE(quickPlay());
    ASSERT_TRUE(wait([&] { return table() != nullptr; })) << "the join brings the table";
    EXPECT_EQ(model().users.size(), 4u);
    ASSERT_TRUE(model().myInfo);
    EXPECT_EQ(model().myInfo->_id, store().getProperty("user", "_id"));
    ASSERT_TRUE(wait([&] { return model().gameStarted; })) << "count-down, deal and start";
    EXPECT_GE(model().myHandIndexes.size(), 21u);

    // The middle of the hand: the bots have played, from this client's answers.
    ASSERT_TRUE(wait([&] { return model().gameStarted && model().availableBlockNum > 0 && model().availableBlockNum <= 13; }));
    json mid = serverTable();
    ASSERT_TRUE(mid.is_object());
    EXPECT_EQ(mid["state"], "playing");
    EXPECT_GT(mid["bots"]["asked"].get<int>(), 4);
    // One request may be on its way.
    EXPECT_GE(mid["bots"]["answered"].get<int>(), mid["bots"]["asked"].get<int>() - 1) << mid.dump();
    EXPECT_EQ(mid["bots"]["refused"], 0) << mid.dump();
    EXPECT_EQ(mid["bots"]["own"], 0) << "no bot played without this client's reply";
    EXPECT_EQ(table()->availableBlockNumLabel->text(), std::to_string(model().availableBlockNum));
    snapshot("table-midhand.png");

    // The connection drops: the retry dialog, the server waits; the client
    // tries again by itself behind the dialog, and the table is restored
    // from the server's state.
    const json dropped = rest("POST", "test/dropConnection");
    EXPECT_EQ(dropped["dropped"], true);
    auto retryDialog = [] {
        return dynamic_cast<ConfirmPopUp*>(plat::ui::PopUpManager::instance().getPopUpByName("retryConnection"));
    };
    ASSERT_TRUE(wait([&] { return retryDialog() != nullptr; })) << "a lost connection opens the retry dialog";
    EXPECT_EQ(retryDialog()->titleLabel->text(), "Bağlantı Sağlanamıyor");
    EXPECT_EQ(serverTable()["paused"], true);
    snapshot("connection-lost.png");
    ASSERT_TRUE(wait([&] { return retryDialog() == nullptr && connected(); })) << "no tap needed";
    ASSERT_TRUE(wait([&] { return serverTable()["paused"] == false; }, 8000)) << "the recovery resumes the game";
    ASSERT_NE(table(), nullptr) << "the table stays";
    // The hand on the rack is the server's again (it changes only on the
    // player's own turns, so it settles between them).
    bool same = false;
    ASSERT_TRUE(wait([&] {
        const json t = serverTable();
        same = serverHand(t) == sorted(model().myHandIndexes);
        return same || t["state"] != "playing";
    }));
    EXPECT_TRUE(same);

    // The hand to its end: the result pop-up over the table.
    auto result = [] {
        auto& popUps = plat::ui::PopUpManager::instance();
        for (const char* name : {"ResultPopUp"})
            if (auto* p = dynamic_cast<ResultPopUp*>(popUps.getPopUpByName(name))) return p;
        return static_cast<ResultPopUp*>(nullptr);
    };
    ASSERT_TRUE(wait([&] { return result() != nullptr; }, 60000)) << serverTable().dump();
    const json end = serverTable();
    EXPECT_TRUE(end["state"] == "done" || end["state"] == "between") << end.dump();
    EXPECT_EQ(end["bots"]["own"], 0) << end.dump();
    wait([] { return false; }, 800);  // the pop-up's slide-in
    snapshot("hand-result.png");
}

INSTANTIATE_TEST_SUITE_P(Shapes, EndToEndTest,
                         ::testing::Values(WindowShape{1280, 720, "16x9"}, WindowShape{1024, 768, "4x3"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace okey::test
