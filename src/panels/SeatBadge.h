#pragma once
// What every seat badge of the table has, the own one and the opponents':
// a shelf for the gifts that reach the seat, the gift flight into it, and the
// badge's place on the screen that the table flies tiles to and from.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/anim/Animatable.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/DisplayRef.h"
#include "platform/display/Geometry.h"
#include "platform/ui/ImageLoader.h"
#include "shell/controls/LayoutGroupInject.h"

namespace okey {

class SeatBadge : public LayoutGroupInject {
public:
    static constexpr double GIFT_FLIGHT_SECONDS = 0.75;
    static constexpr float OLD_GIFT_ALPHA = 0.25f;

    SeatBadge();
    ~SeatBadge() override;

    // Flies the picture of `gift` (a gift record; only its `thumbnail` is
    // read) from the centre of `from` on the screen into the shelf. A flight
    // that cannot be set up (no `from`, either end off the stage, no usable
    // picture address) is dropped and leaves nothing on the screen.
    bool addGiftTween(plat::DisplayObject* from, const nlohmann::json& gift);

    // Shows a photo path on a loader: the path becomes an address
    // (parseMediaUrl) loaded through the ImageLoader; an empty or unusable
    // path, or a failed load, shows the stand-in picture "img_no_photo".
    static void showPhoto(plat::ui::ImageLoader& loader, const std::string& photo);
    // Makes a failed load of the loader show the stand-in picture.
    static plat::Connection standInOnError(plat::ui::ImageLoader& loader);

    // The badge's centre in stage coordinates; none while it is off the stage.
    std::optional<plat::Point> stageCentre() const;

    plat::ui::LayoutGroup* giftGroup = nullptr;
    // The pictures on the shelf, the oldest first.
    std::vector<plat::ui::ImageLoader*> gifts() const;
    int giftsInFlight() const;

protected:
    // Builds the shelf as a square of `side` at (x, y) of the badge.
    void makeGiftGroup(float side, float x, float y);
    void onDispose() override;

private:
    struct Flight {
        plat::ScopedAnim tween;
        plat::DisplayRef<plat::ui::ImageLoader> picture;
    };
    void land(plat::ui::ImageLoader* picture);
    void dropFlights();

    std::vector<Flight> flights_;
};

}  // namespace okey
