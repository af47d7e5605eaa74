/*
 * Declares the adapter through which the realtime handler drives a game screen without depending
 * on the screen's type. Each override stands for one effect on the table and ends in a call or a
 * field of the wrapped screen.
 */
#pragma once
// The live table screen behind the handler's view of it.

#include "app/ITableView.h"

namespace okey {

// A forward declaration is enough here because only a reference is held; the source file includes
// the full type.
class GameScreen;

class GameScreenView final : public ITableView {
public:
    explicit GameScreenView(GameScreen& screen) : screen_(screen) {}

    void prepareGame() override;
    void startGame() override;
    void pauseGame() override;
    void resumeGame() override;
    void finishRound(const Json& result) override;
    void finishGame(const Json& result) override;
    void updateState(const Json& fullState) override;
    void startTurn(const Json& payload) override;
    void setNewPlayer(const PlayerRecord& player) override;
    void deleteLeftPlayer(unsigned seat) override;
    void revealDrawnTile(const Json& takenBlock) override;
    void noteTakenDiscard(Block& tile) override;
    void setGivenBlock(std::unique_ptr<Block> tile, unsigned seat) override;
    void setGivenBack(std::unique_ptr<Block> tile, unsigned seat) override;
    void addBlockToGivens(Block& tile) override;
    void setBlockStateToOpponent(const MeldList& rows, unsigned seat) override;
    void setOpenedSerialHand(const MeldList& rows) override;
    void setOpenedDoubleHand(const MeldList& rows) override;
    void setPlayerOpeningScore(long long points, unsigned seat) override;
    void showThresholds(unsigned series, unsigned pairs) override;
    void updateAvailableBlockNum(unsigned seat, bool animate) override;
    void showFinishedUser(const Json& record) override;
    void sendGiftToSlot(const Json& record) override;
    // The one query among the overrides: the handler asks it before showBalloon, so that an open
    // chat gets no balloon on top.
    bool isChatShown() const override;
    void showBalloon(const std::string& message, unsigned seat) override;

private:
    // Not owned: the screen has to outlive this adapter, and the adapter cannot be pointed at
    // another screen later.
    GameScreen& screen_;
};

}  // namespace okey
