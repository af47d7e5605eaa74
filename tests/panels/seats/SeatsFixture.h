/*
 * Sets up the shared services that seat code reaches through statics, and puts them back
 * afterwards so that one test can't colour the next. The constructor resets them, fills the asset
 * manager and only then ties the stage to the runtime. From there a test moves time with frames(),
 * which advances the clock and the stage together, and sends touches straight to the stage. Gifts
 * go through the badge hooks into a recorder that the test can read.
 */
#pragma once
// A runtime on the manual clock with a stage that is also the pop-ups' root,
// the metrics of a 1280 x 720 screen and blank stand-ins for the badges' art
// (or the real atlases), so badges, balloons and flights run frame by frame.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "link/rest/URLPool.h"
#include "panels/OpponentIndicator.h"
#include "platform/assets/AssetManager.h"
#include "platform/assets/EmbeddedAssets.h"
#include "platform/core/Clock.h"
#include "platform/core/Runtime.h"
#include "platform/display/Stage.h"
#include "platform/display/Texture.h"
#include "platform/ui/PopUpManager.h"
#include "shell/LanguageSelector.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellServices.h"
#include "shell/toast/Toast.h"
#include "table/GameCoordinator.h"
#include "table/SeatTable.h"

namespace okey::test {

// Keeps each gift call in order, repeats included, in place of sending it.
struct RecordingGiftSender : IGiftSender {
    void sendGift(const std::string& playerId, const nlohmann::json& giftId) override {
        sent.push_back({playerId, giftId});
    }
    std::vector<std::pair<std::string, nlohmann::json>> sent;
};

class SeatsFixture : public ::testing::Test {
protected:
    // Blank registers empty textures under the names the badges ask for; Real loads the atlases
    // from the source tree.
    enum class Art { Blank, Real };

    // The same size goes to the stage and to the metrics, so scaled sizes agree with the stage.
    explicit SeatsFixture(Art art = Art::Blank, float width = 1280, float height = 720) : stage(width, height) {
        StaticPool::resetShared();
        StaticPool::initMetrics(width, height, "Linux");
        ShellServices::setAssets(&StaticPool::am());
        ShellServices::setStage(&stage);
        plat::EmbeddedAssets::registerFonts();
        auto& am = StaticPool::am();
        if (art == Art::Real) {
            for (const char* atlas : {"table", "ui"})
                am.enqueue(std::filesystem::path(OKEY_SOURCE_DIR) / "assets/app/atlases" / (std::string(atlas) + ".xml"));
            am.loadQueue();
            // Loading finishes over several frames, so the runtime is stepped until progress
            // reaches 1, for at most 400 steps or 6.4 s of manual time. The stage isn't attached
            // yet and sees none of them.
            for (int i = 0; i < 400 && am.progress() < 1; ++i) runtime.advance(16);
        } else {
            am.addTexture("bg_player_left", plat::Texture::blank(108, 366));
            am.addTexture("bg_player_right", plat::Texture::blank(108, 366));
            am.addTexture("bg_player_top", plat::Texture::blank(366, 108));
            for (const char* name : {"mask_circle", "img_no_photo", "callout-background"})
                am.addTexture(name, plat::Texture::blank(128, 128));
            for (const char* name : {"callout-arrow-up", "callout-arrow-down", "callout-arrow-left", "callout-arrow-right"})
                am.addTexture(name, plat::Texture::blank(28, 48));
            am.addTexture("btn_user_profile_main_screen", plat::Texture::blank(300, 150));
        }
        // Tests compare toast texts in Turkish, so the language is fixed here.
        LanguageSelector::selectLanguage("tr");
        URLPool::setServerBase("http://127.0.0.1:3000/");
        plat::ui::PopUpManager::instance().setRoot(&stage);
        GameCoordinator::reset(false);
        SeatTable::clear();
        // Cleared before the sender is set, as the assignment replaces all hooks.
        OpponentIndicator::hooks = {};
        OpponentIndicator::hooks.giftSender = &gifts;
        frameHook = plat::ScopedConnection(stage.attachTo(runtime));
    }
    // The hooks go first because they point at the gifts member. Pop-ups are removed while their
    // root is still set, and the stage itself is destroyed only after this body.
    ~SeatsFixture() override {
        OpponentIndicator::hooks = {};
        plat::ui::PopUpManager::instance().removeAllPopUps();
        plat::ui::PopUpManager::instance().setRoot(nullptr);
        frameHook.disconnect();
        SeatTable::clear();
        GameCoordinator::reset(false);
        ShellServices::setStage(nullptr);
        ShellServices::setAssets(nullptr);
        StaticPool::resetShared();
        StaticPool::initMetrics(StaticPool::PRESET_WIDTH, StaticPool::PRESET_HEIGHT, "Linux");
    }

    // Rounds up to whole 16 ms steps: frames(100) makes 7 steps, or 112 ms. Zero runs none.
    void frames(int64_t ms) {
        for (int64_t t = 0; t < ms; t += 16) runtime.advance(16);
    }
    // A tap at the centre of an object on the stage.
    void tapOn(const plat::DisplayObject& target) {
        auto b = target.stageBounds();
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(b);
        tapAt(b->x + b->width / 2, b->y + b->height / 2);
    }
    // The end is stamped 50 ms later, but the clock doesn't move and no frame runs between the two
    // touches.
    void tapAt(float x, float y) {
        stage.processTouch(1, plat::TouchPhase::Began, x, y, clock.nowMs());
        stage.processTouch(1, plat::TouchPhase::Ended, x, y, clock.nowMs() + 50);
    }
    // "<name>: <text>" of the toast shown now, or "".
    static std::string toastText() {
        auto* box = Toast::getInstance().box();
        if (!box) return "";
        std::string words;
        // Only direct children are searched, and the last text field wins.
        for (int i = 0; i < box->numChildren(); ++i)
            if (auto* t = dynamic_cast<plat::TextField*>(box->getChildAt(i))) words = t->text();
        return words;
    }

    // The order matters: the runtime holds the clock, and the hook is destroyed before the stage
    // and the runtime it connects.
    plat::ManualClock clock;
    plat::Runtime runtime{clock};
    plat::Stage stage;
    plat::ScopedConnection frameHook;
    RecordingGiftSender gifts;
};

}  // namespace okey::test
