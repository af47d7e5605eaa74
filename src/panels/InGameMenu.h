#pragma once
// The table menu that slides in from the right edge of the table: close the
// menu, the score sheet of the current table, the settings panel, and
// leaving the table (asking first while a game runs). It keeps no state:
// every entry reads the current table's game state when it is pressed.

#include "platform/core/Signal.h"
#include "shell/controls/DefaultButton.h"
#include "shell/controls/ExtButton.h"
#include "shell/controls/LayoutGroupInject.h"

namespace okey {

class InGameMenu : public LayoutGroupInject {
public:
    // Design units of the 1920 x 1080 layout, by the width ratio.
    static constexpr float DESIGN_WIDTH = 560;
    static constexpr float CLOSE_SIZE = 96;
    static constexpr const char* LEAVE_TITLE = "Dikkat!";

    InGameMenu();

    // The question asked before leaving a game that runs.
    static std::string leaveQuestion(std::int64_t entryChips);

    void toggleMenu();
    void showScores();
    void showOptions();
    void leaveTable();

    ExtButton* closeButton = nullptr;
    plat::ui::LayoutGroup* verticalButtonGroup = nullptr;
    DefaultButton* scoreButton = nullptr;
    DefaultButton* optionsButton = nullptr;
    DefaultButton* leaveButton = nullptr;

protected:
    void draw() override;
    void onDispose() override;

private:
    plat::ConnectionBag connections_;
};

}  // namespace okey
