#pragma once
// What the store tests share: a fresh data folder, a 1280 x 720 stage on
// the manual clock (UTC) with the committed art and the pop-up manager, a
// test store on a store account that outlives client restarts, and every
// static of the store, the counters and the shell back at its start value.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "link/rest/URLLoaderInline.h"
#include "link/rest/URLPool.h"
#include "platform/core/Clock.h"
#include "platform/core/Runtime.h"
#include "platform/device/Device.h"
#include "platform/device/billing/Billing.h"
#include "platform/display/Stage.h"
#include "platform/store/LocalStore.h"
#include "platform/ui/PopUpManager.h"
#include "shell/GlobalSignalPool.h"
#include "shell/LanguageSelector.h"
#include "shell/ScreenPool.h"
#include "shell/SharedObjectManager.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellFixture.h"
#include "shell/controls/ShellServices.h"
#include "shell/toast/Toast.h"
#include "social/store/CampaignHelper.h"
#include "social/store/InAppCredit.h"
#include "social/store/InApppPurchase.h"
#include "support/FakeBilling.h"
#include "support/FakeDevice.h"

namespace okey::test {

class StoreFixture : public ::testing::Test {
public:
    static constexpr float W = 1280, H = 720;

    StoreFixture() {
        setenv("TZ", "UTC", 1);
        tzset();
        static int serial = 0;
        dataDir = std::filesystem::path(OKEY_BINARY_DIR) / "store-test-data" /
                  (std::to_string(::getpid()) + "-" + std::to_string(serial++));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        resetStatics();
        plat::LocalStore::setDataFolder(dataDir);
        plat::Device::setInstance(&device);
        StaticPool::initMetrics(W, H, "Linux");
        plat::EmbeddedAssets::registerFonts();
        ShellServices::setAssets(&shelltest::ShellFixture::art());
        ShellServices::setStage(&stage);
        plat::ui::PopUpManager::instance().setRoot(&stage);
        LanguageSelector::selectLanguage("tr");
        billing = std::make_unique<FakeBilling>(account);
        plat::Billing::setInstance(billing.get());
    }
    ~StoreFixture() override {
        plat::ui::PopUpManager::instance().removeAllPopUps();
        runtime.runDeferred();
        resetStatics();
        plat::Billing::setInstance(nullptr);
        plat::Device::setInstance(nullptr);
        ShellServices::setAssets(nullptr);
        ShellServices::setStage(nullptr);
        plat::LocalStore::closeAll();
        std::filesystem::remove_all(dataDir);
    }

    static void resetStatics() {
        InAppCredit::uninstall();
        InApppPurchase::shutdown();
        CampaignHelper::resetInstance();
        SharedObjectManager::resetInstance();
        SharedObjectManager::setUserWrittenHook({});
        GlobalSignalPool::userUpdated.removeAll();
        URLLoaderInline::clearGlobalData();
        URLPool::setServerBase(URLPool::DEFAULT_SERVER);
        ScreenPool::reset();
        StaticPool::OS_TYPE = StaticPool::ANDROID;
        LanguageSelector::selectLanguage("");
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

    SharedObjectManager& userStore() { return SharedObjectManager::getInstance(StaticPool::APP_NAME); }
    nlohmann::json ledger(const char* section) { return plat::LocalStore::named("myPurchases").get(section); }

    void frames(int64_t ms = 16) { runtime.advance(ms); }
    void tap(float x, float y) {
        stage.processTouch(1, plat::TouchPhase::Began, x, y, clock.nowMs());
        runtime.runDeferred();
        stage.processTouch(1, plat::TouchPhase::Ended, x, y, clock.nowMs());
        runtime.runDeferred();
    }
    void tapCentre(const plat::DisplayObject& o) {
        auto b = o.stageBounds();
        ASSERT_TRUE(b);
        tap(b->x + b->width / 2, b->y + b->height / 2);
    }

    std::filesystem::path dataDir;
    FakeDevice device{"tr"};
    plat::ManualClock clock;
    plat::Runtime runtime{clock};
    plat::Stage stage{W, H};
    plat::ScopedConnection attached{stage.attachTo(runtime)};
    FakeStoreAccount account;
    std::unique_ptr<FakeBilling> billing;
};

}  // namespace okey::test
