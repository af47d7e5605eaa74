#pragma once
// The signed-in player's missions: the achievements not completed yet, as a
// grid of greyed icons. Loaded once when opened; a failed load is an empty grid.

#include "link/rest/URLLoaderHandle.h"
#include "platform/ui/List.h"
#include "social/common/SocialPanel.h"

namespace okey {

class DefaultButton;

class MissionsPopUp : public SocialPanel {
public:
    static constexpr float CELL_SIZE = 170;  // design units, by the height ratio

    MissionsPopUp();
    // Opens with the pop-up manager's defaults (modal, centred, standard overlay).
    static MissionsPopUp* open();

    plat::ui::List* achievementList() const { return list_; }
    DefaultButton* closeButton() const { return closeButton_; }

protected:
    void buildContent() override;
    void layoutContent(float width, float height) override;
    void onDispose() override;

private:
    plat::ui::List* list_ = nullptr;
    std::shared_ptr<plat::ui::TiledRowsLayout> tiles_;
    DefaultButton* closeButton_ = nullptr;
    URLLoaderHandle load_;
};

}  // namespace okey
