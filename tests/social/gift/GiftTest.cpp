// The gift catalogue from the local server and the choice of a receiver on
// a stand-in table screen: gift state, the one-step tour, one send until the
// echo, and every way the choice ends.
#include <gtest/gtest.h>

#include "link/codes/SocketCodes.h"
#include "platform/display/Quad.h"
#include "shell/controls/DefaultButton.h"
#include "shell/tour/Tutorial.h"
#include "social/SocialFixture.h"
#include "social/gift/GiftChoice.h"
#include "social/gift/GiftListPopUp.h"

namespace okey::test {
namespace {

using nlohmann::json;

// What the choice sees of the table screen: a screen with a gift button and three badges.
class GiftTest : public SocialFixture {
protected:
    GiftTest() {
        auto s = std::make_unique<plat::Sprite>();
        screen = stage.addChild(std::move(s));
        auto add = [this](float x, float y) { return screen->addChild(std::make_unique<plat::Quad>(120, 90, 0x336699)); };
        giftButton = add(0, 0);
        giftButton->setPosition(1100, 600);
        left = add(0, 0), top = add(0, 0), right = add(0, 0);
        left->setPosition(40, 300), top->setPosition(580, 40), right->setPosition(1120, 300);
        // The lambda reads tableShown when it is called, so a test can take the table away after
        // construction. An empty result means there is no table; otherwise the two callbacks write
        // "show" and "hide" to the log and the last one lists the targets, gift button first.
        GiftChoice::setTableLocator([this]() -> std::optional<GiftTable> {
            if (!tableShown) return std::nullopt;
            return GiftTable{plat::DisplayRef<plat::DisplayObjectContainer>(screen),
                             [this] { log.push_back("show"); }, [this] { log.push_back("hide"); },
                             [this] { return std::vector<plat::DisplayObject*>{giftButton, left, top, right}; }};
        });
        GiftChoice::setSender([this](int32_t code, const json& payload) { sent.push_back({code, payload}); });
    }
    // The hooks are static and hold this fixture's pointer. Without the reset they would outlive
    // it, and a later use would call into a destroyed object.
    ~GiftTest() override { GiftChoice::reset(); }

    GiftRecord tea() { return *GiftRecord::read(json{{"id", "tea"}, {"label", "Çay"}, {"thumbnail", "media/gifts/tea.png"}}); }
    // Only the giver's seat varies; the receiver stays at seat 2. Compared with the second
    // argument of onEcho, the seat decides whose gift it is: echoFrom(0) with 0 is the own gift,
    // echoFrom(1) with 0 is someone else's.
    GiftEcho echoFrom(int slot) {
        return *GiftEcho::read(json{{"from", {{"slot", slot}, {"name", "Ali"}}},
                                    {"to", {{"slot", 2}, {"name", "Ece"}}},
                                    {"gift", {{"id", "tea"}, {"label", "Çay"}}}});
    }

    plat::Sprite* screen = nullptr;
    plat::DisplayObject *giftButton = nullptr, *left = nullptr, *top = nullptr, *right = nullptr;
    bool tableShown = true;
    std::vector<std::string> log;
    std::vector<std::pair<int32_t, json>> sent;
};

TEST_F(GiftTest, CatalogueFromTheServerAndAChoiceOffTheTable) {
    if (!signIn()) GTEST_SKIP() << "no local game server";
    // This must be set before the gift is chosen. The locator then returns nothing, so choose(0)
    // finds no table, leaves no active gift and calls neither show nor hide.
    tableShown = false;
    auto* catalogue = GiftListPopUp::open();
    ASSERT_TRUE(until([&] { return catalogue->giftCount() == 6; }));
    EXPECT_EQ(catalogue->giftAt(1)->label, "Türk Kahvesi");
    // The catalogue holds full addresses: the server's origin is put in front of the media path.
    EXPECT_EQ(catalogue->giftAt(1)->thumbnail, origin() + "/media/gifts/coffee.png");
    catalogue->choose(0);
    EXPECT_FALSE(GiftListPopUp::ACTIVE_GIFT());
    EXPECT_TRUE(log.empty());
    // The pop-up is looked for only after some frames, which give it time to close.
    frames(200);
    EXPECT_FALSE(plat::ui::PopUpManager::instance().isPopUp(catalogue));
}

TEST_F(GiftTest, TheActionButtonClosesWithoutAChoice) {
    auto* catalogue = GiftListPopUp::open();
    frames(600);
    catalogue->actionButton()->triggered.dispatch();
    frames(200);
    EXPECT_FALSE(plat::ui::PopUpManager::instance().isPopUp(catalogue));
    // Closing by the button must not leave a choice behind, as no gift was picked.
    EXPECT_FALSE(GiftChoice::running());
}

TEST_F(GiftTest, AChoiceStartsTheTourAndSendsOnceUntilTheEcho) {
    ASSERT_TRUE(GiftChoice::begin(tea()));
    EXPECT_EQ(log, std::vector<std::string>{"show"});
    EXPECT_EQ(GiftListPopUp::ACTIVE_GIFT()->label, "Çay");
    // Between the choice and the tour a badge already sends.
    EXPECT_EQ(GiftChoice::tour(), nullptr);
    // The tour starts after a delay: right after begin there is none, and these frames carry the
    // clock past that point. The gift state and "show" do not wait for it.
    frames(110);
    Tutorial* tour = Tutorial::activeTutorial();
    ASSERT_NE(tour, nullptr);
    EXPECT_EQ(tour->uniqueId(), "gift");
    Step* step = tour->currentStepObject();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->description, "Çay hediyesi vereceğiniz oyuncuyu seçin");
    EXPECT_EQ(step->title, "Oyuncu Seç");
    // The step highlights exactly what the locator listed: the gift button and three badges, in
    // that order.
    EXPECT_EQ(step->element.items.size(), 4u);
    EXPECT_EQ(step->element.items[0].get(), giftButton);
    EXPECT_EQ(step->button1->label, "İptal");

    // The first send takes the single slot, so the second is refused even though it names another
    // player. The sent list proves that the refused call never reached the sender.
    EXPECT_TRUE(GiftChoice::sendTo("p2"));
    EXPECT_FALSE(GiftChoice::sendTo("p3"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, SocketCodes::REQUEST::SEND_GIFT);
    EXPECT_EQ(sent[0].second, (json{{"playerId", "p2"}, {"giftId", "tea"}}));

    // Another player's gift leaves the choice running; the own one ends it.
    GiftChoice::onEcho(echoFrom(1), 0);
    EXPECT_TRUE(GiftChoice::running());
    EXPECT_EQ(Tutorial::activeTutorial(), tour);
    GiftChoice::onEcho(echoFrom(0), 0);
    // The tour and the log are checked after the deferred work has run, so that whatever the echo
    // left for later is done.
    runtime.runDeferred();
    EXPECT_FALSE(GiftChoice::running());
    EXPECT_FALSE(GiftListPopUp::ACTIVE_GIFT());
    EXPECT_EQ(Tutorial::activeTutorial(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"show", "hide"}));
    // The same player was accepted before. Now the choice has ended, so there is no gift left to
    // send.
    EXPECT_FALSE(GiftChoice::sendTo("p2"));
}

TEST_F(GiftTest, CancelAndTheOwnTurnEndTheChoice) {
    GiftChoice::begin(tea());
    frames(110);
    auto* content = Tutorial::activeTutorial()->currentStepObject()->callout.get();
    // The step must have built its callout by now, as this is what the player sees beside the
    // targets.
    ASSERT_NE(content, nullptr);
    // "İptal" is the step's exit.
    Tutorial::activeTutorial()->exit();
    runtime.runDeferred();
    EXPECT_FALSE(GiftChoice::running());
    EXPECT_EQ(log, (std::vector<std::string>{"show", "hide"}));

    // The own turn: the table exits a running "gift" tour.
    GiftChoice::begin(tea());
    frames(110);
    Tutorial* tour = Tutorial::activeTutorial();
    ASSERT_NE(tour, nullptr);
    // The test plays the table's part here. The id check matters because another tour may be the
    // active one, and the own turn should end just the gift tour.
    if (tour->uniqueId() == "gift") tour->exit();
    runtime.runDeferred();
    EXPECT_FALSE(GiftChoice::running());
}

TEST_F(GiftTest, AScreenThatLeavesTakesTheDelayAndTheChoiceWithIt) {
    GiftChoice::begin(tea());
    screen->removeFromParent();
    runtime.runDeferred();
    // These frames run well past the 110 that are enough for a tour to start in the tests above. A
    // delay that survived the screen would therefore show up as an active tour.
    frames(200);
    EXPECT_FALSE(GiftChoice::running());
    EXPECT_EQ(Tutorial::activeTutorial(), nullptr);
    // Gone from the stage: no gift state to end.
    EXPECT_EQ(log, std::vector<std::string>{"show"});
}

// Each row gives a payload and whether it must be read. Seat 3 is accepted and seat 4 refused; a
// seat given as text, a gift without an id, a missing gift and a payload that is not an object are
// refused too. No fixture is needed, since reading touches no screen or server.
TEST(GiftEchoRead, ChecksSeatsAndGift) {
    struct Case {
        const char* payload;
        bool ok;
    } cases[] = {
        {R"({"from": {"slot": 0, "name": "A"}, "to": {"slot": 3, "name": "B"}, "gift": {"id": "tea", "label": "Çay"}})", true},
        {R"({"from": {"slot": 0, "name": "A"}, "to": {"slot": 4, "name": "B"}, "gift": {"id": "tea"}})", false},
        {R"({"from": {"slot": "0"}, "to": {"slot": 1}, "gift": {"id": "tea"}})", false},
        {R"({"from": {"slot": 0}, "to": {"slot": 1}, "gift": {"label": "x"}})", false},
        {R"({"from": {"slot": 0}, "to": {"slot": 1}})", false},
        {R"([1, 2])", false},
    };
    for (const auto& c : cases) EXPECT_EQ(GiftEcho::read(json::parse(c.payload)).has_value(), c.ok) << c.payload;
    // The first row is the one that reads successfully, so its result can be used. Its names "A"
    // and "B" and the label "Çay" land in the sentence in that order.
    auto e = GiftEcho::read(json::parse(cases[0].payload));
    EXPECT_EQ(e->notice(), "A, B adlı oyuncuya Çay hediye etti.");
}

}  // namespace
}  // namespace okey::test
