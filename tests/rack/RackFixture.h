#pragma once
// What the tile tests share: a runtime on the manual clock, a stage that
// takes touches, blank stand-ins for the tile art, and the registry, the
// recorded places and the cells' statics back at their start values.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetManager.h"
#include "platform/core/Clock.h"
#include "platform/core/Runtime.h"
#include "platform/display/Stage.h"
#include "platform/display/Texture.h"
#include "rack/Block.h"
#include "rack/BlockTweenHelper.h"
#include "rack/IGameCoordinator.h"
#include "rack/Slot.h"
#include "shell/StaticPool.h"

namespace okey::test {

class RackFixture : public ::testing::Test {
protected:
    RackFixture() {
        resetStatics();
        auto& am = StaticPool::am();
        am.addTexture("bg_okey_block", plat::Texture::blank(96, 134));
        am.addTexture("bg_okey_block_closed", plat::Texture::blank(96, 134));
        am.addTexture("bg_block_circle", plat::Texture::blank(24, 24));
        am.addTexture("ic_fake_okey", plat::Texture::blank(40, 40));
        am.addTexture("ic_mark", plat::Texture::blank(24, 24));
        Slot::playSound = [this](const std::string& id, float) { sounds.push_back(id); };
        frameHook = plat::ScopedConnection(stage.attachTo(runtime));
    }
    ~RackFixture() override {
        frameHook.disconnect();
        resetStatics();
    }

    static void resetStatics() {
        IGameCoordinator::clearBlockRegistry();
        BlockTweenHelper::getInstance().lastBlockState.clear();
        Slot::DRAGGED_BLOCK.reset();
        Slot::playSound = nullptr;
        StaticPool::resetShared();
    }

    static std::unique_ptr<Block> tile(unsigned value, unsigned color, TileId id) {
        return std::make_unique<Block>(value, color, id);
    }

    // A finger from one stage point to another, then lifted.
    void drag(plat::Point from, plat::Point to) {
        stage.processTouch(1, plat::TouchPhase::Began, from.x, from.y, clock.nowMs());
        stage.processTouch(1, plat::TouchPhase::Moved, to.x, to.y, clock.nowMs());
        stage.processTouch(1, plat::TouchPhase::Ended, to.x, to.y, clock.nowMs());
    }
    static plat::Point centreOf(const plat::DisplayObject& o) {
        auto b = o.stageBounds();
        return b ? plat::Point{b->x + b->width / 2, b->y + b->height / 2} : plat::Point{-1, -1};
    }

    plat::ManualClock clock;
    plat::Runtime runtime{clock};
    plat::Stage stage{1280, 720};
    plat::ScopedConnection frameHook;
    std::vector<std::string> sounds;
};

}  // namespace okey::test
