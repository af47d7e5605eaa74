// The tournament's end for the player: the outcome's picture and message,
// the one way back, and the same news arriving twice.
#include <gtest/gtest.h>

#include "../PanelFixture.h"
#include "../Pictures.h"
#include "link/codes/SocketCodes.h"
#include "panels/TournamentResultPopUp.h"
#include "platform/display/TextField.h"

namespace okey::test {
namespace {

using nlohmann::json;
namespace RQ = SocketCodes::REQUEST;

class TournamentResultPopUpTest : public PanelFixture {};

// The chest needs an explicit won of true. A missing flag or a result that is no object falls back
// to the losing picture, and a message that is not text becomes an empty one.
TEST_F(TournamentResultPopUpTest, TheOutcomesPictureAndMessage) {
    struct Case {
        json result;
        const char* picture;
        const char* message;
    } cases[] = {
        {{{"won", true}, {"message", "Tebrikler <b>şampiyon</b>"}}, "ic_chest", "Tebrikler <b>şampiyon</b>"},
        {{{"won", false}, {"message", "Elendiniz"}}, "ic_cool_water", "Elendiniz"},
        {{{"message", 5}}, "ic_cool_water", ""},
        {"junk", "ic_cool_water", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result.dump());
        // The pop-up is not opened here: setData alone has to fill the picture and the label.
        TournamentResultPopUp popUp;
        popUp.setData(c.result);
        EXPECT_EQ(shownPicture(*popUp.prizeImageLoader), c.picture);
        EXPECT_EQ(popUp.resultLabel->text(), c.message);
    }
}

// A second show while the first pop-up is open returns that same object, so callers may repeat the
// news freely.
TEST_F(TournamentResultPopUpTest, TheSameNewsTwiceOpensOnePopUp) {
    const json result{{"won", true}, {"message", "Kazandınız"}};
    TournamentResultPopUp* first = TournamentResultPopUp::show(result);
    TournamentResultPopUp* second = TournamentResultPopUp::show(result);
    EXPECT_EQ(first, second);
    EXPECT_EQ(popUps(), 1);
}

TEST_F(TournamentResultPopUpTest, TheButtonLeavesTheTournamentForAFreshLobbyOnce) {
    // Puts a lobby on the stack first, so that there is an older screen to tell the new one from.
    nav->popToRootScreen();
    runtime.advance(16);
    plat::DisplayObject* lobbyBefore = nav->activeScreen();
    TournamentResultPopUp* p = TournamentResultPopUp::show({{"won", false}});
    runtime.advance(600);
    tapOn(*p->actionButton);
    // The second tap must not send another request, which is why the expected list holds one code.
    tapOn(*p->actionButton);
    EXPECT_EQ(sentCodes(), std::vector<int>{RQ::LEAVE_TOURNAMENT});
    EXPECT_EQ(nav->activeScreenID(), ScreenPool::MAIN_STACK_SCREEN);
    // The screen id is the same for both lobbies, so the addresses have to be compared.
    EXPECT_NE(nav->activeScreen(), lobbyBefore);  // a new lobby shell
    EXPECT_EQ(nav->stackSize(), 1);
    runtime.advance(200);
    EXPECT_EQ(popUps(), 0);
}

}  // namespace
}  // namespace okey::test
