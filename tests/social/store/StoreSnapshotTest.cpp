// Pictures of the coin store (without store billing, and with the test
// store's packs) and of both offer pop-ups, at several window shapes,
// written to the build folder for a person to look at. The offers' pictures
// come from the local game server's media, served from 127.0.0.1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/display/DisplayRef.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/gl/Snapshot.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/Label.h"
#include "platform/ui/List.h"
#include "shell/controls/ExtButton.h"
#include "social/store/CampaignPopUp.h"
#include "social/store/InAppPopUp.h"
#include "social/store/StoreFixture.h"
#include "support/LocalHttpServer.h"
#include "support/Pump.h"

namespace okey::test {
namespace {

struct Shape {
    int w, h;
};
// 16:9, 4:3 and 20:9, so layouts are seen both nearly square and very wide.
const Shape SHAPES[] = {{1280, 720}, {1024, 768}, {2400, 1080}};

// Answers the offers' picture requests from the game server's folder: /media/campaigns/sale.png is
// read from tests/peers/game-server/media/campaigns/sale.png. Other paths and files that cannot be
// opened get a 404.
HttpReply media(const RecordedRequest& r) {
    const std::string prefix = "/media/campaigns/";
    if (!r.path.starts_with(prefix)) return HttpReply::text(404, "not found");
    std::ifstream in(std::string(OKEY_SOURCE_DIR) + "/tests/peers/game-server" + r.path, std::ios::binary);
    if (!in) return HttpReply::text(404, "not found");
    std::stringstream s;
    s << in.rdbuf();
    return HttpReply::text(200, s.str(), "image/png");
}

// Builds an offer without asking a server. For "sale" the picture is media/campaigns/sale.png and
// the buy button's picture buy_sale.png; the paths are relative to the server base set in SetUp().
// Without the close entry, the pop-up is given a purchase button only.
CampaignOffer offer(const std::string& kind, bool withClose = true) {
    CampaignOffer o;
    o.image = "media/campaigns/" + kind + ".png";
    o.imageWidth = 1200;
    o.imageHeight = 760;
    o.interval = 24;
    o.productId = "com.brevalon." + kind + ".coin1";
    o.buttons.push_back({"purchase", "media/campaigns/buy_" + kind + ".png", 600, 676, 380, 120});
    if (withClose) o.buttons.push_back({"close", "media/campaigns/close.png", 1140, 62, 100, 100});
    return o;
}

// Draws store screens into an offscreen OpenGL ES context. For each shape a test calls screen() to
// lay a fresh backdrop, opens its pop-up, lets frames pass, then calls write() and measures the
// layout. The pictures come from the small HTTP server the fixture owns.
class StoreSnapshotTest : public StoreFixture {
protected:
    void SetUp() override {
        if (!plat::gl::OffscreenContext::instance()) GTEST_SKIP() << "no OpenGL ES context";
        URLPool::setServerBase(server.origin() + "/");
        plat::HttpSettings settings;
        settings.plainHttpOrigins = {server.origin()};
        client = plat::HttpClient::create(runtime, settings);
        plat::HttpClient::setInstance(client.get());
        // These settings are shared by the whole process, so TearDown() clears the list again.
        plat::ui::ImageLoader::settings().allowedHosts = {"127.0.0.1"};
        std::filesystem::create_directories(folder());
    }
    void TearDown() override {
        plat::ui::ImageLoader::settings().allowedHosts.clear();
        // The shared instance is a plain pointer to the fixture's client, which is destroyed with
        // the fixture; left in place it would dangle.
        plat::HttpClient::setInstance(nullptr);
    }
    static std::filesystem::path folder() { return std::filesystem::path(OKEY_BINARY_DIR) / "store-snapshots"; }

    // A lobby-like screen under the pop-up.
    void screen(Shape s) {
        // The pop-ups and the old backdrop go before the size changes, and the deferred work is
        // run after each removal, so nothing laid out for the previous shape is in the next
        // picture.
        plat::ui::PopUpManager::instance().removeAllPopUps();
        runtime.runDeferred();
        // Null on the first call, when there is no backdrop yet.
        if (auto* old = backdrop.get()) old->removeFromParent();
        runtime.runDeferred();
        stage.setStageSize(static_cast<float>(s.w), static_cast<float>(s.h));
        // The stage and the metrics must be given the same size before a pop-up is built, or it
        // would be laid out for another window than the one drawn.
        StaticPool::initMetrics(s.w, s.h, "Linux");
        auto root = std::make_unique<plat::Sprite>();
        root->addChild(std::make_unique<plat::Quad>(static_cast<float>(s.w), static_cast<float>(s.h), 0x1D4E7A));
        root->addChild(std::make_unique<plat::Quad>(static_cast<float>(s.w), s.h * 0.12f, 0x123456));
        for (int i = 0; i < 3; ++i) {
            auto card = std::make_unique<plat::Quad>(s.w * 0.26f, s.h * 0.55f, 0x2E7D32 + i * 0x202000);
            // The cards start at 0.06, 0.37 and 0.68 of the width; each is 0.26 wide, so the last
            // ends at 0.94 and both margins are equal.
            card->setPosition(s.w * (0.06f + i * 0.31f), s.h * 0.25f);
            root->addChild(std::move(card));
        }
        // Index 0 puts the backdrop beneath everything else on the stage.
        backdrop = stage.addChildAt(std::move(root), 0);
    }
    // Writes the picture and keeps its pixels for the checks.
    void write(const std::string& name, Shape s) {
        const std::string path =
            (folder() / (name + "-" + std::to_string(s.w) + "x" + std::to_string(s.h) + ".png")).string();
        // Replaces the previous picture, so pixel() reads the one written last. The file is named
        // after the test's name and the shape, as in coin-store-desktop-1280x720.png.
        shot = plat::gl::renderToPixels(stage);
        ASSERT_TRUE(shot);
        EXPECT_TRUE(plat::gl::writePng(*shot, path)) << path;
    }
    // True once the main picture and every button icon that is an ImageLoader have arrived.
    // Buttons with another kind of icon, or none, have nothing to wait for.
    bool loaded(CampaignPopUp* p) {
        if (!p->picture->isLoaded()) return false;
        for (auto* b : p->buttons) {
            auto* icon = dynamic_cast<plat::ui::ImageLoader*>(b->defaultIcon());
            if (icon && !icon->isLoaded()) return false;
        }
        return true;
    }
    // r, g, b of a point of the last picture.
    std::array<uint8_t, 4> pixel(float x, float y) {
        return shot ? shot->at(static_cast<int>(x), static_cast<int>(y)) : std::array<uint8_t, 4>{};
    }

    std::optional<plat::gl::Pixels> shot;
    plat::DisplayRef<plat::Sprite> backdrop;
    LocalHttpServer server{media};
    std::unique_ptr<plat::HttpClient> client;
};

TEST_F(StoreSnapshotTest, CoinStoreWithoutStoreBilling) {
    billing->supported = false;
    for (Shape s : SHAPES) {
        SCOPED_TRACE(s.w);
        screen(s);
        InAppPopUp* p = InAppPopUp::open();
        frames(700);
        write("coin-store-desktop", s);
        ASSERT_TRUE(p->unavailableLabel);
        auto line = p->unavailableLabel->stageBounds();
        ASSERT_TRUE(line);
        EXPECT_GT(line->width, 0);
        // The panel lies within the window whatever its shape.
        auto panel = p->stageBounds();
        ASSERT_TRUE(panel);
        EXPECT_GE(panel->x, 0);
        EXPECT_GE(panel->y, 0);
        // Half a pixel is allowed for rounding in the scaled layout.
        EXPECT_LE(panel->x + panel->width, s.w + 0.5f);
        EXPECT_LE(panel->y + panel->height, s.h + 0.5f);
    }
}

TEST_F(StoreSnapshotTest, CoinStoreWithTheTestStoresPacks) {
    // The catalogue has to be filled before init(), because the store answers the product query
    // from it. Set-up and query are answered on separate timers, one after the other, hence the
    // two frames() calls.
    billing->catalogue = catalogue();
    InApppPurchase::init("KEY");
    frames();
    frames();
    for (Shape s : SHAPES) {
        SCOPED_TRACE(s.w);
        screen(s);
        InAppPopUp* p = InAppPopUp::open();
        frames(700);
        write("coin-store-packs", s);
        ASSERT_TRUE(p->marketList);
        auto* first = dynamic_cast<plat::ui::LayoutGroup*>(p->marketList->rendererFor(0));
        ASSERT_TRUE(first && first->visible());
        auto panel = p->stageBounds(), cell = first->stageBounds();
        ASSERT_TRUE(panel && cell);
        EXPECT_GE(cell->y, panel->y);
        // The sixth pack. With the first one's top checked against the panel's top, its bottom
        // edge shows that the rows between them fit as well.
        auto* last = p->marketList->rendererFor(5);
        ASSERT_TRUE(last && last->visible());
        auto lastBounds = last->stageBounds();
        EXPECT_LE(lastBounds->y + lastBounds->height, panel->y + panel->height);
    }
}

// A credit that failed for now: the notice over the store, in both languages.
TEST_F(StoreSnapshotTest, ChipsOnTheirWayNotice) {
    billing->catalogue = catalogue();
    InApppPurchase::init("KEY");
    frames();
    URLLoaderInline::setGlobal("token", "tok");
    store().setObject("user", nlohmann::json{{"_id", "A"}, {"coin", 0}});
    std::vector<std::string> keys;
    // The test stands in for the credit request: it collects the key of each reported purchase and
    // reports the failure itself through creditFailed(), so no server is needed.
    plat::ScopedConnection credit = InApppPurchase::purchased().add([&](const StorePurchase& p) { keys.push_back(p.key); });
    for (const char* language : {"tr", "en"}) {
        SCOPED_TRACE(language);
        LanguageSelector::selectLanguage(language);
        const Shape s = SHAPES[0];
        screen(s);
        InAppPopUp::open();
        frames(700);
        InApppPurchase::buyItem("com.brevalon.50k");
        frames();
        frames(1100);
        // back() on an empty vector is undefined, so the test stops here if no purchase was
        // reported.
        ASSERT_FALSE(keys.empty());
        InApppPurchase::creditFailed(keys.back());
        frames(600);
        write(std::string("chips-on-their-way-") + language, s);
        auto* box = Toast::getInstance().box();
        ASSERT_TRUE(box);
        auto b = box->stageBounds();
        ASSERT_TRUE(b);
        EXPECT_GE(b->x, 0);
        EXPECT_LE(b->x + b->width, s.w + 0.5f);
        EXPECT_LE(b->y + b->height, s.h + 0.5f);
    }
}

TEST_F(StoreSnapshotTest, OfferPopUps) {
    struct Case {
        const char* name;
        CampaignOffer offer;
        bool sale;
    } cases[] = {
        {"offer-sale", offer("sale"), true},
        {"offer-special", offer("special"), false},
        {"offer-special-without-close", offer("special", false), false},
    };
    for (Shape s : SHAPES) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(s.w));
            screen(s);
            std::unique_ptr<CampaignPopUp> popUp;
            if (c.sale) popUp = std::make_unique<SaleCampaignPopUp>();
            else popUp = std::make_unique<SpecialCampaignPopUp>();
            // The content is set while the test still owns the pop-up; open() then takes it over,
            // and `p` is only a plain pointer to it.
            ASSERT_TRUE(popUp->setContent(c.offer));
            CampaignPopUp* p = CampaignPopUp::open(std::move(popUp));
            ASSERT_TRUE(p);
            // The pictures arrive over HTTP, so without this wait the snapshot could show an offer
            // with parts missing.
            ASSERT_TRUE(pumpUntil(runtime, [&] { return loaded(p); }));
            frames(700);
            write(c.name, s);
            // The picture keeps its proportions and fits the window.
            auto b = p->container->stageBounds();
            ASSERT_TRUE(b);
            EXPECT_NEAR(b->width / b->height, 1200.0 / 760.0, 0.01);
            EXPECT_LE(b->height, s.h);
            EXPECT_NEAR(b->x + b->width / 2, s.w / 2.0, 1);
            // The picture is drawn, not the overlay alone.
            auto centre = pixel(b->x + b->width * 0.12f, b->y + b->height * 0.5f);
            EXPECT_GT(static_cast<int>(centre[0]) + centre[1] + centre[2], 150);
        }
    }
}

}  // namespace
}  // namespace okey::test
