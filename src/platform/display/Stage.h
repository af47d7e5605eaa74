#pragma once
// The root of the display tree: its size and colour, the frame event, the
// entry point for touches and keys coming from the window, and the flag that
// says the picture changed since it was last drawn (raised by every change
// of a shown object; the window draws only while it is up).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/TouchEvent.h"

namespace plat {

class Stage : public DisplayObjectContainer {
public:
    Stage(float width, float height, uint32_t color = 0x000000);
    ~Stage() override;

    float stageWidth() const { return stageWidth_; }
    float stageHeight() const { return stageHeight_; }
    void setStageSize(float w, float h);
    uint32_t color() const { return color_; }
    void setColor(uint32_t c);

    bool requiresRedraw() const { return redraw_; }
    void requireRedraw(std::string_view why = "the stage") {
        if (!redraw_ && Runtime::frameLogOn()) redrawCause_ = why;
        redraw_ = true;
    }
    // A shown object changed (the frame log names the first since the last drawing).
    void requireRedrawBy(const DisplayObject& changed) {
        if (!redraw_ && Runtime::frameLogOn()) redrawCause_ = changed.describe();
        redraw_ = true;
    }
    // The drawer took the picture as it is now.
    void redrawn() { redraw_ = false; }
    // While the frame log is on: what first changed the picture since it was last drawn.
    const std::string& redrawCause() const { return redrawCause_; }

    // Screen pixels per stage point (the window sets it; 1 until then), so
    // slow animations can tell when their picture moves by a pixel.
    float pixelScale() const { return pixelScale_; }
    void setPixelScale(float s) { pixelScale_ = s > 0 && s < 1e4f ? s : 1; }
    // For changes that cannot tell which stage shows them (the content of a
    // shared texture, a filter, a font arriving): every stage draws again.
    static void requireRedrawEverywhere(std::string_view why = "a shared picture changed");

    // Dispatches enterFrame to every object on the stage that listens.
    void advanceTime(int64_t dtMs);
    // Runs advanceTime in the runtime's frame phase (headless screens and
    // tests use this; the window does it itself). While anything on the
    // stage listens to enterFrame, the loop keeps running frames.
    Connection attachTo(Runtime& runtime);

    // One touch update in stage coordinates. Began picks the target by hit
    // test; Moved, Stationary and Ended keep it; Hover retargets on every
    // move (and the object it left gets an event without its touch).
    void processTouch(int id, TouchPhase phase, float x, float y, int64_t timestampMs);
    // Ends every touch in progress (the window lost focus).
    void cancelTouches(int64_t timestampMs);
    // Removes the hover touch (the pointer left the window).
    void clearHover(int64_t timestampMs);
    int numActiveTouches() const { return static_cast<int>(touches_.size()); }

    // Dispatches to keyDown/keyUp; returns whether a handler prevented the
    // default action.
    bool dispatchKey(KeyboardEvent& event);
    Signal<KeyboardEvent&> keyDown;
    Signal<KeyboardEvent&> keyUp;
    // Text typed (UTF-8), for text inputs that have the focus.
    Signal<const std::string&> textInput;
    // After the stage's size changes.
    Signal<float, float> resized;

    float width() const override { return stageWidth_; }
    float height() const override { return stageHeight_; }
    void setWidth(float) override {}
    void setHeight(float) override {}

    // The stage takes every touch inside its area that nothing else takes.
    DisplayObject* hitTestStage(Point p) { return hitTest(p); }

    // Taps closer together than this (ms, points) count up tapCount.
    static constexpr int64_t MULTI_TAP_TIME_MS = 300;
    static constexpr float MULTI_TAP_DISTANCE = 25;

protected:
    DisplayObject* hitTestContent(Point local, HitMode mode) override;

private:
    void dispatchTouches(const std::vector<Touch>& changed, DisplayObject* hoverLeft);
    Touch* findTouch(int id);

    float stageWidth_;
    float stageHeight_;
    uint32_t color_;
    std::vector<Touch> touches_;  // active touches, the hover touch included
    std::vector<DisplayRef<DisplayObject>> frameListeners_;  // reused: an idle frame allocates nothing
    bool advancing_ = false;
    bool redraw_ = true;  // nothing drawn yet
    std::string redrawCause_ = "nothing drawn yet";
    float pixelScale_ = 1;
    std::string frameListenerNames_;  // the frame log's: who listens to enterFrame
    bool hadFrameListeners_ = false;
    Connection frameHook_;
    ScopedConnection frameSource_;
    struct LastTap {
        float x = 0, y = 0;
        int64_t time = -1000000;
        int count = 0;
    } lastTap_;
};

}  // namespace plat
