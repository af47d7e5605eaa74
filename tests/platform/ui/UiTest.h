/*
 * Gives toolkit tests a stage, a runtime and a clock that moves only when a test advances it.
 * Touches go straight into the stage with the clock's current time, and the deferred work is run
 * before the helper returns. A generated fixed-width font makes text widths easy to work out by
 * hand.
 */
#pragma once
// A stage on the manual clock, with synthetic touches, for the toolkit tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Runtime.h"
#include "platform/display/BitmapFont.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

namespace uitest {

// Every glyph of "Mono" advances 10 points at size 20; "Mono" bold too.
inline std::shared_ptr<plat::BitmapFont> monoFont(bool bold = false) {
    std::string xml = std::string("<font><info face=\"Mono\" size=\"20\" bold=\"") + (bold ? "1" : "0") +
                      "\"/><common lineHeight=\"20\" base=\"16\" scaleW=\"256\" scaleH=\"256\" pages=\"1\"/>"
                      "<pages><page id=\"0\" file=\"m.png\"/></pages><chars>";
    // Printable ASCII in 16 columns of 16 by 16 pixels: A is 65, so i is 33, which gives x 16 and
    // y 32. A bold glyph advances 12 instead of 10.
    for (int c = 32; c < 127; ++c) {
        int i = c - 32;
        xml += "<char id=\"" + std::to_string(c) + "\" x=\"" + std::to_string((i % 16) * 16) + "\" y=\"" +
               std::to_string((i / 16) * 16) + "\" width=\"8\" height=\"16\" xoffset=\"1\" yoffset=\"2\" xadvance=\"" +
               (bold ? "12" : "10") + "\" page=\"0\"/>";
    }
    xml += "</chars></font>";
    auto page = plat::Texture::fromPixels(256, 256, std::vector<uint8_t>(256 * 256 * 4, 255));
    return plat::BitmapFont::fromXml(xml, page);
}

class UiTest : public ::testing::Test {
public:
    UiTest() {
        plat::FontRegistry::instance().registerFont(monoFont(false), "Mono");
        plat::FontRegistry::instance().registerFont(monoFont(true), "Mono");
    }

    // Runs frames for ms (validation happens in the frame).
    void frames(int64_t ms = 16) { runtime.advance(ms); }

    void press(float x, float y, int id = 1) { touch(id, plat::TouchPhase::Began, x, y); }
    void move(float x, float y, int id = 1) { touch(id, plat::TouchPhase::Moved, x, y); }
    void release(float x, float y, int id = 1) { touch(id, plat::TouchPhase::Ended, x, y); }
    void hover(float x, float y, int id = 0) { touch(id, plat::TouchPhase::Hover, x, y); }
    void tap(float x, float y, int id = 1) {
        // No frame runs between the two, so both carry the same time.
        press(x, y, id);
        release(x, y, id);
    }
    // A drag in steps of 16 ms, a few points apart.
    void drag(float x0, float y0, float x1, float y1, int steps = 8, int id = 1) {
        press(x0, y0, id);
        // Going from 0 to 80 in 8 steps moves 10 points per frame and takes 128 ms; with 0 steps
        // there is only a press and a release.
        for (int i = 1; i <= steps; ++i) {
            frames(16);
            move(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, id);
        }
        release(x1, y1, id);
    }
    void touch(int id, plat::TouchPhase phase, float x, float y) {
        stage.processTouch(id, phase, x, y, clock.nowMs());
        runtime.runDeferred();
    }

    // The order matters: the runtime is built on the clock, so the clock has to be declared first
    // and is destroyed after it.
    plat::ManualClock clock;
    plat::Runtime runtime{clock};
    plat::Stage stage{800, 600};
};

inline std::unique_ptr<plat::Quad> box(float w, float h, uint32_t color = 0xFFFFFF) {
    return std::make_unique<plat::Quad>(w, h, color);
}

}  // namespace uitest
