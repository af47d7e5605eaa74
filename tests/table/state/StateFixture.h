/*
 * Gives each table-state test a clean start and end: constructor and destructor both put the
 * process-wide state back, so one test doesn't see what another left behind. Small builders make a
 * player, a room and an okey selection, and joinAndDeal passes them through initGame and then
 * initMyHand. Tests reach the coordinator through gc(), which has to be called anew after a reset,
 * since that replaces the instance.
 */
#pragma once
// A runtime on the manual clock, blank stand-ins for the tile art, and the
// table state, the tile registry and the seat table back at their start.

#include <gtest/gtest.h>

#include "platform/assets/AssetManager.h"
#include "platform/core/Clock.h"
#include "platform/core/Runtime.h"
#include "platform/display/Texture.h"
#include "rack/IGameCoordinator.h"
#include "shell/StaticPool.h"
#include "table/GameCoordinator.h"
#include "table/SeatTable.h"

namespace okey::test {

class StateFixture : public ::testing::Test {
protected:
    StateFixture() {
        resetAll();
        // The textures go in after resetAll, because it also resets the pool that holds them.
        auto& am = StaticPool::am();
        for (const char* name : {"bg_okey_block", "bg_okey_block_closed"}) am.addTexture(name, plat::Texture::blank(96, 134));
        am.addTexture("bg_block_circle", plat::Texture::blank(24, 24));
        am.addTexture("ic_fake_okey", plat::Texture::blank(40, 40));
        am.addTexture("ic_mark", plat::Texture::blank(24, 24));
    }
    ~StateFixture() override { resetAll(); }

    static void resetAll() {
        GameCoordinator::reset(false);
        IGameCoordinator::clearBlockRegistry();
        SeatTable::clear();
        StaticPool::resetShared();
    }

    static GameCoordinator& gc() { return GameCoordinator::getInstance(); }

    static PlayerRecord player(const char* id, unsigned slot) { return {id, std::string("p-") + id, "", slot}; }
    static RoomRecord room(std::optional<std::uint32_t> round = std::nullopt) {
        RoomRecord r;
        r.id = "room-7";
        r.round = round;
        r.users = {player("a", 0), player("b", 1), player("me", 2)};
        r.roomSettings = RoomSettings{true, false, true, 5000, 3, std::nullopt};
        return r;
    }
    // Seat 2; the okey is the red 6.
    static void joinAndDeal(std::vector<TileId> hand) {
        gc().initGame(room(), player("me", 2), false);
        // A failed ASSERT leaves just this helper; the calling test runs on.
        ASSERT_TRUE(gc().initMyHand(hand, selection(), 101, 5));
    }
    static OkeySelection selection() { return {{5, RED_INDEX}, {6, RED_INDEX}, std::nullopt}; }

    // Declared before runtime, which is built on it and has to be destroyed first.
    plat::ManualClock clock;
    plat::Runtime runtime{clock};
};

}  // namespace okey::test
