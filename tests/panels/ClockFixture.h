/*
 * Gives clock tests a fresh shared pool, blank textures under the names the clock's art uses, and
 * a stage hooked to a runtime whose time moves only when a test advances it. The constructor sets
 * up these shared services and the destructor undoes them, so no test inherits another's assets.
 */
#pragma once
// A runtime on the manual clock with a stage, and blank stand-ins for the
// clock's art so the countdown can be watched frame by frame.

#include <gtest/gtest.h>

#include "platform/assets/AssetManager.h"
#include "platform/assets/EmbeddedAssets.h"
#include "platform/core/Clock.h"
#include "platform/core/Runtime.h"
#include "platform/display/Stage.h"
#include "platform/display/Texture.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellServices.h"

namespace okey::test {

class ClockFixture : public ::testing::Test {
protected:
    ClockFixture() {
        StaticPool::resetShared();
        ShellServices::setAssets(&StaticPool::am());
        plat::EmbeddedAssets::registerFonts();
        auto& am = StaticPool::am();
        for (auto [name, side] : {std::pair{"bg_clock_outer", 194}, {"bg_clock_mid", 198}, {"bg_clock_inner", 165}})
            am.addTexture(name, plat::Texture::blank(side, side));
        am.addTexture("bg_half_circle_top", plat::Texture::blank(292, 146));
        am.addTexture("bg_half_circle_bottom", plat::Texture::blank(292, 146));
        am.addTexture("inner_shadow_circle", plat::Texture::blank(355, 355));
        frameHook = plat::ScopedConnection(stage.attachTo(runtime));
    }
    ~ClockFixture() override {
        // Frames stop first; then the services let go of the pool's asset manager before the pool
        // is reset.
        frameHook.disconnect();
        ShellServices::setAssets(nullptr);
        StaticPool::resetShared();
    }

    // Declaration order matters: the runtime is built on the clock, so the clock must come first
    // and be destroyed last.
    plat::ManualClock clock;
    plat::Runtime runtime{clock};
    plat::Stage stage{1280, 720};
    plat::ScopedConnection frameHook;
};

}  // namespace okey::test
