/*
 * Picks the folder that holds the application's assets from three candidates tried in turn, of
 * which just the one beside the executable is checked for existence.
 */
#include "platform/assets/AssetFolder.h"

#include <cstdlib>
#include <system_error>

#ifndef OKEY_ASSET_SOURCE_DIR
#define OKEY_ASSET_SOURCE_DIR "assets/app"
#endif

namespace plat {

std::filesystem::path appAssetFolder() {
    namespace fs = std::filesystem;
    // A variable set to an empty string counts as unset.
    if (const char* env = std::getenv("OKEY_ASSETS_DIR"); env && *env) return fs::path(env);
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path beside = exe.parent_path() / "assets";
        if (fs::is_directory(beside, ec)) return beside;
    }
    return fs::path(OKEY_ASSET_SOURCE_DIR);
}

}  // namespace plat
