#pragma once
// Where the application folder "assets" is on this machine.

#include <filesystem>

namespace plat {

// OKEY_ASSETS_DIR when set; else an "assets" folder beside the executable;
// else the folder of the source tree the program was built from.
std::filesystem::path appAssetFolder();

}  // namespace plat
