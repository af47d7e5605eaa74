/*
 * Puts the local player's badge together from a ProfileButton and a gift shelf to its right, and
 * passes later changes of name or photo on to that button.
 */
#include "panels/MyIndicator.h"

#include "shell/StaticPool.h"

namespace okey {

MyIndicator::MyIndicator(nlohmann::json userData) {
    const float r = static_cast<float>(StaticPool::STAGE_WIDTH_RATIO);
    auto button = std::make_unique<ProfileButton>(std::move(userData));
    const float w = ProfileButton::WIDTH * r, h = ProfileButton::HEIGHT * r;
    profileButton = addChild(std::move(button));
    // The shelf stands beside the plate, bottom-aligned with it.
    const float shelf = GIFT_SIDE * r;
    // The last argument is the shelf's top: the button's height less the shelf's side.
    makeGiftGroup(shelf, w + 8 * r, h - shelf);
    setSize(w + 8 * r + shelf, h);
}

MyIndicator::~MyIndicator() = default;

void MyIndicator::setUser(const std::string& name, const std::string& photo) {
    // A button that has a record is updated in place; one without gets a whole new record.
    if (profileButton->hasData()) profileButton->updateAvatar(photo, name);
    else profileButton->setInjectedData(nlohmann::json{{"name", name}, {"photo", photo}});
}

}  // namespace okey
