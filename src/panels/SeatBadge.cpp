#include "panels/SeatBadge.h"

#include <algorithm>

#include "link/rest/URLPool.h"
#include "platform/anim/Juggler.h"
#include "platform/core/Logger.h"
#include "platform/ui/PopUpManager.h"
#include "shell/controls/ShellServices.h"

namespace okey {

SeatBadge::SeatBadge() = default;

void SeatBadge::showPhoto(plat::ui::ImageLoader& loader, const std::string& photo) {
    const auto standIn = [&loader] { loader.setTexture(ShellServices::texture("img_no_photo")); };
    auto address = photo.empty() ? std::nullopt : URLPool::parseMediaUrl(std::optional<std::string>(photo));
    if (!address) {
        if (!photo.empty()) plat::Logger::warning("seat badge: unusable photo path " + plat::Logger::mask(photo));
        loader.setSource("");
        standIn();
        return;
    }
    loader.setSource(*address);
}

plat::Connection SeatBadge::standInOnError(plat::ui::ImageLoader& loader) {
    // The listener may be called after the loader is gone, so it holds a reference that then
    // yields null, not the bare address.
    plat::DisplayRef<plat::ui::ImageLoader> ref(&loader);
    return loader.error.add([ref] {
        if (auto* l = ref.get()) l->setTexture(ShellServices::texture("img_no_photo"));
    });
}

// Covers a badge destroyed without being disposed; after onDispose the list is already empty and
// this does nothing.
SeatBadge::~SeatBadge() { dropFlights(); }

void SeatBadge::makeGiftGroup(float side, float x, float y) {
    auto shelf = std::make_unique<plat::ui::LayoutGroup>();
    shelf->setSize(side, side);
    shelf->setPosition(x, y);
    shelf->setTouchable(false);
    giftGroup = addChild(std::move(shelf));
}

std::vector<plat::ui::ImageLoader*> SeatBadge::gifts() const {
    std::vector<plat::ui::ImageLoader*> out;
    if (!giftGroup) return out;
    for (int i = 0; i < giftGroup->numChildren(); ++i)
        if (auto* p = dynamic_cast<plat::ui::ImageLoader*>(giftGroup->getChildAt(i))) out.push_back(p);
    return out;
}

int SeatBadge::giftsInFlight() const {
    // Counts running tweens, not list entries, because landed flights stay in the list until the
    // next gift clears them out.
    return static_cast<int>(std::count_if(flights_.begin(), flights_.end(), [](const Flight& f) { return f.tween.active(); }));
}

std::optional<plat::Point> SeatBadge::stageCentre() const {
    auto b = stageBounds();
    if (!b) return std::nullopt;
    // A box at x 100 with width 60 has its centre at 130.
    return plat::Point{b->x + b->width / 2, b->y + b->height / 2};
}

bool SeatBadge::addGiftTween(plat::DisplayObject* from, const nlohmann::json& gift) {
    // Every way this can fail ends here, before anything is on the screen.
    const auto drop = [](const char* why) {
        plat::Logger::warning(std::string("gift flight dropped: ") + why);
        return false;
    };
    if (isDisposed()) return drop("badge gone");
    if (!from) return drop("no sender badge");
    if (!giftGroup) return drop("no shelf");
    auto start = from->stageBounds();
    auto end = giftGroup->stageBounds();
    if (!start || !end) return drop("a badge is off the stage");
    // The key is checked first because indexing a const JSON object with a missing key is
    // undefined, not an empty value.
    const nlohmann::json* thumbnail = gift.is_object() && gift.contains("thumbnail") ? &gift["thumbnail"] : nullptr;
    auto address = thumbnail ? URLPool::parseMediaUrl(*thumbnail) : std::nullopt;
    if (!address) return drop("no picture");
    auto* layer = plat::ui::PopUpManager::instance().topLayer();
    if (!layer) return drop("no top layer");

    const float side = giftGroup->width();
    auto picture = std::make_unique<plat::ui::ImageLoader>();
    picture->setSize(side, side);
    // With the pivot in the middle, the position set below is the picture's centre, so it flies
    // from centre to centre whatever its size.
    picture->setPivot(side / 2, side / 2);
    picture->setTouchable(false);
    picture->setSource(*address);
    // Both bounds are in stage coordinates, while the picture's position counts within the layer,
    // so the two centres are converted.
    const plat::Point a = layer->globalToLocal({start->x + start->width / 2, start->y + start->height / 2});
    const plat::Point b = layer->globalToLocal({end->x + end->width / 2, end->y + end->height / 2});
    picture->setPosition(a.x, a.y);
    plat::ui::ImageLoader* raw = layer->addChild(std::move(picture));

    auto tween = plat::Juggler::main().tween(GIFT_FLIGHT_SECONDS);
    tween->target(*raw)
        .animate("x", [raw] { return raw->x(); }, [raw](float v) { raw->setX(v); }, b.x)
        .animate("y", [raw] { return raw->y(); }, [raw](float v) { raw->setY(v); }, b.y)
        .onComplete([this, raw] { land(raw); });
    // An entry goes only when its tween has ended and its picture is landed or gone. One that
    // still has a picture must stay, or dropFlights could not find it on the layer.
    std::erase_if(flights_, [](const Flight& f) { return !f.tween.active() && !f.picture; });
    flights_.push_back(Flight{tween->handle(), plat::DisplayRef<plat::ui::ImageLoader>(raw)});
    return true;
}

void SeatBadge::land(plat::ui::ImageLoader* picture) {
    // Landed: the shelf holds it now, not the flight.
    for (auto& f : flights_)
        if (f.picture.refersTo(picture)) f.picture.reset();
    // The shelf is read before the new picture joins it, so the earlier gifts are dimmed and the
    // newest stays at full alpha.
    for (auto* old : gifts()) old->setAlpha(OLD_GIFT_ALPHA);
    // Undoes the flight's centre pivot; otherwise position 0, 0 would put the picture's middle on
    // the shelf's corner.
    picture->setPivot(0, 0);
    picture->setPosition(0, 0);
    picture->setAlpha(1);
    giftGroup->addChild(static_cast<plat::DisplayObject*>(picture));  // moves it off the top layer
}

void SeatBadge::dropFlights() {
    // A picture still flying sits on the top layer, outside this badge.
    for (auto& f : flights_) {
        // Killed before the picture is released, since the tween's setters write to it and its
        // completion calls land on this badge.
        f.tween.kill();
        if (auto* p = f.picture.get()) plat::ui::releaseLater(p->detach());
    }
    flights_.clear();
}

void SeatBadge::onDispose() {
    // Done before the base class disposes, while the badge that the flights would land on is still
    // whole.
    dropFlights();
    LayoutGroupInject::onDispose();
}

}  // namespace okey
