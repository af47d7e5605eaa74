#pragma once
// The table screen as the realtime handler drives it: one operation per
// effect the handler has on the shown table. The live table screen stands
// behind it (GameScreenView); tests record the calls.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "rules/Arrangement.h"
#include "table/TableRecords.h"

namespace okey {

class Block;

class ITableView {
public:
    using Json = nlohmann::json;

    virtual ~ITableView() = default;

    virtual void prepareGame() = 0;
    virtual void startGame() = 0;
    virtual void pauseGame() = 0;
    virtual void resumeGame() = 0;
    virtual void finishRound(const Json& result) = 0;
    virtual void finishGame(const Json& result) = 0;
    virtual void updateState(const Json& fullState) = 0;
    // The turn start of a payload {turnSlot, turnTime}: the player's own
    // turn, or the end of it and the other seat marked.
    virtual void startTurn(const Json& payload) = 0;

    virtual void setNewPlayer(const PlayerRecord& player) = 0;
    virtual void deleteLeftPlayer(unsigned seat) = 0;

    // The face of the player's own draw arrived (its id, as sent).
    virtual void revealDrawnTile(const Json& takenBlock) = 0;
    // Another seat took this discard: its place is kept for the flight the
    // next full state makes.
    virtual void noteTakenDiscard(Block& tile) = 0;
    virtual void setGivenBlock(std::unique_ptr<Block> tile, unsigned seat) = 0;
    virtual void setGivenBack(std::unique_ptr<Block> tile, unsigned seat) = 0;
    virtual void addBlockToGivens(Block& tile) = 0;
    virtual void setBlockStateToOpponent(const MeldList& rows, unsigned seat) = 0;
    virtual void setOpenedSerialHand(const MeldList& rows) = 0;
    virtual void setOpenedDoubleHand(const MeldList& rows) = 0;
    virtual void setPlayerOpeningScore(long long points, unsigned seat) = 0;
    virtual void showThresholds(unsigned series, unsigned pairs) = 0;
    virtual void updateAvailableBlockNum(unsigned seat, bool animate) = 0;

    virtual void showFinishedUser(const Json& record) = 0;
    virtual void sendGiftToSlot(const Json& record) = 0;
    virtual bool isChatShown() const = 0;
    virtual void showBalloon(const std::string& message, unsigned seat) = 0;
};

}  // namespace okey
