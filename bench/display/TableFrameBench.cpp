// A scene the size of a full table: 106 tile images, about 150 other images
// and 40 labels, all from one atlas (the font's page lives in it too), over a
// solid background. Measures the CPU side of one frame (traversal and
// batching into a draw list) and counts the GPU draw calls of that frame.
//
// Ends with: table-frame draw_calls=<n> cpu_us=<median> objects=<n>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/display/BitmapFont.h"
#include "platform/display/DrawList.h"
#include "platform/display/Image.h"
#include "platform/display/Painter.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/TextureAtlas.h"
#include "platform/gl/Renderer.h"
#include "platform/gl/Snapshot.h"

using namespace plat;

namespace {

// Lays out the 95 characters from 32 to 126 as 14x22 glyphs in 16x24 cells, 16 to a row. 'A' is
// 65, so i is 33 and its glyph sits at x 16, y 48. The last row starts at y 120, so the whole grid
// fits the 256x256 page cut out below.
std::string fontXml() {
    std::string xml =
        "<font><info face=\"Bench\" size=\"24\"/><common lineHeight=\"28\" base=\"22\"/>"
        "<pages><page id=\"0\" file=\"atlas\"/></pages><chars>";
    for (int c = 32; c < 127; ++c) {
        int i = c - 32;
        xml += "<char id=\"" + std::to_string(c) + "\" x=\"" + std::to_string((i % 16) * 16) + "\" y=\"" +
               std::to_string((i / 16) * 24) + "\" width=\"14\" height=\"22\" xoffset=\"1\" yoffset=\"3\" "
               "xadvance=\"15\" page=\"0\"/>";
    }
    return xml + "</chars></font>";
}

struct TableScene {
    Stage stage{1280, 720, 0x000000};
    // tiles and labels point into the display tree and own nothing: addChild takes the object and
    // hands back a plain pointer, which lasts as long as the object stays under stage.
    std::vector<Image*> tiles;
    std::vector<TextField*> labels;

    TableScene() {
        std::vector<uint8_t> px(1024 * 1024 * 4);
        // Deterministic noise, so every run uploads the same pixels. The cast keeps bits 24 to 31
        // of the product: i = 1 gives 0x9E, i = 2 gives 0x3C.
        for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>((i * 2654435761u) >> 24);
        auto sheet = Texture::fromPixels(1024, 1024, std::move(px));
        TextureAtlas atlas(sheet);
        atlas.addRegion("bg_okey_block", {0, 0, 96, 134});
        atlas.addRegion("bg_okey_block_closed", {96, 0, 96, 134});
        // The icons start right of the two tile regions, which end at x 192. The last one covers x
        // 860 to 916, inside the 1024 wide sheet.
        for (int i = 0; i < 12; ++i)
            atlas.addRegion("ui_" + std::to_string(i), {static_cast<float>(200 + i * 60), 0, 56, 56});
        atlas.addRegion("felt", {0, 140, 400, 300});
        // The page lies below the felt, which ends at y 440. It is a view of the same sheet, so
        // glyphs and images draw from one texture.
        auto fontPage = Texture::subTexture(sheet, {0, 512, 256, 256});
        TextField::registerFont(BitmapFont::fromXml(fontXml(), fontPage), "Bench");

        stage.addChild(std::make_unique<Quad>(1280, 720, 0x0B3D1E));  // background: untextured
        auto* table = stage.addChild(std::make_unique<Sprite>());
        auto* felt = table->addChild(std::make_unique<Image>(atlas.getTexture("felt")));
        // The grid leaves a 40 pixel border on each side of the 400x300 region, so enlarging to
        // 1200x640 stretches the middle and not the corners.
        felt->setScale9Grid(Rect{40, 40, 320, 220});
        felt->setWidth(1200);
        felt->setHeight(640);
        felt->setPosition(40, 40);

        // The rack and the piles: 106 tiles.
        auto* rack = table->addChild(std::make_unique<Sprite>());
        for (int i = 0; i < 106; ++i) {
            auto* t = rack->addChild(std::make_unique<Image>(atlas.getTexture(i % 7 ? "bg_okey_block" : "bg_okey_block_closed")));
            t->setScale(0.45f);
            // Rows of 26. A scaled tile is about 43x60, so the 44x64 step keeps neighbours apart.
            // Tiles 104 and 105 make a fifth row at y 616.
            t->setPosition(static_cast<float>(60 + (i % 26) * 44), static_cast<float>(360 + (i / 26) * 64));
            t->setColor(i % 3 ? 0xFFFFFF : 0xBCBCBC);
        }
        // Seat badges, buttons, icons: 150 other images.
        auto* panels = table->addChild(std::make_unique<Sprite>());
        for (int i = 0; i < 150; ++i) {
            auto* img = panels->addChild(std::make_unique<Image>(atlas.getTexture("ui_" + std::to_string(i % 12))));
            // The modulo scatters the images repeatably and lets them overlap: image 15 lands at
            // 45, 105.
            img->setPosition(static_cast<float>((i * 83) % 1200), static_cast<float>((i * 47) % 300));
            img->setRotation(i % 5 == 0 ? 0.2f : 0);
            img->setAlpha(i % 4 == 0 ? 0.8f : 1);
        }
        // Names, chips, the clock: 40 labels.
        auto* texts = table->addChild(std::make_unique<Sprite>());
        for (int i = 0; i < 40; ++i) {
            auto* tf = texts->addChild(std::make_unique<TextField>(200, 40, "Oyuncu " + std::to_string(i * 1750), "Bench", 20));
            tf->setPosition(static_cast<float>((i % 5) * 250), static_cast<float>(20 + (i / 5) * 80));
            labels.push_back(tf);
        }
        // The cast holds because rack was given nothing but Images.
        for (int i = 0; i < rack->numChildren(); ++i) tiles.push_back(static_cast<Image*>(rack->getChildAt(i)));
    }

    // What changes in a typical frame: a tile in flight, a clock label.
    void tick(int frame) {
        // Moves the next tile each frame and starts over after the last: frame 130 sets tile 24 to
        // x 190. The frame number must not be negative, because it is cast to an unsigned index.
        tiles[static_cast<std::size_t>(frame) % tiles.size()]->setX(static_cast<float>(60 + frame % 600));
        // Counts from 35 down to 1 and wraps, never showing 0. Consecutive frames always differ,
        // so the label gets new text each time.
        labels[0]->setText(std::to_string(35 - frame % 35));
    }
};

// Counts the object itself plus all its descendants; anything that is not a container counts as 1.
int countObjects(const DisplayObject& o) {
    int n = 1;
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o))
        for (auto& ch : c->children()) n += countObjects(*ch);
    return n;
}

// The scene is built before the timed loop, but tick runs inside it, so this figure includes
// changing the tile and the label. The timing in main leaves that out.
void BM_TableFrameBatching(benchmark::State& state) {
    TableScene scene;
    DrawList list;
    int frame = 0;
    for (auto _ : state) {
        scene.tick(frame++);
        Painter painter(list);
        painter.drawObject(scene.stage);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["batches"] = static_cast<double>(list.batches.size());
}
BENCHMARK(BM_TableFrameBatching)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    TableScene scene;
    DrawList list;
    std::vector<double> samples;
    for (int frame = 0; frame < 400; ++frame) {
        scene.tick(frame);
        // The clock starts after tick, so a sample covers only traversal and batching.
        auto t0 = std::chrono::steady_clock::now();
        Painter painter(list);
        painter.drawObject(scene.stage);
        auto t1 = std::chrono::steady_clock::now();
        // The first 50 frames are warm-up, which leaves 350 samples. The median below is then
        // element 175 of the sorted list.
        if (frame >= 50) samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    std::sort(samples.begin(), samples.end());
    double median = samples[samples.size() / 2];

    // The real count from the GPU renderer when a context is available.
    int drawCalls = list.drawCallCount();
    // Without a usable context the count from the draw list stands. Otherwise the scene is
    // rendered once more, as the last tick left it, and the renderer's own count replaces it.
    if (auto* ctx = gl::OffscreenContext::instance(); ctx && ctx->makeCurrent()) {
        ctx->renderer().renderStage(scene.stage, 1280, 720);
        drawCalls = ctx->renderer().stats().drawCalls;
    }
    std::printf("table-frame draw_calls=%d cpu_us=%.1f objects=%d\n", drawCalls, median, countObjects(scene.stage));
    return 0;
}
