// The achievement banners' queue and the tournament banner, on the manual clock.
#include <gtest/gtest.h>

#include "link/codes/SocketCodes.h"
#include "platform/audio/SoundManager.h"
#include "social/SocialFixture.h"
#include "social/banners/AchievementRecord.h"
#include "social/banners/SlideNotificationHelper.h"
#include "social/banners/TournamentNotificationHelper.h"

namespace okey::test {
namespace {

using nlohmann::json;

// Runs the real helpers against a sound backend that only counts, so a test can tell when a banner
// was really shown and not just queued.
class BannerTest : public SocialFixture {
protected:
    // The sound must be registered under the group and name that the helper plays, or the count
    // would stay at zero. The slides member already exists when this body runs, before
    // setSounds().
    BannerTest() {
        auto sound = std::make_shared<plat::SoundAsset>();
        sound->name = "achievement";
        effects.addGroup(ShellServices::FX_GROUP).addSound(SlideNotificationHelper::SOUND, sound);
        ShellServices::setSounds(&effects);
    }
    // The services hold a plain pointer to effects, so it is cleared before that member is
    // destroyed.
    ~BannerTest() override { ShellServices::setSounds(nullptr); }

    int played() const { return backend->played; }

    // Says it is available and accepts every load, so that play requests get through to the
    // counter.
    struct CountingBackend : plat::AudioBackend {
        int played = 0;
        bool available() override { return true; }
        int load(const plat::SoundAsset&) override { return 0; }
        void unload(int) override {}
        int play(int, float, int) override { return ++played, 0; }
        bool isPlaying(int, int) override { return false; }
        void stop(int) override {}
    };
    // Owned by effects through the unique_ptr below; this plain pointer is for reading the count.
    // It must stay declared before effects, which is initialised from it.
    CountingBackend* backend = new CountingBackend();
    plat::SoundManager effects{std::unique_ptr<plat::AudioBackend>(backend)};
    SlideNotificationHelper slides;
};

TEST_F(BannerTest, AchievementsShowOneAfterAnotherWithTheirSound) {
    auto list = AchievementRecord::readList(json::parse(R"({"achievements": [
        {"icon": "media/achievements/first_game.png", "desc": "İlk oyun"}, {"desc": "no icon"}, 7,
        {"icon": "media/achievements/first_win.png"}, {"icon": "media/achievements/social.png"}]})"));
    // Five entries give three records: the one without an icon and the bare number are dropped,
    // while a missing description is accepted.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].desc, "İlk oyun");
    for (const auto& a : list) slides.showAchievement(a.icon, a.desc);

    // 50 units of the 1920 wide design, so about 33.3 on this 1280 wide stage.
    const float shownX = 50 * static_cast<float>(StaticPool::STAGE_WIDTH_RATIO);
    std::vector<plat::ui::LayoutGroup*> seen;
    for (int banner = 0; banner < 3; ++banner) {
        frames(16);
        plat::ui::LayoutGroup* b = slides.shownBanner();
        ASSERT_NE(b, nullptr) << banner;
        // The sound belongs to the showing, not to the queueing: three banners were queued at
        // once, yet the count goes up by one per turn.
        EXPECT_EQ(played(), banner + 1);
        EXPECT_FALSE(b->touchable());
        EXPECT_EQ(b->parent(), plat::ui::PopUpManager::instance().topLayer());
        // Of three banners 2, 1 and then 0 are left waiting; the shown one is not counted.
        EXPECT_EQ(slides.waitingCount(), static_cast<std::size_t>(2 - banner));
        for (int t = 0; t < 40; ++t) frames(16);  // the slide-in and a little
        EXPECT_FLOAT_EQ(b->x(), shownX);
        seen.push_back(b);
        // 16 + 640 = 656 ms of this banner's turn have passed, so the rest brings it to 6.4 s.
        frames(6400 - 656);  // still there at 6.4 s
        EXPECT_EQ(slides.shownBanner(), b);
        frames(1100);  // gone after 7.5 s in all
        // Nothing follows the third banner, so its end is checked after the loop, with 100 ms
        // more.
        if (banner < 2) EXPECT_NE(slides.shownBanner(), b);
    }
    frames(100);
    EXPECT_EQ(slides.shownBanner(), nullptr);
    EXPECT_EQ(played(), 3);
}

TEST_F(BannerTest, ALaterEventQueuesBehindTheShownBanners) {
    slides.showAchievement("a.png");
    frames(1000);
    auto* first = slides.shownBanner();
    slides.showAchievement("b.png");
    EXPECT_EQ(slides.waitingCount(), 1u);
    // 6 s after the first banner was queued it is still up: the later event neither cuts it short
    // nor replaces it. At 8 s the second has taken its place.
    frames(5000);
    EXPECT_EQ(slides.shownBanner(), first);
    frames(2000);
    ASSERT_NE(slides.shownBanner(), nullptr);
    EXPECT_NE(slides.shownBanner(), first);
    EXPECT_EQ(played(), 2);
}

// Without a top layer nothing can be shown: the banners go without a sound,
// and nothing queued behind them touches a released banner.
TEST_F(BannerTest, WithoutATopLayerBannersAreDroppedSafelyAndTheQueueGoesOn) {
    // Taking the root away leaves the pop-up manager without a top layer to hold banners.
    plat::ui::PopUpManager::instance().setRoot(nullptr);
    slides.showAchievement("a.png");
    slides.showAchievement("b.png");
    slides.showAchievement("c.png");
    for (int t = 0; t < 30; ++t) frames(400);  // 12 s: longer than any banner's time
    EXPECT_EQ(slides.shownBanner(), nullptr);
    EXPECT_EQ(slides.waitingCount(), 0u);
    EXPECT_EQ(played(), 0);

    // With a layer again, the next banner shows at once.
    plat::ui::PopUpManager::instance().setRoot(&stage);
    slides.showAchievement("d.png");
    frames(16);
    ASSERT_NE(slides.shownBanner(), nullptr);
    EXPECT_EQ(played(), 1);
    // Longer than the 7.5 s by which a banner is gone.
    frames(8000);
    EXPECT_EQ(slides.shownBanner(), nullptr);
}

// The layer that holds a banner going away mid-slide leaves nothing behind.
TEST_F(BannerTest, ABannerWhoseLayerGoesMidSlideIsForgotten) {
    slides.showAchievement("a.png");
    slides.showAchievement("b.png");
    // The first banner is still sliding in at 200 ms, and the second is waiting behind it.
    frames(200);
    ASSERT_NE(slides.shownBanner(), nullptr);
    plat::ui::PopUpManager::instance().setRoot(nullptr);
    stage.removeChildren();
    // Checked before any frame runs, so the helper must notice the loss itself and not wait for
    // its animation to end.
    EXPECT_EQ(slides.shownBanner(), nullptr);
    // 16 s in all: the waiting banner gets its turn, finds no layer and is dropped as well.
    for (int t = 0; t < 40; ++t) frames(400);
    EXPECT_EQ(slides.waitingCount(), 0u);
}

TEST_F(BannerTest, TournamentBannerForTheThreeTitlesOnlyAndOneAtATime) {
    struct Case {
        const char* state;
        bool shown;
    } cases[] = {
        {R"({"status": true, "state": {"title": "Bronz Turnuva"}})", true},
        {R"({"status": true, "state": {"title": "Gümüş Turnuva"}})", true},
        {R"({"status": true, "state": {"title": "Altın Turnuva"}})", true},
        {R"({"status": true, "state": {"title": "altın turnuva"}})", false},
        {R"({"status": false, "state": {"title": "Bronz Turnuva"}})", false},
        {R"({"status": "true", "state": {"title": "Bronz Turnuva"}})", false},
        {R"({"status": true, "state": "Bronz Turnuva"})", false},
        {R"({"status": true})", false},
        {R"(null)", false},
    };
    // A banner needs a status that is the boolean true, not the text "true", and a state object
    // whose title matches exactly, capitals included.
    for (const auto& c : cases) EXPECT_EQ(TournamentNotificationHelper::showsBanner(json::parse(c.state)), c.shown) << c.state;

    std::vector<ResponseSubscription> waits;
    std::vector<int32_t> codes;
    // The test plays the server: each request's code and subscription are kept, and the answers
    // are given by calling the stored callbacks by hand.
    TournamentNotificationHelper helper([&](int32_t code, const json&, ResponseSubscription sub) {
        codes.push_back(code);
        waits.push_back(std::move(sub));
        return ResponseHandle();
    });
    helper.checkTournament();
    ASSERT_EQ(codes, std::vector<int32_t>{SocketCodes::REQUEST::GET_TOURNAMENT_STATE});
    EXPECT_EQ(waits[0].response, SocketCodes::RESULT::TOURNAMENT_STATE);
    // The same subscription is answered twice, first with a refusal that must show nothing, then
    // with a valid title.
    waits[0].callback(json::parse(R"({"status": false})"), json::array());
    EXPECT_EQ(helper.banner(), nullptr);
    waits[0].callback(json::parse(cases[1].state), json::array());
    ASSERT_NE(helper.banner(), nullptr);
    frames(600);
    const float W = static_cast<float>(StaticPool::STAGE_WIDTH);
    auto* banner = helper.banner();
    EXPECT_FALSE(banner->touchable());
    ASSERT_EQ(banner->numChildren(), 1);
    // At rest the picture's right edge lies on the stage's right edge: one 300 wide would sit at x
    // 980 on a 1280 wide stage.
    EXPECT_NEAR(banner->x() + banner->getChildAt(0)->width(), W, 0.5);

    // A reconnection's check that succeeds again replaces the picture.
    helper.checkTournament();
    waits[1].callback(json::parse(cases[0].state), json::array());
    frames(600);
    // The container is the same object and still has one child, so the new picture took the old
    // one's place instead of being added to it.
    EXPECT_EQ(helper.banner(), banner);
    EXPECT_EQ(banner->numChildren(), 1);
    EXPECT_NEAR(banner->x() + banner->getChildAt(0)->width(), W, 0.5);
}

}  // namespace
}  // namespace okey::test
