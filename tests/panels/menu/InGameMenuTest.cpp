// The table menu in its drawers container: touches pass to the table while
// it is closed; its entries open the score sheet and the settings panel and
// leave the table, asking first while a game runs.
#include <gtest/gtest.h>

#include "../PanelFixture.h"
#include "link/codes/SocketCodes.h"
#include "panels/InGameMenu.h"
#include "panels/ScoreBoard.h"
#include "panels/ScorePopUp.h"
#include "panels/StickDrawer.h"
#include "platform/display/TextField.h"
#include "shell/LanguageSelector.h"
#include "shell/popups/YesNoPopUp.h"
#include "shell/settings/GeneralOptionsPopUp.h"

namespace okey::test {
namespace {

using nlohmann::json;
namespace RQ = SocketCodes::REQUEST;

// Lays the drawers container with the menu over a button as large as the stage. The count of that
// button's taps tells whether a touch reached the table or was taken by the drawer.
class InGameMenuTest : public PanelFixture {
protected:
    InGameMenuTest() {
        LanguageSelector::selectLanguage("tr");
        // The table beneath: a button over the whole stage.
        table = stage.addChild(std::make_unique<ExtButton>());
        table->setDefaultSkin(std::make_unique<plat::Quad>(1280, 720, 0x225522));
        table->setSize(1280, 720);
        tableTaps = plat::ScopedConnection(table->triggered.add([this] { ++taps; }));

        auto d = std::make_unique<StickDrawer>();
        d->setContent(std::make_unique<plat::ui::LayoutGroup>());
        auto m = std::make_unique<InGameMenu>();
        // Taken before the move, after which the drawer owns the menu and m is empty.
        menu = m.get();
        d->setRightDrawer(std::move(m));
        d->setSize(1280, 720);
        // Added after the table, so it lies above it and would take the table's touches if it were
        // touchable.
        drawer = stage.addChild(std::move(d));
        runtime.advance(16);
    }
    // The settings sender set by a test is a static hook and would carry over into the next one.
    ~InGameMenuTest() override { GeneralOptionsPopUp::resetHooks(); }

    void openMenu() {
        drawer->toggleRightDrawer();
        // Longer than the drawer's movement; the menu takes no touches until that has ended.
        runtime.advance(400);
    }
    // The first question found under the pop-up root, or null when the menu asked nothing.
    YesNoPopUp* question() {
        auto all = findAll<YesNoPopUp>(plat::ui::PopUpManager::instance().root());
        return all.empty() ? nullptr : all.front();
    }

    ExtButton* table = nullptr;
    plat::ScopedConnection tableTaps;
    int taps = 0;
    StickDrawer* drawer = nullptr;
    InGameMenu* menu = nullptr;
};

TEST_F(InGameMenuTest, TheTableKeepsItsTouchesWhileTheMenuIsClosed) {
    EXPECT_FALSE(drawer->touchable());
    tap(1270, 360);  // at the right edge, where the menu lies hidden
    EXPECT_EQ(taps, 1);

    drawer->toggleRightDrawer();
    runtime.advance(50);
    EXPECT_FALSE(drawer->touchable());  // not before the movement ends
    runtime.advance(400);
    EXPECT_TRUE(drawer->touchable());
    // Well to the left of the menu. The drawer takes the touch to close itself, so the table's
    // count stays at 1.
    tap(100, 360);  // the dimmed table: closes the menu, the table sees nothing
    EXPECT_EQ(taps, 1);
    runtime.advance(400);
    EXPECT_FALSE(drawer->isRightDrawerOpen());
    EXPECT_FALSE(drawer->touchable());

    openMenu();
    tapOn(*menu->closeButton);
    runtime.advance(400);
    EXPECT_FALSE(drawer->isRightDrawerOpen());
    EXPECT_FALSE(drawer->touchable());
    tap(1270, 360);
    // The same spot as at the start: the touch passes through again after the menu was opened and
    // closed twice.
    EXPECT_EQ(taps, 2);
}

TEST_F(InGameMenuTest, LeavingAskesFirstOnlyWhileAGameRuns) {
    struct Case {
        const char* what;
        bool started;
        const char* answer;  // nullptr: no question expected
        bool leaves;
    } cases[] = {
        {"waiting for players or counting down", false, nullptr, true},
        {"during play, yes", true, "yes", true},
        {"during play, no", true, "no", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A case in which the player leaves takes the table off the navigator, so the next one
        // needs a new one.
        if (!atTable()) ScreenPool::pushScreen(ScreenPool::GAME_SCREEN);
        runtime.advance(16);
        // The entry of 1000 is the number the question has to name as the loss.
        seat(RoomSettings{false, false, false, 1000, 3, std::nullopt}, c.started);
        openMenu();
        tapOn(*menu->leaveButton);
        YesNoPopUp* q = question();
        if (c.answer) {
            ASSERT_NE(q, nullptr);
            EXPECT_EQ(q->titleLabel->text(), "Dikkat!");
            EXPECT_EQ(q->messageLabel->text(),
                      "Oyundan çıkarsanız 1000 çip kaybedeceksiniz. Çıkmak istediğinize emin misiniz?");
            // Asking must not leave yet; the request may go out only after yes.
            EXPECT_TRUE(sent().empty());
            tapOn(std::string(c.answer) == "yes" ? *q->yesButton : *q->noButton);
        } else {
            EXPECT_EQ(q, nullptr);
        }
        runtime.advance(16);
        EXPECT_EQ(sentCodes(), c.leaves ? std::vector<int>{RQ::LEAVE_ROOM} : std::vector<int>{});
        EXPECT_EQ(atTable(), !c.leaves);
        if (!c.leaves) {
            EXPECT_TRUE(drawer->isRightDrawerOpen());
        }
        // Closed with no duration. openMenu toggles, so a drawer left open by the "no" case would
        // be closed by the next call.
        drawer->closeRightDrawer(0);
        plat::ui::PopUpManager::instance().removeAllPopUps();
        runtime.advance(16);
    }
}

TEST_F(InGameMenuTest, TheScoreSheetOfTheCurrentTable) {
    // Assist, no folding, a team table, an entry of 2500, five hands and stage 3, seated in round
    // 4: hence "4/5" and a stage line on top.
    seat(RoomSettings{true, false, true, 2500, 5, 3}, true, 4);
    openMenu();
    tapOn(*menu->scoreButton);
    auto events = sent();
    // An event is a pair of request code and payload.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0][0], RQ::GET_USER_SCORES);
    EXPECT_TRUE(events[0][1].is_null());  // no payload
    auto sheets = findAll<ScorePopUp>(&stage);
    ASSERT_EQ(sheets.size(), 1u);
    std::vector<std::string> lines;
    for (auto* l : sheets[0]->infoLines) lines.push_back(l->text());
    EXPECT_EQ(lines, (std::vector<std::string>{"3. Aşama", "2500", "4/5", "EŞLİ", "YARDIMLI", "KATLAMASIZ"}));
    EXPECT_TRUE(drawer->isRightDrawerOpen());  // beneath the sheet

    push(RQ::GET_USER_SCORES, json::parse(R"({"users": [{"name": "Ben", "coin": 5}], "scores": [[1, 2, 3, 4]]})"));
    // Partners sit opposite each other, so the first team's total is 1 + 3 = 4, where a single
    // table would show 1.
    EXPECT_EQ(sheets[0]->scoreBoard->totalGrid->columns()[1].headerText, "4");  // a team table: seats 0 and 2
}

TEST_F(InGameMenuTest, AScoresReplyAfterTheSheetClosedDoesNothing) {
    seat(RoomSettings{}, true);
    openMenu();
    tapOn(*menu->scoreButton);
    auto sheets = findAll<ScorePopUp>(&stage);
    ASSERT_EQ(sheets.size(), 1u);
    sheets[0]->closeHandler();
    runtime.advance(300);
    EXPECT_EQ(popUps(), 0);
    // Closing the sheet has to withdraw its wait for the reply. The reply pushed next then finds
    // nobody, and must not reach the sheet that is gone.
    EXPECT_EQ(client.waitingCount(RQ::GET_USER_SCORES), 0u);
    push(RQ::GET_USER_SCORES, json::parse(R"({"users": [], "scores": [[1, 2, 3, 4]]})"));
    runtime.advance(16);
}

TEST_F(InGameMenuTest, TheSettingsPanelOpensOverTheOpenMenu) {
    // A sender that does nothing, so that the panel has one to call without a server.
    GeneralOptionsPopUp::setSettingsSender([](const json&) {});
    openMenu();
    tapOn(*menu->optionsButton);
    runtime.advance(600);
    EXPECT_NE(plat::ui::PopUpManager::instance().getPopUpByName("GeneralOptionsPopUp"), nullptr);
    EXPECT_TRUE(drawer->isRightDrawerOpen());
}

}  // namespace
}  // namespace okey::test
