/*
 * Checks the pop-up around the score board: where its scores come from, the lines about the room,
 * and how it opens and closes. The fixture hands it a fake request function that stores the
 * subscription, so a test plays the server by calling the stored callback when it likes. Scores
 * passed to setUserScores fill the board at once, while calling it without any asks through that
 * function. The pop-up manager is one shared instance, which the fixture points at its own stage
 * and must release again.
 */
#include <gtest/gtest.h>

#include "../ClockFixture.h"
#include "link/codes/SocketCodes.h"
#include "panels/ScoreBoard.h"
#include "panels/ScorePopUp.h"
#include "platform/display/TextField.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopUpManager.h"
#include "shell/LanguageSelector.h"
#include "shell/controls/ExtButton.h"

namespace okey::test {
namespace {

// Fewer users than seats and one null among them, with two full hands: seat 0 totals 10 + 5 = 15
// and seat 3 totals -101 + 5 = -96.
const char* REPLY = R"({"users": [{"name": "Ali", "photo": "", "coin": 1500}, null, {"name": "Ece", "coin": 20}],
                        "scores": [[10, 20, 30, -101], [5, 5, 5, 5]]})";

class ScorePopUpTest : public ClockFixture {
protected:
    // The expected lines are Turkish, so the language is chosen before a pop-up is built.
    ScorePopUpTest() {
        LanguageSelector::selectLanguage("tr");
        plat::ui::PopUpManager::instance().setRoot(&stage);
    }
    // Pop-ups go first, while the root is still set; the root is then cleared because this stage
    // ends with the fixture.
    ~ScorePopUpTest() override {
        plat::ui::PopUpManager::instance().removeAllPopUps();
        plat::ui::PopUpManager::instance().setRoot(nullptr);
    }

    // Stands for the realtime client: keeps the subscription it was handed.
    ScorePopUp::ScoresRequest fakeRequest() {
        // The returned handle is empty and nothing answers by itself, so the board stays as it is
        // until a test calls the callback.
        return [this](ResponseSubscription sub) {
            ++requests;
            waiting = std::move(sub);
            return ResponseHandle();
        };
    }

    std::vector<std::string> totals(ScorePopUp& p) {
        std::vector<std::string> out;
        for (const auto& c : p.scoreBoard->totalGrid->columns()) out.push_back(c.headerText);
        return out;
    }

    int requests = 0;
    std::optional<ResponseSubscription> waiting;
};

TEST_F(ScorePopUpTest, GivenScoresFillAtOnceWithoutAsking) {
    auto* p = ScorePopUp::open(std::make_unique<ScorePopUp>(fakeRequest(), [] { return false; }));
    p->setUserScores(nlohmann::json::parse(REPLY));
    p->setInitialInfo(RoomSettings{true, false, false, 500, 11, 2}, 3);
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(totals(*p), (std::vector<std::string>{"T:", "15", "25", "35", "-96"}));
    std::vector<std::string> lines;
    for (auto* l : p->infoLines) lines.push_back(l->text());
    EXPECT_EQ(lines, (std::vector<std::string>{"2. Aşama", "500", "3/11", "EŞSİZ", "YARDIMLI", "KATLAMASIZ"}));
}

TEST_F(ScorePopUpTest, AsksTheServerAndFillsFromTheReply) {
    auto* p = ScorePopUp::open(std::make_unique<ScorePopUp>(fakeRequest(), [] { return true; }));
    p->setUserScores();
    ASSERT_EQ(requests, 1);
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->response, SocketCodes::REQUEST::GET_USER_SCORES);
    EXPECT_TRUE(p->scoreBoard->scoreGrid->columns().empty());  // empty until the reply

    // An unreadable reply counts as a sheet without hands, so the totals turn to 0. The next reply
    // through the same callback replaces them.
    waiting->callback(nlohmann::json::parse("\"garbage\""), nlohmann::json::array());
    EXPECT_EQ(totals(*p), (std::vector<std::string>{"T:", "0", "0", "0", "0"}));
    waiting->callback(nlohmann::json::parse(REPLY), nlohmann::json::array());
    EXPECT_EQ(totals(*p), (std::vector<std::string>{"T:", "50", "-71", "50", "-71"}));
}

TEST_F(ScorePopUpTest, SlidesInAndOutThenRemovesItself) {
    auto* p = ScorePopUp::open(std::make_unique<ScorePopUp>(fakeRequest(), [] { return false; }));
    EXPECT_FLOAT_EQ(p->alpha(), 0);
    runtime.advance(600);
    EXPECT_FLOAT_EQ(p->x(), 0);
    EXPECT_FLOAT_EQ(p->alpha(), 1);
    // Leaves a request unanswered, so the pop-up closes while still waiting.
    p->setUserScores();
    p->closeButton->triggered.dispatch();
    EXPECT_TRUE(p->isClosing());
    runtime.advance(100);
    EXPECT_TRUE(plat::ui::PopUpManager::instance().isPopUp(p));
    runtime.advance(100);
    // By now the pop-up may be gone, so the pointer is compared and not followed.
    EXPECT_FALSE(plat::ui::PopUpManager::instance().isPopUp(p));
}

}  // namespace
}  // namespace okey::test
