#pragma once
// The online table: the player's rack, the middle pile with its count and
// the indicator, the four discard places, the melds and pairs on the table,
// the seat badges, the turn clock, the action bar, the chat and the table
// menu. It decides nothing about the game: it draws what the server sends
// (through the realtime handler, which calls the operations below) and
// turns the player's drags and taps into requests, after the local checks.
//
// Everything the screen starts (replies, timers, tweens, subscriptions) is
// owned by it and ends with it.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/FullState.h"
#include "game/ITableSender.h"
#include "game/TableRules.h"
#include "panels/IChatSender.h"
#include "panels/InGamePanel.h"
#include "panels/MyIndicator.h"
#include "panels/Opponents.h"
#include "platform/anim/Animatable.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Signal.h"
#include "rules/Arrangement.h"
#include "rules/TileId.h"
#include "shell/controls/LayoutGroupInject.h"
#include "table/TableRecords.h"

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
class DefaultButton;
class DefaultLabel;
class ExtButton;
class GameClock;
class GameCoordinator;
class OkeyBoard;
class OpenedSection;
class Slot;
class TextPopUp;

// The information panel as the screen holds it.
using TablePanel = InGamePanel;

// What the screen needs from the layers above it; the application fills them.
struct GameScreenHooks {
    // The realtime handler's turn start, run by a full state that starts a
    // turn, with the whole state as its payload. Unset: runTurnStart.
    std::function<void(const nlohmann::json& payload)> startTurn;
    // The result pop-up of a hand or of the game, filled with the result.
    std::function<std::unique_ptr<plat::DisplayObject>(const nlohmann::json& result)> makeResultPopUp;
    // The table menu shown in the right drawer.
    std::function<std::unique_ptr<plat::DisplayObject>()> makeTableMenu;
    // The application keeps running in the background while the table lives.
    std::function<void(bool keepRunning)> runInBackground;
};

class GameScreen : public LayoutGroupInject {
public:
    static constexpr double TURN_SECONDS = 35;
    static constexpr int COUNT_DOWN_MS = 1000;
    static constexpr int COUNT_DOWN_STEPS = 3;
    static constexpr double FLIGHT_SECONDS = 0.75;
    static constexpr float FLIGHT_END_WIDTH = 40;  // design units (height ratio)
    static constexpr float FLIGHT_END_HEIGHT = 56;
    static constexpr float FLIGHT_END_ALPHA = 0.25f;
    // A move sent with no sign of its outcome yet holds back a second one
    // for at most this long.
    static constexpr int MOVE_WAIT_MS = 3000;
    // The turn clock's outer ring, design units (height ratio).
    static constexpr float CLOCK_RADIUS = 100;

    static inline const std::string WAITING_TEXT = "Oyuncular bekleniyor...";
    static inline const std::string PAUSED_TEXT = "Oyuncu masadan ayrıldı. Yeni oyuncu gelmesi bekleniyor";

    // The table screen that initialised last and still lives.
    static GameScreen* instance() { return instance_; }

    // How the screen plays and stops its effects (group "fx"); replaceable
    // so that tests can hear them.
    static inline std::function<void(const std::string& id, float volume, bool unlessPlaying)> playSound;
    static inline std::function<void()> stopSounds;

    // The sender must outlive the screen.
    explicit GameScreen(ITableSender& sender, GameScreenHooks hooks = {});
    ~GameScreen() override;

    // --- components (children of the screen) -------------------------------
    OkeyBoard* okeyBoard = nullptr;
    OpenedSection* openedGroup = nullptr;
    ActionButtons* gameButtonGroup = nullptr;
    Opponents* opponentsGroup = nullptr;
    MyIndicator* myIndicator = nullptr;
    TablePanel* gamePanelGroup = nullptr;
    ChatScreen* chatScreen = nullptr;
    plat::ui::LayoutGroup* boardPointCallout = nullptr;
    BoardPoint* pointIndicator = nullptr;
    DefaultLabel* openThreshold = nullptr;
    plat::TextField* availableBlockNumLabel = nullptr;
    DefaultButton* seeDiscardedsButton = nullptr;
    ExtButton* optionsButton = nullptr;
    ExtButton* zoomButton = nullptr;
    plat::ui::LayoutGroup* mainGroup = nullptr;
    plat::ui::LayoutGroup* middleTableGroup = nullptr;
    plat::ui::LayoutGroup* tempLayer = nullptr;
    plat::ui::LayoutGroup* tempLayerMiddle = nullptr;
    plat::ui::LayoutGroup* drawerLayer = nullptr;
    plat::ui::Drawers* gameDrawer = nullptr;
    plat::ui::LayoutGroup* availableBlockGroup = nullptr;
    plat::ui::LayoutGroup* okeyBlockGroup = nullptr;
    plat::ui::LayoutGroup* leftBottomBlockGroup = nullptr;
    plat::ui::LayoutGroup* leftTopBlockGroup = nullptr;
    plat::ui::LayoutGroup* rightBottomBlockGroup = nullptr;
    plat::ui::LayoutGroup* rightTopBlockGroup = nullptr;
    Slot* availableSlot = nullptr;  // middle pile
    Slot* indicatorSlot = nullptr;
    Slot* leftSlot = nullptr;      // the left neighbour's discards, taken by the player
    Slot* leftTopSlot = nullptr;   // the top seat's discards
    Slot* rightTopSlot = nullptr;  // the right seat's discards
    Slot* rightSlot = nullptr;     // the player's own discards

    // --- view state --------------------------------------------------------
    bool isTurnActive = false;
    bool isGiftState = false;
    // Another seat's take of a discard, flown to the taker by the next full state.
    std::optional<TileId> waitingBlockIndex;
    GameClock* clock() const;
    // The current waiting box, if one is shown.
    TextPopUp* waitingBox() const { return waitingBox_.get(); }
    // An opening, lay-off or undo was sent and its outcome has not arrived.
    bool isMovePending() const { return movePending_.active(); }

    // --- game flow (the realtime handler) ------------------------------------
    void initGame();
    void prepareGame();
    void startGame();
    void pauseGame();
    void resumeGame();
    void finishRound(const nlohmann::json& result);
    void finishGame(const nlohmann::json& result);
    // The server's full state, checked field by field (FullState).
    void updateState(const nlohmann::json& payload);
    void updateState(const FullState& state, const nlohmann::json& payload = nullptr);

    // --- the piles and the table ---------------------------------------------
    void setDiscardedSlots(const std::array<std::vector<TileId>, 4>& slots);
    void setOpenedSerialHand(const MeldList& melds, bool unused = false, bool append = false);
    void setOpenedDoubleHand(const MeldList& pairs, bool unused = false, bool append = false);
    // Another seat's discard or give-back flies onto its place; the screen
    // takes the widget over. A seat that is no seat, or the player's own,
    // moves nothing.
    void setGivenBlock(std::unique_ptr<Block> tile, unsigned seat);
    void setGivenBack(std::unique_ptr<Block> tile, unsigned seat);
    // The player's confirmed discard, still on the rack, onto the own place.
    void addBlockToGivens(Block& tile);
    void setBlockStateToOpponent(const MeldList& rows, unsigned seat);
    void playTakingTween(unsigned seat, Block& tile);
    void setPlayerOpeningScore(long long points, unsigned seat);
    // The count label always shows the model's count; the flight to the
    // drawing seat is made when it can be.
    void updateAvailableBlockNum(unsigned seat, bool animate);
    // The face of the player's own draw from the middle pile arrived
    // (`takenBlock` of the move result): the dragged tile takes it and joins
    // the hand, unless a full state brought that tile first.
    void revealDrawnTile(const nlohmann::json& takenBlock);

    // --- seats -------------------------------------------------------------------
    void setNewPlayer(const PlayerRecord& player);
    void deleteLeftPlayer(unsigned seat);
    // turnTime: seconds of that seat's turn already gone (its badge's bar).
    void pointActivePlayer(unsigned seat, double turnTime = 0);
    void showFinishedUser(const nlohmann::json& record);
    void sendGiftToSlot(const nlohmann::json& record);
    // A seat badge, or the player's own for the player's seat; nullptr for
    // a seat that is no seat.
    plat::DisplayObject* getOpponentIndicatorBySlot(unsigned seat) const;
    void showGiftState();
    void hideGiftState(bool endTour = false);
    // The local player's seat (0 without a player record).
    unsigned mySeat() const;

    // --- the player's turn ---------------------------------------------------------
    void startMyTurn(double secondsGone = -1);
    void endMyTurn();
    // The realtime handler's turn start for a payload {turnSlot, turnTime}.
    void runTurnStart(const nlohmann::json& payload);

    // --- table actions (the action bar's handlers) ----------------------------------
    void alignSerialAction();
    void alignDoubleAction();
    void openSerialAction();
    void openDoubleAction();
    void redoAction();
    // The lay-off: the button with no arguments, a drop on a meld row with
    // the dropped tile and manual true. True when a lay-off move was sent.
    bool harvestAction(std::optional<std::vector<TileId>> ids = std::nullopt, bool manual = false);

protected:
    void initialize() override;
    void onDispose() override;

private:
    class ChatRelay final : public IChatSender {
    public:
        explicit ChatRelay(ITableSender& s) : sender_(s) {}
        void sendChat(const std::string& text) override;

    private:
        ITableSender& sender_;
    };

    void buildLayout();
    void layoutTable();
    void wirePiles();
    void enablePiles(bool enabled);
    void showWaitingBox(const std::string& text);
    void removeWaitingBox();
    void toggleChat();
    void toggleZoom();
    void connectActions();
    void onPointCalculated(unsigned score, const std::vector<std::vector<Block*>>& melds, const MeldList& ids);
    void checkHarvestButton();
    void onRackDrop(Block& tile, Slot& cell);
    void forgetFromRack(Block& tile);
    Slot* placeOfSeat(unsigned seat) const;
    std::string positionOfSeat(unsigned seat) const;
    plat::DisplayObject* badgeAt(const std::string& position) const;
    void flyOnto(std::unique_ptr<Block> tile, Slot* place, float fromX, float fromY);
    void keepFlight(Block& tile);
    // The tiles flying onto a place, not yet on it.
    std::vector<Block*> flightsTo(const Slot* place) const;
    void clearPile(Slot* place);
    void markMovePending();
    void settleMove() { movePending_.cancel(); }
    TableRules::TurnState turnState() const;
    void toastError(const std::string& text) const;
    void sound(const std::string& id, float volume = 1.0f, bool unlessPlaying = false) const;
    void stopAllSounds() const;
    float stageWidth() const;
    float stageHeight() const;

    static inline GameScreen* instance_ = nullptr;

    ITableSender& sender_;
    GameScreenHooks hooks_;
    ChatRelay chatRelay_;
    std::shared_ptr<GameCoordinator> gc_;
    plat::DisplayRef<TextPopUp> waitingBox_;
    plat::ui::LayoutGroup* flightLayer_ = nullptr;
    plat::ui::LayoutGroup* openedHolder_ = nullptr;
    plat::DisplayObject* background_ = nullptr;
    std::unique_ptr<plat::Timer> countDown_;
    int counter_ = 0;
    bool started_ = false;
    // The seat whose turn was started last in this hand, and whether its
    // clock was stopped by a pause since.
    std::optional<unsigned> runningTurn_;
    bool clockPaused_ = false;
    // The hand's result pop-up was opened: a second copy changes nothing.
    bool resultShown_ = false;
    bool disposed_ = false;
    std::vector<unsigned> meldScores_;  // of the rack's last scoring, by meld
    plat::ScopedTimer movePending_;
    plat::ScopedConnection harvestCheck_;
    ITableSender::ReplyHold doubledReply_;
    ITableSender::ReplyHold discardsReply_;
    std::vector<ITableSender::ReplyHold> actionReplies_;
    std::vector<plat::ScopedAnim> flights_;
    plat::ConnectionBag connections_;
    plat::ConnectionBag actionConnections_;
};

}  // namespace okey
