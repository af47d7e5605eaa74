#pragma once
// The client's one model of the table the local player sits at: room and
// seats, the local hand and its widgets, the faces of the hand, the opening
// thresholds, the flags of the current turn, the rack's scoring, the
// openings and lay-offs being sent and the melds on the table. The server is
// authoritative; this mirrors what it sent and what the local player is
// doing in this turn, so that a move can be checked before it is sent.

#include <cstdint>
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
#include "rack/LayOffPlacement.h"
#include "rules/Arrangement.h"
#include "rules/HarvestMap.h"
#include "rules/TileRecord.h"
#include "table/TableRecords.h"

namespace okey {

// The codes of the moves.
struct MoveTypeCodes {
    int GIVING_BLOCK = 1;       // discard a tile
    int TAKING_BLOCK = 2;       // draw from the pile or take the left discard
    int OPENING_HAND = 3;       // open runs and groups, or pairs
    int HARVEST = 4;            // lay off onto table melds
    int GIVING_BACK_BLOCK = 5;  // give the tile taken from the left back
};

class GameCoordinator final : public IGameCoordinator {
public:
    // The `moveType` of every move request and move result.
    static constexpr MoveTypeCodes MOVE_TYPES{};

    // `turnSlot` while no seat has the turn.
    static constexpr std::uint32_t NO_SEAT = 0xFFFFFFFFu;

    using BlockList = std::vector<plat::DisplayRef<Block>>;

    // The current instance, made on first use. Construction is private, so a
    // second instance cannot be made past it.
    static GameCoordinator& getInstance();
    // The current instance as a shared hold: a screen keeping its model past
    // a reset reads the old one instead of a freed one.
    static std::shared_ptr<GameCoordinator> shared();
    // Replaces the current instance by a fresh one; with keepPlayers it keeps
    // `users` and `myInfo` and nothing else.
    static void reset(bool keepPlayers);

    ~GameCoordinator() override;
    GameCoordinator(const GameCoordinator&) = delete;
    GameCoordinator& operator=(const GameCoordinator&) = delete;

    void initGame(const RoomRecord& room, const PlayerRecord& me, bool isTournament);
    // A new hand of widgets. A hand the rules refuse (an id that is no tile,
    // a repeated id, too many tiles) is logged and changes nothing: false.
    bool initMyHand(std::span<const TileId> hand, const OkeySelection& selection, unsigned openingThreshold,
                    unsigned openingDoubleThreshold);
    // A tile whose id the hand already holds under another live widget (a
    // full state that came before the drawn tile's face) is not added twice.
    void addToMyHand(Block& tile);
    void removeFromMyHand(Block& tile);
    bool isItMyTurn() const;
    // A player left: the first record in that seat goes.
    void removeUserInSeat(unsigned seat);
    // Hands the line to the current chat panel; dropped without one.
    void addMessage(const ChatLine& line);

    // Writing the lay-off ids re-marks the hand. (`harvestArray` itself is
    // the field read by everyone.)
    void setHarvestArray(std::vector<TileId> ids);
    // The server's lay-off map: kept whole, and its ids written as above.
    void setHarvestObject(HarvestMap map);
    void checkHarvestBlocks();
    // Also forgets the tile taken from the left: no tile counts as taken in
    // the next turn before that turn takes one.
    void resetAfterTurn();
    // The server confirmed an opening of the local player. An undo of one
    // (isRedo) does not make the player count as opened.
    void noteOwnOpening(bool isRedo);
    // Drops every listener of `harvestUpdated`.
    void dispose();

    // The widgets this model made (hand, indicator) belong to it until the
    // display tree takes them: nullptr for one it does not hold.
    std::unique_ptr<Block> takeBlock(const Block* block);
    bool holdsBlock(const Block* block) const;
    // Hands the hand's widgets over to their new owner (the rack), in hand
    // order; the hand lists keep naming them.
    std::vector<std::unique_ptr<Block>> takeHand();

    // The hand as the lay-off placement changes it.
    ILayOffHand& layOffHand() { return layOffHand_; }

    // --- room and seats ---------------------------------------------------
    std::optional<RoomSettings> roomSettings;
    std::string roomId;
    std::vector<PlayerRecord> users;
    std::optional<PlayerRecord> myInfo;
    std::uint32_t currentRound = 1;
    bool isTournament = false;

    // --- hand -------------------------------------------------------------
    BlockList myHand;
    std::vector<TileId> myHandIndexes;
    std::map<TileId, plat::DisplayRef<Block>> myHandDict;
    std::optional<OkeyFace> indicator;
    plat::DisplayRef<Block> indicatorBlock;
    std::uint32_t openingThreshold = 101;
    std::uint32_t openingDoubleThreshold = 5;

    // The hand's result (of the round or of the game) came: the hand is over.
    bool handFinished = false;

    // --- turn -------------------------------------------------------------
    std::uint32_t turnSlot = 1;
    bool firstTurn = false;
    bool blockDrawn = false;
    bool blockGiven = false;
    bool leftDrawn = false;
    std::uint32_t availableBlockNum = 0;

    // --- rack scoring -----------------------------------------------------
    MeldList allSetIndexes;
    std::uint32_t allSetScore = 0;

    // --- openings and lay-offs --------------------------------------------
    MeldList openedSetArray;
    std::vector<std::pair<TileId, TileId>> openedDoubleArray;
    HarvestMap harvestObject;
    BlockList myHarvestBlocks;
    std::vector<HarvestEntry> harvestedArray;

    // Fired at the end of every re-marking, with `myHarvestBlocks`.
    plat::Signal<const BlockList&> harvestUpdated;

    bool shiftSidesInOkeyBoard() const override { return true; }

private:
    GameCoordinator() = default;
    static std::shared_ptr<GameCoordinator>& current();

    class LayOffHand final : public ILayOffHand {
    public:
        explicit LayOffHand(GameCoordinator& gc) : gc_(gc) {}
        std::vector<TileId> myHandIndexes() const override { return gc_.myHandIndexes; }
        void addToMyHand(Block& tile) override { gc_.addToMyHand(tile); }
        void removeFromMyHand(Block& tile) override { gc_.removeFromMyHand(tile); }

    private:
        GameCoordinator& gc_;
    };

    std::vector<std::unique_ptr<Block>> owned_;
    LayOffHand layOffHand_{*this};
};

}  // namespace okey
