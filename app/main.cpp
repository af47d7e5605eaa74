// okey-client: reads settings, opens the window, runs the loop.
#include <SDL.h>

#include <cstdio>
#include <string>

#include "platform/assets/AssetFolder.h"
#include "platform/assets/AssetManager.h"
#include "platform/assets/EmbeddedAssets.h"
#include "platform/core/Clock.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"
#include "platform/display/Image.h"
#include "platform/display/Stage.h"
#include "platform/gl/Window.h"
#include "platform/store/LocalStore.h"
#include "platform/store/Settings.h"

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
        auto window = plat::gl::Window::open({settings.windowWidth, settings.windowHeight, "Okey 101", false});
        if (!window) {
            status = 1;
        } else {
            plat::RealClock clock;
            plat::Runtime runtime(clock);
            runtime.setUncaughtErrorHandler([](const plat::UncaughtError& e) {
                plat::Logger::error("uncaught " + e.type + ": " + e.message + "\n" + e.stack);
            });
            // The window's size is the device screen; the stage covers it at one point per pixel.
            plat::Stage stage(static_cast<float>(settings.windowWidth), static_cast<float>(settings.windowHeight),
                              0x000000);
            plat::ScopedConnection onClose = window->closeRequested.add([&] { runtime.quit(); });
            window->attach(runtime, stage);
            // The compiled-in splash covers the stage while the asset folder loads.
            plat::EmbeddedAssets::registerFonts();
            plat::Image* splash = nullptr;
            if (auto picture = plat::EmbeddedAssets::splashPicture()) {
                splash = stage.addChild(std::make_unique<plat::Image>(picture));
                splash->setWidth(stage.stageWidth());
                splash->setHeight(stage.stageHeight());
            }
            plat::AssetManager assets;
            assets.enqueue(plat::appAssetFolder());
            plat::ScopedConnection onLoaded = assets.completed.add([&] {
                if (splash) stage.removeChild(splash);
                splash = nullptr;
            });
            assets.loadQueue();
            runtime.run();
            window->detach();
        }
    }
    SDL_Quit();
    return status;
}
