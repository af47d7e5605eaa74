#pragma once
// One achievement as the server sends it: the media path of its picture
// and, in the realtime event only, a description no screen shows.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace okey {

struct AchievementRecord {
    std::string icon;
    std::string desc;

    // The records of a list under `achievements`; entries that are not
    // objects with a text icon are skipped. Anything else reads as none.
    static std::vector<AchievementRecord> readList(const nlohmann::json& holder);
};

}  // namespace okey
