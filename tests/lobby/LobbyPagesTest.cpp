// The lobby shell and its pages, headless on the manual clock: the entry
// logic, the header, the pages and their slides, quick play, table creation,
// the open tables, the tournaments and the leaderboard.
#include <chrono>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <date/date.h>

#include "link/codes/SocketCodes.h"
#include "lobby/BonusButton.h"
#include "lobby/CoinIndicator.h"
#include "lobby/CreateTablePopUp.h"
#include "lobby/LeaderboardItemRenderer.h"
#include "lobby/LeaderboardSubScreen.h"
#include "lobby/LevelIndicator.h"
#include "lobby/LobbyFixture.h"
#include "lobby/MainSubScreen.h"
#include "lobby/RollButtons.h"
#include "lobby/RoomSelectionSubScreen.h"
#include "lobby/SlideTables.h"
#include "lobby/TableSelectionItemRenderer.h"
#include "lobby/TournamentLobbySubScreen.h"
#include "lobby/TournamentStageInfo.h"
#include "shell/OptionsPool.h"
#include "shell/RoomSettings.h"
#include "lobby/TournamentSubScreen.h"
#include "platform/display/Quad.h"
#include "panels/ProfileButton.h"
#include "platform/ui/Callout.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/List.h"
#include "platform/ui/Slider.h"
#include "platform/ui/ToggleSwitch.h"
#include "shell/controls/DefaultButton.h"
#include "shell/controls/DefaultLabel.h"

namespace okey::test {
namespace {

namespace RQ = SocketCodes::REQUEST;
namespace RS = SocketCodes::RESULT;
namespace GL = SocketCodes::GAME_LOGIC;

// The duration is in milliseconds, so the seconds carry three decimals: isoAt(0) gives
// "1970-01-01T00:00:00.000Z".
std::string isoAt(int64_t epochMs) {
    return date::format("%FT%TZ", date::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(epochMs)));
}

json baseUser() {
    // A user for whom the lobby opens quietly: no "timers", so no daily bonus is asked for; no
    // "notifications", so no level-up notice; and the tutorial is off, so quick play searches at
    // once. Tests add the one part they are about. The 1500 of 1000 experience points are meant to
    // overrun the level bar.
    return {{"_id", "u1"}, {"name", "Misafir 7"}, {"photo", ""}, {"coin", 10000}, {"level", 7},
            {"current_exp", 1500}, {"target_exp", 1000}, {"extra", {{"show_tutorial", false}}},
            {"table_settings", {{"is_assist", true}, {"is_folding", false}, {"is_team", true}, {"min_coin", 750}, {"turns", 1}}}};
}

class LobbyPagesTest : public LobbyFixture {
protected:
    // Signs the user in, answers the refresh with the same record and opens the lobby.
    MainStackScreen* enter(json user) {
        // The record and the reply are in place before the lobby opens, because the shell asks for
        // the user on opening. Without this answer the refresh would get the empty default reply
        // instead of the test's user.
        setUser(user);
        answer("/api/users/info/", {{"status", true}, {"data", {{"user", user}}}});
        MainStackScreen* s = openLobby();
        awaitRequests("/api/users/info/", 1);
        frames(1100);  // the carousel's intro
        return s;
    }
    // Usable only while the home page is active: on another page page() gives null and this would
    // dereference it.
    RollButtons* ring() { return page<MainSubScreen>()->rollButtons(); }
    void show(const std::string& pageId) {
        // Goes to the page directly, without the button that leads there, so what that button
        // would ask the server is not sent.
        shell()->screenNavigator()->replaceScreen(pageId, plat::ui::Transition::slideLeft());
        frames(1100);  // the slide, then the bonus button's move
    }
    // Tests compare this offset to tell the button's places: -75 times the height ratio where it
    // is shown, -200 times where it is hidden above the page.
    float bonusTop() { return shell()->bonusButton()->anchor().top(); }
};

// --- the shell --------------------------------------------------------------

TEST_F(LobbyPagesTest, TheHeaderShowsTheStoredUserAndFollowsItsChanges) {
    MainStackScreen* s = enter(baseUser());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->levelIndicator()->levelLabel()->text(), "Seviye 7");
    // 1500 of 1000 points make 150 percent; the indicator keeps the true figure and leaves the
    // cutting to the clip.
    EXPECT_DOUBLE_EQ(s->levelIndicator()->percent(), 150);  // drawn beyond the track, clipped by it
    EXPECT_EQ(s->coinIndicator()->coinLabel()->text(), "10000");
    ASSERT_NE(s->profileButton(), nullptr);
    EXPECT_EQ(s->profileButton()->userNameLabel()->text(), "Misafir 7");
    // The header has to follow from the store change alone: nothing is pumped between the write
    // and the check.
    store().setProperty("user", "coin", 1250000, true);
    EXPECT_EQ(s->coinIndicator()->coinLabel()->text(), "1250000");
    store().setProperty("user", "name", "Ali", true);
    EXPECT_EQ(s->profileButton()->userNameLabel()->text(), "Ali");
    EXPECT_EQ(s->screenNavigator()->activeScreenID(), ScreenPool::MAIN_SUB_SCREEN);
    EXPECT_EQ(s->screenNavigator()->name(), "screenNavigator");
}

// Chips are whole numbers up to 9e15: any other balance is logged and the
// header keeps what it showed.
TEST_F(LobbyPagesTest, TheHeaderShowsOnlyWholeChipAmounts) {
    MainStackScreen* s = enter(baseUser());
    // The cases share one header and run in order, so each refused balance must leave the text of
    // the last good one. 1250000 therefore stands through 1e300, 1500.5, -3 and "lots" until
    // 2500.0 replaces it. A whole number held as a double is accepted, 9e15 is the largest amount
    // shown and 9.5e15 is over it.
    struct Case {
        json coin;
        const char* shown;
    } cases[] = {{1250000, "1250000"}, {1e300, "1250000"}, {1500.5, "1250000"}, {-3, "1250000"},
                 {"lots", "1250000"},  {2500.0, "2500"},    {0, "0"},            {9e15, "9000000000000000"},
                 {9.5e15, "9000000000000000"}};
    for (const Case& c : cases) {
        store().setProperty("user", "coin", c.coin, true);
        EXPECT_EQ(s->coinIndicator()->coinLabel()->text(), c.shown) << c.coin.dump();
    }
    // NaN is handed straight to the indicator, past the store, to check that the indicator itself
    // refuses it.
    s->coinIndicator()->setData(std::nan(""));
    EXPECT_EQ(s->coinIndicator()->coinLabel()->text(), "9000000000000000");
}

// The request goes out by itself on entering. The reply's new total and date have to reach the
// store and the header, and its bonus the dialog.
TEST_F(LobbyPagesTest, TheDailyBonusIsAskedOnAnotherDay) {
    // The manual clock reads 2026-01-01 (UTC); the last bonus was on 5 December.
    json user = baseUser();
    // The day of the month is later than today's (5 against 1) although the date is earlier, so a
    // comparison by day number alone would go wrong here.
    user["timers"] = {{"last_daily_bonus_time", "2025-12-05T10:00:00Z"}};
    const std::string today = isoAt(clock.epochMs());
    // The total agrees with the parts, 10000 + 2500 = 12500, but the client is expected to take
    // new_coin as sent.
    answer("/api/users/bonus", {{"status", true},
                                {"data", {{"last_daily_bonus_time", today}, {"new_coin", 12500}, {"bonus", 2500}}}});
    MainStackScreen* s = enter(user);
    ASSERT_TRUE(awaitRequests("/api/users/bonus", 1));
    // The type marks the request as the automatic one made on entry.
    EXPECT_EQ(field(requestsTo("/api/users/bonus")[0], "bonusType"), "auto_daily");
    EXPECT_EQ(store().getProperty("user", "coin"), 12500);
    EXPECT_EQ(store().getProperty("user", "timers.last_daily_bonus_time"), today);
    EXPECT_EQ(s->coinIndicator()->coinLabel()->text(), "12500");
    EXPECT_EQ(dialog(), "Günlük Ödül! | Tebrikler! bugün ilk girişiniz olduğu için 2500 coin kazandınız. Yarın yine bekleriz :)");
}

TEST_F(LobbyPagesTest, NoDailyBonusTheSameDayOrWithoutAKnownDate) {
    // Three reasons for no bonus: a time one hour from now on the same day, a text that is no
    // date, and a null that stands for a user without the timers entry.
    for (const json& last : {json(isoAt(clock.epochMs() + 3600 * 1000)), json("someday"), json()}) {
        json user = baseUser();
        if (!last.is_null()) user["timers"] = {{"last_daily_bonus_time", last}};
        enter(user);
        // Gives a wrongly sent request time to reach the server; without the wait the empty list
        // would prove nothing.
        pumpFor(runtime, 100);
        EXPECT_TRUE(requestsTo("/api/users/bonus").empty()) << last;
        // Takes this round's lobby off the stage so that the next enter() builds a new one. Later
        // loops end in the same way.
        top->removeFromParent();
        runtime.runDeferred();
    }
}

TEST_F(LobbyPagesTest, TheLevelUpNoticeIsShownAndMarkedSeen) {
    json user = baseUser();
    // The notice travels in the user record itself, so it shows without a request; the PUT checked
    // below tells the server that it has been seen.
    user["notifications"] = {{"show_level_up", {{"bonus_coin", 1000}}}};
    enter(user);
    EXPECT_EQ(dialog(), "Seviye Atladınız | Tebrikler seviye atladınız! Ayrıca 1000 coin kazandınız.");
    ASSERT_TRUE(awaitRequests("/api/users/notification", 1));
    // The notification is named in the request, so the server can mark this one and leave others
    // alone.
    EXPECT_EQ(requestsTo("/api/users/notification")[0].method, "PUT");
    EXPECT_EQ(field(requestsTo("/api/users/notification")[0], "notification_name"), "show_level_up");
}

TEST_F(LobbyPagesTest, ARedirectOpensItsPageOnceAndTheBonusHidesThere) {
    // Set before entering, because the shell reads the redirect while it opens and clears it. That
    // clearing is what makes the redirect happen once.
    StaticPool::redirectScreen = ScreenPool::TOURNAMENT_LOBBY_SUB_SCREEN;
    MainStackScreen* s = enter(baseUser());
    // The redirect replaces the home page as the first page, so there is no ring in this shell and
    // ring() must not be used.
    EXPECT_EQ(s->screenNavigator()->activeScreenID(), ScreenPool::TOURNAMENT_LOBBY_SUB_SCREEN);
    EXPECT_TRUE(StaticPool::redirectScreen.empty());
    EXPECT_NEAR(bonusTop(), -200 * StaticPool::STAGE_HEIGHT_RATIO, 0.01);
    // The next shell starts on the home page again.
    top->popToRootScreenAndReplace(ScreenPool::MAIN_STACK_SCREEN);
    // Two frames are enough here, since the new shell starts on its page without a slide.
    frames(32);
    EXPECT_EQ(shell()->screenNavigator()->activeScreenID(), ScreenPool::MAIN_SUB_SCREEN);
}

TEST_F(LobbyPagesTest, TheBonusHidesOnTheTournamentAndLeaderboardPagesOnly) {
    enter(baseUser());
    EXPECT_NEAR(bonusTop(), -75 * StaticPool::STAGE_HEIGHT_RATIO, 0.01);  // 16:9
    // The pages are visited one after another without going home, so the button must also stay
    // hidden from one hiding page to the next.
    for (const std::string& id : {ScreenPool::LEADERBOARD_SUB_SCREEN, ScreenPool::TOURNAMENT_SUB_SCREEN,
                                  ScreenPool::TOURNAMENT_LOBBY_SUB_SCREEN}) {
        show(id);
        EXPECT_NEAR(bonusTop(), -200 * StaticPool::STAGE_HEIGHT_RATIO, 0.01) << id;
    }
    // The table browser is the counter-check: coming from a hiding page, the button has to return
    // to its place.
    show(ScreenPool::ROOM_SELECTION_SUB_SCREEN);
    EXPECT_NEAR(bonusTop(), -75 * StaticPool::STAGE_HEIGHT_RATIO, 0.01);
}

TEST_F(LobbyPagesTest, PagesSlideLeftGoingDeeperAndRightGoingHome) {
    enter(baseUser());
    // The signal is sent directly because the leaderboard button is not the one at the front, and
    // a side button ignores taps.
    ring()->triggeredLeaderboard.dispatch();
    // Long enough for the new page to be in place and short enough for its slide to be under way:
    // x still tells the side it comes from, while at rest both directions would look alike.
    frames(100);
    auto* lb = page<LeaderboardSubScreen>();
    ASSERT_NE(lb, nullptr);
    EXPECT_GT(lb->x(), 0);  // coming in from the right: sliding to the left
    // Lets the slide finish, so that the back button stands still where the tap is aimed.
    frames(600);
    tapCentre(*lb->backButton());
    frames(100);
    auto* home = page<MainSubScreen>();
    ASSERT_NE(home, nullptr);
    EXPECT_LT(home->x(), 0);  // coming in from the left
}

// --- quick play ---------------------------------------------------------------

TEST_F(LobbyPagesTest, QuickPlayChecksTheChipsAgainstTheStoredEntry) {
    // Two limits apply, the stored entry and a floor of 500 chips. 400 is below the entry of 750.
    // 600 covers an entry of 300, and 300 is sent as it is. 500 meets both limits exactly and
    // passes. 499 would cover an entry of 300 but fails at the floor.
    struct Case {
        double coin;
        json entry;
        bool searches;
        std::int64_t sent;
    } cases[] = {{400, 750, false, 0}, {600, 300, true, 300}, {500, 500, true, 500}, {499, 300, false, 0}};
    for (const Case& c : cases) {
        json user = baseUser();
        user["coin"] = c.coin;
        user["table_settings"]["min_coin"] = c.entry;
        enter(user);
        // Drops what entering the lobby sent, so that the events read below come from the tap
        // alone.
        sent();
        ExtButton* quick = ring()->button(RollButtons::QUICK_PLAY);
        tapCentre(*quick);
        const auto events = sent();
        if (c.searches) {
            // Exactly one event, so the payload checks below cannot run on a missing one.
            ASSERT_EQ(events.size(), 1u) << c.coin;
            EXPECT_EQ(events[0].code, RQ::JOIN_QUICK_ROOM);
            EXPECT_EQ(events[0].payload["roomSettings"]["min_coin"], c.sent);
            EXPECT_EQ(events[0].payload["roomSettings"]["is_team"], true);
            // Quick play asks for no particular seat: the slot is sent as null rather than left
            // out.
            EXPECT_TRUE(events[0].payload["slotId"].is_null());
            EXPECT_EQ(toast(), "indicator: Oyun Aranıyor...");
            EXPECT_FALSE(quick->isEnabled());
            // The button rests for five seconds after a search. 4900 ms is just before the end and
            // the further 200 ms go past it, which leaves room for frame steps on either side.
            frames(4900);
            EXPECT_FALSE(quick->isEnabled());
            frames(200);
            EXPECT_TRUE(quick->isEnabled());
        } else {
            EXPECT_TRUE(events.empty()) << c.coin;
            // rfind with position 0 matches only at the start, so this compares the opening words
            // and leaves the rest of the message free.
            EXPECT_EQ(dialog().rfind("Uyarı | Mevcut çip miktarınız", 0), 0u) << dialog();
            // A refusal must not start the five-second rest: the player may change something and
            // press again.
            EXPECT_TRUE(quick->isEnabled());
        }
        // Dialogs do not belong to the navigator, so they are removed separately; one left over
        // would lie over the next round's button.
        plat::ui::PopUpManager::instance().removeAllPopUps();
        top->removeFromParent();
        runtime.runDeferred();
    }
}

// A stored entry that is no chip amount counts as none: the smallest entry
// (750) is what quick play checks and sends, and what every other reader of
// the stored preferences (play again, the settings panel, table creation) gets.
TEST_F(LobbyPagesTest, AStoredEntryThatIsNoChipAmountCountsAsNone) {
    // A fraction, a negative number, a text and an oversized number each fall back to 750. The
    // 700-chip case shows that the fallback is checked too: 700 is below 750, so there is a
    // warning and no search. 2500.0 is whole and stays, and 0 is a valid entry, not a missing one.
    struct Case {
        double coin;
        json entry;
        // An optional, because 0 is a real expected value here and cannot also mean that nothing
        // is sent.
        std::optional<std::int64_t> sent;  // nothing: the chips warning
    } cases[] = {{10000, 1000.6, 750}, {10000, -5, 750},    {10000, "lots", 750}, {10000, 1e300, 750},
                 {700, 1000.6, std::nullopt}, {10000, 2500.0, 2500}, {10000, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.dump());
        json user = baseUser();
        user["coin"] = c.coin;
        user["table_settings"]["min_coin"] = c.entry;
        enter(user);
        sent();
        tapCentre(*ring()->button(RollButtons::QUICK_PLAY));
        const auto events = sent();
        if (c.sent) {
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].payload["roomSettings"]["min_coin"], *c.sent);
            // The other two ways of reading the preference must agree with what was sent, or
            // another screen would work with a different entry.
            EXPECT_EQ(RoomSettings::stored().min_coin, *c.sent);
            EXPECT_EQ(OptionsPool::MIN_COIN(), static_cast<double>(*c.sent));
        } else {
            EXPECT_TRUE(events.empty());
            EXPECT_EQ(dialog().rfind("Uyarı | Mevcut çip miktarınız", 0), 0u) << dialog();
            // The fallback holds for the reader even when the chips do not allow the search.
            EXPECT_EQ(RoomSettings::stored().min_coin, 750);
        }
        plat::ui::PopUpManager::instance().removeAllPopUps();
        // The search indicator stays up until it is hidden, so each round ends it and waits out
        // the fade before the next one begins.
        Toast::getInstance().hideIndicator();
        frames(1000);  // the toast's fade
        top->removeFromParent();
        runtime.runDeferred();
    }
}

TEST_F(LobbyPagesTest, TheTutorialOfferAndItsNoThanksPathCheckTheChipsToo) {
    // The default reply would also be a success; it is spelled out here because the test depends
    // on it.
    answer("/api/users/disableTutorial", {{"status", true}});
    bool tutorial = false;
    // Catches a tutorial that starts although the offer was declined. The lambda refers to a
    // local, which is fine because the hooks are reset before the next test.
    LobbyHooks::get().startTutorial = [&] { tutorial = true; };
    json user = baseUser();
    // 300 is under the floor of 500, so the declined offer must lead to the chips warning instead
    // of a search.
    user["coin"] = 300;  // below the floor
    user["extra"]["show_tutorial"] = true;
    enter(user);
    tapCentre(*ring()->button(RollButtons::QUICK_PLAY));
    ASSERT_TRUE(awaitRequests("/api/users/disableTutorial", 1));
    EXPECT_EQ(requestsTo("/api/users/disableTutorial")[0].method, "POST");
    // The flag is off as soon as the offer is made, whatever the player answers, so the offer does
    // not come a second time.
    EXPECT_EQ(store().getProperty("user", "extra.show_tutorial"), false);
    EXPECT_EQ(dialog(), "Öğretici Tur | Gerçek kişilerle oynamadan önce kısa bir tura ne dersin?");
    auto* offer = find<YesNoPopUp>();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->noButton->label(), "Gerek Yok");
    // Clears the wire before the answer, so the next check speaks of the "Gerek Yok" button only.
    sent();
    tapCentre(*offer->noButton);
    EXPECT_TRUE(sent().empty()) << "no search below the floor";
    EXPECT_EQ(dialog().rfind("Uyarı | Mevcut çip miktarınız", 0), 0u) << dialog();
    EXPECT_FALSE(tutorial);
    // The warning leaves quick play usable, as it does without the tutorial.
    EXPECT_TRUE(ring()->button(RollButtons::QUICK_PLAY)->isEnabled());
}

TEST_F(LobbyPagesTest, OnlyTheFrontButtonActsAndCreateTableChecksTheChipsFirst) {
    json user = baseUser();
    // 700 chips are enough for quick play's floor but not for the smallest table entry of 750.
    user["coin"] = 700;  // below MIN_COIN
    enter(user);
    RollButtons* r = ring();
    EXPECT_EQ(r->frontIndex(), RollButtons::QUICK_PLAY);
    // The create-table button on the side does nothing...
    r->buttonTapped(RollButtons::CREATE_TABLE);
    // No toast at all: a button on the side must not even reach the chips check.
    EXPECT_EQ(toast(), "");
    // ...but centred at the back it still says the chips are too few.
    r->setScroll(-std::numbers::pi_v<float> / 2 * 3);
    // The new scroll takes effect with a frame step, which is called by hand here instead of
    // running the loop.
    r->frameStep();
    // Makes sure that the message below comes from a button that is not at the front, so the chips
    // check runs before the front check.
    EXPECT_NE(r->frontIndex(), RollButtons::CREATE_TABLE);
    r->buttonTapped(RollButtons::CREATE_TABLE);
    // The dialog must not open behind the message.
    EXPECT_EQ(toast(), "error: " + RollButtons::NO_CHIPS_FOR_TABLE);
    EXPECT_EQ(find<CreateTablePopUp>(), nullptr);
}

// The ring on the frame loop, turned by the finger: slow drags and flicks
// both ways, released near the middle or beyond half the carousel's width.
// However it was let go, it comes to rest on a quarter turn with the button
// at the front drawn on top, and that button acts on a tap.
TEST_F(LobbyPagesTest, AfterAnyReleaseTheRingRestsOnAQuarterTurn) {
    // Each case is a drag of step times moves: the slow drags cover 96 pixels, the short flicks
    // 135, the long flick 360 and the one let go beyond half 250. With every = 0 the moves fall
    // within one frame, which makes a flick; with 16 the frames run between them.
    struct Case {
        const char* what;
        float step;     // stage pixels per finger move
        int moves;
        int64_t every;  // ms between moves (0: all within one frame)
    } cases[] = {
        {"slow drag left", -12, 8, 16},  {"slow drag right", 12, 8, 16},   {"flick left", -45, 3, 0},
        {"flick right", 45, 3, 0},      {"long flick left", -60, 6, 0},   {"flick right, let go beyond half", 50, 5, 0},
        {"drag, hold, let go", 20, 4, 16},
    };
    // The ring carries four buttons, so neighbours are a quarter turn apart.
    constexpr float QUARTER = std::numbers::pi_v<float> / 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enter(baseUser());
        RollButtons* r = ring();
        // The finger starts on the front button, so this also covers a drag that begins on
        // something that can be tapped.
        auto centre = r->button(r->frontIndex())->stageBounds();
        ASSERT_TRUE(centre);
        float x = centre->x + centre->width / 2;
        const float y = centre->y + centre->height / 2;
        press(x, y);
        // Without this check a press that missed the ring would leave it at rest, and the test
        // would pass with no drag at all.
        ASSERT_TRUE(r->isDown());
        for (int i = 0; i < c.moves; ++i) {
            x += c.step;
            move(x, y);
            if (c.every) frames(c.every);
        }
        // The finger rests for 400 ms before it lifts, so the release comes from a standstill and
        // not from the movement before it.
        if (std::string(c.what) == "drag, hold, let go") frames(400);
        release(x, y);
        // Two seconds leave time for the ring to run out and settle; the checks after this are
        // about rest, not movement.
        frames(2000);
        // remainder gives the signed distance to the nearest quarter. A scroll of 3.1 gives about
        // -0.04, since two quarters are 3.14; fmod would give about 1.53 and make a near miss look
        // large.
        const float rest = std::remainder(r->scroll(), QUARTER);
        EXPECT_NEAR(rest, 0, 1e-3) << "scroll " << r->scroll();
        // Standing on a quarter is not enough: with thrust left or the snap still on, the ring
        // could move again on a later frame.
        EXPECT_EQ(r->thrust(), 0);
        EXPECT_FALSE(r->isSnapped());
        // The buttons stand where the ring puts them, the front one on top.
        int nearest = 0;
        for (int i = 0; i < 4; ++i) {
            // Compares where a button is drawn with where the ring's own formula puts it, so a
            // final step that was computed but never applied shows up.
            EXPECT_NEAR(r->button(i)->x(), r->buttonX(i), 0.5f) << i;
            // The button with the largest y is the front one. It is worked out from the positions,
            // independently of frontIndex(), which is then checked against it.
            if (r->buttonY(i) > r->buttonY(nearest)) nearest = i;
        }
        EXPECT_EQ(r->frontIndex(), nearest);
        EXPECT_NEAR(r->buttonX(nearest), 0, 0.5f);
        // The front button acts.
        int signalled = 0;
        // Which button is in front depends on the drag, so every kind of reaction counts: the
        // tables and the leaderboard send a signal, quick play sends an event and table creation
        // opens its dialog.
        plat::ScopedConnection a(r->triggeredSelectRoom.add([&] { ++signalled; }));
        plat::ScopedConnection b(r->triggeredLeaderboard.add([&] { ++signalled; }));
        // Emptied before the tap, because the check below takes any event at all as a reaction.
        sent();
        tapCentre(*r->button(nearest));
        const bool acted = signalled == 1 || !sent().empty() || find<CreateTablePopUp>() != nullptr;
        EXPECT_TRUE(acted) << "front " << nearest;
        plat::ui::PopUpManager::instance().removeAllPopUps();
        // The tap may have been quick play, whose indicator would otherwise still be up in the
        // next case.
        Toast::getInstance().hideIndicator();
        frames(1000);  // the toast's fade
        top->removeFromParent();
        runtime.runDeferred();
    }
}

// --- table creation -----------------------------------------------------------

class CreateTableTest : public LobbyPagesTest {
protected:
    CreateTablePopUp* open(double coin, json tableSettings) {
        // The lobby is not opened: the dialog works from the stored user alone, so these tests
        // need no navigator and no REST reply.
        json user = baseUser();
        user["coin"] = coin;
        user["table_settings"] = std::move(tableSettings);
        setUser(user);
        auto* p = plat::ui::PopUpManager::instance().addPopUp(std::make_unique<CreateTablePopUp>(), true, true);
        // Waits for the dialog to come in, so that taps aimed at its buttons land on them.
        frames(600);
        return p;
    }
    static std::string range(const CreateTablePopUp& p) {
        // Writes a slider as "minimum..maximum @value", such as "750..10000 @750", so one
        // comparison covers all three. Fractions are cut off.
        auto* s = p.coinSlider();
        return std::to_string(int64_t(s->minimum())) + ".." + std::to_string(int64_t(s->maximum())) + " @" +
               std::to_string(int64_t(s->value()));
    }
};

// The smallest entry grows with the cube of the hands: 750 x 1 = 750, 750 x 8 = 6000, 750 x 27 =
// 20250. The top of the range is the player's chips.
TEST_F(CreateTableTest, HandsMoveTheEntryAndRefuseWhatTheChipsCannotPay) {
    CreateTablePopUp* p = open(10000, {{"min_coin", 750}, {"turns", 1}});
    EXPECT_EQ(range(*p), "750..10000 @750");
    EXPECT_EQ(p->enterCoinValueLabel()->text(), "750");
    p->turnNumberSlider()->setValue(2);
    EXPECT_EQ(range(*p), "6000..10000 @6000");
    EXPECT_EQ(p->enterCoinValueLabel()->text(), "6000");
    EXPECT_EQ(p->turnNumberLabel()->text(), "EL SAYISI : 2");
    p->turnNumberSlider()->setValue(3);  // 20250 > 10000: back to two hands
    // The refused move has to be taken back in the slider, the label and the range alike, or the
    // dialog would show one thing and send another.
    EXPECT_EQ(p->turnNumberSlider()->value(), 2);
    EXPECT_EQ(p->turnNumberLabel()->text(), "EL SAYISI : 2");
    EXPECT_EQ(range(*p), "6000..10000 @6000");
    // Going back down returns to 750 and not to a share of 6000: the entry is worked out anew from
    // the base.
    p->turnNumberSlider()->setValue(1);
    EXPECT_EQ(range(*p), "750..10000 @750");
    EXPECT_EQ(p->baseEntry(), 750);
}

// The base is the entry before it is multiplied. Moves of the hands slider leave it alone and a
// move of the coin slider sets it, so what the player chose is multiplied and not what the dialog
// worked out.
TEST_F(CreateTableTest, TheEntryThePlayerChoseIsTheBaseOfTheHandsMove) {
    CreateTablePopUp* p = open(100000, {{"min_coin", 750}, {"turns", 1}});
    // 100000 chips cover three hands this time: 750 x 27 = 20250.
    p->turnNumberSlider()->setValue(3);
    EXPECT_EQ(range(*p), "20250..100000 @20250");
    p->turnNumberSlider()->setValue(2);
    EXPECT_EQ(range(*p), "6000..100000 @6000");
    p->coinSlider()->setValue(10000);  // the player's choice
    EXPECT_EQ(p->baseEntry(), 10000);
    p->turnNumberSlider()->setValue(3);  // 270000 too much: two hands, 8 x 10000
    EXPECT_EQ(p->turnNumberSlider()->value(), 2);
    // Three hands would need 27 x 10000 = 270000, so the dialog goes back to two and takes 8 x
    // 10000 = 80000. The base stays 10000, although the slider now shows 80000.
    EXPECT_EQ(p->coinSlider()->value(), 80000);
    EXPECT_EQ(p->baseEntry(), 10000);
    // Makes 20000 the new base. Three hands need 540000 and two need 160000, both above 100000
    // chips, so the entry stays as the player set it.
    p->coinSlider()->setValue(20000);
    p->turnNumberSlider()->setValue(3);  // 540000 and 160000 both too much
    EXPECT_EQ(p->turnNumberSlider()->value(), 2);
    EXPECT_EQ(p->coinSlider()->value(), 20000);
}

TEST_F(CreateTableTest, ChipsAtTheFloorOpenAOneWideRangeWhoseTopIsRefused) {
    CreateTablePopUp* p = open(6000, {{"min_coin", 6000}, {"turns", 2}});
    // The chips equal the smallest entry for two hands, which would leave a range without width.
    // The top is put one above, and that single step is more than the player has.
    EXPECT_EQ(range(*p), "6000..6001 @6000");
    tapCentre(*p->plusButton());
    EXPECT_EQ(p->coinSlider()->value(), 6001);
    sent();
    // Calls the action without the button, so the check is about the refusal itself: 6001 against
    // 6000 chips.
    p->createTable();
    // toast() puts the box's name in front, so the message is searched for and not compared as a
    // whole.
    EXPECT_NE(toast().find(CreateTablePopUp::NOT_ENOUGH_COIN), std::string::npos);
    EXPECT_TRUE(sent().empty());
}

TEST_F(CreateTableTest, WithoutStoredHandsAnEntryBelowTheSmallestIsRefused) {
    // With no stored number of hands the slider starts at 0, so an entry under 750 can be set and
    // must be caught on creation. The 10000 chips would cover it.
    CreateTablePopUp* p = open(10000, {{"min_coin", 750}});
    EXPECT_EQ(p->coinSlider()->minimum(), 0);
    p->coinSlider()->setValue(500);
    sent();
    p->createTable();
    EXPECT_TRUE(sent().empty());
    EXPECT_NE(toast().find(CreateTablePopUp::NOT_ENOUGH_COIN), std::string::npos);
}

TEST_F(CreateTableTest, EachTapSendsTheOptionsShown) {
    // is_assist and is_folding are not stored here, so what is sent for folding is the dialog's
    // own default.
    CreateTablePopUp* p = open(100000, {{"min_coin", 750}, {"turns", 1}, {"is_team", true}});
    EXPECT_TRUE(p->teamSwitch()->isSelected());
    p->assistSwitch()->setSelected(false);
    p->turnNumberSlider()->setValue(2);
    sent();
    // The button is not locked after a tap: three taps make three requests, each with the full
    // options.
    for (int i = 0; i < 3; ++i) tapCentre(*p->createTableButton());
    const auto events = sent();
    ASSERT_EQ(events.size(), 3u);
    for (const auto& e : events) {
        EXPECT_EQ(e.code, RQ::CREATE_ROOM);
        // The whole object is compared, so a missing or an extra option fails too. The entry of
        // 6000 comes from the two hands, 750 x 8.
        EXPECT_EQ(e.payload["roomSettings"],
                  json::parse(R"({"is_assist":false,"is_folding":false,"is_team":true,"min_coin":6000,"turns":2})"));
    }
    // Cancel slides it out and it goes.
    p->cancel();
    // The dialog is still there while it slides out, so its absence can be checked only after
    // that.
    frames(300);
    EXPECT_EQ(find<CreateTablePopUp>(), nullptr);
}

// --- the open tables -------------------------------------------------------------

json roomList() {
    // Sent out of order on purpose, the dearest room first. r1 lists two seats of four and r2
    // leaves its options out, so both gaps are covered; r1 and r2 share an entry of 1000, which
    // shows how ties are ordered.
    return json::parse(R"([
        {"id":"r3","roomInfo":{"min_coin":6000,"turns":2,"is_team":false,"is_assist":false,"is_folding":true},"users":[{"name":"Can","photo":"p/c.png"},null,null,null]},
        {"id":"r1","roomInfo":{"min_coin":1000,"turns":3,"is_team":true,"is_assist":true,"is_folding":false},"users":[null,{"name":"Ayşe","photo":"http://img.example/a.png"}]},
        {"id":"r2","roomInfo":{"min_coin":1000,"turns":1},"users":[null,null,null,null]}
    ])");
}

std::vector<std::string> cardIds(SlideTables& t) {
    // Lists the cards in the browser's own order; "?" stands for a card without a room, so it
    // shows up in a comparison instead of vanishing.
    std::vector<std::string> out;
    for (auto* c : t.tableArray()) out.push_back(c->roomId().value_or("?"));
    return out;
}

TEST_F(LobbyPagesTest, TheOpenTablesArePagedByEntryAndCardsAreKeptByRoom) {
    enter(baseUser());
    sent();
    ring()->triggeredSelectRoom.dispatch();
    frames(600);
    auto* browser = page<RoomSelectionSubScreen>();
    ASSERT_NE(browser, nullptr);
    auto events = sent();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].code, RQ::JOIN_ROOM_SELECTION_AREA);
    // One wait stays open for the lists, since the server pushes a new one whenever the rooms
    // change.
    EXPECT_EQ(realtime.waitingCount(RS::ROOM_LIST_UPDATED), 1u);

    push(RS::ROOM_LIST_UPDATED, roomList());
    SlideTables& tables = *browser->slideTables();
    // Ordered by entry, cheapest first; r1 stands before r2 because the server sent it first.
    EXPECT_EQ(cardIds(tables), (std::vector<std::string>{"r1", "r2", "r3"}));
    EXPECT_FALSE(tables.noRoomLabel()->visible());
    TableSelectionItemRenderer* r1 = tables.tableArray()[0];
    EXPECT_EQ(r1->infoTexts(), (std::array<std::string, 5>{"1000 $", "TUR: 3", "EŞLİ", "YARDIMLI", "KATLAMASIZ"}));
    EXPECT_TRUE(r1->bottomButton()->isEnabled());
    // Seat 1 is the right one and holds a player, so its button is off and carries the name. Seat
    // 0, the bottom one, is null and therefore free.
    EXPECT_FALSE(r1->rightButton()->isEnabled());
    EXPECT_EQ(r1->rightButton()->label(), "Ayşe");
    EXPECT_TRUE(r1->topButton()->isEnabled());  // missing seats are free
    EXPECT_TRUE(r1->leftButton()->isEnabled());

    // The same rooms in another order, a seat freed: the same cards, reordered.
    json again = roomList();
    // Entry 1 is r1, and its taken seat is freed before the swap moves it to the end. The server's
    // order is then r3, r2, r1, so the tie at 1000 now puts r2 first.
    again[1]["users"][1] = nullptr;
    std::swap(again[1], again[2]);
    // Both pointers are taken before the second list, so that the comparison below is about the
    // same card objects and not about equal contents.
    TableSelectionItemRenderer* r3 = tables.tableArray()[2];
    push(RS::ROOM_LIST_UPDATED, again);
    EXPECT_EQ(cardIds(tables), (std::vector<std::string>{"r2", "r1", "r3"}));
    // A card kept for its room is moved, not rebuilt, and it still takes the new seat state, as
    // the next checks show.
    EXPECT_EQ(tables.tableArray()[1], r1);
    EXPECT_EQ(tables.tableArray()[2], r3);
    EXPECT_TRUE(r1->rightButton()->isEnabled());
    EXPECT_EQ(r1->rightButton()->label(), "");

    // The paging buttons stop at the ends.
    EXPECT_EQ(tables.pageIndex(), 0);
    // On the first page a tap to the left must change nothing, not even wrap round to the last
    // page.
    tapCentre(*browser->leftSlideButton());
    EXPECT_EQ(tables.pageIndex(), 0);
    // Three taps with only two pages left to go: three rooms end at index 2, and the last tap has
    // no effect.
    tapCentre(*browser->rightSlideButton());
    tapCentre(*browser->rightSlideButton());
    tapCentre(*browser->rightSlideButton());
    frames(16);
    EXPECT_EQ(tables.pageIndex(), 2);

    // An empty list empties the browser and says so.
    push(RS::ROOM_LIST_UPDATED, json::array());
    // The cards are dropped with their rooms, so r1 and r3 must not be used from here on.
    EXPECT_TRUE(tables.tableArray().empty());
    EXPECT_TRUE(tables.noRoomLabel()->visible());
    EXPECT_EQ(tables.noRoomLabel()->text(), "Aktif Masa Bulunmuyor");
    push(RS::ROOM_LIST_UPDATED, roomList());
    EXPECT_FALSE(tables.noRoomLabel()->visible());
}

TEST_F(LobbyPagesTest, AFreeSeatIsAskedForAndARefusalForChipsSaysSo) {
    enter(baseUser());
    show(ScreenPool::ROOM_SELECTION_SUB_SCREEN);
    auto* browser = page<RoomSelectionSubScreen>();
    push(RS::ROOM_LIST_UPDATED, roomList());
    // One frame lays the new cards out, so that their seats have bounds to tap.
    frames(16);
    // Drops the browser's own subscription, which was sent when the page opened.
    sent();
    TableSelectionItemRenderer* r1 = browser->slideTables()->tableArray()[0];
    tapCentre(*r1->bottomButton());
    auto events = sent();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, RQ::JOIN_ROOM);
    // The bottom seat is slot 0. The request names the card's room as well as the seat.
    EXPECT_EQ(events[0].payload, json::parse(R"({"roomId":"r1","slotId":0})"));
    tapCentre(*r1->rightButton());  // taken: nothing
    EXPECT_TRUE(sent().empty());
    // The refusal arrives as an event of its own, after the join was sent, so it is the page that
    // has to listen for it.
    push(GL::USER_COIN_NOT_ENOUGH, json::object());
    EXPECT_EQ(dialog(),
              "Uyarı | Mevcut çip miktarınız oynamak istediğiniz masanın giriş çipinden düşük. Lütfen farklı bir "
              "masa seçin ya da çip satın alın.");
}

TEST_F(LobbyPagesTest, LeavingTheBrowserWithdrawsItsListsAndTellsTheServer) {
    enter(baseUser());
    show(ScreenPool::ROOM_SELECTION_SUB_SCREEN);
    auto* browser = page<RoomSelectionSubScreen>();
    push(RS::ROOM_LIST_UPDATED, roomList());
    sent();
    tapCentre(*browser->backButton());
    auto codes = sentCodes();
    // The whole list is compared: leaving sends this one message and nothing else.
    EXPECT_EQ(codes, std::vector<int>{RQ::LEAVE_ROOM_SELECTION_AREA});
    // The wait ends with the tap and not with the end of the slide, so the outgoing page takes no
    // further lists.
    EXPECT_EQ(realtime.waitingCount(RS::ROOM_LIST_UPDATED), 0u);
    push(RS::ROOM_LIST_UPDATED, json::array());  // while it slides out: nothing applied
    frames(600);
    EXPECT_EQ(page<MainSubScreen>() != nullptr, true);
    push(RS::ROOM_LIST_UPDATED, roomList());  // and after it has gone
    frames(16);
    // A second visit subscribes anew.
    show(ScreenPool::ROOM_SELECTION_SUB_SCREEN);
    // Exactly one wait: a second one would mean that the first visit had left its own behind.
    EXPECT_EQ(realtime.waitingCount(RS::ROOM_LIST_UPDATED), 1u);
}

// --- tournaments -----------------------------------------------------------------

TEST_F(LobbyPagesTest, TheTournamentsButtonLeadsByTheGoldAnswer) {
    enter(baseUser());
    sent();
    // The button does not open a page at once. It asks about the gold tournament, and the answer
    // decides where to go.
    tapCentre(*page<MainSubScreen>()->tournamentsButton());
    auto events = sent();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, RQ::GET_TOURNAMENT_STATE);
    EXPECT_EQ(events[0].payload, json::parse(R"({"type":"GOLD"})"));
    // Despite the false status this answer leads on: the player is in a tournament already, so
    // that tournament's page opens.
    push(RS::TOURNAMENT_STATE, {{"status", false}, {"error", "already_another_tournament"}});
    // The page changes a moment after the answer: 50 ms later the home page is still up, and 150
    // ms after the answer the new one is.
    frames(50);
    EXPECT_EQ(shell()->screenNavigator()->activeScreenID(), ScreenPool::MAIN_SUB_SCREEN);
    frames(100);
    EXPECT_EQ(shell()->screenNavigator()->activeScreenID(), ScreenPool::TOURNAMENT_LOBBY_SUB_SCREEN);
}

TEST_F(LobbyPagesTest, TheChoiceOffersTheEntryOrSaysWhatIsMissing) {
    // Hides the fixture's store() inside this test; here it just notes that the coin store was
    // asked for.
    bool store = false;
    LobbyHooks::get().openCoinStore = [&] { store = true; };
    enter(baseUser());
    show(ScreenPool::TOURNAMENT_SUB_SCREEN);
    auto* choice = page<TournamentSubScreen>();
    ASSERT_NE(choice, nullptr);
    frames(1500);  // the intro
    EXPECT_FLOAT_EQ(choice->goldLight()->alpha(), 1);

    sent();
    tapCentre(*choice->silverButton());
    // The answer to silver does not have to name its kind, so a second question must not go out
    // while the first is open.
    tapCentre(*choice->bronzeButton());  // before the answer: ignored, the answer is silver's
    // One wait for the two taps.
    EXPECT_EQ(realtime.waitingCount(RS::TOURNAMENT_STATE), 1u);
    auto events = sent();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].payload, json::parse(R"({"type":"SILVER"})"));

    // The figure in the text comes from the answer's minCoin, not from the client.
    push(RS::TOURNAMENT_STATE, {{"status", false}, {"error", "not_enough_coin"}, {"minCoin", 25000}});
    EXPECT_FALSE(choice->awaitingAnswer());
    EXPECT_EQ(dialog(), "Çip Yetersiz! | Turnuvaya katılmak için en az 25000 çip gerekiyor.");
    auto* dlg = find<YesNoPopUp>();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->yesButton->label(), "Çip Satın Al");
    EXPECT_EQ(dlg->noButton->label(), "Kapat");
    // The yes button leads to the store here, while in the entry offer further down it joins the
    // tournament.
    tapCentre(*dlg->yesButton);
    EXPECT_TRUE(store);

    tapCentre(*choice->goldButton());
    // The level named in the text again comes from the server's answer. This dialog has only
    // something to say, so it is just removed afterwards.
    push(RS::TOURNAMENT_STATE, {{"status", false}, {"error", "not_enough_level"}, {"minLevel", 10}});
    EXPECT_EQ(dialog(), "Uyarı | Turnuvaya katılmak için 10. seviyeye ulaşmalısınız");
    plat::ui::PopUpManager::instance().removeAllPopUps();
    runtime.runDeferred();

    // A success or an unknown word leaves the page as it was.
    tapCentre(*choice->goldButton());
    push(RS::TOURNAMENT_STATE, {{"status", true}, {"state", {{"stateType", 5}}}});
    tapCentre(*choice->goldButton());
    // "full" is a word this page has no dialog for. The page must still be free to ask again
    // afterwards, which the bronze question below shows.
    push(RS::TOURNAMENT_STATE, {{"status", false}, {"error", "full"}});
    EXPECT_EQ(dialog(), "");

    tapCentre(*choice->bronzeButton());
    // "no_tournament" is the good case in spite of the false status: the player is in none yet, so
    // the entry is offered at the fee in minCoin.
    push(RS::TOURNAMENT_STATE, {{"status", false}, {"error", "no_tournament"}, {"type", "BRONZE"}, {"minCoin", 5000}});
    EXPECT_EQ(dialog(), "Turnuvaya Katıl! | Turnuvaya girmek için 5000 çip ödeyeceksiniz. Girmek istediğinize emin misiniz?");
    sent();
    tapCentre(*find<YesNoPopUp>()->yesButton);
    events = sent();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, RQ::JOIN_TOURNAMENT);
    // The kind that was asked about is the kind that is joined.
    EXPECT_EQ(events[0].payload, json::parse(R"({"type":"BRONZE"})"));
    push(RS::JOINED_TOURNAMENT, json::object());
    // The page changes on the server's confirmation and not on the tap; the frames cover the
    // slide.
    frames(600);
    EXPECT_EQ(shell()->screenNavigator()->activeScreenID(), ScreenPool::TOURNAMENT_LOBBY_SUB_SCREEN);
}

// One question at a time: a second kind tapped before the first one's
// answer asks nothing and takes no answer; the answer comes to the kind that
// asked, and then the next kind is asked. An answer that never comes is
// given up after a while, and the page takes choices again.
TEST_F(LobbyPagesTest, EachTournamentAnswerGoesToTheKindThatAsked) {
    enter(baseUser());
    show(ScreenPool::TOURNAMENT_SUB_SCREEN);
    auto* choice = page<TournamentSubScreen>();
    ASSERT_NE(choice, nullptr);
    // Waits for the page's intro, so that the buttons stand still for the taps.
    frames(1500);
    sent();
    tapCentre(*choice->bronzeButton());
    tapCentre(*choice->goldButton());
    auto events = sent();
    // Two taps and one question: gold is dropped, not kept for later, so it has to be tapped again
    // below.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].payload, json::parse(R"({"type":"BRONZE"})"));
    push(RS::TOURNAMENT_STATE, {{"status", false}, {"error", "no_tournament"}, {"type", "BRONZE"}, {"minCoin", 5000}});
    EXPECT_EQ(dialog(), "Turnuvaya Katıl! | Turnuvaya girmek için 5000 çip ödeyeceksiniz. Girmek istediğinize emin misiniz?");
    plat::ui::PopUpManager::instance().removeAllPopUps();
    runtime.runDeferred();

    // Bronze has been answered, so the page is free and gold can ask now.
    tapCentre(*choice->goldButton());
    events = sent();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].payload, json::parse(R"({"type":"GOLD"})"));
    // No answer: the choice is given up, a later answer finds no wait here.
    frames(TournamentSubScreen::REPLY_TIMEOUT_MS - 100);
    // 100 ms before the time runs out gold's question still blocks the page.
    tapCentre(*choice->silverButton());
    EXPECT_TRUE(sent().empty());
    // Takes the clock 100 ms past the limit.
    frames(200);
    EXPECT_FALSE(choice->awaitingAnswer());
    // The wait is withdrawn too. If it stayed, a late answer to gold could be taken for the answer
    // to the next question.
    EXPECT_EQ(realtime.waitingCount(RS::TOURNAMENT_STATE), 0u);
    tapCentre(*choice->silverButton());
    events = sent();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].payload, json::parse(R"({"type":"SILVER"})"));
    // The page that gave up once works as before: silver's answer opens silver's dialog.
    push(RS::TOURNAMENT_STATE, {{"status", false}, {"error", "not_enough_coin"}, {"minCoin", 25000}});
    EXPECT_EQ(dialog(), "Çip Yetersiz! | Turnuvaya katılmak için en az 25000 çip gerekiyor.");
}

TEST_F(LobbyPagesTest, AnAnswerAfterLeavingTheChoiceChangesNoPage) {
    enter(baseUser());
    show(ScreenPool::TOURNAMENT_SUB_SCREEN);
    tapCentre(*page<TournamentSubScreen>()->goldButton());
    // Leaves with the question still open, which is the case this test is about.
    tapCentre(*page<TournamentSubScreen>()->backButton());
    EXPECT_EQ(realtime.waitingCount(RS::TOURNAMENT_STATE), 0u);
    // The same word opens the tournament page when the home page's button has asked. Here nobody
    // waits for it any more, so the player stays at home.
    push(RS::TOURNAMENT_STATE, {{"status", false}, {"error", "already_another_tournament"}});
    frames(1000);
    EXPECT_EQ(shell()->screenNavigator()->activeScreenID(), ScreenPool::MAIN_SUB_SCREEN);
}

json stageState(int stageIndex, json next, int maxLosses, int totalLosses) {
    // The state of a running tournament. A null "next" stands for the last stage, maxLosses is the
    // number of marks drawn and totalLosses is how many of them are red.
    return {{"status", true},
            {"state", {{"stateType", 5}, {"title", "Gümüş Turnuva"}, {"stageIndex", stageIndex},
                       {"prize", {{"current", {{"chip", 8000}}}, {"next", next}}},
                       {"maxLosses", maxLosses}, {"totalLosses", totalLosses}}}};
}

TEST_F(LobbyPagesTest, MyTournamentShowsTheStagesPrizesAndLosses) {
    enter(baseUser());
    sent();
    show(ScreenPool::TOURNAMENT_LOBBY_SUB_SCREEN);
    auto* mine = page<TournamentLobbySubScreen>();
    ASSERT_NE(mine, nullptr);
    auto events = sent();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, RQ::GET_TOURNAMENT_STATE);
    // Asks without a kind: the page wants the player's own tournament, whichever that is.
    EXPECT_EQ(events[0].payload, json::object());

    // The first, a middle and the last of the seven stages; only the last has no next prize.
    struct Case {
        int stage;
        json next;
        plat::ui::HorizontalAlign align;
    } cases[] = {{0, {{"chip", 16000}}, plat::ui::HorizontalAlign::Left},
                 {3, {{"chip", 16000}}, plat::ui::HorizontalAlign::Center},
                 {6, nullptr, plat::ui::HorizontalAlign::Right}};
    for (const Case& c : cases) {
        // Hands the state over directly, since the page waits for just one answer and three states
        // are tried here.
        mine->applyState(TournamentState::read(stageState(c.stage, c.next, 2, 1)));
        frames(16);
        EXPECT_EQ(mine->titleLabel()->text(), "Gümüş Turnuva");
        // Stages reached so far are in colour, the current one included: at stage 3 icons 0 to 3
        // are, and 4 to 6 are not.
        for (int i = 0; i < 7; ++i) EXPECT_EQ(mine->stageInColour(i), i <= c.stage) << c.stage << " icon " << i;
        ASSERT_NE(mine->stageCallout(), nullptr);
        // The callout has to move on to the new stage's icon with each state.
        EXPECT_EQ(mine->stageCallout()->origin(), mine->stageContainer()->getChildAt(c.stage));
        TournamentStageInfo* info = mine->stageInfo();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->stagePrizeLabel()->text(), "8000 ÇİP");
        // At the last stage the part about the next prize is hidden, not filled with an empty
        // amount.
        EXPECT_EQ(info->nextStageGroup()->visible(), !c.next.is_null());
        if (!c.next.is_null()) EXPECT_EQ(info->nextStagePrizeLabel()->text(), "16000 ÇİP");
    }
    // One red mark of two.
    ASSERT_EQ(mine->lossesGroup()->numChildren(), 2);
    // Reads a mark's colour by index. The cast is not checked, so it relies on each child of the
    // group being a mesh.
    auto colour = [&](int i) { return dynamic_cast<plat::Mesh*>(mine->lossesGroup()->getChildAt(i))->color(); };
    EXPECT_EQ(colour(0), 0xFF0000u);
    EXPECT_EQ(colour(1), 0xFFFFFFu);
    // With no losses allowed there are no marks, so the two from before have to be removed.
    mine->applyState(TournamentState::read(stageState(2, nullptr, 0, 0)));
    EXPECT_EQ(mine->lossesGroup()->numChildren(), 0);

    // Back: the callout goes with the page.
    tapCentre(*mine->backButton());
    frames(600);
    // The callout is no child of the page, so the page has to close it itself when it leaves.
    EXPECT_EQ(find<plat::ui::Callout>(), nullptr);
    // Also when the page is replaced at once.
    show(ScreenPool::TOURNAMENT_LOBBY_SUB_SCREEN);
    push(RS::TOURNAMENT_STATE, stageState(1, nullptr, 2, 0));
    frames(16);
    ASSERT_NE(find<plat::ui::Callout>(), nullptr);
    // Without a transition there is no slide and no time for a gradual close: the callout must be
    // gone by the next frame.
    shell()->screenNavigator()->replaceScreen(ScreenPool::LEADERBOARD_SUB_SCREEN, plat::ui::Transition::none());
    frames(16);
    EXPECT_EQ(find<plat::ui::Callout>(), nullptr);
}

TEST_F(LobbyPagesTest, AFinishedTournamentShowsItsResultAndALossIsCounted) {
    std::vector<json> results;
    int failed = 0;
    // Both hooks only take note, so the test sees what would be opened and how often a loss is
    // counted.
    LobbyHooks::get().openTournamentResult = [&](const json& r) { results.push_back(r); };
    LobbyHooks::get().increaseFailedTournament = [&] { ++failed; };
    enter(baseUser());
    show(ScreenPool::TOURNAMENT_LOBBY_SUB_SCREEN);
    // State 6 brings the result along. "won" is false, so the loss is counted in addition to
    // showing the result.
    push(RS::TOURNAMENT_STATE, {{"status", true}, {"state", {{"stateType", 6}, {"result", {{"won", false}, {"message", "Elendiniz"}}}}}});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]["message"], "Elendiniz");
    // Exactly once; counting it twice would change the player's record.
    EXPECT_EQ(failed, 1);
    // The page asked once: a later state event finds no wait.
    push(RS::TOURNAMENT_STATE, {{"status", true}, {"state", {{"stateType", 4}}}});
    EXPECT_EQ(results.size(), 1u);
    // The play button: the brief wait and the request, never disabled.
    sent();
    auto* mine = page<TournamentLobbySubScreen>();
    tapCentre(*mine->playButton());
    tapCentre(*mine->playButton());
    // Two taps make two requests, so the button neither locks itself nor swallows the second tap.
    EXPECT_EQ(sentCodes(), (std::vector<int>{RQ::PLAY_TOURNAMENT_GAME, RQ::PLAY_TOURNAMENT_GAME}));
}

// --- the leaderboard ---------------------------------------------------------------

TEST_F(LobbyPagesTest, TheLeaderboardMarksTheFirstThreeAndOpensAProfile) {
    json rows = json::array();
    // Coins fall by 100 per row, from 1000 to 500, so the rows are in rank order already. The
    // first photo has a full address and the others a relative path.
    for (int i = 0; i < 6; ++i)
        rows.push_back({{"_id", "p" + std::to_string(i)}, {"name", "Oyuncu " + std::to_string(i)}, {"coin", 1000 - i * 100},
                        {"photo", i == 0 ? "http://img.example/p.png" : "media/p.png"}});
    answer("/api/users/leaderboard", {{"status", true}, {"data", {{"leaderboard", rows}}}});
    std::vector<json> opened;
    // Notes what the profile would be opened with.
    LobbyHooks::get().openProfile = [&](const json& data) { opened.push_back(data); };
    enter(baseUser());
    show(ScreenPool::LEADERBOARD_SUB_SCREEN);
    ASSERT_TRUE(awaitRequests("/api/users/leaderboard", 1));
    frames(32);
    auto* board = page<LeaderboardSubScreen>();
    ASSERT_EQ(board->rows().size(), 6u);
    EXPECT_EQ(board->titleLabel()->text(), "LİDER TABLOSU");
    const uint32_t tints[] = {0xFFCC00, 0xFFFFFF, 0xDA9594, 0x969696};
    // Four of the six rows are looked at: the three ranks with a tint of their own and the first
    // row after them.
    for (int i = 0; i < 4; ++i) {
        auto* row = dynamic_cast<LeaderboardItemRenderer*>(board->playerList()->rendererFor(i));
        // A null means that the list has no renderer for the row, which must stop the test before
        // the row is used.
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(row->orderLabel()->text(), std::to_string(i + 1));
        EXPECT_EQ(row->rankBadge()->color(), tints[i]) << i;
        // The filter is a second mark of the first three; from the fourth row on there is none.
        EXPECT_EQ(row->rankBadge()->filter() != nullptr, i < 3) << i;
        EXPECT_EQ(row->coinLabel()->text(), std::to_string(1000 - i * 100));
    }
    auto* first = dynamic_cast<LeaderboardItemRenderer*>(board->playerList()->rendererFor(0));
    // A full address is used as it is, while the relative one of the second row gets the API's
    // base in front.
    EXPECT_EQ(first->photoImageLoader()->source(), "http://img.example/p.png");
    auto* second = dynamic_cast<LeaderboardItemRenderer*>(board->playerList()->rendererFor(1));
    EXPECT_EQ(second->photoImageLoader()->source(), URLPool::API_URL() + "media/p.png");
    tapCentre(*second);
    ASSERT_EQ(opened.size(), 1u);
    // Only the id is passed on, so the profile has to fetch the rest itself.
    EXPECT_EQ(opened[0], json::parse(R"({"otherPlayerId":"p1"})"));
}

// Every name shown in the lobby goes through the clean-up of the table's
// panels: the header, the open tables' seats and the leaderboard's rows.
TEST_F(LobbyPagesTest, NamesAreShownAsOneLineOfPlainText) {
    // Each control character becomes one space and none is dropped: "\t" and "\r" each leave one,
    // and so do ESC, DEL and the two-byte U+0085. Turkish letters and angle brackets stay as they
    // are. The literal before "Demir" is split because D and e are hex digits and would be read as
    // part of the escape.
    struct Case {
        std::string sent, shown;
    } cases[] = {{"Ali\nVeli", "Ali Veli"},
                 {"A\tB\r", "A B "},
                 {"\x1b[31mKırmızı", " [31mKırmızı"},
                 {"Zeynep\xC2\x85" "Demir\x7F", "Zeynep Demir "},
                 {"Ayşe Yıldız", "Ayşe Yıldız"},
                 {"<b>Burak</b> & Co", "<b>Burak</b> & Co"}};
    json rows = json::array(), seats = json::array();
    for (const Case& c : cases) {
        rows.push_back({{"_id", "p"}, {"name", c.sent}, {"coin", 100}, {"photo", ""}});
        // A table has four seats, so only the first four names are tried there; the leaderboard
        // gets all six.
        if (seats.size() < 4) seats.push_back({{"name", c.sent}, {"photo", ""}});
    }
    answer("/api/users/leaderboard", {{"status", true}, {"data", {{"leaderboard", rows}}}});
    json user = baseUser();
    // The header shows one name at a time and gets the first case, the one with a line break.
    user["name"] = cases[0].sent;
    MainStackScreen* s = enter(user);
    EXPECT_EQ(s->profileButton()->userNameLabel()->text(), cases[0].shown);

    ring()->triggeredSelectRoom.dispatch();
    frames(600);
    push(RS::ROOM_LIST_UPDATED, json::array({{{"id", "r1"}, {"roomInfo", {{"min_coin", 750}}}, {"users", seats}}}));
    auto* browser = page<RoomSelectionSubScreen>();
    ASSERT_NE(browser, nullptr);
    ASSERT_EQ(browser->slideTables()->tableArray().size(), 1u);
    // The seats were filled in the order of the cases, so the seat number is also the case number.
    for (unsigned seat = 0; seat < 4; ++seat)
        EXPECT_EQ(browser->slideTables()->tableArray()[0]->seatButton(seat)->label(), cases[seat].shown) << seat;

    show(ScreenPool::LEADERBOARD_SUB_SCREEN);
    ASSERT_TRUE(awaitRequests("/api/users/leaderboard", 1));
    frames(32);
    auto* board = page<LeaderboardSubScreen>();
    ASSERT_NE(board, nullptr);
    // Every case has a row, so the two names that found no seat are checked here.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto* row = dynamic_cast<LeaderboardItemRenderer*>(board->playerList()->rendererFor(static_cast<int>(i)));
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(row->nameLabel()->text(), cases[i].shown) << i;
    }
}

TEST_F(LobbyPagesTest, AnUnusableLeaderboardLeavesTheListEmpty) {
    // The reply does carry a row, so the empty list can come only from the false status and not
    // from missing data.
    answer("/api/users/leaderboard", {{"status", false}, {"data", {{"leaderboard", json::array({{{"name", "x"}}})}}}});
    enter(baseUser());
    show(ScreenPool::LEADERBOARD_SUB_SCREEN);
    ASSERT_TRUE(awaitRequests("/api/users/leaderboard", 1));
    EXPECT_TRUE(page<LeaderboardSubScreen>()->rows().empty());
    // The list's own data is checked as well as the page's rows, since the two could differ.
    EXPECT_EQ(page<LeaderboardSubScreen>()->playerList()->dataProvider()->length(), 0);
}

}  // namespace
}  // namespace okey::test
