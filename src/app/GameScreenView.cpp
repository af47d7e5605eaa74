/*
 * Passes the realtime handler's table operations on to the live screen object. Most methods
 * forward their arguments unchanged; a few call a differently named method, add fixed arguments,
 * or first check that an optional child of the screen exists. Tiles that arrive as unique_ptr are
 * moved straight on, so the adapter owns none of them. It keeps no state apart from the reference
 * to the screen.
 */
#include "app/GameScreenView.h"

#include "social/SocialHooks.h"

#include "game/GameScreen.h"
#include "game/TableRules.h"
#include "panels/ChatScreen.h"
#include "rack/Block.h"
#include "rack/BlockTweenHelper.h"
#include "shell/controls/DefaultLabel.h"

namespace okey {

void GameScreenView::prepareGame() { screen_.prepareGame(); }
void GameScreenView::startGame() { screen_.startGame(); }
void GameScreenView::pauseGame() { screen_.pauseGame(); }
void GameScreenView::resumeGame() { screen_.resumeGame(); }
void GameScreenView::finishRound(const Json& result) { screen_.finishRound(result); }
void GameScreenView::finishGame(const Json& result) { screen_.finishGame(result); }
void GameScreenView::updateState(const Json& fullState) { screen_.updateState(fullState); }
void GameScreenView::startTurn(const Json& payload) { screen_.runTurnStart(payload); }
void GameScreenView::setNewPlayer(const PlayerRecord& player) { screen_.setNewPlayer(player); }
void GameScreenView::deleteLeftPlayer(unsigned seat) { screen_.deleteLeftPlayer(seat); }
void GameScreenView::revealDrawnTile(const Json& takenBlock) { screen_.revealDrawnTile(takenBlock); }

// Leaves two notes for the next full state: the tile is registered with the shared tween helper,
// and its rawIndex is kept on the screen as the block being waited for.
void GameScreenView::noteTakenDiscard(Block& tile) {
    BlockTweenHelper::getInstance().addBlockState(tile);
    screen_.waitingBlockIndex = tile.rawIndex;
}

void GameScreenView::setGivenBlock(std::unique_ptr<Block> tile, unsigned seat) { screen_.setGivenBlock(std::move(tile), seat); }
void GameScreenView::setGivenBack(std::unique_ptr<Block> tile, unsigned seat) { screen_.setGivenBack(std::move(tile), seat); }
void GameScreenView::addBlockToGivens(Block& tile) { screen_.addBlockToGivens(tile); }
void GameScreenView::setBlockStateToOpponent(const MeldList& rows, unsigned seat) { screen_.setBlockStateToOpponent(rows, seat); }
// The handler has no values for the screen's two extra flags, so both are passed as false, here
// and for pairs.
void GameScreenView::setOpenedSerialHand(const MeldList& rows) { screen_.setOpenedSerialHand(rows, false, false); }
void GameScreenView::setOpenedDoubleHand(const MeldList& rows) { screen_.setOpenedDoubleHand(rows, false, false); }
void GameScreenView::setPlayerOpeningScore(long long points, unsigned seat) { screen_.setPlayerOpeningScore(points, seat); }

// Does nothing while the label does not exist. The numbers are not lost then, because the handler
// stores them in the model before it calls this.
void GameScreenView::showThresholds(unsigned series, unsigned pairs) {
    if (screen_.openThreshold) screen_.openThreshold->setText(TableRules::thresholdText(series, pairs));
}

void GameScreenView::updateAvailableBlockNum(unsigned seat, bool animate) { screen_.updateAvailableBlockNum(seat, animate); }
void GameScreenView::showFinishedUser(const Json& record) { screen_.showFinishedUser(record); }
// The echo also ends the local player's gift choice when it is theirs.
void GameScreenView::sendGiftToSlot(const Json& record) { onGiftEcho(record, &screen_); }
// A screen without a chat panel counts as chat not shown, so the handler goes on to ask for a
// balloon.
bool GameScreenView::isChatShown() const { return screen_.chatScreen && screen_.chatScreen->visible(); }

// Passes the local seat next to the speaker's, as the group is told both. Without the group no
// balloon appears, but the handler has already added the line to the model's chat.
void GameScreenView::showBalloon(const std::string& message, unsigned seat) {
    if (screen_.opponentsGroup) screen_.opponentsGroup->showBalloon(message, seat, screen_.mySeat());
}

}  // namespace okey
