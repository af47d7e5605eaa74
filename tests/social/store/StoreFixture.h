#pragma once
// The store tests on the social views' fixture (stage, art, pop-ups, data
// folder, the local game server), with the manual clock in UTC, a test store
// on a store account that outlives client restarts, and the store's and
// the counters' statics back at their start value.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/device/billing/Billing.h"
#include "platform/store/LocalStore.h"
#include "shell/ScreenPool.h"
#include "shell/toast/Toast.h"
#include "social/SocialFixture.h"
#include "social/store/CampaignHelper.h"
#include "social/store/InAppCredit.h"
#include "social/store/InApppPurchase.h"
#include "support/FakeBilling.h"

namespace okey::test {

class StoreFixture : public SocialFixture {
public:
    StoreFixture() {
        setenv("TZ", "UTC", 1);
        tzset();
        resetStore();
        billing = std::make_unique<FakeBilling>(account);
        plat::Billing::setInstance(billing.get());
    }
    ~StoreFixture() override {
        plat::ui::PopUpManager::instance().removeAllPopUps();
        runtime.runDeferred();
        resetStore();
        plat::Billing::setInstance(nullptr);
    }

    static void resetStore() {
        InAppCredit::uninstall();
        InApppPurchase::shutdown();
        CampaignHelper::resetInstance();
        ScreenPool::reset();
        StaticPool::OS_TYPE = StaticPool::ANDROID;
    }

    // The client as after a restart: nothing of this run is kept but the
    // files of the data folder and the store account.
    void restartClient() {
        plat::ui::PopUpManager::instance().removeAllPopUps();
        runtime.runDeferred();
        InAppCredit::uninstall();
        InApppPurchase::shutdown();
        CampaignHelper::resetInstance();
        SharedObjectManager::resetInstance();
        URLLoaderInline::clearGlobalData();
        plat::LocalStore::closeAll();
        plat::LocalStore::setDataFolder(dataDir);
        plat::Billing::setInstance(nullptr);
        auto script = std::make_unique<FakeBilling>(account);
        script->catalogue = billing->catalogue;
        billing = std::move(script);
        plat::Billing::setInstance(billing.get());
    }

    // The test store's description of the eight products.
    static std::vector<plat::BillingProduct> catalogue() {
        return {
            {"com.brevalon.50k", "50.000 Çip (Okey 101)", "29,99", "₺", "Masaya hızlı dönüş"},
            {"com.brevalon.300k", "300.000 Çip (Okey 101)", "149,99", "₺", "Birkaç masa için"},
            {"com.brevalon.1m800k", "1.800.000 Çip (Okey 101)", "449,99", "₺", "Turnuvalara hazır"},
            {"com.brevalon.10m", "10.000.000 Çip (Okey 101)", "1.299,99", "₺", "Büyük masaların çipi"},
            {"com.brevalon.50m", "50.000.000 Çip (Okey 101)", "3.999,99", "₺", "Salonun en zengini"},
            {"com.brevalon.200m", "200.000.000 Çip (Okey 101)", "9.999,99", "₺", "En çok çip, en iyi fiyat"},
            {"com.brevalon.special.coin1", "Özel Teklif (Okey 101)", "99,99", "₺", "1.000.000 çip"},
            {"com.brevalon.sale.coin1", "İndirimli Paket (Okey 101)", "49,99", "₺", "500.000 çip"},
        };
    }

    nlohmann::json ledger(const char* section) { return plat::LocalStore::named("myPurchases").get(section); }

    FakeStoreAccount account;
    std::unique_ptr<FakeBilling> billing;
};

}  // namespace okey::test
