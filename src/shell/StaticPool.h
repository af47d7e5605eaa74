#pragma once
// Application-wide constants: the screen metrics that turn the 1920 x 1080
// design into pixels, font sizes, the store name and the server-tunable game
// constants. The metrics are fixed once at start-up (no resize handling).

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Signal.h"

namespace plat {
class AssetManager;
class DisplayObjectContainer;
class SoundManager;
}  // namespace plat

namespace okey {

class Splash;

struct GameStatics {
    double MIN_COIN = 750;
    double COIN_STEP = 50;
};

class StaticPool {
public:
    static inline const std::string IOS = "ios";
    static inline const std::string ANDROID = "android";
    // The build's target platform; the coin store branches on it.
    static inline std::string OS_TYPE = ANDROID;

    static constexpr double PRESET_WIDTH = 640;
    static constexpr double PRESET_HEIGHT = 360;
    static constexpr double STAGE_WIDTH_REFERENCE = 1920;
    static constexpr double STAGE_HEIGHT_REFERENCE = 1080;
    static constexpr double STAGE_HEIGHT_OFFSET = 0;

    static inline double RAW_STAGE_WIDTH = PRESET_WIDTH;
    static inline double RAW_STAGE_HEIGHT = PRESET_HEIGHT;
    static inline double SCREEN_RATIO = PRESET_WIDTH / PRESET_HEIGHT;
    static inline double STAGE_WIDTH_OFFSET = 0;
    static inline double STAGE_WIDTH = PRESET_WIDTH;
    static inline double STAGE_HEIGHT = PRESET_HEIGHT;
    static inline double STAGE_WIDTH_RATIO = PRESET_WIDTH / 1920;
    static inline double STAGE_HEIGHT_RATIO = PRESET_HEIGHT / 1080;
    static inline double STAGE_MID_RATIO = (PRESET_WIDTH / 1920 + PRESET_HEIGHT / 1080) / 2;
    static inline int DEFAULT_FONT_SIZE = 12;
    static inline int DESCRIBE_FONT_SIZE = 11;

    static inline const std::string APP_NAME = "Dolvana";
    static inline const std::string SO_APP = "Dolvana";

    static inline GameStatics GAME_STATICS;

    // A lobby page id the lobby shell pushes when next shown, or empty.
    static inline std::string redirectScreen;

    // A desktop system: the OS description contains "Windows" or "Mac", in
    // any case (plain ASCII folding, so a Turkish locale cannot change it).
    static bool isDesktopSystem(const std::string& osDescription);

    // Fixes the metrics from the screen: a desktop system gets the preset
    // 640 x 360 stage, any other the screen's own size.
    static void initMetrics(double screenWidth, double screenHeight, const std::string& osDescription);

    // Takes the server's game_statics field by field: a field that is a
    // positive number is taken, a missing or bad one keeps its default (a
    // zero or missing step would break the entry-chip sliders). Bad input is logged.
    static bool applyGameStatics(const nlohmann::json& value);
    static void resetGameStatics() { GAME_STATICS = GameStatics{}; }

    // --- shared objects ------------------------------------------------------
    // The one asset store: every texture and sound is looked up here by name.
    static plat::AssetManager& am();
    // Fires once (COMPLETE) when the asset store has finished loading;
    // listeners run in the order they were added.
    static inline plat::Signal<> assetDispacther;
    // Registers the compiled-in fonts "ChunkFive1" and "ChunkFive2", then
    // queues every file of the asset folder (subfolders included) and starts
    // loading. A file that cannot be loaded is logged and skipped.
    static void loadAssets();
    static void loadAssets(const std::filesystem::path& folder);

    // The splash on the given stage, above everything drawn so far.
    static void showSplash(plat::DisplayObjectContainer& nativeStage);
    // Stops its animation and removes it; a second call, or one before
    // showSplash, does nothing.
    static void hideSplash();
    static Splash* splash();

    // The sound service (the application's own unless another is set).
    static plat::SoundManager& soundManager();
    static void setSoundManager(plat::SoundManager* manager);

    // Drops the asset store, the splash and the COMPLETE listeners (tests,
    // one run after another).
    static void resetShared();
};

}  // namespace okey
