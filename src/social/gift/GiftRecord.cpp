/*
 * Turns parsed JSON into checked gift records and gift echoes, giving nothing when a needed field
 * is missing or of the wrong type. A catalogue keeps its usable entries in their order, while an
 * echo is all or nothing: both seats and the gift must read.
 */
#include "social/gift/GiftRecord.h"

#include "link/rest/URLPool.h"
#include "platform/core/Logger.h"

namespace okey {

namespace {
std::string text(const nlohmann::json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

std::optional<GiftRecord> GiftRecord::read(const nlohmann::json& item) {
    if (!item.is_object() || !item.contains("id")) return std::nullopt;
    const auto& id = item["id"];
    // The id keeps its JSON type: "g7" and 7 both pass, while "", 7.5 and null are refused.
    if (!(id.is_string() && !id.get_ref<const std::string&>().empty()) && !id.is_number_integer()) return std::nullopt;
    GiftRecord g;
    g.id = id;
    g.label = text(item, "label");
    const std::string thumb = text(item, "thumbnail");
    // A thumbnail that cannot be made an address leaves the field empty but does not cost the gift
    // its place.
    if (!thumb.empty()) g.thumbnail = URLPool::parseMediaUrl(std::optional<std::string>(thumb)).value_or("");
    return g;
}

std::vector<GiftRecord> GiftRecord::readList(const nlohmann::json& items) {
    std::vector<GiftRecord> out;
    if (!items.is_array()) return out;
    for (const auto& item : items) {
        if (auto g = read(item))
            out.push_back(std::move(*g));
        else
            plat::Logger::warning("gifts: an entry without an id skipped");
    }
    return out;
}

std::optional<GiftEcho> GiftEcho::read(const nlohmann::json& payload) {
    auto seat = [](const nlohmann::json& p, const char* key) -> std::optional<Seat> {
        if (!p.contains(key) || !p[key].is_object()) return std::nullopt;
        const auto& s = p[key];
        // The slot must be a JSON integer, so 2 passes while 2.0 and "2" do not. A missing name is
        // tolerated and becomes empty text.
        if (!s.contains("slot") || !s["slot"].is_number_integer()) return std::nullopt;
        const auto slot = s["slot"].get<int64_t>();
        if (slot < 0 || slot > 3) return std::nullopt;
        return Seat{static_cast<int>(slot), text(s, "name")};
    };
    if (!payload.is_object()) return std::nullopt;
    auto from = seat(payload, "from"), to = seat(payload, "to");
    auto gift = payload.contains("gift") ? GiftRecord::read(payload["gift"]) : std::nullopt;
    if (!from || !to || !gift) {
        plat::Logger::warning("gifts: a sent gift that does not read was dropped");
        return std::nullopt;
    }
    return GiftEcho{*from, *to, std::move(*gift)};
}

std::string GiftEcho::notice() const { return from.name + ", " + to.name + " adlı oyuncuya " + gift.label + " hediye etti."; }

}  // namespace okey
