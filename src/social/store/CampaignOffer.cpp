/*
 * Reads one offer out of the server's JSON and decides what of it is usable. The field readers
 * turn a missing or unreadable value into nothing or an empty text, so parse works with plain
 * checks. An offer without a button list or a positive picture size is refused as a whole, while a
 * bad button costs just that button. The result may therefore have no buttons or no interval;
 * CampaignRules::mayShow deals with the interval later.
 */
#include "social/store/CampaignOffer.h"

#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "platform/core/Logger.h"

namespace okey {

namespace {

// A number, or a text that is one (the server's numbers sometimes come quoted).
std::optional<double> numberOf(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    double v;
    if (it->is_number()) {
        v = it->get<double>();
    } else if (it->is_string()) {
        const std::string& s = it->get_ref<const std::string&>();
        char* end = nullptr;
        v = std::strtod(s.c_str(), &end);
        // strtod stops at the first character it cannot use, so "12px" leaves end short of the
        // text's end and is refused. An empty text needs its own test, because there end already
        // equals the text's end.
        if (s.empty() || end != s.c_str() + s.size()) return std::nullopt;
    } else {
        return std::nullopt;
    }
    // strtod also reads "inf" and "nan"; a NaN would slip through the <= 0 tests in parse, since
    // comparisons with it are false.
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

std::string textOf(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool fail(std::string* why, const char* reason) {
    if (why) *why = reason;
    return false;
}

}  // namespace

bool CampaignOffer::hasButton(const std::string& type) const {
    for (const auto& b : buttons)
        if (b.type == type) return true;
    return false;
}

std::optional<CampaignOffer> CampaignOffer::parse(const nlohmann::json& value, std::string* why) {
    if (!value.is_object()) {
        fail(why, "the offer is not an object");
        return std::nullopt;
    }
    auto buttons = value.find("buttons");
    if (buttons == value.end() || !buttons->is_array()) {
        fail(why, "the offer has no button list");
        return std::nullopt;
    }
    CampaignOffer offer;
    offer.image = textOf(value, "image");
    auto w = numberOf(value, "imageWidth"), h = numberOf(value, "imageHeight");
    if (!w || !h || *w <= 0 || *h <= 0) {
        fail(why, "the offer has no picture size");
        return std::nullopt;
    }
    offer.imageWidth = *w;
    offer.imageHeight = *h;
    offer.productId = textOf(value, "product_id");
    offer.interval = numberOf(value, "interval");

    for (const auto& entry : *buttons) {
        if (!entry.is_object()) {
            plat::Logger::warning("campaign offer: a button that is not an object was left out");
            continue;
        }
        CampaignButton b;
        b.type = textOf(entry, "type");
        b.image = textOf(entry, "image");
        auto bx = numberOf(entry, "x"), by = numberOf(entry, "y");
        auto bw = numberOf(entry, "width"), bh = numberOf(entry, "height");
        // Zero or negative x and y pass, as a centre may lie on or beyond the picture's edge;
        // width and height must be above 0.
        if (!bx || !by || !bw || !bh || *bw <= 0 || *bh <= 0) {
            plat::Logger::warning("campaign offer: a button without place or size was left out");
            continue;
        }
        b.x = *bx;
        b.y = *by;
        b.width = *bw;
        b.height = *bh;
        offer.buttons.push_back(std::move(b));
    }
    return offer;
}

}  // namespace okey
