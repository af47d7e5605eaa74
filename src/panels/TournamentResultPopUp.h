#pragma once
// How a tournament ended for the player: won, with the prize chest, or out,
// with another picture, and the server's message. Its one button leaves the
// tournament and rebuilds the lobby from its home page.

#include <nlohmann/json.hpp>

#include "panels/CentredPanel.h"
#include "platform/core/Signal.h"
#include "platform/ui/ImageLoader.h"
#include "shell/controls/DefaultButton.h"

namespace plat {
class TextField;
}

namespace okey {

class TournamentResultPopUp : public CentredPanel {
public:
    static constexpr float DESIGN_HEIGHT = 800;
    static constexpr const char* NAME = "TournamentResultPopUp";
    static constexpr const char* WON_PICTURE = "ic_chest";
    static constexpr const char* LOST_PICTURE = "ic_cool_water";

    TournamentResultPopUp();

    // Opens the pop-up for the outcome ({won, message}) over the standard
    // overlay; the same news twice finds it open and opens no second one.
    static TournamentResultPopUp* show(const nlohmann::json& result);

    void setData(const nlohmann::json& result);
    // Leaves the tournament and replaces the whole stack by a new lobby.
    void closeHandler();

    plat::TextField* titleLabel = nullptr;
    plat::ui::ImageLoader* prizeImageLoader = nullptr;
    plat::TextField* resultLabel = nullptr;
    plat::ui::LayoutGroup* buttonsGroup = nullptr;
    DefaultButton* actionButton = nullptr;

protected:
    void onDispose() override;

private:
    plat::ScopedConnection actionClick_;
};

}  // namespace okey
