#pragma once
// One chip pack of the coin store: its picture, title, description, price
// with the currency, and the ribbon of the highlighted pack. A cell fills
// itself only once it is first on the stage and hides while it lies outside
// it, so cells out of view draw nothing; a pack the store did not describe
// stays hidden.

#include "platform/core/Signal.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ListItemRenderer.h"

namespace plat {
class Image;
}
namespace plat::ui {
class ImageLoader;
class Label;
}  // namespace plat::ui

namespace okey {

struct CoinPackRow;

class MarketItemRenderer : public plat::ui::LayoutGroup, public plat::ui::ListItemRenderer {
public:
    MarketItemRenderer();

    plat::ui::ImageLoader* iconImageLoader = nullptr;
    plat::ui::Label* nameLabel = nullptr;
    plat::ui::Label* descLabel = nullptr;
    plat::ui::LayoutGroup* priceGroup = nullptr;
    plat::ui::Label* priceLabel = nullptr;
    plat::ui::Label* currencyLabel = nullptr;
    plat::ui::LayoutGroup* campaignRibbon = nullptr;
    plat::ui::Label* ribbonLabel = nullptr;

    bool isFilled() const { return filled_; }
    const CoinPackRow* row() const;

    // The frame's check: fills, shows or hides the cell by where it lies.
    void checkOnStage();

protected:
    void commitData() override;
    void draw() override;

private:
    void fill(const CoinPackRow& row);
    void place();

    plat::Image* background_ = nullptr;
    plat::Image* ribbonSkin_ = nullptr;
    bool filled_ = false;
    plat::ScopedConnection frame_;
};

}  // namespace okey
