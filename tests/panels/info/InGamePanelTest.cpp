// The table information panel: its lines per table, the chat button's tap
// and long press, the wheel of quick messages and the gift button.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "../PanelFixture.h"
#include "panels/InGamePanel.h"
#include "platform/display/TextField.h"
#include "platform/display/Texture.h"
#include "shell/LanguageSelector.h"
#include "shell/tour/Spotlight.h"

namespace okey::test {
namespace {

// Takes the place of the chat connection and keeps the messages in the order they were sent.
struct RecordingSender : IChatSender {
    void sendChat(const std::string& text) override { sent.push_back(text); }
    std::vector<std::string> sent;
};

class InGamePanelTest : public PanelFixture {
protected:
    // The language is set before a panel exists, because the panel takes its texts when it is
    // made. The blank pictures give the chat, gift and five message buttons something to show.
    InGamePanelTest() {
        LanguageSelector::selectLanguage("tr");
        auto& am = StaticPool::am();
        am.addTexture("btn_chat", plat::Texture::blank(90, 90));
        am.addTexture("btn_gift", plat::Texture::blank(90, 90));
        for (const char* name : {"btn_quick_hi", "btn_quick_chance", "btn_quick_cong", "btn_quick_thanks", "btn_quick_hurry"})
            am.addTexture(name, plat::Texture::blank(315, 86));
    }
    // The hook is static and a test sets it to a lambda that refers to its own local counter, so
    // it must not outlast the test.
    ~InGamePanelTest() override { InGamePanel::openGiftCatalogue = {}; }

    // The stage owns the panel and the caller gets a plain pointer. The 200 ms let the panel build
    // and lay out its lines before a test reads them.
    InGamePanel* addPanel(const RoomSettings& settings, unsigned round = 1, plat::Point at = {500, 100}) {
        auto* p = stage.addChild(std::make_unique<InGamePanel>(sender, settings, round));
        p->setPosition(at.x, at.y);
        runtime.advance(200);
        return p;
    }
    static std::vector<std::string> texts(const InGamePanel& p) {
        std::vector<std::string> out;
        for (auto* l : p.infoLines) out.push_back(l->text());
        return out;
    }
    // Holds the touch for 600 ms before letting go, so the wheel is already open when the touch
    // ends. That end must not count as a tap on the chat button.
    void longPress(const plat::DisplayObject& o) {
        const auto c = centreOf(o);
        touch(plat::TouchPhase::Began, c.x, c.y);
        runtime.advance(600);
        touch(plat::TouchPhase::Ended, c.x, c.y);
    }

    RecordingSender sender;
};

// The settings read assist, folding, team, entry, hands and stage. The expected lines put the
// stage first when it is above 0, then the entry and round/hands, and then team, assist and
// folding, an order that differs from that of the fields.
TEST_F(InGamePanelTest, TheLinesOfEachKindOfTable) {
    struct Case {
        const char* what;
        const char* language;
        RoomSettings settings;
        unsigned round;
        std::vector<std::string> lines;
    } cases[] = {
        {"single, assist, folding", "tr", {true, true, false, 2000, 7, std::nullopt}, 3,
         {"2000", "3/7", "EŞSİZ", "YARDIMLI", "KATLAMALI"}},
        {"a tournament at stage 4", "tr", {false, false, true, 5000, 2, 4}, 1,
         {"4. Aşama", "5000", "1/2", "EŞLİ", "YARDIMSIZ", "KATLAMASIZ"}},
        {"stage 0 is no tournament", "tr", {false, false, false, 750, 1, 0}, 1,
         {"750", "1/1", "EŞSİZ", "YARDIMSIZ", "KATLAMASIZ"}},
        {"in English", "en", {true, false, true, 1000, 5, std::nullopt}, 2,
         {"1000", "2/5", "TEAM", "ASSIST", "NO FOLD"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LanguageSelector::selectLanguage(c.language);
        InGamePanel* p = addPanel(c.settings, c.round);
        EXPECT_EQ(texts(*p), c.lines);
        for (std::size_t i = 0; i < p->infoLines.size(); ++i) {
            // The entry's line is found by its text and not by its index, as a stage line moves it
            // down by one. At the stage 4 table "5000" is the second line, elsewhere it is the
            // first.
            const bool chips = c.lines[i] == std::to_string(c.settings.min_coin);
            EXPECT_EQ(p->infoLines[i]->color(), chips ? InGamePanel::CHIPS_COLOR : 0xFFFFFFu) << c.lines[i];
        }
        stage.removeChild(p);
    }
}

TEST_F(InGamePanelTest, LinesTakeTheirShareOfTheGroupAfterEachResize) {
    InGamePanel* p = addPanel({false, false, false, 750, 1, std::nullopt});
    ASSERT_EQ(p->infoLines.size(), 5u);  // only the lines it has, no stage line
    p->setSize(400, 800);
    runtime.advance(50);
    // The group's size is read first and the clock moved on again, since the lines follow the
    // group with a delay.
    const float w = p->gameInfoGroup->width(), h = p->gameInfoGroup->height();
    ASSERT_GT(w, 0);
    runtime.advance(100);
    for (auto* line : p->infoLines) {
        EXPECT_FLOAT_EQ(line->width(), 0.9f * w);
        // With a share of 0.15 even six lines, the tournament's number, take 0.9 of the group's
        // height and still fit.
        EXPECT_FLOAT_EQ(line->height(), 0.15f * h);
    }
}

TEST_F(InGamePanelTest, AReleasedPanelStopsPolling) {
    auto& scheduler = runtime.scheduler();
    // The fixture may have timers of its own waiting, so the test compares with this count and not
    // with zero.
    const auto before = scheduler.pendingCount();
    auto panel = std::make_unique<InGamePanel>(sender, RoomSettings{}, 1);
    panel->gameInfoGroup->setSize(300, 300);  // a resize before there are lines: it looks again and again
    runtime.advance(350);
    EXPECT_GT(scheduler.pendingCount(), before);
    // The waiting timer has to go at dispose itself, before the object is destroyed. The last 500
    // ms would run into a released panel if one were left.
    panel->dispose();
    EXPECT_EQ(scheduler.pendingCount(), before);
    panel.reset();
    runtime.advance(500);
}

TEST_F(InGamePanelTest, ATapTogglesTheChatALongPressOpensTheWheel) {
    InGamePanel* p = addPanel({});
    int toggles = 0;
    plat::ScopedConnection c(p->toggledChatButton.add([&] { ++toggles; }));
    tapOn(*p->chatButton);
    tapOn(*p->chatButton);
    EXPECT_EQ(toggles, 2);
    EXPECT_FALSE(p->isWheelOpen());

    longPress(*p->chatButton);
    EXPECT_EQ(toggles, 2);  // a long press is no tap
    ASSERT_TRUE(p->isWheelOpen());
    ASSERT_NE(p->spotlight(), nullptr);
    // Lets the opening movement finish; the scale has to end at exactly 1 for the positions below
    // to be right.
    runtime.advance(250);
    EXPECT_FLOAT_EQ(p->wheel()->scaleX(), 1);
    // The wheel's centre is the chat button's centre.
    const auto button = centreOf(*p->chatButton);
    const auto wheel = p->wheel()->localToGlobal({0, 0});
    EXPECT_NEAR(wheel.x, button.x, 0.5);
    EXPECT_NEAR(wheel.y, button.y, 0.5);

    // The third message, in the language the panel was made in.
    tapOn(*p->wheelButtons()[2]);
    // Index 2 is the third of the five messages. The one entry also shows that neither the taps
    // nor the long press sent anything.
    EXPECT_EQ(sender.sent, std::vector<std::string>{"Tebrikler!"});
    EXPECT_EQ(p->spotlight(), nullptr);  // the dimming goes at once
    runtime.advance(250);
    // The wheel closes with a movement, unlike the dimming. Afterwards it is off the display but
    // still held by the panel, which is why its parent can be read here and why it can open again.
    EXPECT_FALSE(p->isWheelOpen());
    EXPECT_EQ(p->wheel()->parent(), nullptr);

    // Reused for the next long press, with a new dimming.
    longPress(*p->chatButton);
    EXPECT_TRUE(p->isWheelOpen());
    EXPECT_NE(p->spotlight(), nullptr);
}

TEST_F(InGamePanelTest, ATapOnTheDimmedLayerClosesTheWheelWithoutAMessage) {
    InGamePanel* p = addPanel({});
    longPress(*p->chatButton);
    runtime.advance(250);
    ASSERT_TRUE(p->isWheelOpen());
    tap(1200, 40);  // far from the wheel
    runtime.advance(250);
    EXPECT_FALSE(p->isWheelOpen());
    EXPECT_TRUE(sender.sent.empty());
    EXPECT_EQ(p->spotlight(), nullptr);
}

TEST_F(InGamePanelTest, TheWheelsButtonsStandRoundItsCentre) {
    // Five buttons share the circle, so they are 360 / 5 = 72 degrees apart, starting at 30: the
    // last is at 30 + 4 * 72 = 318.
    const double expectedDegrees[] = {30, 102, 174, 246, 318};
    InGamePanel* p = addPanel({});
    longPress(*p->chatButton);
    runtime.advance(250);
    const auto centre = p->wheel()->localToGlobal({0, 0});
    // The radius is given in design units and has to be scaled to the stage before it is compared
    // with positions on it.
    const double radius = InGamePanel::WHEEL_RADIUS * StaticPool::STAGE_WIDTH_RATIO;
    ASSERT_EQ(p->wheelButtons().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(InGamePanel::wheelAngle(i) * 180 / std::numbers::pi, expectedDegrees[i], 1e-9);
        const auto at = centreOf(*p->wheelButtons()[static_cast<std::size_t>(i)]);
        const double a = expectedDegrees[i] * std::numbers::pi / 180;
        EXPECT_NEAR(at.x - centre.x, radius * std::cos(a), 0.5);
        // The sine is added without a change of sign, so the button at 102 degrees stands below
        // the centre, not above it.
        EXPECT_NEAR(at.y - centre.y, radius * std::sin(a), 0.5);  // y grows downwards
        EXPECT_NEAR(p->wheelButtons()[static_cast<std::size_t>(i)]->width(),
                    InGamePanel::WHEEL_BUTTON_WIDTH * StaticPool::STAGE_WIDTH_RATIO, 0.01);
    }
}

TEST_F(InGamePanelTest, AtTheScreensEdgeTheWheelMovesInUntilEveryMessageShows) {
    // Three places where a wheel centred on the chat button would reach past an edge: the top left
    // corner, the right side and the lower left.
    for (plat::Point at : {plat::Point{0, 0}, plat::Point{1080, 300}, plat::Point{20, 420}}) {
        SCOPED_TRACE(at.x);
        InGamePanel* p = addPanel({}, 1, at);
        longPress(*p->chatButton);
        runtime.advance(250);
        ASSERT_TRUE(p->isWheelOpen());
        for (auto* b : p->wheelButtons()) {
            // Optional, so it is checked before it is read.
            auto bounds = b->stageBounds();
            ASSERT_TRUE(bounds);
            EXPECT_GE(bounds->x, 0);
            EXPECT_GE(bounds->y, 0);
            EXPECT_LE(bounds->x + bounds->width, 1280);
            EXPECT_LE(bounds->y + bounds->height, 720);
        }
        // Closed and given time to finish before the panel goes, so the next place starts with an
        // empty top layer.
        p->closeWheel();
        runtime.advance(250);
        stage.removeChild(p);
    }
}

TEST_F(InGamePanelTest, AWheelThatCannotBeShownStaysClosed) {
    InGamePanel panel(sender, RoomSettings{}, 1);  // on no stage
    // With no stage there is nowhere to put the wheel; the call has to leave neither an open state
    // nor a dimming behind.
    panel.openWheel();
    EXPECT_FALSE(panel.isWheelOpen());
    EXPECT_EQ(panel.spotlight(), nullptr);
}

TEST_F(InGamePanelTest, ReleasingThePanelTakesTheWheelOffTheScreen) {
    InGamePanel* p = addPanel({});
    longPress(*p->chatButton);
    ASSERT_TRUE(p->isWheelOpen());
    // The wheel and its dimming hang in the pop-up manager's top layer and not under the panel.
    // Removing the panel doesn't take them along by itself, so the panel has to do it on release.
    auto* top = plat::ui::PopUpManager::instance().topLayer();
    EXPECT_EQ(top->numChildren(), 2);  // the dimming and the wheel
    stage.removeChild(p);
    runtime.advance(16);
    EXPECT_EQ(top->numChildren(), 0);
}

TEST_F(InGamePanelTest, TheGiftButtonNeedsTheCatalogue) {
    InGamePanel* p = addPanel({});
    EXPECT_FALSE(p->giftButton->isEnabled());
    // Asking for the button is not enough: it stays disabled while the static hook is empty. Once
    // the hook is set the call has to be made again, as below.
    p->setGiftButtonEnabled(true);
    EXPECT_FALSE(p->giftButton->isEnabled());  // no catalogue yet

    int opened = 0;
    InGamePanel::openGiftCatalogue = [&] { ++opened; };
    p->setGiftButtonEnabled(true);
    EXPECT_TRUE(p->giftButton->isEnabled());
    tapOn(*p->giftButton);
    EXPECT_EQ(opened, 1);
    p->setGiftButtonEnabled(false);
    // A tap on the disabled button leaves the count at 1.
    tapOn(*p->giftButton);
    EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace okey::test
