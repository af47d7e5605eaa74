// okey-client: reads settings, opens the window and runs the application on the loop.
#include <SDL.h>

#include <cstdio>
#include <string>

#include "app/Application.h"
#include "link/rest/URLPool.h"
#include "platform/core/Clock.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"
#include "platform/device/DesktopDevice.h"
#include "platform/display/Stage.h"
#include "platform/gl/Window.h"
#include "platform/net/HttpClient.h"
#include "platform/store/LocalStore.h"
#include "platform/store/Settings.h"

// Builds the client from the bottom up, each layer borrowing from those before it: settings, SDL,
// window, runtime, HTTP client, device, stage, application. A close request from the window asks
// the runtime to quit, and control then leaves through nested blocks that tear the layers down in
// reverse. The exit status is 2 for settings errors, 1 when SDL or the window fails, and 0
// otherwise.
int main(int argc, char** argv) {
    plat::SettingsResult resolved = plat::SettingsResolver().resolve(argc, argv);
    // Tested before the errors, so a help request beside a bad option still prints to stdout and
    // returns 0.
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
    // A refused address is only a warning: start-up goes on, and the next line logs the address in
    // use.
    if (!okey::URLPool::setServerBase(settings.server)) plat::Logger::warning("server address refused: " + settings.server);
    plat::Logger::info("server " + okey::URLPool::API_URL() + ", data folder " + settings.dataDir.string());

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "okey-client: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    int status = 0;
    {
        std::string why;
        auto window = plat::gl::Window::open({settings.windowWidth, settings.windowHeight, "Okey 101", false}, &why);
        if (!window) {
            // Never run invisibly: say why in one line and stop.
            std::fprintf(stderr, "okey-client: %s\n", why.c_str());
            status = 1;
        } else {
            plat::RealClock clock;
            plat::Runtime runtime(clock);
            plat::HttpSettings http;
            // Must follow setServerBase above, since the origin is read from URLPool here, once.
            http.plainHttpOrigins.push_back(okey::URLPool::serverOrigin());
            auto httpClient = plat::HttpClient::create(runtime, http);
            plat::HttpClient::setInstance(httpClient.get());
            // The window's size is the device screen; the stage covers it at one point per pixel.
            plat::DesktopDevice device({settings.windowWidth, settings.windowHeight});
            plat::Device::setInstance(&device);
            plat::Stage stage(static_cast<float>(settings.windowWidth), static_cast<float>(settings.windowHeight),
                              0x000000);
            {
                // This inner block destroys the application while the stage, device and HTTP
                // client it may use still exist.
                okey::Application app(runtime, stage, settings);
                app.connectLifecycle(window->activated, window->deactivated);
                plat::ScopedConnection onClose = window->closeRequested.add([&] { runtime.quit(); });
                window->attach(runtime, stage);
                runtime.run();
                window->detach();
            }
            // Both instances are raw pointers to objects owned by this block, so they are cleared
            // before those objects die.
            plat::Device::setInstance(nullptr);
            plat::HttpClient::setInstance(nullptr);
        }
    }
    // The window's block has closed by now, so the window is destroyed before SDL shuts down.
    SDL_Quit();
    return status;
}
