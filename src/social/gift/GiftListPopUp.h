#pragma once
// The gift catalogue of the table: the server's gifts as picture and name;
// choosing one closes the catalogue and starts the choice of its receiver
// (GiftChoice) on the table screen; the action button closes it without a
// choice. Its request and its slide end with it.

#include <optional>

#include "link/rest/URLLoaderHandle.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/List.h"
#include "platform/ui/ListItemRenderer.h"
#include "platform/ui/TiledRowsLayout.h"
#include "shell/controls/ExtButton.h"
#include "social/common/SocialPanel.h"
#include "social/gift/GiftRecord.h"

namespace okey {

class DefaultButton;

// One gift: its picture as the icon and its name beneath.
class GiftRenderer : public ExtButton, public plat::ui::ListItemRenderer {
public:
    // Design units, by the height ratio.
    static constexpr float ICON_WIDTH = 196;
    static constexpr float TILE_WIDTH = 270;  // room for the name beneath

    GiftRenderer();
    plat::ui::ImageLoader* picture() const { return picture_; }

protected:
    void commitData() override;

private:
    plat::ui::ImageLoader* picture_ = nullptr;
};

class GiftListPopUp : public SocialPanel {
public:
    static constexpr const char* TITLE = "HEDİYE GÖNDER";
    static constexpr const char* ACTION_CAPTION = "VAZGEÇ";

    GiftListPopUp();
    // Opens with the pop-up manager's defaults (modal, centred, standard overlay).
    static GiftListPopUp* open();

    // The gift chosen for sending until the "gift" tour ends, or nothing.
    static const std::optional<GiftRecord>& ACTIVE_GIFT();

    plat::ui::List* giftList() const { return list_; }
    DefaultButton* actionButton() const { return action_; }
    int giftCount() const;
    const GiftRecord* giftAt(int index) const;

    // The choice of a gift (the list's selection); closes the catalogue.
    void choose(int index);

protected:
    void buildContent() override;
    void layoutContent(float width, float height) override;
    void onDispose() override;

private:
    plat::ui::List* list_ = nullptr;
    std::shared_ptr<plat::ui::TiledRowsLayout> tiles_;
    std::shared_ptr<plat::ui::ListCollection> gifts_;
    DefaultButton* action_ = nullptr;
    URLLoaderHandle load_;
};

}  // namespace okey
