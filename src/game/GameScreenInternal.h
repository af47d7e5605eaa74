/*
 * Two checks stand at the edge between server data and the table: one for rows of tile ids, one
 * for seat numbers. Both log a rejection and return false, so a caller drops the message and keeps
 * what it already shows. The other helpers turn design sizes into stage sizes, build small layout
 * pieces and read an object's stage bounds without a null check at every caller.
 */
#pragma once
// What the table screen's source files share: their includes and a few
// small helpers of their own.

#include "game/GameScreen.h"

#include <algorithm>
#include <cmath>

#include "link/codes/SocketCodes.h"
#include "panels/BoardPoint.h"
#include "panels/ChatScreen.h"
#include "panels/StickDrawer.h"
#include "panels/ClockHelper.h"
#include "panels/GameClock.h"
#include "panels/TurnClock.h"
#include "platform/anim/Juggler.h"
#include "platform/audio/SoundManager.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/Drawers.h"
#include "platform/ui/ImageSkin.h"
#include "platform/ui/PopUpManager.h"
#include "rack/Block.h"
#include "rack/BlockTweenHelper.h"
#include "rack/DiscardedListPopUp.h"
#include "rack/LayOffPlacement.h"
#include "rack/OkeyBoard.h"
#include "rack/OpenedSection.h"
#include "rack/Slot.h"
#include "rules/BlockHelper.h"
#include "rules/BoardScorer.h"
#include "rules/Deck2Helper.h"
#include "rules/DeckHelper.h"
#include "shell/LanguageSelector.h"
#include "shell/StaticPool.h"
#include "shell/controls/DefaultButton.h"
#include "shell/controls/DefaultLabel.h"
#include "shell/controls/ExtButton.h"
#include "shell/controls/ShellServices.h"
#include "shell/popups/PopUpPool.h"
#include "shell/popups/TextPopUp.h"
#include "shell/toast/Toast.h"
#include "shell/tour/Tutorial.h"
#include "table/ActionButtons.h"
#include "table/GameCoordinator.h"
#include "table/SeatTable.h"

namespace okey::game_screen_detail {

using Json = nlohmann::json;
namespace GL = SocketCodes::GAME_LOGIC;
namespace RQ = SocketCodes::REQUEST;

// Inline gives these strings one shared object across the source files that include them. The turn
// code passes two of them to sound().
inline const std::string DROP_BLOCK = "DROP_BLOCK";
inline const std::string INVALID_MOVE = "INVALID_MOVE";
inline const std::string NEXT_TURN = "NEXT_TURN";

// Sizes in the screen's code are design numbers multiplied by these ratios: at a height ratio of
// 0.5, 96 * hr() gives 48.
inline float wr() { return static_cast<float>(StaticPool::STAGE_WIDTH_RATIO); }
inline float hr() { return static_cast<float>(StaticPool::STAGE_HEIGHT_RATIO); }
inline const auto& labels() { return LanguageSelector::GAME_SCREEN.LABELS; }

inline std::unique_ptr<plat::ui::LayoutGroup> group() { return std::make_unique<plat::ui::LayoutGroup>(); }

// Each call makes its own layout data, so changing the offsets of one control does not move
// another.
inline std::shared_ptr<plat::ui::AnchorLayoutData> fill() { return std::make_shared<plat::ui::AnchorLayoutData>(0, 0, 0, 0); }

inline std::unique_ptr<ExtButton> iconButton(const char* name, float width) {
    auto b = std::make_unique<ExtButton>();
    // The width test also guards the division below; a missing or zero-width texture takes the
    // plain square instead.
    if (auto t = ShellServices::texture(name); t && t->width() > 0) {
        auto icon = std::make_unique<plat::ui::ImageSkin>(t);
        icon->setWidth(width);
        // Keeps the picture's proportions: a 200 by 100 texture at width 60 becomes 100 * 60 / 200
        // = 30 high.
        icon->setHeight(t->height() * width / t->width());
        b->setDefaultIcon(std::move(icon));
    } else {
        b->setDefaultSkin(std::make_unique<plat::Quad>(width, width, 0x335533));
    }
    return b;
}

inline std::optional<plat::Rect> boundsOf(const plat::DisplayObject* o) {
    if (!o) return std::nullopt;
    return o->stageBounds();
}

// Rows of tile ids from the server (pairs: two ids a row); a list with a row
// that is not one is left out whole (logged): the next full state puts the
// table right.
inline bool validRows(const MeldList& rows, bool pairs, const char* what) {
    // An empty list passes, since there is no row to fail; an empty row inside a list does not.
    for (const auto& row : rows) {
        const bool ok = !row.empty() && (!pairs || row.size() == 2) &&
                        std::all_of(row.begin(), row.end(), [](TileId id) { return isTileId(id); });
        if (!ok) {
            plat::Logger::warning(std::string("GameScreen: ") + what + ": a row that is no row; the rows were left out");
            return false;
        }
    }
    return true;
}

// A seat from the server: 0 to 3, or nothing (logged).
inline bool isSeat(long long seat, const char* what) {
    // The seat comes as a signed 64-bit number so that it is checked before it is narrowed.
    // SEAT_COUNT is cast to the same type, otherwise the comparison could turn unsigned.
    if (seat >= 0 && seat < static_cast<long long>(SEAT_COUNT)) return true;
    plat::Logger::warning(std::string("GameScreen: ") + what + ": no seat " + std::to_string(seat));
    return false;
}

}  // namespace okey::game_screen_detail
