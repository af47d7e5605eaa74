// The own badge and the profile button it shows.
#include "SeatsFixture.h"
#include "panels/MyIndicator.h"
#include "panels/Opponents.h"

namespace okey::test {
namespace {

class MyIndicatorTest : public SeatsFixture {
protected:
    MyIndicatorTest() {
        // The hook is shared by all profile buttons and captures this fixture, so the destructor
        // has to clear it before the fixture is gone. It records the data of the button that was
        // tapped.
        ProfileButton::openProfile = [this](ProfileButton& b) { opened.push_back(b.injectedData()); };
    }
    ~MyIndicatorTest() override { ProfileButton::openProfile = nullptr; }

    std::vector<nlohmann::json> opened;
};

TEST_F(MyIndicatorTest, TheAvatarOpensTheOwnProfileAndTheRestOfTheBadgeDoesNothing) {
    auto* me = stage.addChild(std::make_unique<MyIndicator>(nlohmann::json{{"_id", "me"}, {"name", "Ben"}, {"photo", "u/me.png"}}));
    me->setPosition(100, 500);
    ProfileButton* button = me->profileButton;
    ASSERT_TRUE(button->hasData()) << "built when it reaches the stage";
    EXPECT_EQ(button->userNameLabel()->text(), "Ben");
    // A relative photo path is completed with the server's address.
    EXPECT_EQ(button->photo()->source(), "http://127.0.0.1:3000/u/me.png");
    frames(16);
    // No host is allowed here, so the load fails and the stand-in shows.
    EXPECT_EQ(button->photo()->texture(), StaticPool::am().getTexture("img_no_photo"));

    int triggered = 0;
    button->triggered.add([&] { ++triggered; });
    // This tap must reach neither the hook nor the button's own signal; the count of 1 at the end
    // covers both taps.
    tapOn(*me->giftGroup);  // the shelf beside the plate
    EXPECT_TRUE(opened.empty());
    tapOn(*button);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]["_id"], "me");
    EXPECT_EQ(triggered, 1);
}

TEST_F(MyIndicatorTest, ThePlateIsTintedWhilePressed) {
    auto* button = stage.addChild(std::make_unique<ProfileButton>(nlohmann::json{{"name", "Ben"}}));
    frames(16);
    // Bounds are taken on the stage, where touches are given, and the point lies 5 units inside
    // the corner.
    auto b = *button->stageBounds();
    stage.processTouch(1, plat::TouchPhase::Began, b.x + 5, b.y + 5, 0);
    EXPECT_EQ(button->background()->color(), ProfileButton::PRESSED_TINT);
    stage.processTouch(1, plat::TouchPhase::Ended, b.x + 5, b.y + 5, 30);
    // White leaves the picture's own colours as they are, so it stands for no tint.
    EXPECT_EQ(button->background()->color(), 0xFFFFFFu);
}

// A button created without data has no label to write to, so the update is ignored and does not
// turn it into one with data.
TEST_F(MyIndicatorTest, UpdateAvatarActsOnlyOnAButtonInitialisedWithData) {
    auto* blank = stage.addChild(std::make_unique<ProfileButton>());
    frames(16);
    blank->updateAvatar("x.png", "Kimse");
    EXPECT_FALSE(blank->hasData());
    EXPECT_EQ(blank->userNameLabel(), nullptr);

    auto* header = stage.addChild(std::make_unique<ProfileButton>(nlohmann::json{{"name", "Ali"}, {"photo", ""}}));
    frames(16);
    EXPECT_EQ(header->photo()->texture(), StaticPool::am().getTexture("img_no_photo"));
    header->updateAvatar("https://cdn.example.com/a.png", "Ali\nVeli");
    // The line break becomes a space in the label alone. The stored record is updated with the raw
    // name.
    EXPECT_EQ(header->userNameLabel()->text(), "Ali Veli");
    EXPECT_EQ(header->photo()->source(), "https://cdn.example.com/a.png");
    EXPECT_EQ(header->injectedData()["name"], "Ali\nVeli") << "the record keeps what the server sent";
}

TEST_F(MyIndicatorTest, AGiftFromTheLeftLandsOnTheOwnShelf) {
    auto* panel = stage.addChild(std::make_unique<Opponents>());
    // The opponents are placed inside the panel, so it needs a size before the left one can serve
    // as a starting point.
    panel->setSize(stage.stageWidth(), stage.stageHeight());
    auto* me = stage.addChild(std::make_unique<MyIndicator>(nlohmann::json{{"name", "Ben"}}));
    me->setPosition(100, 560);
    frames(16);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(me->addGiftTween(panel->leftOpponent, {{"thumbnail", "gifts/cake.png"}}));
        // Long enough for the flight to land, so the two gifts arrive one after the other.
        frames(800);
    }
    auto shelf = me->gifts();
    ASSERT_EQ(shelf.size(), 2u);
    // A newly landed gift dims the one already there to a quarter and is itself fully opaque.
    EXPECT_FLOAT_EQ(shelf[0]->alpha(), 0.25f);
    EXPECT_FLOAT_EQ(shelf[1]->alpha(), 1);
}

}  // namespace
}  // namespace okey::test
