/*
 * Reads the achievement list out of a server message, keeping the order and dropping unusable
 * entries one by one, so a single bad entry does not cost the rest.
 */
#include "social/banners/AchievementRecord.h"

#include "platform/core/Logger.h"

namespace okey {

std::vector<AchievementRecord> AchievementRecord::readList(const nlohmann::json& holder) {
    std::vector<AchievementRecord> out;
    if (!holder.is_object() || !holder.contains("achievements")) return out;
    const auto& list = holder["achievements"];
    if (!list.is_array()) {
        plat::Logger::warning("achievements: not a list");
        return out;
    }
    for (const auto& item : list) {
        if (!item.is_object() || !item.contains("icon") || !item["icon"].is_string()) {
            plat::Logger::warning("achievements: an entry without an icon skipped");
            continue;
        }
        AchievementRecord r;
        r.icon = item["icon"].get<std::string>();
        // A missing or non-text description leaves desc empty and keeps the record; only the icon
        // is required.
        if (item.contains("desc") && item["desc"].is_string()) r.desc = item["desc"].get<std::string>();
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace okey
