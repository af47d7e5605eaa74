// The coin store: its rows from the store's details, the cells that fill
// themselves on the stage, buying, restore, and the form of a device
// without store billing.
#include <gtest/gtest.h>

#include "platform/ui/Label.h"
#include "platform/ui/List.h"
#include "shell/controls/DefaultButton.h"
#include "shell/controls/ExtButton.h"
#include "social/store/InAppPopUp.h"
#include "social/store/MarketItemRenderer.h"
#include "social/store/StoreFixture.h"
#include "social/store/StoreTexts.h"

namespace okey::test {
namespace {

// Drives the coin store pop-up on a test stage against a fake store: details come in through
// billing set-up, are merged into a fixed table of six packs, and appear as list cells that are
// read and tapped here. The first two tests check the row data alone, without a stage. In the
// others the catalogue and the store's failure flags have to be set before billing starts, and
// billing before the pop-up opens, since each step reads what the one before it left.
class InAppPopUpTest : public StoreFixture {
protected:
    InAppPopUpTest() { billing->catalogue = catalogue(); }

    // The 600 ms let the slide-in end, so that taps and bounds meet the pop-up at its resting
    // place.
    InAppPopUp* openStore() {
        InAppPopUp* p = InAppPopUp::open();
        frames(600);
        return p;
    }
    // Call it once per test: a second init changes nothing while the service is set up. The first
    // round of frames completes the set-up and sends the product query, the second delivers the
    // answer.
    void startBilling(std::vector<plat::BillingProduct> products) {
        billing->catalogue = std::move(products);
        InApppPurchase::init("KEY");
        frames();
        frames();
    }
    // Needs a pop-up that has its list. An index without a pack cell is skipped, so a position in
    // the result equals the row number only when all six are there; tests that index it assert the
    // size first.
    std::vector<MarketItemRenderer*> cells(InAppPopUp* p) {
        std::vector<MarketItemRenderer*> out;
        for (int i = 0; i < 6; ++i)
            if (auto* c = dynamic_cast<MarketItemRenderer*>(p->marketList->rendererFor(i))) out.push_back(c);
        return out;
    }
    std::vector<std::string> shownTitles(InAppPopUp* p) {
        std::vector<std::string> out;
        for (auto* c : cells(p))
            if (c->visible()) out.push_back(c->nameLabel->text());
        return out;
    }
};

TEST(CoinPackRow, TheStoresTitleLosesItsBracketedPart) {
    // Only a closed pair is cut, and the space before it stays. A nested pair goes with its outer
    // one, and each line of a title is cut by itself.
    struct Case {
        const char* title;
        const char* shown;
    } cases[] = {
        {"50.000 Çip (Okey 101)", "50.000 Çip "},
        {"50.000 Çip", "50.000 Çip"},
        {"50.000 Çip (Okey 101", "50.000 Çip (Okey 101"},
        {"Çip) ters (sıra", "Çip) ters (sıra"},
        {"(a (b) c) sonra", " sonra"},
        {"Birinci (x)\nİkinci (y)\nÜçüncü", "Birinci \nİkinci \nÜçüncü"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CoinPackRow::shortTitle(c.title), c.shown) << c.title;
}

TEST(CoinPackRow, DetailsFillTheirRowsOnly) {
    auto rows = CoinPackRow::packTable();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].itemId, "com.brevalon.200m");
    EXPECT_EQ(rows[0].campaign, StoreTexts::BEST_PACK);
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_FALSE(rows[i].campaign);
    // The first two ids have no row in the table, so their details are dropped. Of the six rows
    // only row 4 gets details and becomes visible.
    CoinPackRow::merge(rows, {{"com.brevalon.special.coin1", "Özel", "1", "₺", "x"},
                              {"com.brevalon.sale.coin1", "İndirim", "1", "₺", "x"},
                              {"com.brevalon.10m", "10M (Okey)", "1.299,99", "₺", "Büyük"}});
    for (const auto& r : rows) EXPECT_EQ(r.visible, r.itemId == "com.brevalon.10m") << r.itemId;
    EXPECT_EQ(rows[4].title, "10M ");
    EXPECT_EQ(rows[4].price, "1.299,99");
    EXPECT_EQ(rows[4].currencySymbol, "₺");
}

TEST_F(InAppPopUpTest, OnlyThePacksTheStoreDescribedAreShown) {
    startBilling({{"com.brevalon.50k", "50.000 Çip (Okey 101)", "29,99", "₺", "Hızlı dönüş"},
                  {"com.brevalon.10m", "10.000.000 Çip (Okey 101)", "1.299,99", "₺", "Büyük masalar"}});
    InAppPopUp* p = openStore();
    ASSERT_TRUE(p->marketList);
    EXPECT_FALSE(p->unavailableLabel);
    // The order is the table's, and the trailing space is what the bracket cut leaves.
    EXPECT_EQ(shownTitles(p), (std::vector<std::string>{"50.000 Çip ", "10.000.000 Çip "}));
    for (auto* c : cells(p)) {
        if (!c->visible()) continue;
        EXPECT_FALSE(c->campaignRibbon->visible());
        EXPECT_EQ(c->currencyLabel->effectiveFormat().font, "Verdana");
    }
}

TEST_F(InAppPopUpTest, TheFirstPackCarriesTheRibbon) {
    startBilling(catalogue());
    InAppPopUp* p = openStore();
    auto all = cells(p);
    ASSERT_EQ(all.size(), 6u);
    EXPECT_TRUE(all[0]->visible());
    EXPECT_TRUE(all[0]->campaignRibbon->visible());
    EXPECT_EQ(all[0]->ribbonLabel->text(), "En Avantajlı Paket!");
    EXPECT_EQ(all[0]->priceLabel->text(), "9.999,99");
    for (size_t i = 1; i < all.size(); ++i) EXPECT_FALSE(all[i]->campaignRibbon->visible());
    EXPECT_EQ(p->titleLabel->text(), "ÇİP SATIN AL");
}

TEST_F(InAppPopUpTest, AfterAFailedProductQueryNoPackIsShown) {
    // Set before the start, because the query is already answered inside startBilling.
    billing->productsFail = true;
    startBilling(catalogue());
    InAppPopUp* p = openStore();
    ASSERT_TRUE(p->marketList);
    EXPECT_TRUE(shownTitles(p).empty());
    EXPECT_TRUE(p->closeButton->visible());
}

TEST_F(InAppPopUpTest, ATapOnAPackBuysItAndTheStoreStaysOpen) {
    startBilling({{"com.brevalon.50k", "50.000 Çip (Okey 101)", "29,99", "₺", "Hızlı dönüş"}});
    InAppPopUp* p = openStore();
    auto all = cells(p);
    ASSERT_EQ(all.size(), 6u);
    // A hidden pack takes no tap; the described one buys.
    tapCentre(all[0]);
    // The last call is still the product query, so the tap on the hidden 200m cell reached no
    // purchase.
    EXPECT_TRUE(billing->calls.back().starts_with("query"));
    tapCentre(all[1]);
    EXPECT_EQ(billing->calls.back(), "purchase com.brevalon.50k");
    // Checked before the next frames, while the purchase is still unanswered.
    EXPECT_EQ(Toast::getInstance().box()->name(), "indicator");
    frames();
    EXPECT_EQ(InAppPopUp::open(), p);
}

TEST_F(InAppPopUpTest, RestoreIsOfferedOffAndroidOnly) {
    startBilling(catalogue());
    InAppPopUp* p = openStore();
    EXPECT_FALSE(p->restoreButton->visible());
    // open() hands back a pop-up that is still up, so this one has to be gone before the platform
    // change can show in a new one.
    p->close();
    frames(200);
    StaticPool::OS_TYPE = StaticPool::IOS;
    p = openStore();
    ASSERT_TRUE(p->restoreButton->visible());
    tapCentre(p->restoreButton);
    EXPECT_EQ(billing->calls.back(), "restore");
}

TEST_F(InAppPopUpTest, WithoutStoreBillingTheStoreSaysSo) {
    // Billing is not started here; the pop-up chooses its form from the support flag alone.
    billing->supported = false;
    for (const char* language : {"tr", "en"}) {
        SCOPED_TRACE(language);
        LanguageSelector::selectLanguage(language);
        InAppPopUp* p = openStore();
        EXPECT_FALSE(p->marketList);
        ASSERT_TRUE(p->unavailableLabel);
        EXPECT_EQ(p->unavailableLabel->text(), StoreTexts::NOT_AVAILABLE.text());
        EXPECT_EQ(p->titleLabel->text(), LanguageSelector::IN_APP_SCREEN.LABELS.TITLE_IN_APP.text());
        // The line lies inside the panel.
        auto panel = p->stageBounds(), line = p->unavailableLabel->stageBounds();
        ASSERT_TRUE(panel && line);
        EXPECT_GE(line->x, panel->x);
        EXPECT_LE(line->x + line->width, panel->x + panel->width);
        EXPECT_LE(line->y + line->height, panel->y + panel->height);
        // Each pass must end with no pop-up left, or the next language would get the old one with
        // its old texts.
        tapCentre(p->closeButton);
        frames(200);
        runtime.runDeferred();
        EXPECT_EQ(plat::ui::PopUpManager::instance().popUpCount(), 0);
    }
}

TEST_F(InAppPopUpTest, SlidesInCentredOverAHalfDarkOverlay) {
    InAppPopUp* p = InAppPopUp::open();
    frames(16);
    // One frame in, the pop-up is still partly beyond the left edge.
    EXPECT_LT(p->x(), 0);
    frames(600);
    EXPECT_FLOAT_EQ(p->x(), (W - p->width()) / 2);
    // The width scales with the stage: on one 960 wide it would be half of DESIGN_WIDTH.
    EXPECT_FLOAT_EQ(p->width(), InAppPopUp::DESIGN_WIDTH * W / 1920);
    EXPECT_FLOAT_EQ(p->alpha(), 1);
    EXPECT_EQ(InAppPopUp::open(), p);
    EXPECT_EQ(plat::ui::PopUpManager::instance().popUpCount(), 1);
}

}  // namespace
}  // namespace okey::test
