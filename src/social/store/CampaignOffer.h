#pragma once
// One campaign offer as the server sends it: a picture with image buttons
// placed on it, the product the purchase buttons buy, and the hours between
// two shows of the offer for one scenario. Read with checks: the pop-up and
// the rules only ever see an offer that can be shown.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace okey {

struct CampaignButton {
    static inline const std::string CLOSE = "close";
    static inline const std::string PURCHASE = "purchase";

    std::string type;   // "close", "purchase", or anything else for a button without action
    std::string image;  // media path of its picture
    // Centre and size on the picture, in design units of a 1080-high screen.
    double x = 0, y = 0, width = 0, height = 0;
};

struct CampaignOffer {
    std::string image;  // media path of the picture; empty: none
    double imageWidth = 0, imageHeight = 0;
    std::vector<CampaignButton> buttons;
    std::string productId;
    // Hours between two shows for one scenario; none when the server gave no number.
    std::optional<double> interval;

    bool hasButton(const std::string& type) const;

    // Nothing (with the reason) when the offer cannot be shown: not an
    // object, no button list, no picture size. A button without a usable
    // place or size is left out on its own.
    static std::optional<CampaignOffer> parse(const nlohmann::json& value, std::string* why = nullptr);
};

}  // namespace okey
