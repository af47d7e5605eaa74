// One frame of the real table screen, built from a full state the way the
// realtime handler builds it: four seats, 21 tiles on the rack, eight melds
// and four pairs on the table, discards on every seat, the turn clock
// running. Measures the CPU side of a frame (frame logic: tweens, the clock,
// validation; then traversal and batching into a draw list) and counts the
// GPU draw calls of that frame.
//
// Ends with: game-screen draw_calls=<n> cpu_us=<median> objects=<n>
// With BENCH_DUMP set it first lists the frame's batches and mask commands,
// to see what splits them; BENCH_PNG=<path> writes the frame as a picture.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/GameScreen.h"
#include "platform/assets/AssetManager.h"
#include "platform/assets/EmbeddedAssets.h"
#include "platform/core/Clock.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"
#include "platform/display/DrawList.h"
#include "platform/display/Painter.h"
#include "platform/display/Stage.h"
#include "platform/gl/Renderer.h"
#include "platform/gl/Snapshot.h"
#include "platform/ui/PopUpManager.h"
#include "shell/LanguageSelector.h"
#include "shell/StaticPool.h"
#include "shell/controls/ShellServices.h"
#include "table/GameCoordinator.h"
#include "table/TableRecords.h"

using namespace okey;
using nlohmann::json;

namespace {

// Drops whatever the screen sends. The Reply callback is never invoked and the returned hold is
// empty, so no answer reaches the screen from here.
struct NullSender : ITableSender {
    void send(std::int32_t, const nlohmann::ordered_json&) override {}
    ReplyHold sendAwaiting(std::int32_t, const nlohmann::ordered_json&, std::int32_t, Reply) override { return {}; }
};

// Packs a tile into one id: 26 ids per c, split into two copies of 13. v counts from 1, so tid(2,
// 9, 1) is 52 + 13 + 8 = 73. With c up to 3, k up to 1 and v from 1 to 13 the ids run from 0 to
// 103 without collisions; the literals 104 and 105 used below lie beyond that range.
constexpr TileId tid(unsigned c, unsigned v, unsigned k = 0) { return c * 26 + k * 13 + (v - 1); }

// A complete screen with its own runtime and a manually stepped clock. Member order matters:
// runtime refers to clock, and frameHook ties stage to runtime, so each is declared after what it
// depends on and destroyed before it.
struct Table {
    static constexpr float W = 1280, H = 720;
    plat::ManualClock clock;
    plat::Runtime runtime{clock};
    plat::Stage stage{W, H, 0x0B3D1E};
    plat::ScopedConnection frameHook;
    NullSender sender;
    // Not owned here. The stage holds the screen from addChild until the destructor removes it.
    GameScreen* screen = nullptr;

    // The order counts: shared services and assets come first, then the coordinator's game, then
    // the screen that shows it, and last the state that fills the table.
    Table() {
        StaticPool::initMetrics(W, H, "");
        ShellServices::setAssets(&StaticPool::am());
        plat::EmbeddedAssets::registerFonts();
        auto& am = StaticPool::am();
        for (const char* f : {"assets/app/atlases/table.xml", "assets/app/atlases/ui.xml", "assets/app/backgrounds/bg_game_screen.png"})
            am.enqueue(std::filesystem::path(OKEY_SOURCE_DIR) / f);
        am.loadQueue();
        // Loading moves on as the runtime advances. The cap of 400 steps, 6.4 seconds of manual
        // time, keeps the loop finite if progress never reaches 1.
        for (int i = 0; i < 400 && am.progress() < 1; ++i) runtime.advance(16);
        LanguageSelector::selectLanguage("tr");
        plat::ui::PopUpManager::instance().setRoot(&stage);
        ShellServices::setStage(&stage);
        // These hooks are static, so replacing them silences every GameScreen in the process and
        // keeps audio work out of the figures.
        GameScreen::playSound = [](const std::string&, float, bool) {};
        GameScreen::stopSounds = [] {};
        frameHook = plat::ScopedConnection(stage.attachTo(runtime));

        std::string error;
        // The local player "me" has slot 2 here, in the PlayerRecord below and in turnSlot of the
        // state, so the measured frames show this player's own turn.
        auto room = parseRoomRecord(json::parse(R"({"id":"room-1","users":[
            {"_id":"a","name":"Ayşe","slot":0},{"_id":"b","name":"Mehmet","slot":1},
            {"_id":"me","name":"Ben","slot":2},{"_id":"c","name":"Can","slot":3}],
            "roomSettings":{"is_assist":false,"is_folding":false,"is_team":false,"min_coin":5000,"turns":3}})"),
                                    error);
        // The coordinator is one shared instance, while the benchmark and main build several
        // Tables in turn. The reset comes before initGame so that no earlier game carries over.
        GameCoordinator::reset(true);
        GameCoordinator::getInstance().initGame(*room, PlayerRecord{"me", "Ben", "", 2}, false);
        auto s = std::make_unique<GameScreen>(sender);
        s->setSize(W, H);
        // Ownership passes to the stage here and only the plain pointer is kept. The size is set
        // beforehand, so validate works with the full 1280x720.
        screen = stage.addChild(std::move(s));
        screen->validate();

        const std::vector<TileId> hand{tid(0, 10), tid(0, 11), tid(0, 12), tid(0, 13), tid(2, 10), tid(2, 11), tid(2, 12),
                                       tid(1, 11), tid(1, 12), tid(1, 13), tid(3, 1),  tid(3, 3),  tid(3, 5),  tid(3, 7),
                                       tid(3, 9),  tid(0, 2),  tid(0, 4),  tid(1, 2),  tid(1, 5),  tid(2, 1),  104};
        // Used twice, parsed for initMyHand and raw in updateState, so both describe the same
        // okey: value 6, one above the indicator, with the same colorIndex. The thresholds 101 and
        // 5 are likewise repeated in both calls and have to agree.
        json selection{{"indicator", {{"value", 5}, {"colorIndex", 2}}}, {"okey", {{"value", 6}, {"colorIndex", 2}}}};
        std::string err;
        auto sel = parseOkeySelection(selection, err);
        GameCoordinator::getInstance().initMyHand(hand, *sel, 101, 5);
        screen->startGame();
        runtime.advance(1500);
        // The lists hold tile ids. The first meld, for example, is 87, 101 and 102: values 10, 11
        // and 12 of one colour, taken from different copies.
        screen->updateState(json{
            {"hand", hand},
            {"selection", selection},
            {"openingThreshold", 101},
            {"openingDoubleThreshold", 5},
            {"discardedSlots", {{tid(1, 1), tid(2, 9)}, {tid(0, 8), tid(3, 2)}, {tid(1, 4)}, {tid(1, 3), tid(3, 13)}}},
            {"openedSet",
             {{tid(3, 10), tid(3, 11, 1), tid(3, 12, 1)}, {tid(1, 1, 1), tid(1, 2, 1), tid(1, 3, 1), tid(1, 4, 1)},
              {tid(0, 7), tid(1, 7), tid(3, 7, 1)}, {tid(2, 2), tid(2, 3), tid(2, 4), tid(2, 5)},
              {tid(0, 5), tid(1, 5, 1), tid(2, 5, 1)}, {tid(3, 2, 1), tid(3, 3, 1), tid(3, 4)},
              {tid(0, 9), tid(1, 9), tid(2, 9, 1), tid(3, 9, 1)}, {tid(0, 1), tid(0, 2, 1), tid(0, 3)}}},
            {"openedDouble", {{tid(2, 12, 1), tid(2, 12)}, {tid(0, 6), tid(0, 6, 1)}, {tid(1, 8), tid(1, 8, 1)}, {105, tid(3, 6)}}},
            {"turnSlot", 2},
            {"unified", true},
            {"redoCount", 1}});
        runtime.advance(2000);  // every flight landed, the clock running
    }
    // The order matters. The screen is disposed while still attached, because removing it can end
    // its life and leave the pointer dangling. Deferred work then runs while runtime and stage
    // still exist. The service pointers are cleared before the pool is reset and before the stage
    // member is destroyed.
    ~Table() {
        screen->dispose();
        screen->removeFromParent();
        runtime.runDeferred();
        frameHook.disconnect();
        ShellServices::setStage(nullptr);
        ShellServices::setAssets(nullptr);
        StaticPool::resetShared();
    }

    // One frame: the loop's logic at 16 ms, then the draw list.
    void frame(plat::DrawList& list) {
        // A fixed step, however long the frame really took, so tweens and the turn clock pass
        // through the same moments in every run. The 400 frames of main cover 6.4 seconds.
        runtime.advance(16);
        plat::Painter painter(list);
        painter.setViewport({0, 0, W, H});  // as the renderer draws the stage
        painter.drawObject(stage);
    }
};

// Counts the object and everything below it; a leaf gives 1.
int countObjects(const plat::DisplayObject& o) {
    int n = 1;
    if (auto* c = dynamic_cast<const plat::DisplayObjectContainer*>(&o))
        for (auto& ch : c->children()) n += countObjects(*ch);
    return n;
}

// Loading and building the table happen before the timed loop. The library may call this function
// several times while it settles on an iteration count, and each call builds and tears down its
// own Table.
void BM_GameScreenFrame(benchmark::State& state) {
    Table table;
    plat::DrawList list;
    for (auto _ : state) {
        table.frame(list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["batches"] = static_cast<double>(list.batches.size());
}
BENCHMARK(BM_GameScreenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Set before any Table exists, so lower-level messages from loading and setup are dropped too.
    plat::Logger::setMinLevel(plat::LogLevel::Error);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    Table table;
    plat::DrawList list;
    std::vector<double> samples;
    for (int frame = 0; frame < 400; ++frame) {
        // The sample spans the whole of frame, so the runtime step is timed along with the
        // drawing.
        auto t0 = std::chrono::steady_clock::now();
        table.frame(list);
        auto t1 = std::chrono::steady_clock::now();
        // Skips 50 warm-up frames, 0.8 seconds of manual time, and keeps 350 samples.
        if (frame >= 50) samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    std::sort(samples.begin(), samples.end());
    const double median = samples[samples.size() / 2];
    if (std::getenv("BENCH_DUMP")) {
        // Walks the commands in drawing order, so a mask command shows up between the batches it
        // separates. Only a Batch command's index is used to look into list.batches.
        for (const auto& c : list.commands) {
            if (c.op != plat::DrawList::Op::Batch) {
                std::printf("op %d\n", static_cast<int>(c.op));
                continue;
            }
            const auto& b = list.batches[c.index];
            // A batch without a texture prints as 0x0.
            std::printf("batch tex %p %dx%d prog %p n %u\n", (void*)b.texture.get(), b.texture ? (int)b.texture->width() : 0,
                        b.texture ? (int)b.texture->height() : 0, (void*)b.program.get(), b.numVertices);
        }
    }
    int drawCalls = list.drawCallCount();
    // The draw list's count remains when there is no usable context. BENCH_PNG is read only inside
    // this branch, so no picture is written without one either.
    if (auto* ctx = plat::gl::OffscreenContext::instance(); ctx && ctx->makeCurrent()) {
        ctx->renderer().renderStage(table.stage, static_cast<int>(Table::W), static_cast<int>(Table::H));
        drawCalls = ctx->renderer().stats().drawCalls;
        if (const char* png = std::getenv("BENCH_PNG"))
            if (auto px = plat::gl::renderToPixels(table.stage)) plat::gl::writePng(*px, png);
    }
    std::printf("game-screen draw_calls=%d cpu_us=%.1f objects=%d\n", drawCalls, median, countObjects(table.stage));
    return 0;
}
