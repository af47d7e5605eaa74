/*
 * Turns a server's JSON array into rows, dropping the entries that have no usable id; anything but
 * an array gives an empty list.
 */
#include "social/friends/PlayerListRow.h"

#include "platform/core/Logger.h"

namespace okey {

namespace {
std::string text(const nlohmann::json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

std::vector<PlayerListRow> PlayerListRow::readList(const nlohmann::json& items) {
    std::vector<PlayerListRow> rows;
    if (!items.is_array()) return rows;
    for (const auto& item : items) {
        // The order matters: the key must be known to exist before [] reads it, since [] on a
        // const object does not add a missing key.
        if (!item.is_object() || !item.contains("_id") || !item["_id"].is_string() ||
            item["_id"].get_ref<const std::string&>().empty()) {
            plat::Logger::warning("player list: a row without an id skipped");
            continue;
        }
        PlayerListRow r;
        r._id = item["_id"].get<std::string>();
        r.name = text(item, "name");
        r.photo = text(item, "photo");
        // A missing status stays absent, while one of the wrong type, such as 3, becomes a present
        // but empty text.
        if (item.contains("status")) r.status = text(item, "status");
        rows.push_back(std::move(r));
    }
    return rows;
}

}  // namespace okey
