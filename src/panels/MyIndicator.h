#pragma once
// The local player's badge beside the rack: the own photo and name on a
// ProfileButton (whose tap opens the own profile) and the shelf where gifts
// sent to the local player land. No turn bar, score or tap of its own.

#include <string>

#include <nlohmann/json.hpp>

#include "panels/ProfileButton.h"
#include "panels/SeatBadge.h"

namespace okey {

class MyIndicator : public SeatBadge {
public:
    // The shelf's side, design units times the stage width ratio.
    static constexpr float GIFT_SIDE = 108;

    // userData: the local player's record (`photo`, `name`) for the button.
    explicit MyIndicator(nlohmann::json userData = nullptr);
    ~MyIndicator() override;

    // Shows another record on the button (photo path and name).
    void setUser(const std::string& name, const std::string& photo);

    ProfileButton* profileButton = nullptr;
};

}  // namespace okey
