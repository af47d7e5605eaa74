/*
 * Fills the panel with a tiled grid and a closing button, then requests the unfinished
 * achievements once. The reply is turned into cells of the collection that the grid already shows,
 * so the panel can be laid out before any data arrives.
 */
#include "social/profile/MissionsPopUp.h"

#include "link/rest/URLPool.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/TiledRowsLayout.h"
#include "shell/LanguageSelector.h"
#include "shell/StaticPool.h"
#include "shell/controls/DefaultButton.h"
#include "social/banners/AchievementRecord.h"
#include "social/common/ListRequest.h"
#include "social/profile/AchievementRenderer.h"

namespace okey {

MissionsPopUp::MissionsPopUp()
    : SocialPanel("MissionsPopUp", LanguageSelector::PLAYER_PROFILE.BUTTONS.MISSIONS, 40, 30) {}

MissionsPopUp* MissionsPopUp::open() {
    return plat::ui::PopUpManager::instance().addPopUp(std::make_unique<MissionsPopUp>());
}

void MissionsPopUp::buildContent() {
    const float hr = static_cast<float>(StaticPool::STAGE_HEIGHT_RATIO);
    auto list = std::make_unique<plat::ui::List>();
    list->setName("achievementList");
    list->setSelectable(false);
    tiles_ = std::make_shared<plat::ui::TiledRowsLayout>();
    tiles_->setGap(24 * hr);
    tiles_->setTileWidth(CELL_SIZE * hr);
    list->setLayout(tiles_);
    // The cell and the layout's tile share this size. The factory keeps a copy, because the list
    // creates renderers after this method has returned.
    const float side = CELL_SIZE * hr;
    list->setItemRendererFactory([side] { return std::make_unique<AchievementRenderer2>(side); });
    auto rows = std::make_shared<plat::ui::ListCollection>();
    list->setDataProvider(rows);
    list_ = contentGroup()->addChild(std::move(list));

    auto close = std::make_unique<DefaultButton>();
    close->setName("closeButton");
    close->setColor("red");
    close->setLabel(LanguageSelector::COMMONS.BUTTONS.OK);
    closeButton_ = buttonsGroup()->addChild(std::move(close));
    connections_ += closeButton_->triggered.add([this] { this->close(); });

    // The callback holds the collection through its own shared pointer and does not touch the
    // panel. The handle is stored so that onDispose can cancel the load.
    load_ = requestList(URLPool::GET_UNFINISHED_ACHIEVEMENT_LIST(), "achievements", [rows](const nlohmann::json& items) {
        std::vector<std::any> cells;
        // readList is given an object with an achievements key, so the bare array is wrapped
        // again.
        for (auto& r : AchievementRecord::readList(nlohmann::json{{"achievements", items}})) cells.emplace_back(r);
        rows->setAll(std::move(cells));
    });
}

void MissionsPopUp::layoutContent(float width, float height) {
    // Without a list there are no tiles to centre either, as buildContent creates both.
    if (!list_) return;
    centreTiles(*tiles_, width, CELL_SIZE * static_cast<float>(StaticPool::STAGE_HEIGHT_RATIO));
    list_->setSize(width, height);
}

void MissionsPopUp::onDispose() {
    load_.cancel();
    SocialPanel::onDispose();
}

}  // namespace okey
