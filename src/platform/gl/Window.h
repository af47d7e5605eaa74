#pragma once
// The desktop window: an SDL2 window with an OpenGL ES 2 context. It turns
// the mouse into touches and keys into key events on the stage (Escape is
// the device's back key), and reports focus loss and minimising as the
// device's deactivation: while deactivated the loop draws nothing and runs
// no frame logic, and touches are dropped.

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Runtime.h"
#include "platform/core/Signal.h"
#include "platform/gl/Renderer.h"

namespace plat {
class Stage;
}

namespace plat::gl {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    std::string title = "Okey 101";
    bool hidden = false;
};

class Window {
public:
    // nullptr (logged) when SDL video or an OpenGL ES 2 context is not available.
    static std::unique_ptr<Window> open(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Runs the stage from the loop: input each frame, the stage's frame event
    // and drawing (the last two only while active).
    void attach(Runtime& runtime, Stage& stage);
    void detach();

    int width() const { return width_; }
    int height() const { return height_; }
    bool active() const { return active_; }
    Renderer& renderer() { return *renderer_; }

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
    void drawFrame();

private:
    Window() = default;
    void setActive(bool active);
    Point toStage(int x, int y) const;
    int64_t now() const;

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    Runtime* runtime_ = nullptr;
    Stage* stage_ = nullptr;
    ConnectionBag hooks_;
    int width_ = 0;
    int height_ = 0;
    bool active_ = true;
    bool minimised_ = false;
    bool pressed_ = false;
};

}  // namespace plat::gl
