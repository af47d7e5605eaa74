#pragma once
// The desktop window: an SDL2 window with an OpenGL ES 2 context. It turns
// the mouse into touches and keys into key events on the stage (Escape is
// the device's back key), and reports focus loss and minimising as the
// device's deactivation: while deactivated the loop draws nothing and runs
// no frame logic, and touches are dropped.
//
// It draws only when the stage's picture changed (or the window was exposed
// or resized), and between frames it lets the loop wait for window events
// as well as for the network, so an idle window costs next to nothing.

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/core/Signal.h"
#include "platform/gl/Renderer.h"

namespace plat {
class Stage;
}

namespace plat::gl {

class DescriptorWatcher;

struct WindowOptions {
    int width = 1280;
    int height = 720;
    std::string title = "Okey 101";
    bool hidden = false;
};

class Window {
public:
    // nullptr when SDL video or an OpenGL ES 2 context is not available, or
    // when a shown window would land on a driver that shows nothing (no
    // display, and no driver asked for): `error` gets the one-line reason
    // (logged when no `error` is given).
    static std::unique_ptr<Window> open(const WindowOptions& options, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Runs the stage from the loop: input each frame, the stage's frame event
    // and drawing (the last two only while active), and waits for window
    // events between frames.
    void attach(Runtime& runtime, Stage& stage);
    void detach();

    int width() const { return width_; }
    int height() const { return height_; }
    bool active() const { return active_; }
    Renderer& renderer() { return *renderer_; }
    // Frames actually drawn (and shown) so far.
    uint64_t framesDrawn() const { return framesDrawn_; }

    Signal<> activated;
    Signal<> deactivated;
    Signal<> closeRequested;
    // Runs when a back key press is not prevented by any handler (a phone
    // would leave the application); by default it asks to close.
    std::function<void()> onBackDefault;

    // Takes all waiting window events (the Input phase does this).
    void pollEvents();
    // Handles one event; public so tests can feed events.
    void handleEvent(const SDL_Event& event);
    // Draws the stage when its picture changed.
    void drawFrame();

private:
    Window();
    void setActive(bool active);
    Point toStage(int x, int y) const;
    int64_t now() const;
    void waitForEvents(std::vector<pollfd>& fds, int timeoutMs);
    void writeSnapshot();
    void updatePixelScale();

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<DescriptorWatcher> watcher_;
    Runtime* runtime_ = nullptr;
    Stage* stage_ = nullptr;
    ConnectionBag hooks_;
    std::string snapshotPath_;  // OKEY_SNAPSHOT: each drawn frame is written there as a PNG
    uint64_t framesDrawn_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool active_ = true;
    bool minimised_ = false;
    bool pressed_ = false;
    bool outsideEvents_ = true;  // false on drivers that deliver none (offscreen)
};

}  // namespace plat::gl
