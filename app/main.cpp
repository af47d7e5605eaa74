// okey-client: reads settings, opens the window, runs the loop.
#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <string>

#include "platform/core/Clock.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"
#include "platform/store/LocalStore.h"
#include "platform/store/Settings.h"

namespace {

struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ~Window() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
    }
};

bool openWindow(Window& w, const plat::Settings& s) {
    // OpenGL ES 2, as on the phones the client is made for.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // masks draw through the stencil buffer
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    w.window = SDL_CreateWindow("Okey 101", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.windowWidth,
                                s.windowHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!w.window) {
        plat::Logger::error(std::string("cannot open the window: ") + SDL_GetError());
        return false;
    }
    w.context = SDL_GL_CreateContext(w.window);
    if (!w.context) {
        plat::Logger::error(std::string("cannot create an OpenGL ES 2 context: ") + SDL_GetError());
        return false;
    }
    SDL_GL_SetSwapInterval(0);  // the runtime paces the frames; a blocking swap would stall timers
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    plat::SettingsResult resolved = plat::SettingsResolver().resolve(argc, argv);
    if (resolved.settings.helpRequested) {
        std::fputs(plat::SettingsResolver::usage(), stdout);
        return 0;
    }
    for (const auto& w : resolved.warnings) plat::Logger::warning(w);
    if (!resolved.ok()) {
        for (const auto& e : resolved.errors) std::fprintf(stderr, "okey-client: %s\n", e.c_str());
        std::fputs(plat::SettingsResolver::usage(), stderr);
        return 2;
    }
    const plat::Settings& settings = resolved.settings;
    plat::LocalStore::setDataFolder(settings.dataDir);
    plat::Logger::info("server " + settings.server + ", data folder " + settings.dataDir.string());

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        plat::Logger::error(std::string("cannot start SDL: ") + SDL_GetError());
        return 1;
    }
    int status = 0;
    {
        Window window;
        if (!openWindow(window, settings)) {
            status = 1;
        } else {
            plat::RealClock clock;
            plat::Runtime runtime(clock);
            runtime.setUncaughtErrorHandler([](const plat::UncaughtError& e) {
                plat::Logger::error("uncaught " + e.type + ": " + e.message + "\n" + e.stack);
            });
            plat::ConnectionBag hooks;
            hooks += runtime.onPhase(plat::Phase::Input, [&](int64_t) {
                SDL_Event ev;
                while (SDL_PollEvent(&ev)) {
                    if (ev.type == SDL_QUIT ||
                        (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE))
                        runtime.quit();
                }
            });
            hooks += runtime.onPhase(plat::Phase::Draw, [&](int64_t) {
                int w = 0, h = 0;
                SDL_GL_GetDrawableSize(window.window, &w, &h);
                glViewport(0, 0, w, h);
                glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT);
                SDL_GL_SwapWindow(window.window);
            });
            runtime.run();
        }
    }
    SDL_Quit();
    return status;
}
