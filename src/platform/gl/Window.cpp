/*
 * Opens an SDL window with an OpenGL ES 2 context and ties it to a runtime loop and a stage. Once
 * attached, the Input phase turns queued SDL events into touches, keys and activation changes, the
 * Draw phase renders and swaps when the stage asks for it, and the waiter sleeps until a
 * descriptor, an event or the timeout ends the wait. The hooks capture the window and keep plain
 * pointers to the runtime and stage, so detach() has to run while all three still exist; the
 * destructor calls it first.
 */
#include "platform/gl/Window.h"

#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/core/Logger.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/Stage.h"
#include "platform/gl/DescriptorWatcher.h"
#include "platform/gl/DriverLibraries.h"
#include "platform/gl/Snapshot.h"

namespace plat::gl {

namespace {
// Drivers that show nothing and deliver no events from outside.
bool showsNothing(const char* driver) {
    // A null name gives false, so it is treated like a driver with a screen.
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// The event type that ends SDL's wait when a watched descriptor is ready.
Uint32 wakeEventType() {
    // SDL_RegisterEvents hands out a new number on each call; the static keeps one type for the
    // whole process, shared by all windows.
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

// SDL turns SIGINT and SIGTERM into a quit event. On a driver without events
// from outside, the loop waits in a plain poll that SDL cannot end, and the
// signal may land on any thread: the quit would wait for the next timer, or
// for ever. The handler below runs SDL's and then wakes the loop.
std::atomic<Wakeup*> g_signalWakeup{nullptr};
// Indexed like QUIT_SIGNALS: 0 for SIGINT, 1 for SIGTERM.
struct sigaction g_sdlHandlers[2];
constexpr int QUIT_SIGNALS[2] = {SIGINT, SIGTERM};

void onQuitSignal(int sig) {
    const struct sigaction& sdl = g_sdlHandlers[sig == SIGINT ? 0 : 1];
    // SDL's handler goes first, so the quit is already noted when the loop wakes; the other way
    // round the loop could wake, find nothing and sleep again.
    if (sdl.sa_handler != SIG_DFL && sdl.sa_handler != SIG_IGN) sdl.sa_handler(sig);
    if (Wakeup* w = g_signalWakeup.load()) w->signal();  // a lock-free flag and a write(): safe here
}

// Puts onQuitSignal in front of the handlers SDL installed. The wakeup is only borrowed:
// unchainQuitSignals() must run before it is destroyed.
void chainQuitSignals(Wakeup* wakeup) {
    for (int i = 0; i < 2; ++i) {
        struct sigaction current {};
        sigaction(QUIT_SIGNALS[i], nullptr, &current);
        // Already chained: saving our own handler as SDL's would make onQuitSignal call itself
        // without end.
        if (current.sa_handler == onQuitSignal) continue;
        // Only SDL's own handler is chained; without one the default stays.
        if (current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN || (current.sa_flags & SA_SIGINFO)) continue;
        // Saved before ours is installed, because a signal may arrive right after the sigaction()
        // below and needs the saved handler.
        g_sdlHandlers[i] = current;
        // A copy keeps SDL's signal mask and flags; only the function differs.
        struct sigaction mine = current;
        mine.sa_handler = onQuitSignal;
        sigaction(QUIT_SIGNALS[i], &mine, nullptr);
    }
    g_signalWakeup.store(wakeup);
}

void unchainQuitSignals() {
    // Cleared before the handlers are restored, so a signal that arrives in between no longer
    // reaches the wakeup.
    g_signalWakeup.store(nullptr);
    for (int i = 0; i < 2; ++i) {
        struct sigaction current {};
        sigaction(QUIT_SIGNALS[i], nullptr, &current);
        // Restores SDL's handler only where ours is still in place; one that somebody installed
        // later is left alone.
        if (current.sa_handler == onQuitSignal) sigaction(QUIT_SIGNALS[i], &g_sdlHandlers[i], nullptr);
    }
}
}  // namespace

Window::Window() = default;

// Builds the window step by step; each failure undoes the steps before it and leaves through
// fail(), which hands the reason to the caller or the log.
std::unique_ptr<Window> Window::open(const WindowOptions& o, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<Window> {
        if (error) *error = why;
        else Logger::error("window: " + why);
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return fail(std::string("cannot start SDL video: ") + SDL_GetError());
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);  // SDL_VIDEODRIVER
    // A hidden window accepts any driver, and so does a shown one when the driver was asked for by
    // name: SDL_VIDEODRIVER=offscreen passes, a silent fallback to offscreen does not.
    if (!o.hidden && showsNothing(driver) && !(asked && *asked)) {
        // SDL falls back to a driver without a screen; a player would see nothing at all.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return fail("no display to open (set DISPLAY or WAYLAND_DISPLAY, or SDL_VIDEODRIVER=offscreen to run without one)");
    }
    // Desktop X11 gets its GLES context through EGL, as phones do.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // masks
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    auto w = std::unique_ptr<Window>(new Window());
    // A zero or negative size falls back to the default: width 0 gives 1280.
    w->width_ = o.width > 0 ? o.width : 1280;
    w->height_ = o.height > 0 ? o.height : 720;
    w->outsideEvents_ = !showsNothing(driver);
    Uint32 flags = SDL_WINDOW_OPENGL | (o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w->width_,
                                  w->height_, flags);
    if (!w->window_) {
        // The text is read before the clean-up, since later SDL calls may replace it.
        std::string why = std::string("cannot open: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return fail(why);
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        std::string why = std::string("no OpenGL ES 2 context: ") + SDL_GetError();
        SDL_DestroyWindow(w->window_);
        // The destructor still runs for w on return; with a null window_ it does not destroy the
        // window or quit the subsystems a second time.
        w->window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return fail(why);
    }
    keepDriverLoaded();
    SDL_GL_SetSwapInterval(0);  // the runtime paces frames; a blocking swap would hold up timers
    w->renderer_ = std::make_unique<Renderer>();
    // The window owns this function, so a raw pointer to itself is enough. It only asks to close;
    // whoever listens to closeRequested decides.
    w->onBackDefault = [raw = w.get()] { raw->closeRequested.dispatch(); };
    if (const char* snap = std::getenv("OKEY_SNAPSHOT"); snap && *snap) w->snapshotPath_ = snap;
    if (w->outsideEvents_) {
        const Uint32 type = wakeEventType();
        // The event carries no data and handleEvent() ignores its type: its arrival in the queue
        // is all that matters.
        w->watcher_ = std::make_unique<DescriptorWatcher>([type] {
            SDL_Event e{};
            e.type = type;
            SDL_PushEvent(&e);  // thread-safe; ends SDL_WaitEventTimeout
        });
    }
    return w;
}

// Tears down in dependency order: the hooks that call into the window, the watcher that pushes SDL
// events, the GL objects, the context, the window, and SDL's subsystems last.
Window::~Window() {
    detach();
    watcher_.reset();
    if (context_) {
        // GL objects go while their context is still current.
        SDL_GL_MakeCurrent(window_, context_);
        renderer_.reset();
        SDL_GL_DeleteContext(context_);
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

// Detaches first, so a second attach replaces the hooks instead of doubling them.
void Window::attach(Runtime& runtime, Stage& stage) {
    detach();
    runtime_ = &runtime;
    stage_ = &stage;
    hooks_ += runtime.onPhase(Phase::Input, [this](int64_t) { pollEvents(); });
    hooks_ += stage.attachTo(runtime);
    hooks_ += runtime.onPhase(Phase::Draw, [this](int64_t) { drawFrame(); });
    // A pending redraw sets the wait to 0, so the loop does not sleep before drawing it. An
    // inactive window asks for nothing: drawFrame() would refuse to draw, the request would stay
    // pending and the loop would spin.
    hooks_ += runtime.addFrameSource([this](std::optional<int64_t>& until) {
        if (!active_ || !stage_ || !stage_->requiresRedraw()) return;
        until = 0;
        if (runtime_->frameLogging()) runtime_->noteFrameWanted("redraw: " + stage_->redrawCause());
    }, "redraw");
    updatePixelScale();
    runtime.setWaiter([this](std::vector<pollfd>& fds, int timeoutMs) { waitForEvents(fds, timeoutMs); });
    if (!outsideEvents_) chainQuitSignals(runtime.wakeup().get());
    stage.requireRedraw("a new window");  // it shows nothing yet
    // The window may have been deactivated before it was attached; the runtime then starts paused.
    runtime.setPaused(!active_);
}

// The scale is drawable pixels per stage unit: a drawable 2560 pixels wide on a stage 1280 wide
// gives 2. An empty stage or drawable keeps the previous scale, which also avoids a division by
// zero.
void Window::updatePixelScale() {
    if (!stage_ || stage_->stageWidth() <= 0) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (w > 0) stage_->setPixelScale(static_cast<float>(w) / stage_->stageWidth());
}

// Does no harm when nothing is attached. The pointers are cleared last because runtime_ tells
// whether a waiter and signal handlers were installed.
void Window::detach() {
    hooks_.clear();
    if (runtime_ && !outsideEvents_) unchainQuitSignals();
    if (runtime_) runtime_->setWaiter({});
    runtime_ = nullptr;
    stage_ = nullptr;
}

void Window::waitForEvents(std::vector<pollfd>& fds, int timeoutMs) {
    if (!outsideEvents_ || !watcher_) {
        // Nothing comes from the window system: the descriptors are all there is.
        ::poll(fds.data(), fds.size(), timeoutMs);
        return;
    }
    // SDL cannot wait on foreign descriptors, so the watcher looks at them for the length of this
    // wait and queues the wake event when one is ready.
    watcher_->watch(fds);
    SDL_WaitEventTimeout(nullptr, timeoutMs);  // leaves the event queued for pollEvents
    watcher_->stop();
}

// Without a runtime there is no loop clock, and SDL's millisecond counter stands in.
int64_t Window::now() const { return runtime_ ? runtime_->nowMs() : static_cast<int64_t>(SDL_GetTicks64()); }

// Scales each axis on its own: with a window 1280 wide and a stage 640 wide, x = 320 becomes 320 *
// 640 / 1280 = 160. Without a stage the window coordinates pass through unchanged.
Point Window::toStage(int x, int y) const {
    if (!stage_ || width_ <= 0 || height_ <= 0) return {static_cast<float>(x), static_cast<float>(y)};
    return {x * stage_->stageWidth() / width_, y * stage_->stageHeight() / height_};
}

// Repeats end at the first line, so a focus loss followed by a minimise dispatches deactivated
// once. The state is complete before the signal goes out, and listeners already see the new
// active().
void Window::setActive(bool a) {
    if (a == active_) return;
    active_ = a;
    if (!a && stage_) stage_->cancelTouches(now());
    if (a && stage_) stage_->requireRedraw("the window came back");  // what was shown may be gone
    // A press does not survive the change: its release, if it comes later, is ignored by the
    // button-up case.
    pressed_ = false;
    if (runtime_) runtime_->setPaused(!a);
    (a ? activated : deactivated).dispatch();
}

void Window::pollEvents() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) handleEvent(ev);
}

// Quit and window events are handled in any state, since they are what brings the window back;
// mouse, key and text events pass only while it is active and has a stage.
void Window::handleEvent(const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_QUIT: closeRequested.dispatch(); return;
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_CLOSE: closeRequested.dispatch(); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: setActive(false); break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    minimised_ = true;
                    setActive(false);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    minimised_ = false;
                    setActive(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    // Focus can arrive while the window is still minimised; then RESTORED or SHOWN
                    // activates it.
                    if (!minimised_) setActive(true);
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                    // The window system lost or stretched what was shown.
                    updatePixelScale();
                    if (stage_) stage_->requireRedraw("the window was exposed or resized");
                    break;
                case SDL_WINDOWEVENT_LEAVE:
                    // While the button is held the pointer is a touch, not a hover, and a drag may
                    // leave the window and return.
                    if (stage_ && active_ && !pressed_) stage_->clearHover(now());
                    break;
                default: break;
            }
            return;
        default: break;
    }
    if (!active_ || !stage_) return;  // a deactivated device takes no input
    switch (ev.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.button != SDL_BUTTON_LEFT) return;
            pressed_ = true;
            {
                Point p = toStage(ev.button.x, ev.button.y);
                stage_->processTouch(0, TouchPhase::Began, p.x, p.y, now());
            }
            return;
        case SDL_MOUSEBUTTONUP:
            // A release without a press on record, such as one begun before a deactivation, would
            // end a touch the stage does not have.
            if (ev.button.button != SDL_BUTTON_LEFT || !pressed_) return;
            pressed_ = false;
            {
                Point p = toStage(ev.button.x, ev.button.y);
                stage_->processTouch(0, TouchPhase::Ended, p.x, p.y, now());
            }
            return;
        case SDL_MOUSEMOTION: {
            Point p = toStage(ev.motion.x, ev.motion.y);
            // Moves with the button held continue touch 0; the others are hovers under the same
            // id.
            stage_->processTouch(0, pressed_ ? TouchPhase::Moved : TouchPhase::Hover, p.x, p.y, now());
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            SDL_Keycode sym = ev.key.keysym.sym;
            bool down = ev.type == SDL_KEYDOWN;
            // Printable ASCII keys pass their code as the character too: A gives 97, with or
            // without Shift, while an arrow key gives 0. Text with Shift and layout applied comes
            // through SDL_TEXTINPUT.
            KeyboardEvent k(static_cast<int>(sym), down, sym >= 32 && sym < 127 ? static_cast<uint32_t>(sym) : 0);
            Uint16 mod = ev.key.keysym.mod;
            k.shiftKey = (mod & KMOD_SHIFT) != 0;
            k.ctrlKey = (mod & KMOD_CTRL) != 0;
            k.altKey = (mod & KMOD_ALT) != 0;
            bool prevented = stage_->dispatchKey(k);
            // Repeats are left out, so holding the key runs the default once, and only when no
            // handler prevented it.
            if (down && k.isBack() && !prevented && !ev.key.repeat && onBackDefault) onBackDefault();
            return;
        }
        case SDL_TEXTINPUT: stage_->textInput.dispatch(std::string(ev.text.text)); return;
        default: return;
    }
}

void Window::drawFrame() {
    if (!stage_ || !active_ || !stage_->requiresRedraw()) return;
    stage_->redrawn();
    SDL_GL_MakeCurrent(window_, context_);
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    renderer_->renderStage(*stage_, w, h);
    // Read before the swap: afterwards the back buffer's contents are undefined.
    if (!snapshotPath_.empty()) writeSnapshot();
    SDL_GL_SwapWindow(window_);
    ++framesDrawn_;
    if (runtime_ && runtime_->frameLogging())
        Logger::info("frame drawn: " + std::to_string(framesDrawn_) +
                     ", pixels redrawn: " + std::to_string(renderer_->stats().pixelsRedrawn));
}

void Window::writeSnapshot() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    Pixels p;
    p.width = w;
    p.height = h;
    p.rgba = renderer_->readFramebuffer(w, h);
    writePng(p, snapshotPath_);
}

}  // namespace plat::gl
