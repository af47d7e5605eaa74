/*
 * Builds the surroundings a shell control expects and hands them to the static service holders,
 * then takes the sounds and stage back out when the test ends. A test drives it by hand: touches
 * go straight to the stage at the clock's current time, and frames() advances the runtime so that
 * tweens and layouts move on. A click travels from a control through the sound manager to the
 * recording backend, which appends its name to a list the test can read. The art is shared between
 * tests, while the clock, runtime, sounds and stage are new for each one.
 */
#pragma once
// A 1280 x 720 stage on the manual clock with the committed art, the
// app's fonts, a recording sound service and the pop-up manager, for the
// tests of the shell's controls, toasts and dialogs.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetFolder.h"
#include "platform/assets/AssetManager.h"
#include "platform/assets/EmbeddedAssets.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/SoundManager.h"
#include "platform/core/Clock.h"
#include "platform/core/Runtime.h"
#include "platform/display/Stage.h"
#include "platform/ui/PopUpManager.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellServices.h"

namespace shelltest {

// Plays nothing; remembers what was asked for.
class RecordingBackend : public plat::AudioBackend {
public:
    explicit RecordingBackend(std::vector<std::string>* played) : played_(played) {}
    bool available() override { return true; }
    // The handle is the sound's index in names_, so the first load returns 0 and play(0) finds
    // that name again. A handle that was never given out makes at() throw in play.
    int load(const plat::SoundAsset& sound) override {
        names_.push_back(sound.name);
        return static_cast<int>(names_.size()) - 1;
    }
    void unload(int) override {}
    int play(int chunk, float, int) override {
        played_->push_back(names_.at(static_cast<std::size_t>(chunk)));
        return 0;
    }
    bool isPlaying(int, int) override { return false; }
    void stop(int) override {}

private:
    // Not owned. It points at the fixture's played vector, which has to outlive this backend.
    std::vector<std::string>* played_;
    std::vector<std::string> names_;
};

class ShellFixture : public ::testing::Test {
public:
    static constexpr float W = 1280, H = 720;

    ShellFixture() {
        okey::StaticPool::initMetrics(W, H, "Linux");
        plat::EmbeddedAssets::registerFonts();
        auto click = std::make_shared<plat::SoundAsset>();
        click->name = "click1";
        sounds.addGroup(okey::ShellServices::FX_GROUP).addSound(std::string(okey::ShellServices::CLICK_1), click);
        okey::ShellServices::setAssets(&art());
        okey::ShellServices::setSounds(&sounds);
        okey::ShellServices::setStage(&stage);
        plat::ui::PopUpManager::instance().setRoot(&stage);
    }
    // The assets stay set, because the store behind art() is never freed and serves the next test
    // too.
    ~ShellFixture() override {
        okey::ShellServices::setSounds(nullptr);
        okey::ShellServices::setStage(nullptr);
    }

    // The committed atlases, loaded once for the whole run on a loop of their own.
    static plat::AssetManager& art() {
        // The loading loop ends after 1000 steps of 16 ms, so art that never finishes loading
        // cannot hang the run.
        static plat::AssetManager* store = [] {
            plat::ManualClock c;
            plat::Runtime r{c};
            auto* s = new plat::AssetManager();
            s->enqueue(plat::appAssetFolder() / "atlases");
            s->loadQueue();
            for (int i = 0; i < 1000 && s->progress() < 1; ++i) r.advance(16);
            return s;
        }();
        return *store;
    }

    void frames(int64_t ms = 16) { runtime.advance(ms); }
    // Running the deferred work here means that whatever a touch handler postponed is done before
    // the caller looks, without moving the clock.
    void touch(int id, plat::TouchPhase phase, float x, float y) {
        stage.processTouch(id, phase, x, y, clock.nowMs());
        runtime.runDeferred();
    }
    void press(float x, float y) { touch(1, plat::TouchPhase::Began, x, y); }
    void move(float x, float y) { touch(1, plat::TouchPhase::Moved, x, y); }
    void release(float x, float y) { touch(1, plat::TouchPhase::Ended, x, y); }
    void tap(float x, float y) {
        press(x, y);
        release(x, y);
    }

    // The order of these members matters: runtime holds clock, and the sound backend holds a
    // pointer to played. Members are destroyed in reverse, so each user goes before what it uses.
    plat::ManualClock clock;
    plat::Runtime runtime{clock};
    std::vector<std::string> played;
    plat::SoundManager sounds{std::make_unique<RecordingBackend>(&played)};
    plat::Stage stage{W, H};
};

}  // namespace shelltest
