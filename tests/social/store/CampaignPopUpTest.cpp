// The offer pop-ups: sizes and places from the offer, the slide, and what
// each kind of button does.
#include <gtest/gtest.h>

#include "platform/ui/ImageLoader.h"
#include "shell/controls/ExtButton.h"
#include "social/store/CampaignPopUp.h"
#include "social/store/StoreFixture.h"

namespace okey::test {
namespace {

// The numbers of a button are its centre, then its width and height, in the units of the picture.
// The info button at 100, 50 with 200 by 80 thus reaches from 0 to 200 across and from 10 to 90
// down.
CampaignOffer offer(bool withClose = true) {
    CampaignOffer o;
    o.image = "media/campaigns/sale.png";
    o.imageWidth = 1200;
    o.imageHeight = 760;
    o.interval = 24;
    o.productId = "com.brevalon.sale.coin1";
    o.buttons.push_back({"purchase", "media/campaigns/buy_sale.png", 600, 676, 380, 120});
    o.buttons.push_back({"info", "media/campaigns/info.png", 100, 50, 200, 80});
    if (withClose) o.buttons.push_back({"close", "media/campaigns/close.png", 1140, 62, 100, 100});
    return o;
}

class CampaignPopUpTest : public StoreFixture {
protected:
    // Content has to be set before the pop-up is opened. Ownership passes to open(), so the
    // pointer returned is for use while the pop-up is open; it is null when open() refuses. The
    // 600 passed to frames() outlasts the slide, which the slide test finds finished after 550.
    template <typename T>
    CampaignPopUp* openWith(const CampaignOffer& o) {
        auto popUp = std::make_unique<T>();
        EXPECT_TRUE(popUp->setContent(o));
        CampaignPopUp* raw = CampaignPopUp::open(std::move(popUp));
        frames(600);
        return raw;
    }
    // Finds a button by its name, which is the type given in the offer; null if the offer has none
    // of that type.
    ExtButton* button(CampaignPopUp* p, const std::string& type) {
        for (auto* b : p->buttons)
            if (b->name() == type) return b;
        return nullptr;
    }
};

TEST_F(CampaignPopUpTest, EveryDesignUnitTakesTheHeightRatio) {
    // Set before the pop-up is built, since its sizes come from these metrics. At ratio 0.5 the
    // 1200 by 760 picture becomes 600 by 380.
    StaticPool::initMetrics(960, 540, "Linux");  // r = 0.5
    auto* p = openWith<SaleCampaignPopUp>(offer());
    ASSERT_TRUE(p);
    EXPECT_FLOAT_EQ(p->container->width(), 600);
    EXPECT_FLOAT_EQ(p->container->height(), 380);
    ExtButton* info = button(p, "info");
    ASSERT_TRUE(info);
    // Position and size shrink together: 200 by 80 becomes 100 by 40, and the centre moves from
    // 100, 50 to 50, 25.
    auto b = info->boundsIn(p->container);
    ASSERT_TRUE(b);
    EXPECT_FLOAT_EQ(b->width, 100);
    EXPECT_FLOAT_EQ(b->height, 40);
    EXPECT_FLOAT_EQ(b->x + b->width / 2, 50);
    EXPECT_FLOAT_EQ(b->y + b->height / 2, 25);
    // Later buttons lie over earlier ones.
    EXPECT_LT(p->container->getChildIndex(button(p, "purchase")), p->container->getChildIndex(info));
}

TEST_F(CampaignPopUpTest, SlidesInFromTheLeftAndOutAgain) {
    auto popUp = std::make_unique<SpecialCampaignPopUp>();
    ASSERT_TRUE(popUp->setContent(offer()));
    CampaignPopUp* p = CampaignPopUp::open(std::move(popUp));
    ASSERT_TRUE(p);
    EXPECT_EQ(SpecialCampaignPopUp::activeInstance(), p);
    // Before the first frame the container stands a full screen width to the left. It is on its
    // way after 250 and at rest after 550.
    EXPECT_FLOAT_EQ(p->containerOffset(), -W);
    frames(250);
    EXPECT_GT(p->containerOffset(), -W);
    EXPECT_LT(p->containerOffset(), 0);
    frames(300);
    EXPECT_FLOAT_EQ(p->containerOffset(), 0);
    EXPECT_FLOAT_EQ(p->container->stageBounds()->x + p->container->width() / 2, W / 2);
    p->close();
    frames(200);
    runtime.runDeferred();
    EXPECT_FALSE(SpecialCampaignPopUp::activeInstance());
    EXPECT_EQ(plat::ui::PopUpManager::instance().popUpCount(), 0);
}

TEST_F(CampaignPopUpTest, TheCloseButtonCountsItsKindAndCloses) {
    CampaignHelper& campaigns = CampaignHelper::getInstance();
    // Both kinds are opened with the same offer, so it is the class of the pop-up, not the
    // product, that decides which cancel counter rises.
    auto* sale = openWith<SaleCampaignPopUp>(offer());
    tapCentre(button(sale, "close"));
    frames(200);
    EXPECT_EQ(campaigns.counters().session.canceled_sale, 1);
    EXPECT_EQ(campaigns.counters().session.canceled_special, 0);
    EXPECT_FALSE(SaleCampaignPopUp::activeInstance());

    auto* special = openWith<SpecialCampaignPopUp>(offer());
    tapCentre(button(special, "close"));
    frames(200);
    EXPECT_EQ(campaigns.counters().session.canceled_special, 1);
    EXPECT_FALSE(SpecialCampaignPopUp::activeInstance());
}

TEST_F(CampaignPopUpTest, AnOfferWithoutACloseButtonStillGetsOne) {
    auto* p = openWith<SaleCampaignPopUp>(offer(false));
    ASSERT_TRUE(p->fallbackClose);
    // In the picture's top right corner, within the picture.
    auto b = p->fallbackClose->boundsIn(p->container);
    ASSERT_TRUE(b);
    EXPECT_GT(b->x, p->container->width() / 2);
    EXPECT_LE(b->x + b->width, p->container->width());
    EXPECT_GE(b->y, 0);
    tapCentre(p->fallbackClose);
    frames(200);
    EXPECT_FALSE(SaleCampaignPopUp::activeInstance());
    // Closing with the added button counts as a cancel, just as with a button from the offer.
    EXPECT_EQ(CampaignHelper::getInstance().counters().session.canceled_sale, 1);

    // Can open because the first sale pop-up is gone by now. With a close button in the offer no
    // extra one is made.
    auto* q = openWith<SaleCampaignPopUp>(offer(true));
    EXPECT_FALSE(q->fallbackClose);
}

TEST_F(CampaignPopUpTest, ACloseButtonWhosePictureFailsShowsOurs) {
    auto* p = openWith<SaleCampaignPopUp>(offer());
    runtime.runDeferred();
    auto* icon = dynamic_cast<plat::ui::ImageLoader*>(button(p, "close")->defaultIcon());
    ASSERT_TRUE(icon);
    // The close button falls back to the shell's own texture, so the way out stays visible. The
    // purchase button below is left without a texture.
    EXPECT_EQ(icon->texture(), ShellServices::texture("btn_close"));
    auto* buy = dynamic_cast<plat::ui::ImageLoader*>(button(p, "purchase")->defaultIcon());
    EXPECT_FALSE(buy->texture());
}

TEST_F(CampaignPopUpTest, ThePurchaseButtonBuysTheOffersProductOnceAtATime) {
    InApppPurchase::init("KEY");
    frames();
    auto* p = openWith<SpecialCampaignPopUp>(offer());
    ExtButton* buy = button(p, "purchase");
    // Two taps with no frame between them: the second arrives while the first purchase is still
    // under way and starts nothing. The product comes from the offer, so this special pop-up buys
    // the sale product.
    tapCentre(buy);
    tapCentre(buy);
    EXPECT_EQ(billing->count("purchase com.brevalon.sale.coin1"), 1);
    // No waiting notice for an offer, and the pop-up stays.
    EXPECT_FALSE(Toast::getInstance().box() && Toast::getInstance().box()->name() == "indicator");
    frames();
    EXPECT_EQ(SpecialCampaignPopUp::activeInstance(), p);
    tapCentre(button(p, "info"));
    EXPECT_EQ(billing->calls.back(), "purchase com.brevalon.sale.coin1");
    // After the frames above the earlier purchase no longer blocks the button, so this tap makes
    // the second call.
    tapCentre(buy);
    EXPECT_EQ(billing->count("purchase com.brevalon.sale.coin1"), 2);
}

TEST_F(CampaignPopUpTest, NothingIsBoughtWhereBillingIsNotSupported) {
    billing->supported = false;
    auto* p = openWith<SaleCampaignPopUp>(offer());
    tapCentre(button(p, "purchase"));
    frames();
    // Not a single billing call is made, and the tap doesn't close the pop-up.
    EXPECT_TRUE(billing->calls.empty());
    EXPECT_EQ(SaleCampaignPopUp::activeInstance(), p);
}

TEST_F(CampaignPopUpTest, OneOfEachKindAtATime) {
    ASSERT_TRUE(openWith<SaleCampaignPopUp>(offer()));
    auto second = std::make_unique<SaleCampaignPopUp>();
    ASSERT_TRUE(second->setContent(offer()));
    // The content was accepted; it is open() that refuses, because a sale pop-up is already there.
    // It refuses by kind, so a special one may still join it. The campaign check is stricter and
    // opens nothing while either kind is open.
    EXPECT_FALSE(CampaignPopUp::open(std::move(second)));
    EXPECT_TRUE(openWith<SpecialCampaignPopUp>(offer()));
    EXPECT_EQ(plat::ui::PopUpManager::instance().popUpCount(), 2);
    // Built once.
    SaleCampaignPopUp p;
    // Content can be set once: the second call returns false, even on a pop-up that was never
    // opened.
    EXPECT_TRUE(p.setContent(offer()));
    EXPECT_FALSE(p.setContent(offer()));
}

}  // namespace
}  // namespace okey::test
