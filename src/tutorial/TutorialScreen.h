#pragma once
// The table on which the tutorial hand is played: the rack, the draw pile
// with its count, the indicator, the four discard piles, the melds on the
// table, the action bar, the opponents' badges, the information panel with
// its chat, the rack's points, the turn clock and the table menu. It is
// built from the online table's components but everything on it is local:
// its state is the tutorial's, it hears no realtime event, and none of its
// moves, chat lines, gifts or menu entries reaches the server. The script
// (TutorialCoordinator) drives the hand through the operations below and
// opens the player's moves step by step.
//
// Everything the screen starts (tweens, flights, listeners) ends with it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "panels/IChatSender.h"
#include "platform/anim/Animatable.h"
#include "platform/core/Signal.h"
#include "platform/display/DisplayRef.h"
#include "rules/Arrangement.h"
#include "rules/TileId.h"
#include "shell/controls/LayoutGroupInject.h"
#include "tutorial/TutorialRules.h"

namespace plat {
class TextField;
}
namespace plat::ui {
class Drawers;
}

namespace okey {

class ActionButtons;
class Block;
class BoardPoint;
class ChatScreen;
class ExtButton;
class GameClock;
class InGameMenu;
class InGamePanel;
class OkeyBoard;
class OpenedSection;
class Opponents;
class Slot;
class TutorialGameCoordinator;

class TutorialScreen : public LayoutGroupInject {
public:
    static constexpr double TURN_SECONDS = 35;
    static constexpr float CLOCK_EDGE = 120;  // design units from the right edge
    static constexpr float CLOCK_HEIGHT_SHARE = 0.38f;
    static constexpr double CLOCK_SLIDE_SECONDS = 0.5;
    static constexpr double GIVEN_FLIGHT_SECONDS = 0.5;
    static constexpr float HEADER_BUTTON_WIDTH = 102;  // design units
    static inline const std::string PILE_COUNT = "24";
    // The face-down tile of the draw pile.
    static constexpr TileId FACE_DOWN_ID = 0;

    // How the screen plays and stops its effects (group "fx"); replaceable
    // so that tests can hear them.
    static inline std::function<void(const std::string& id)> playSound;
    static inline std::function<void()> stopSounds;

    TutorialScreen();
    ~TutorialScreen() override;

    // --- parts (children of the screen) -------------------------------------
    OkeyBoard* okeyBoard = nullptr;
    OpenedSection* openedGroup = nullptr;
    Slot* availableSlot = nullptr;  // the draw pile
    plat::TextField* availableBlockNumLabel = nullptr;
    Slot* indicatorSlot = nullptr;
    Slot* leftSlot = nullptr;      // the left neighbour's discards, taken by the player
    Slot* rightSlot = nullptr;     // the player's own discards
    Slot* rightTopSlot = nullptr;  // the right neighbour's discards
    Slot* leftTopSlot = nullptr;   // the top player's discards
    ActionButtons* gameButtonGroup = nullptr;
    Opponents* opponentsGroup = nullptr;
    InGamePanel* gamePanelGroup = nullptr;
    ChatScreen* chatScreen = nullptr;
    plat::ui::LayoutGroup* boardPointCallout = nullptr;
    BoardPoint* pointIndicator = nullptr;
    ExtButton* helpButton = nullptr;  // a tour target; pressing it does nothing
    ExtButton* optionsButton = nullptr;
    plat::ui::Drawers* gameDrawer = nullptr;
    InGameMenu* gameMenu = nullptr;
    plat::ui::LayoutGroup* tempLayer = nullptr;  // holds the turn clock

    // --- the hand (called by the script) ----------------------------------------
    // The last step of the set-up: clears the pop-ups and the sounds, disables
    // the piles and tells the script the screen is ready.
    void initGame();
    void startGame();
    void startMyTurn();
    void endMyTurn();
    // Marks the opponent in that seat as the one in turn.
    void pointActivePlayer(unsigned seat);
    // The seat's discard flies onto its pile; nothing for the local seat.
    void setGivenBlock(std::unique_ptr<Block> tile, unsigned seat);

    // --- the player's actions -------------------------------------------------------
    void toggleChatHandler();
    // The serial-open button: the rack's melds onto the table when they
    // reach the threshold (or the player has opened), else the error toast.
    void openSerialAction();
    // The back button: undoes the last staged action of this turn.
    void redoAction();
    void addAction(const std::string& action);

    bool isTurnActive() const { return turnActive_; }
    GameClock* clock() const;
    // The melds laid on the table, in the order of their rows.
    const MeldList& laidMelds() const { return laidMelds_; }
    // The rack cell the tile lies in, or -1.
    int rackCellOf(const Block& tile) const;

protected:
    void initialize() override;
    void onDispose() override;

private:
    // Chat lines stay at this table: a line said is shown at once as the
    // player's own and goes nowhere else.
    class LocalChat final : public IChatSender {
    public:
        explicit LocalChat(TutorialScreen& screen) : screen_(screen) {}
        void sendChat(const std::string& text) override;

    private:
        TutorialScreen& screen_;
    };

    // What the screen's going ends: the script's run, the clock, the tour's
    // callout and hand, the pop-ups, the sounds, the flights.
    void closeDown();
    void buildLayout();
    void buildMenu();
    void layoutTable();
    void wirePiles();
    void enableSlots();
    void disableSlots();
    TutorialTurn turn() const;

    void wireRackCells();
    bool onCourse(TutorialMove move, bool playsSound);
    bool rackDropAllowed(Block& tile);
    bool takeAllowed(Block& tile);
    void onTakeStarted(Block& tile);
    void onTakeReleased(Block& tile);
    bool drawAllowed(Block& tile);
    void onDrawStarted(Block& tile);
    void onDrawReleased(Block& tile);
    bool discardAllowed(Block& tile);
    void onDiscarded(Block& tile);
    bool giveBackAllowed(Block& tile);
    void onGivenBack(Block& tile);
    void onRackDrop(Block& tile);
    void giveBack(Block& tile);
    void undoOpening();
    void checkHarvestButton();
    void onPointCalculated(unsigned score, const std::vector<std::vector<Block*>>& melds, const MeldList& ids);
    Block* takenTileInHand() const;
    void clockIn();
    void clockOut();
    void sound(const std::string& id) const;
    void stopAllSounds() const;
    float stageWidth() const;
    float stageHeight() const;

    TutorialGameCoordinator& gc_;
    LocalChat chat_{*this};
    plat::DisplayObject* background_ = nullptr;
    plat::ui::LayoutGroup* middleTableGroup_ = nullptr;
    plat::ui::LayoutGroup* openedHolder_ = nullptr;
    plat::ui::LayoutGroup* drawerLayer_ = nullptr;
    struct Pile {
        plat::ui::LayoutGroup* group = nullptr;
        Slot* slot = nullptr;
    };
    Pile available_, indicator_, left_, right_, rightTop_, leftTop_;

    bool turnActive_ = false;
    bool started_ = false;
    bool disposed_ = false;
    // The melds on the table, and how many of them stood before this turn's
    // opening (what an undo of it goes back to).
    MeldList laidMelds_;
    std::size_t meldsBeforeOpening_ = 0;
    bool openedBeforeOpening_ = false;
    plat::ScopedAnim clockSlide_;
    // Opponents' discards on their way to a pile.
    std::vector<plat::DisplayRef<Block>> flying_;
    plat::ScopedConnection harvestCheck_;
    plat::ConnectionBag connections_;
};

}  // namespace okey
