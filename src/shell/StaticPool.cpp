/*
 * Holds the application's shared services and computes its screen metrics. The asset store is
 * created on first use, and its completion is relayed to assetDispacther, so listeners need not
 * know the store itself. The splash and the relay connection live in function-local slots that
 * resetShared() empties, whereas metrics, game constants and the chosen sound manager outlast it.
 * initMetrics() should precede whatever reads sizes, since those readers are not told of a later
 * change.
 */
#include "shell/StaticPool.h"

#include <nlohmann/json.hpp>

#include "platform/assets/AssetFolder.h"
#include "platform/assets/AssetManager.h"
#include "platform/assets/EmbeddedAssets.h"
#include "platform/audio/SoundManager.h"
#include "platform/core/Logger.h"
#include "shell/Splash.h"

namespace okey {

namespace {
bool containsAsciiNoCase(const std::string& hay, const std::string& needle) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (needle.size() > hay.size()) return false;
    for (size_t i = 0; i + needle.size() <= hay.size(); ++i) {
        size_t j = 0;
        while (j < needle.size() && lower(hay[i + j]) == lower(needle[j])) ++j;
        if (j == needle.size()) return true;
    }
    return false;
}
std::unique_ptr<plat::AssetManager>& assetSlot() {
    static std::unique_ptr<plat::AssetManager> slot;
    return slot;
}
std::unique_ptr<Splash>& splashSlot() {
    static std::unique_ptr<Splash> slot;
    return slot;
}
// Not owned: whoever sets a manager keeps it alive until another, or null, is set.
plat::SoundManager* g_sounds = nullptr;
plat::ScopedConnection& completeLink() {
    static plat::ScopedConnection link;
    return link;
}
}  // namespace

plat::AssetManager& StaticPool::am() {
    auto& slot = assetSlot();
    if (!slot) slot = std::make_unique<plat::AssetManager>();
    return *slot;
}

void StaticPool::loadAssets() { loadAssets(plat::appAssetFolder()); }

void StaticPool::loadAssets(const std::filesystem::path& folder) {
    plat::EmbeddedAssets::registerFonts();
    plat::AssetManager& store = am();
    store.setVerbose(false);
    store.enqueue(folder);
    // Connected before loadQueue(), so a load that completes at once is still relayed.
    completeLink() = store.completed.addOnce([] { assetDispacther.dispatch(); });
    store.loadQueue();
}

void StaticPool::showSplash(plat::DisplayObjectContainer& nativeStage) {
    // A splash already showing stays as it is, even if another stage is passed.
    if (splashSlot()) return;
    splashSlot() = std::make_unique<Splash>(nativeStage);
}

void StaticPool::hideSplash() { splashSlot().reset(); }
Splash* StaticPool::splash() { return splashSlot().get(); }

plat::SoundManager& StaticPool::soundManager() { return g_sounds ? *g_sounds : plat::SoundManager::getInstance(); }
void StaticPool::setSoundManager(plat::SoundManager* manager) { g_sounds = manager; }

void StaticPool::resetShared() {
    // The relay is cut before the asset store it listens to is destroyed. References obtained from
    // am() are invalid afterwards; the next am() makes a new store.
    completeLink().disconnect();
    splashSlot().reset();
    assetSlot().reset();
    assetDispacther.removeAll();
}

bool StaticPool::isDesktopSystem(const std::string& os) {
    return containsAsciiNoCase(os, "windows") || containsAsciiNoCase(os, "mac");
}

// The order matters: each value builds on those above it. The 640 x 360 preset gives ratios of 1/3
// and so font sizes of 12 and 11, as the cast drops the fraction of 11.33.
void StaticPool::initMetrics(double screenWidth, double screenHeight, const std::string& os) {
    const bool desktop = isDesktopSystem(os);
    RAW_STAGE_WIDTH = desktop ? PRESET_WIDTH : screenWidth;
    RAW_STAGE_HEIGHT = desktop ? PRESET_HEIGHT : screenHeight;
    // A height of 0 gives a ratio of 0 instead of a division by zero, and so no width offset.
    SCREEN_RATIO = RAW_STAGE_HEIGHT > 0 ? RAW_STAGE_WIDTH / RAW_STAGE_HEIGHT : 0;
    // Depends on the build target in OS_TYPE, not on the os text. On iOS a 2436 x 1125 screen has
    // a ratio of about 2.17, so 2436 / 1920 * 75, about 95 pixels, come off the width.
    STAGE_WIDTH_OFFSET = (OS_TYPE == IOS && SCREEN_RATIO > 2) ? RAW_STAGE_WIDTH / STAGE_WIDTH_REFERENCE * 75 : 0;
    STAGE_WIDTH = RAW_STAGE_WIDTH - STAGE_WIDTH_OFFSET;
    STAGE_HEIGHT = RAW_STAGE_HEIGHT - STAGE_HEIGHT_OFFSET;
    STAGE_WIDTH_RATIO = STAGE_WIDTH / STAGE_WIDTH_REFERENCE;
    STAGE_HEIGHT_RATIO = STAGE_HEIGHT / STAGE_HEIGHT_REFERENCE;
    STAGE_MID_RATIO = (STAGE_WIDTH_RATIO + STAGE_HEIGHT_RATIO) / 2;
    DEFAULT_FONT_SIZE = static_cast<int>(36 * STAGE_MID_RATIO);
    DESCRIBE_FONT_SIZE = static_cast<int>(34 * STAGE_MID_RATIO);
}

// Returns false if the input is no object or a present field is bad; a missing field does not
// count as bad. For MIN_COIN 1000 and COIN_STEP 0 the result is 1000 and the default 50, with
// false returned.
bool StaticPool::applyGameStatics(const nlohmann::json& value) {
    GameStatics next;  // each reply starts from the defaults
    if (!value.is_object()) {
        plat::Logger::warning("game_statics ignored: not an object");
        GAME_STATICS = next;
        return false;
    }
    bool allValid = true;
    auto take = [&](const char* name, double& field) {
        auto it = value.find(name);
        if (it == value.end()) return;
        // Numbers sent as text are refused here, unlike in UserHelper::toNumber().
        if (it->is_number() && it->get<double>() > 0) {
            field = it->get<double>();
        } else {
            plat::Logger::warning(std::string("game_statics: ignored bad ") + name);
            allValid = false;
        }
    };
    take("MIN_COIN", next.MIN_COIN);
    take("COIN_STEP", next.COIN_STEP);
    GAME_STATICS = next;
    return allValid;
}

}  // namespace okey
