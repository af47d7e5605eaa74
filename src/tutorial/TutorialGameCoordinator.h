#pragma once
// The state of the tutorial table: the room and its seats, the hand model,
// the okey choice and the opening threshold, the rack's meld points, the
// flags of the player's turn, the opening staged in the turn and the local
// undo stack. The rack and the melds area hold it as their coordinator.
// Nothing in it is sent anywhere or stored; each run starts it again.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Signal.h"
#include "platform/display/DisplayRef.h"
#include "rack/Block.h"
#include "rack/IGameCoordinator.h"
#include "rules/Arrangement.h"
#include "rules/HarvestMap.h"
#include "rules/TileRecord.h"
#include "table/TableRecords.h"

namespace okey {

class TutorialGameCoordinator final : public IGameCoordinator {
public:
    // The entries of the undo stack.
    struct Actions {
        static inline const std::string LEFT_DRAWN = "left_drawn";
        static inline const std::string SET_OPENED = "set_opened";
        static inline const std::string DOUBLE_OPENED = "double_opened";
        static inline const std::string HARVEST = "harvest";
    };
    static constexpr Actions ACTIONS{};

    using BlockList = std::vector<plat::DisplayRef<Block>>;

    // Made on first use; a second construction throws
    // std::logic_error("call getInstance method").
    static TutorialGameCoordinator& getInstance();
    TutorialGameCoordinator();
    ~TutorialGameCoordinator() override;
    TutorialGameCoordinator(const TutorialGameCoordinator&) = delete;
    TutorialGameCoordinator& operator=(const TutorialGameCoordinator&) = delete;

    // A drop onto an occupied rack cell is refused here.
    bool shiftSidesInOkeyBoard() const override { return false; }

    // The start of a run: the room and the local record; the hand, the okey
    // choice, the threshold, the indicator, the rack's melds, the turn seat
    // and the taken tile's id stay for the deal and the turn to set.
    void initGame(const RoomRecord& room, const PlayerRecord& me);
    // The deal: one widget per id against the okey face, in order; the ids
    // are appended to myHandIndexes (initGame empties it).
    void initMyHand(std::span<const TileId> hand, const OkeySelection& selection, unsigned threshold);
    void addToMyHand(Block& tile);
    // A tile the hand does not hold changes neither list; its id's entry in
    // myHandDict is set to null either way.
    void removeFromMyHand(Block& tile);
    bool isItMyTurn() const { return myInfo && turnSlot == myInfo->slot; }
    // Stores the lay-off ids and re-marks the hand.
    void setHarvestArray(std::vector<TileId> ids);
    // The end of each of the player's turns: the staged opening and the undo
    // stack go; the hand, the rows on the table and alreadyOpened stay.
    void resetAfterTurn();

    // The indicator widget for the table to show; nullptr once taken.
    std::unique_ptr<Block> takeIndicatorBlock();
    // Frees the widgets of the hand model (they are never shown).
    void releaseWidgets();

    // --- room and seats ---------------------------------------------------
    std::optional<RoomSettings> roomSettings;
    std::string roomId;
    std::uint32_t roomCapacity = 0;
    std::vector<PlayerRecord> users;
    std::optional<PlayerRecord> myInfo;
    std::uint32_t currentRound = 1;

    // --- the hand -----------------------------------------------------------
    BlockList myHand;
    std::vector<TileId> myHandIndexes;
    std::map<TileId, plat::DisplayRef<Block>> myHandDict;
    std::optional<OkeyFace> indicator;
    plat::DisplayRef<Block> indicatorBlock;
    std::uint32_t openingThreshold = 50;

    // --- the rack's meld points --------------------------------------------
    std::uint32_t allSetScore = 0;
    std::vector<std::vector<plat::DisplayRef<Block>>> allSets;
    MeldList allSetIndexes;

    // --- the player's turn --------------------------------------------------
    std::uint32_t turnSlot = 1;
    bool blockDrawn = false;
    bool blockGiven = false;
    bool leftDrawn = false;

    // --- openings -----------------------------------------------------------
    bool setOpened = false;
    MeldList openedSetArray;
    bool doubleOpened = false;
    MeldList openedDoubleArray;
    std::vector<HarvestEntry> harvestedArray;

    // --- lay-off candidates (stay empty: no server sends them here) ----------
    BlockList myHarvestBlocks;

    // --- undo ---------------------------------------------------------------
    std::vector<std::string> actions;

    plat::Signal<const BlockList&> harvestUpdated;
    plat::Signal<const ChatLine&> messageReceived;

private:
    void checkHarvestBlocks();

    static inline TutorialGameCoordinator* instance_ = nullptr;
    // The hand model's widgets and the indicator until the table takes it.
    std::vector<std::unique_ptr<Block>> owned_;
};

}  // namespace okey
