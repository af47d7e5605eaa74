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

namespace okey {

namespace {

using Json = nlohmann::json;
namespace GL = SocketCodes::GAME_LOGIC;
namespace RQ = SocketCodes::REQUEST;

const std::string DROP_BLOCK = "DROP_BLOCK";
const std::string INVALID_MOVE = "INVALID_MOVE";
const std::string NEXT_TURN = "NEXT_TURN";

float wr() { return static_cast<float>(StaticPool::STAGE_WIDTH_RATIO); }
float hr() { return static_cast<float>(StaticPool::STAGE_HEIGHT_RATIO); }
const auto& labels() { return LanguageSelector::GAME_SCREEN.LABELS; }

std::unique_ptr<plat::ui::LayoutGroup> group() { return std::make_unique<plat::ui::LayoutGroup>(); }

std::shared_ptr<plat::ui::AnchorLayoutData> fill() { return std::make_shared<plat::ui::AnchorLayoutData>(0, 0, 0, 0); }

std::unique_ptr<ExtButton> iconButton(const char* name, float width) {
    auto b = std::make_unique<ExtButton>();
    if (auto t = ShellServices::texture(name); t && t->width() > 0) {
        auto icon = std::make_unique<plat::ui::ImageSkin>(t);
        icon->setWidth(width);
        icon->setHeight(t->height() * width / t->width());
        b->setDefaultIcon(std::move(icon));
    } else {
        b->setDefaultSkin(std::make_unique<plat::Quad>(width, width, 0x335533));
    }
    return b;
}

std::optional<plat::Rect> boundsOf(const plat::DisplayObject* o) {
    if (!o) return std::nullopt;
    return o->stageBounds();
}

// Rows of tile ids from the server (pairs: two ids a row); a list with a row
// that is not one is left out whole (logged): the next full state puts the
// table right.
bool validRows(const MeldList& rows, bool pairs, const char* what) {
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
bool isSeat(long long seat, const char* what) {
    if (seat >= 0 && seat < static_cast<long long>(SEAT_COUNT)) return true;
    plat::Logger::warning(std::string("GameScreen: ") + what + ": no seat " + std::to_string(seat));
    return false;
}

}  // namespace

void GameScreen::ChatRelay::sendChat(const std::string& text) { sender_.send(SocketCodes::CHAT::SEND_MESSAGE, text); }

GameScreen::GameScreen(ITableSender& sender, GameScreenHooks hooks)
    : sender_(sender), hooks_(std::move(hooks)), chatRelay_(sender), gc_(GameCoordinator::shared()) {}

GameScreen::~GameScreen() {
    if (instance_ == this) instance_ = nullptr;
    connections_.clear();
    actionConnections_.clear();
    harvestCheck_.disconnect();
}

// --- sounds, toasts, metrics -------------------------------------------------

void GameScreen::sound(const std::string& id, float volume, bool unlessPlaying) const {
    if (playSound) {
        playSound(id, volume, unlessPlaying);
        return;
    }
    auto& sounds = StaticPool::soundManager();
    if (unlessPlaying && sounds.isPlaying("fx", id)) return;
    sounds.play("fx", id, volume);
}

void GameScreen::stopAllSounds() const {
    if (stopSounds) stopSounds();
    else StaticPool::soundManager().stopGroup("fx");
}

void GameScreen::toastError(const std::string& text) const { Toast::getInstance().error(text); }

float GameScreen::stageWidth() const {
    return actualWidth() > 0 ? actualWidth() : static_cast<float>(StaticPool::STAGE_WIDTH);
}
float GameScreen::stageHeight() const {
    return actualHeight() > 0 ? actualHeight() : static_cast<float>(StaticPool::STAGE_HEIGHT);
}

unsigned GameScreen::mySeat() const { return gc_->myInfo ? gc_->myInfo->slot % SEAT_COUNT : 0; }

GameClock* GameScreen::clock() const { return ClockHelper::getInstance().clock(); }

TableRules::TurnState GameScreen::turnState() const {
    TableRules::TurnState t;
    t.myTurn = gc_->isItMyTurn() && isTurnActive;
    t.firstTurn = gc_->firstTurn;
    t.blockDrawn = gc_->blockDrawn;
    t.blockGiven = gc_->blockGiven;
    t.leftDrawn = gc_->leftDrawn;
    t.leftDrawnOpened = gc_->leftDrawnOpened;
    t.alreadyOpened = gc_->alreadyOpened;
    t.handSize = gc_->myHandIndexes.size();
    return t;
}

// --- creation and layout --------------------------------------------------------

void GameScreen::initialize() {
    LayoutGroupInject::initialize();
    instance_ = this;
    if (hooks_.runInBackground) hooks_.runInBackground(true);
    buildLayout();

    std::vector<PlayerRecord> users = gc_->users;
    opponentsGroup->setMultiplePlayers(users, mySeat());

    connections_ += gamePanelGroup->toggledChatButton.add([this] { toggleChat(); });
    connections_ += resized.add([this] { layoutTable(); });
    layoutTable();
    initGame();
}

void GameScreen::buildLayout() {
    if (auto t = ShellServices::texture("bg_game_screen")) background_ = addChild(std::make_unique<plat::Image>(t));
    else background_ = addChild(std::make_unique<plat::Quad>(16, 16, 0x1E5A32));
    background_->setTouchable(false);

    // The table area and the rack; opening and undo change their order.
    mainGroup = addChild(group());
    auto middle = group();
    middle->setLayout(std::make_shared<plat::ui::AnchorLayout>());
    middleTableGroup = mainGroup->addChild(std::move(middle));
    openedHolder_ = middleTableGroup->addChild(OpenedSection::makeHolder());
    auto opened = std::make_unique<OpenedSection>();
    opened->coordinator = gc_.get();
    opened->setLayoutData(fill());
    openedGroup = openedHolder_->addChild(std::move(opened));
    openedGroup->harvestAction = [this](const std::vector<TileId>& ids, bool manual) { return harvestAction(ids, manual); };
    openedGroup->showError = [this](const std::string& text) { toastError(text); };
    auto chat = std::make_unique<ChatScreen>(chatRelay_);
    chat->setLayoutData(fill());
    chat->setVisible(false);
    chatScreen = openedHolder_->addChild(std::move(chat));

    auto rack = std::make_unique<OkeyBoard>();
    rack->coordinator = gc_.get();
    if (auto t = ShellServices::texture("bg_rack")) rack->setBackgroundSkin(std::make_unique<plat::Image>(t));
    okeyBoard = mainGroup->addChild(std::move(rack));
    connections_ += okeyBoard->droppedBlock.add([this](Block& b, Slot& s) { onRackDrop(b, s); });
    connections_ += okeyBoard->pointCalculated.add(
        [this](unsigned score, const OkeyBoard::TileMelds& melds, const MeldList& ids) { onPointCalculated(score, melds, ids); });

    // The six tile places.
    auto place = [this](plat::ui::LayoutGroup*& g, Slot*& slot, const std::string& type, bool single) {
        g = addChild(group());
        slot = g->addChild(std::make_unique<Slot>(type, true, single, false));
    };
    place(availableBlockGroup, availableSlot, Block::AVAILABLE_BLOCK, true);
    place(okeyBlockGroup, indicatorSlot, Block::AVAILABLE_BLOCK, true);
    place(leftBottomBlockGroup, leftSlot, Block::TAKEN_BLOCK, false);
    place(leftTopBlockGroup, leftTopSlot, "", true);
    place(rightTopBlockGroup, rightTopSlot, "", true);
    place(rightBottomBlockGroup, rightSlot, Block::GIVEN_BLOCK, false);
    if (auto t = ShellServices::texture("bg_blank_block")) okeyBlockGroup->setBackgroundSkin(std::make_unique<plat::Image>(t));
    indicatorSlot->enableTarget = false;
    leftTopSlot->enableTarget = rightTopSlot->enableTarget = false;
    leftTopSlot->enableDrop = rightTopSlot->enableDrop = indicatorSlot->enableDrop = false;
    rightSlot->enableTarget = false;
    availableSlot->putBlock(std::make_unique<Block>(0, 0, PILE_PLACEHOLDER_ID, false, false, true));

    auto count = std::make_unique<plat::TextField>(100, 40, "24", "ChunkFive1",
                                                   1.2f * static_cast<float>(StaticPool::DEFAULT_FONT_SIZE), 0x333333);
    count->setTouchable(false);
    availableBlockNumLabel = addChild(std::move(count));

    auto threshold = std::make_unique<DefaultLabel>(TableRules::thresholdText(gc_->openingThreshold, gc_->openingDoubleThreshold));
    threshold->setFontSize(0.8f * static_cast<float>(StaticPool::DEFAULT_FONT_SIZE));
    threshold->setTouchable(false);
    openThreshold = addChild(std::move(threshold));

    // The rack's points in a callout pointing down at it.
    const auto callout = BoardPointCallout::add(*this);
    boardPointCallout = callout.group;
    pointIndicator = callout.point;

    opponentsGroup = addChild(std::make_unique<Opponents>());
    nlohmann::json me = nullptr;
    if (gc_->myInfo) me = {{"name", gc_->myInfo->name}, {"photo", gc_->myInfo->photo}};
    myIndicator = addChild(std::make_unique<MyIndicator>(me));
    // The table's rules as joined, and its hand.
    gamePanelGroup = addChild(
        std::make_unique<TablePanel>(chatRelay_, gc_->roomSettings.value_or(RoomSettings{}), gc_->currentRound));

    auto discards = std::make_unique<DefaultButton>();
    discards->setLabel("Atılanlar");
    discards->setVisible(false);
    seeDiscardedsButton = addChild(std::move(discards));
    connections_ += seeDiscardedsButton->triggered.add([this] {
        discardsReply_ = sender_.sendAwaiting(RQ::GET_DISCARDED_BLOCKS, nullptr, RQ::GET_DISCARDED_BLOCKS,
                                              [this](const Json& reply) { DiscardedListPopUp::open(reply, gc_->okey); });
    });

    gameButtonGroup = addChild(std::make_unique<ActionButtons>());

    optionsButton = addChild(iconButton("btn_options", 102 * wr()));
    connections_ += optionsButton->triggered.add([this] {
        if (gameDrawer) gameDrawer->toggleRightDrawer();
    });
    float zoomWidth = 80 * wr();
    if (auto t = ShellServices::texture("btn_zoom")) zoomWidth = t->width() * 0.5f * hr();
    zoomButton = addChild(iconButton("btn_zoom", zoomWidth));
    connections_ += zoomButton->triggered.add([this] { toggleZoom(); });

    tempLayer = addChild(group());
    tempLayer->setTouchable(true);
    tempLayerMiddle = addChild(group());
    flightLayer_ = addChild(group());
    flightLayer_->setTouchable(false);

    // The table menu slides in from the right; the drawer takes touches only
    // while it is open.
    auto drawer = std::make_unique<StickDrawer>();
    auto layer = group();
    drawerLayer = layer.get();
    drawer->setContent(std::move(layer));
    std::unique_ptr<plat::DisplayObject> menu = hooks_.makeTableMenu ? hooks_.makeTableMenu() : nullptr;
    if (!menu) {
        auto box = std::make_unique<plat::Quad>(400 * wr(), 100, 0x1B1B1B);
        box->setAlpha(0.9f);
        menu = std::move(box);
    }
    drawer->setRightDrawer(std::move(menu));
    gameDrawer = addChild(std::move(drawer));
    connections_ += gameDrawer->closeComplete.add([this] { gameDrawer->setTouchable(false); });

    wirePiles();
}

void GameScreen::layoutTable() {
    const float W = stageWidth();
    const float H = stageHeight();
    const float m = 10 * wr();
    const bool narrow = StaticPool::SCREEN_RATIO < 1.4;
    const unsigned cells = OkeyBoard::slotCountFor(StaticPool::SCREEN_RATIO);
    const float perRow = static_cast<float>(cells / 2);
    const float share = StaticPool::SCREEN_RATIO >= 1.9 ? OkeyBoard::WIDE_GROUP_SHARE : 1.0f;

    if (background_) {
        background_->setWidth(W);
        background_->setHeight(H);
    }

    // The rack at the bottom, its two rows of cells filling its height, the
    // player's discard places beside it.
    const float rackH = (narrow ? 0.2f : 0.21f) * H;
    const float cellH = rackH * 0.46f;
    const float leftSlotW = 125 * hr(), leftSlotH = 176 * hr();
    const float rightSlotW = 125 * wr(), rightSlotH = 176 * wr();
    float rackW = perRow * (cellH / OkeyBoard::CELL_HEIGHT_FACTOR) / share;
    rackW = std::min(rackW, W - 2 * (std::max(leftSlotW, rightSlotW) + 2 * m));
    const float rackX = (W - rackW) / 2;
    const float rackY = H - rackH - m * 0.3f;
    okeyBoard->setSize(rackW, rackH);
    okeyBoard->setPosition(rackX, rackY);
    leftBottomBlockGroup->setSize(leftSlotW, leftSlotH);
    leftBottomBlockGroup->setPosition(std::max(m * 0.5f, rackX - m - leftSlotW), H - m - leftSlotH);
    rightBottomBlockGroup->setSize(rightSlotW, rightSlotH);
    rightBottomBlockGroup->setPosition(std::min(W - m * 0.5f - rightSlotW, rackX + rackW + m), H - m - rightSlotH);

    // The middle pile and the indicator above the rack's middle.
    const float pileH = narrow ? 0.16f * rackY : 150 * hr();
    const float pileW = 0.8f * pileH;
    const float indW = (narrow ? 66 : 96) * hr();
    const float indH = 1.4f * indW;
    const float rowY = rackY - std::max(pileH, indH) - m;
    availableBlockGroup->setSize(pileW, pileH);
    availableBlockGroup->setPosition(W / 2 - pileW - m / 2, rowY);
    okeyBlockGroup->setSize(indW, indH);
    okeyBlockGroup->setPosition(W / 2 + m / 2, rowY + (pileH - indH) / 2);
    availableBlockNumLabel->setWidth(pileW);
    availableBlockNumLabel->setHeight(pileH * 0.35f);
    availableBlockNumLabel->setPosition(W / 2 - pileW - m / 2, rowY - pileH * 0.35f);
    openThreshold->validate();
    openThreshold->setPosition(W / 2 + m + indW + m, rowY + indH * 0.2f);
    seeDiscardedsButton->validate();
    seeDiscardedsButton->setPosition(W / 2 + m + indW + m, rowY + indH * 0.2f + openThreshold->height() + m);

    // The player's badge above the rack's left end; the points callout
    // above its right end.
    myIndicator->validate();
    const float badgeTop = rackY - myIndicator->height() - m * 0.5f;
    myIndicator->setPosition(rackX, badgeTop);
    const float calloutTop = BoardPointCallout{boardPointCallout, pointIndicator}.layOut(rackX + rackW, m, rackY);

    // The other seats' badges: the side ones centred on the table area.
    const float sideW = OpponentIndicator::SHORT_SIDE * wr();
    opponentsGroup->setSize(W, rackY);
    opponentsGroup->setPosition(0, 0);

    // The top band: the chat and gift buttons, the top seat's discards, the
    // top badge, the right seat's discards, zoom and options.
    // The information panel stands right of the left badge, above the
    // arranging buttons, and reaches below the band.
    gamePanelGroup->validate();
    gamePanelGroup->setPosition(sideW + m, m);
    const float cornerLW = 96 * hr(), cornerLH = 136 * hr();
    const float cornerRW = 96 * wr(), cornerRH = 136 * wr();
    optionsButton->validate();
    zoomButton->validate();
    optionsButton->setPosition(W - optionsButton->width() - m, m);
    zoomButton->setPosition(W - optionsButton->width() - 2 * m - zoomButton->width(), m);
    leftTopBlockGroup->setSize(cornerLW, cornerLH);
    leftTopBlockGroup->setPosition(gamePanelGroup->x() + gamePanelGroup->width() + m, m);
    rightTopBlockGroup->setSize(cornerRW, cornerRH);
    rightTopBlockGroup->setPosition(zoomButton->x() - m - cornerRW, m);
    const float topBand =
        std::max({OpponentIndicator::SHORT_SIDE * wr(), cornerLH, cornerRH, optionsButton->height()}) + 2 * m;

    // The action bar covers the screen right of the left badge; each button
    // is placed along its edge: the arranging ones above the player's badge,
    // the open buttons around the turn clock in the right column.
    gameButtonGroup->setSize(W - sideW - m, H);
    gameButtonGroup->setPosition(sideW + m, 0);
    auto place = [this, H](ExtButton* b, float centreY) {
        if (b) gameButtonGroup->placement(*b).setVerticalCenter(centreY - H / 2);
    };
    auto heightOf = [](ExtButton* b) {
        if (!b) return 0.0f;
        b->validate();
        return b->height();
    };
    auto& bar = *gameButtonGroup;
    const float alignH = heightOf(bar.doubleAlignButton.get());
    place(bar.doubleAlignButton.get(), badgeTop - m - alignH / 2);
    place(bar.serialAlignButton.get(), badgeTop - 2 * m - alignH * 1.5f);
    // The information panel ends above the arranging buttons.
    const float alignTop = badgeTop - 2 * m - 2 * alignH;
    gamePanelGroup->setHeight(std::max(1.0f, std::min(InGamePanel::DESIGN_HEIGHT * hr(), alignTop - 2 * m)));
    const float openH = heightOf(bar.serialOpenButton.get());
    const float clockY = static_cast<float>(TurnClock::HEIGHT_SHARE) * H;
    const float clockR = CLOCK_RADIUS * hr();
    place(bar.serialOpenButton.get(), std::max(topBand + openH / 2, clockY - clockR - m - openH / 2));
    float below = clockY + clockR + m;
    for (ExtButton* b : {bar.doubleOpenButton.get(), bar.backActionButton.get(), bar.harvestActionButton.get()}) {
        const float h = heightOf(b);
        place(b, below + h / 2);
        below += h + m * 0.5f;
    }

    // The melds area between the arranging buttons and the right column,
    // below the top band and above the pile row.
    const float alignW = ActionButtons::WIDE_ICON_WIDTH * wr();
    const float areaLeft = sideW + m + alignW + m;
    const float areaRight = W - std::max(sideW, alignW) - m;
    const float areaBottom = std::min({rowY, badgeTop, calloutTop, availableBlockNumLabel->y()}) - m;
    middleTableGroup->setSize(std::max(10.0f, areaRight - areaLeft), std::max(10.0f, areaBottom - topBand));
    middleTableGroup->setPosition(areaLeft, topBand);

    // The slots fill their groups.
    for (Slot* s : {availableSlot, indicatorSlot, leftSlot, leftTopSlot, rightTopSlot, rightSlot}) {
        auto* g = dynamic_cast<plat::ui::Component*>(s->parent());
        if (g) s->setSize(g->explicitWidth(), g->explicitHeight());
    }

    tempLayer->setSize(W, H);
    tempLayerMiddle->setSize(W, H);
    flightLayer_->setSize(W, H);
    drawerLayer->setSize(W, H);
    gameDrawer->setSize(W, H);
    if (auto* box = waitingBox_.get()) {
        box->validate();
        box->setPosition((W - box->width()) / 2, (H - box->height()) / 2);
    }
}

// --- the piles ------------------------------------------------------------------

void GameScreen::wirePiles() {
    auto notYourTurn = [this](Slot&) {
        if (!gc_->isItMyTurn()) toastError(labels().ALERT_NOT_YOUR_TURN.text());
    };
    for (Slot* s : {availableSlot, leftSlot, rightSlot}) s->targetDisabledCallback = notYourTurn;

    // Middle pile: the draw is sent as soon as the drag starts.
    availableSlot->dragCallback = [this](Block&, Slot&) {
        if (auto refusal = TableRules::refuseDraw(turnState())) {
            toastError(*refusal);
            sound(INVALID_MOVE);
            return false;
        }
        gc_->blockDrawn = true;
        return true;
    };
    connections_ += availableSlot->draggedBlock.add([this](Block& tile) {
        availableSlot->putBlock(std::make_unique<Block>(0, 0, PILE_PLACEHOLDER_ID, false, false, true));
        tile.setName(Block::TAG_RANDOM);
        sender_.send(RQ::MOVE, TableRules::drawMove());
    });
    availableSlot->dropTargetCallback = [this](Block& tile) {
        // Released anywhere: into the last empty rack cell.
        for (auto it = okeyBoard->slots.rbegin(); it != okeyBoard->slots.rend(); ++it) {
            if (!(*it)->hasBlock() && !(*it)->pickedUpBlock()) {
                BlockTweenHelper::getInstance().addWithTween(&tile, *it);
                return;
            }
        }
        plat::Logger::warning("GameScreen: no empty rack cell for the drawn tile");
    };

    // Left place: the left neighbour's discard, and the give-back.
    leftSlot->dragCallback = [this](Block&, Slot&) {
        if (TableRules::mayTakeLeft(turnState())) return true;
        sound(INVALID_MOVE);
        return false;
    };
    connections_ += leftSlot->draggedBlock.add([](Block& tile) { tile.setName(Block::TAG_TAKEN); });
    leftSlot->dropCallback = [this](Block& tile, Slot&) {
        return TableRules::acceptsGiveBack(tile.rawIndex, gc_->leftDrawnIndex, isTurnActive, gc_->leftDrawn);
    };
    connections_ += leftSlot->droppedBlock.add([this](Block& tile, Slot&) {
        sender_.send(RQ::MOVE, TableRules::giveBackMove());
        tile.setName("");
        forgetFromRack(tile);
        gc_->removeFromMyHand(tile);
        gc_->blockDrawn = false;
        gc_->leftDrawn = false;
        gc_->leftDrawnIndex = -1;
    });

    // Own discard place.
    rightSlot->dropCallback = [this](Block&, Slot&) {
        if (auto refusal = TableRules::refuseDiscard(turnState())) {
            toastError(*refusal);
            return false;
        }
        return true;
    };
    connections_ += rightSlot->droppedBlock.add([this](Block& tile, Slot&) {
        gc_->blockGiven = true;
        sender_.send(RQ::MOVE, TableRules::giveMove(tile.face()));
        forgetFromRack(tile);
        gc_->removeFromMyHand(tile);
    });
}

void GameScreen::enablePiles(bool enabled) {
    availableSlot->enableTarget = enabled;
    leftSlot->enableTarget = enabled;
    rightSlot->enableDrop = enabled;
}

void GameScreen::forgetFromRack(Block& tile) {
    std::erase_if(okeyBoard->blocks, [&tile](const auto& r) { return r.refersTo(&tile); });
}

void GameScreen::onRackDrop(Block& tile, Slot&) {
    if (tile.name() == Block::TAG_RANDOM) {
        // Its face has not arrived yet: ask for the table.
        if (tile.rawIndex == PILE_PLACEHOLDER_ID) Toast::getInstance().warning("Bağlantınız yavaş!");
        sender_.send(RQ::UPDATE_GAME_STATE, nullptr);
        return;
    }
    if (tile.name() == Block::TAG_TAKEN) {
        okeyBoard->addToBlockArray(tile);
        gc_->addToMyHand(tile);
        tile.setName(Block::TAG_TAKEN_IN_BOARD);
        sender_.send(RQ::MOVE, TableRules::takeMove(tile.face()));
        gc_->blockDrawn = true;
        gc_->leftDrawn = true;
        gc_->leftDrawnIndex = static_cast<int>(tile.rawIndex);
    }
}

// --- waiting, count-down, start -------------------------------------------------

void GameScreen::showWaitingBox(const std::string& text) {
    // One box at a time: the one shown goes first.
    removeWaitingBox();
    auto box = PopUpPool::getInstance().showTextPopup(text);
    waitingBox_ = tempLayerMiddle->addChild(std::move(box));
    layoutTable();
}

void GameScreen::removeWaitingBox() {
    if (auto* box = waitingBox_.get()) {
        box->dispose();
        box->removeFromParent();
    }
    waitingBox_.reset();
}

void GameScreen::initGame() {
    plat::ui::PopUpManager::instance().removeAllPopUps();
    stopAllSounds();
    showWaitingBox(WAITING_TEXT);
    enablePiles(false);
}

void GameScreen::prepareGame() {
    auto countText = [](int n) { return LanguageSelector::replace(labels().ALERT_START_COUNT.text(), std::to_string(n)); };
    counter_ = COUNT_DOWN_STEPS;
    if (auto* box = waitingBox_.get()) box->setText(countText(counter_));
    else showWaitingBox(countText(counter_));
    if (!countDown_) {
        countDown_ = std::make_unique<plat::Timer>(plat::Runtime::current().scheduler(), COUNT_DOWN_MS, COUNT_DOWN_STEPS);
        connections_ += countDown_->tick.add([this, countText] {
            counter_ = std::max(0, counter_ - 1);
            if (auto* box = waitingBox_.get()) box->setText(countText(counter_));
            if (counter_ == 0) sender_.send(RQ::PLAYER_PREPARED, gc_->roomId);
        });
    }
    countDown_->reset();
    countDown_->start();
}

void GameScreen::startGame() {
    // Once per hand: a second start would connect the actions again and one
    // tap would then send its move twice.
    if (started_) return;
    started_ = true;
    gc_->gameStarted = true;
    removeWaitingBox();
    if (auto indicator = gc_->takeBlock(gc_->indicatorBlock.get())) indicatorSlot->putBlock(std::move(indicator));
    okeyBoard->addBlocks(gc_->takeHand());
    if (!gc_->isTournament) gameButtonGroup->showAlignButtons();
    connectActions();
    gameButtonGroup->alignSerial.dispatch();
    gamePanelGroup->setGiftButtonEnabled(true);
}

void GameScreen::connectActions() {
    actionConnections_.clear();
    actionConnections_ += gameButtonGroup->alignSerial.add([this] { alignSerialAction(); });
    actionConnections_ += gameButtonGroup->alignDouble.add([this] { alignDoubleAction(); });
    actionConnections_ += gameButtonGroup->openSerial.add([this] { openSerialAction(); });
    actionConnections_ += gameButtonGroup->openDouble.add([this] { openDoubleAction(); });
    actionConnections_ += gameButtonGroup->harvest.add([this] { (void)harvestAction(); });
    actionConnections_ += gameButtonGroup->redo.add([this] { redoAction(); });
}

void GameScreen::pauseGame() {
    if (gc_->isItMyTurn()) ClockHelper::getInstance().hide();
    showWaitingBox(PAUSED_TEXT);
}

void GameScreen::resumeGame() {
    removeWaitingBox();
    if (!gc_->gameStarted) startGame();
}

void GameScreen::finishRound(const Json& result) {
    ClockHelper::getInstance().hide();
    if (!hooks_.makeResultPopUp) {
        plat::Logger::warning("GameScreen: no result pop-up to show");
        return;
    }
    if (auto popUp = hooks_.makeResultPopUp(result))
        plat::ui::PopUpManager::instance().addPopUp(std::move(popUp), true, true,
                                                    plat::ui::PopUpManager::colorOverlay(0x000000, 0));
}

void GameScreen::finishGame(const Json& result) { finishRound(result); }

// --- full state ------------------------------------------------------------------

void GameScreen::updateState(const Json& payload) {
    auto state = parseFullState(payload);
    if (!state) {
        plat::Logger::warning("GameScreen: a full state that is no object was dropped");
        return;
    }
    for (const auto& e : state->errors) plat::Logger::warning("GameScreen: full state: " + e + " (left out)");
    updateState(*state, payload);
}

void GameScreen::updateState(const FullState& s, const Json& payload) {
    settleMove();
    if (s.hand && s.selection) {
        const unsigned t = s.openingThreshold.value_or(gc_->openingThreshold);
        const unsigned d = s.openingDoubleThreshold.value_or(gc_->openingDoubleThreshold);
        if (gc_->initMyHand(*s.hand, *s.selection, t, d)) {
            okeyBoard->addBlocks(gc_->takeHand());
            // The state's indicator, which a reconnection may bring for a new hand.
            if (started_) {
                if (auto indicator = gc_->takeBlock(gc_->indicatorBlock.get())) {
                    clearPile(indicatorSlot);
                    indicatorSlot->putBlock(std::move(indicator));
                }
            }
            gc_->checkHarvestBlocks();
            openThreshold->setText(TableRules::thresholdText(gc_->openingThreshold, gc_->openingDoubleThreshold));
        }
    }
    if (s.discardedSlots) setDiscardedSlots(*s.discardedSlots);
    if (s.openedSet) setOpenedSerialHand(*s.openedSet, false, false);
    if (s.openedDouble) setOpenedDoubleHand(*s.openedDouble, false, false);
    if (s.turnSlot && s.unified) {
        Json turn = payload.is_object() ? payload : Json::object();
        turn["turnSlot"] = *s.turnSlot;
        if (s.turnTime) turn["turnTime"] = *s.turnTime;
        else turn.erase("turnTime");
        if (hooks_.startTurn) hooks_.startTurn(turn);
        else runTurnStart(turn);
    }
    if (s.redoCount && *s.redoCount > 0) gameButtonGroup->showBackButtons();
    else gameButtonGroup->hideBackButtons();
    gc_->firstTurn = s.firstTurn;
    if (s.leftDrawn) gc_->leftDrawn = *s.leftDrawn;
    if (s.blockDrawn) gc_->blockDrawn = *s.blockDrawn;
    if (s.alreadyOpened) gc_->alreadyOpened = *s.alreadyOpened;
    if (s.customData == "serial_align") gameButtonGroup->alignSerial.dispatch();
    else if (s.customData == "double_align") gameButtonGroup->alignDouble.dispatch();
}

Slot* GameScreen::placeOfSeat(unsigned seat) const {
    const std::string& p = seatPosition(seat, mySeat());
    if (p == "bottom") return rightSlot;
    if (p == "right") return rightTopSlot;
    if (p == "top") return leftTopSlot;
    return leftSlot;
}

void GameScreen::clearPile(Slot* place) {
    for (Block* b : place->blocks()) b->dispose();
}

void GameScreen::setDiscardedSlots(const std::array<std::vector<TileId>, 4>& slots) {
    for (unsigned seat = 0; seat < SEAT_COUNT; ++seat) {
        Slot* place = placeOfSeat(seat);
        Block* top = place->topBlock();
        if (top && waitingBlockIndex && top->rawIndex == *waitingBlockIndex) {
            waitingBlockIndex.reset();
            playTakingTween(gc_->turnSlot, *top);
        }
        clearPile(place);
        for (TileId id : slots[seat]) {
            auto tile = Block::byIndex(id, gc_->okey);
            if (!tile) continue;
            if (isWildId(id)) tile->setIsClosed(true);
            place->putBlock(std::move(tile));
        }
    }
}

void GameScreen::setOpenedSerialHand(const MeldList& melds, bool unused, bool append) {
    settleMove();
    if (!validRows(melds, false, "melds")) return;
    openedGroup->setSerial(melds, unused, append);
    okeyBoard->calculateBoard();
}

void GameScreen::setOpenedDoubleHand(const MeldList& pairs, bool unused, bool append) {
    settleMove();
    if (!validRows(pairs, true, "pairs")) return;
    openedGroup->setDouble(pairs, unused, append);
    okeyBoard->calculateBoard();
}

// --- other seats' moves -------------------------------------------------------------

std::string GameScreen::positionOfSeat(unsigned seat) const {
    if (seat >= SEAT_COUNT) return {};
    if (const auto& entry = SeatTable::players[seat]; entry && !entry->position.empty()) return entry->position;
    return seatPosition(seat, mySeat());
}

plat::DisplayObject* GameScreen::badgeAt(const std::string& position) const {
    if (position == "bottom") return myIndicator;
    return opponentsGroup->badgeAt(position);
}

plat::DisplayObject* GameScreen::getOpponentIndicatorBySlot(unsigned seat) const {
    if (seat >= SEAT_COUNT) return nullptr;
    return badgeAt(seatPosition(seat, mySeat()));
}

void GameScreen::keepFlight(Block& tile) {
    // A flight on the stage would outlive the screen: it flies in the
    // screen's own top layer instead (same coordinates, the screen fills the stage).
    if (tile.parent() && tile.parent() == stage()) flightLayer_->addChild(static_cast<plat::DisplayObject*>(&tile));
}

void GameScreen::flyOnto(std::unique_ptr<Block> tile, Slot* place, float fromX, float fromY) {
    Block* raw = flightLayer_->addChild(std::move(tile));
    if (!place->isOnStage()) {
        place->putBlock(*raw);
    } else {
        place->addChildTween(*raw, plat::Point{fromX, fromY});
        keepFlight(*raw);
    }
    const auto& h = gc_->harvestArray;
    raw->setIsHarvest(std::find(h.begin(), h.end(), raw->rawIndex) != h.end());
    if (raw->rawIndex > LAST_NUMBERED_ID) {
        raw->isOkey = true;
        raw->setIsClosed(true);
    }
}

void GameScreen::setGivenBlock(std::unique_ptr<Block> tile, unsigned seat) {
    if (!tile || !isSeat(seat, "discard")) return;
    const std::string p = positionOfSeat(seat);
    const float W = stageWidth(), H = stageHeight();
    if (p == "right") flyOnto(std::move(tile), rightTopSlot, W, H / 2);
    else if (p == "top") flyOnto(std::move(tile), leftTopSlot, W / 2, 0);
    else if (p == "left") flyOnto(std::move(tile), leftSlot, 0, H / 2);
}

void GameScreen::setGivenBack(std::unique_ptr<Block> tile, unsigned seat) {
    if (!tile || !isSeat(seat, "give-back")) return;
    const std::string p = positionOfSeat(seat);
    const float W = stageWidth(), H = stageHeight();
    if (p == "right") flyOnto(std::move(tile), rightSlot, W, H / 2);
    else if (p == "top") flyOnto(std::move(tile), rightTopSlot, W / 2, 0);
    else if (p == "left") flyOnto(std::move(tile), leftTopSlot, 0, H / 2);
}

void GameScreen::addBlockToGivens(Block& tile) {
    if (!tile.parent()) {
        plat::Logger::warning("GameScreen: a discard without an owner cannot be moved in");
        return;
    }
    forgetFromRack(tile);
    rightSlot->putBlock(tile);
}

void GameScreen::setBlockStateToOpponent(const MeldList& rows, unsigned seat) {
    if (!isSeat(seat, "opening") || !validRows(rows, false, "opening")) return;
    const std::string p = seatPosition(seat, mySeat());
    if (p != "right" && p != "top" && p != "left") return;
    auto b = boundsOf(badgeAt(p));
    if (!b) return;
    const float w = 96 * hr();
    for (const auto& row : rows)
        for (TileId id : row) {
            auto it = IGameCoordinator::allBlocksDict.find(id);
            if (it != IGameCoordinator::allBlocksDict.end() && it->second) continue;
            BlockTweenHelper::getInstance().addBlockStateRaw(id, b->x, b->y, w, 1.4f * w);
        }
}

void GameScreen::playTakingTween(unsigned seat, Block& tile) {
    auto b = boundsOf(getOpponentIndicatorBySlot(seat));
    if (!b) return;
    const float w = FLIGHT_END_WIDTH * hr(), h = FLIGHT_END_HEIGHT * hr();
    BlockDestination to{b->x + b->width / 2 - w / 2, b->y + b->height / 2 - h / 2, w, h, FLIGHT_END_ALPHA};
    // Out of its place first, so that the place's rebuild does not free it.
    flightLayer_->addChild(static_cast<plat::DisplayObject*>(&tile));
    BlockTweenHelper::getInstance().removeWithTween(&tile, to, BlockRelease::Free);
    keepFlight(tile);
}

void GameScreen::setPlayerOpeningScore(long long points, unsigned seat) {
    if (!isSeat(seat, "opening score")) return;
    if (auto* badge = opponentsGroup->badgeAt(seatPosition(seat, mySeat()))) badge->setOpeningScore(points);
}

void GameScreen::updateAvailableBlockNum(unsigned seat, bool animate) {
    // The count is always written: a flight that cannot be drawn must not
    // leave the pile showing a stale number.
    availableBlockNumLabel->setText(std::to_string(gc_->availableBlockNum));
    if (!animate || !isSeat(seat, "pile count")) return;
    auto from = boundsOf(availableSlot);
    auto to = boundsOf(getOpponentIndicatorBySlot(seat));
    if (!from || !to) return;
    auto tile = std::make_unique<Block>(0, 0, INDICATOR_PLACEHOLDER_ID, false, false, true);
    tile->setAnimated(true);
    Block* raw = flightLayer_->addChild(std::move(tile));
    raw->setSize(from->width, from->height);
    raw->setPosition(from->x, from->y);
    const float w = FLIGHT_END_WIDTH * hr(), h = FLIGHT_END_HEIGHT * hr();
    auto t = plat::Juggler::main().tween(FLIGHT_SECONDS, plat::Ease::QuadInOut);
    t->target(static_cast<const void*>(raw), raw->plat::DisplayObject::lifeLink())
        .fromTo("x", [raw](float v) { raw->setX(v); }, from->x, to->x + to->width / 2 - w / 2)
        .fromTo("y", [raw](float v) { raw->setY(v); }, from->y, to->y + to->height / 2 - h / 2)
        .fromTo("width", [raw](float v) { raw->setWidth(v); }, from->width, w)
        .fromTo("height", [raw](float v) { raw->setHeight(v); }, from->height, h)
        .fromTo("alpha", [raw](float v) { raw->setAlpha(v); }, 1, FLIGHT_END_ALPHA)
        .onComplete([raw] { raw->dispose(); });
    std::erase_if(flights_, [](const plat::ScopedAnim& a) { return !a.active(); });
    flights_.emplace_back(plat::AnimHandle(std::shared_ptr<plat::Animatable>(t)));
}

void GameScreen::revealDrawnTile(const Json& takenBlock) {
    Block* tagged = IGameCoordinator::findBlockByName(Block::TAG_RANDOM);
    if (tagged) tagged->setName("");
    if (!takenBlock.is_number_integer() || !isTileId(takenBlock.get<std::int64_t>())) {
        plat::Logger::warning("GameScreen: drawn tile is no tile: " + takenBlock.dump());
        return;
    }
    const auto id = static_cast<TileId>(takenBlock.get<std::int64_t>());
    auto face = BlockHelper::tileByIndex(id, gc_->okey);
    if (!face) return;
    // A full state that came first has put this tile in the hand already.
    if (auto it = gc_->myHandDict.find(id); it != gc_->myHandDict.end() && it->second && it->second.get() != tagged) {
        if (tagged && tagged != Slot::DRAGGED_BLOCK.get()) tagged->dispose();
        return;
    }
    Block* tile = tagged;
    if (tile) {
        tile->updateBlock(face->value, face->colorIndex, face->rawIndex, face->isOkey, face->isFakeOkey, face->isClosed);
        okeyBoard->addToBlockArray(*tile);
        // Dropped face down before the face came: the scans of that drop
        // saw no face, so the rack is scored again with it.
        if (okeyBoard->indexOf(dynamic_cast<const Slot*>(tile->parent())) >= 0) okeyBoard->calculateBoard();
    } else {
        auto made = std::make_unique<Block>(0, 0, PILE_PLACEHOLDER_ID, false, false, true);
        made->updateBlock(face->value, face->colorIndex, face->rawIndex, face->isOkey, face->isFakeOkey, face->isClosed);
        tile = made.get();
        okeyBoard->addBlock(std::move(made), -1);
    }
    const auto& h = gc_->harvestArray;
    tile->setIsHarvest(std::find(h.begin(), h.end(), id) != h.end());
    gc_->addToMyHand(*tile);
}

// --- seats ---------------------------------------------------------------------------

void GameScreen::setNewPlayer(const PlayerRecord& player) {
    if (!isSeat(player.slot, "new player")) return;
    opponentsGroup->setNewPlayer(player, mySeat());
}

void GameScreen::deleteLeftPlayer(unsigned seat) {
    if (!isSeat(seat, "left player")) return;
    opponentsGroup->deleteLeftPlayer(seat, mySeat());
}

void GameScreen::pointActivePlayer(unsigned seat, double turnTime) {
    if (!isSeat(seat, "active player")) return;
    opponentsGroup->pointActivePlayer(seat, mySeat(), turnTime);
    sound(DROP_BLOCK, 1.0f, true);
}

void GameScreen::showFinishedUser(const Json& record) {
    const auto it = record.is_object() ? record.find("name") : record.end();
    if (!record.is_object() || it == record.end() || !it->is_string()) return;
    Toast::getInstance().info(it->get<std::string>() + " adlı oyuncu elini bitirdi!", 3000);
}

void GameScreen::sendGiftToSlot(const Json& record) {
    auto seatOf = [](const Json& who) -> std::optional<unsigned> {
        if (!who.is_object()) return std::nullopt;
        auto it = who.find("slot");
        if (it == who.end() || !it->is_number_integer()) return std::nullopt;
        const auto s = it->get<long long>();
        if (s < 0 || s >= static_cast<long long>(SEAT_COUNT)) return std::nullopt;
        return static_cast<unsigned>(s);
    };
    auto text = [](const Json& o, const char* key) {
        auto it = o.is_object() ? o.find(key) : o.end();
        return o.is_object() && it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    if (!record.is_object()) return;
    const Json from = record.value("from", Json()), to = record.value("to", Json()), gift = record.value("gift", Json());
    auto fromSeat = seatOf(from), toSeat = seatOf(to);
    if (!fromSeat || !toSeat) {
        plat::Logger::warning("GameScreen: gift between seats that are no seats: " + record.dump());
        return;
    }
    // The echo of the player's own gift ends the gift choice; another
    // player's gift leaves a choice in progress running.
    if (*fromSeat == mySeat())
        if (Tutorial* tour = Tutorial::activeTutorial(); tour && tour->uniqueId() == "gift") tour->exit();
    Toast::getInstance().info(text(from, "name") + ", " + text(to, "name") + " adlı oyuncuya " + text(gift, "label") +
                              " hediye etti.");
    plat::DisplayObject* sender = getOpponentIndicatorBySlot(*fromSeat);
    plat::DisplayObject* receiver = getOpponentIndicatorBySlot(*toSeat);
    if (auto* badge = dynamic_cast<SeatBadge*>(receiver)) badge->addGiftTween(sender, gift);
}

void GameScreen::showGiftState() {
    isGiftState = true;
    openedGroup->zoomMinus();
    if (GameClock* c = clock()) c->setVisible(false);
    opponentsGroup->showOpponents(0, true);
    gamePanelGroup->setGiftButtonEnabled(false);
}

void GameScreen::hideGiftState(bool endTour) {
    isGiftState = false;
    if (isTurnActive) {
        openedGroup->zoomPlus();
        opponentsGroup->hideOpponents();
    }
    if (GameClock* c = clock()) c->setVisible(true);
    gamePanelGroup->setGiftButtonEnabled(true);
    if (endTour)
        if (Tutorial* tour = Tutorial::activeTutorial(); tour && tour->uniqueId() == "gift") tour->exit();
}

// --- the player's turn ------------------------------------------------------------------

void GameScreen::runTurnStart(const Json& payload) {
    if (!payload.is_object()) return;
    auto it = payload.find("turnSlot");
    if (it == payload.end() || !it->is_number_integer() || !isSeat(it->get<long long>(), "turn start")) return;
    const auto seat = static_cast<unsigned>(it->get<long long>());
    gc_->turnSlot = seat;
    double spent = -1;
    if (auto t = payload.find("turnTime"); t != payload.end() && t->is_number() && t->get<double>() > 0)
        spent = std::min(TURN_SECONDS, t->get<double>());
    if (seat == mySeat() && gc_->myInfo) {
        startMyTurn(spent);
        return;
    }
    if (isTurnActive) endMyTurn();
    pointActivePlayer(seat, std::max(0.0, spent));
}

void GameScreen::startMyTurn(double secondsGone) {
    gc_->blockDrawn = TableRules::startsWithTileDrawn(gc_->myHandIndexes.size());
    gc_->blockGiven = gc_->leftDrawn = gc_->leftDrawnOpened = false;
    gc_->leftDrawnIndex = -1;
    isTurnActive = true;
    enablePiles(true);
    if (!isGiftState) {
        opponentsGroup->hideOpponents();
        openedGroup->zoomPlus();
    }
    gameButtonGroup->showOpenButtons();
    if (secondsGone > TURN_SECONDS) secondsGone = TURN_SECONDS;
    TurnClock::startMyTurn(tempLayer, secondsGone, stageWidth(), stageHeight());
    harvestCheck_ = gc_->harvestUpdated.add([this](const GameCoordinator::BlockList&) { checkHarvestButton(); });
    checkHarvestButton();
    sound(NEXT_TURN);
    hideGiftState(true);
    doubledReply_ = sender_.sendAwaiting(GL::CHECK_DOUBLED_PLAYER, nullptr, GL::CHECK_DOUBLED_PLAYER, [this](const Json& r) {
        const bool show = !(r.is_null() || (r.is_boolean() && !r.get<bool>()) || (r.is_number() && r.get<double>() == 0) ||
                            (r.is_string() && r.get<std::string>().empty()) || (r.is_array() && r.empty()) ||
                            (r.is_object() && r.empty()));
        seeDiscardedsButton->setVisible(show);
    });
}

void GameScreen::checkHarvestButton() {
    if (!gc_->myHarvestBlocks.empty() && gc_->alreadyOpened && gc_->isItMyTurn()) gameButtonGroup->showHarvestButtons();
    else gameButtonGroup->hideHarvestButtons();
}

void GameScreen::endMyTurn() {
    if (gc_->leftDrawn) {
        // The taken tile goes back; the server takes it back on its own.
        for (const auto& ref : gc_->myHand) {
            Block* b = ref.get();
            if (!b || b->name() != Block::TAG_TAKEN_IN_BOARD) continue;
            gc_->removeFromMyHand(*b);
            forgetFromRack(*b);
            b->setName("");
            if (b->parent()) leftSlot->putBlock(*b);
            break;
        }
        gc_->leftDrawn = false;
    }
    isTurnActive = false;
    enablePiles(false);
    TurnClock::endMyTurn(stageWidth());
    opponentsGroup->showOpponents();
    openedGroup->zoomMinus();
    gameButtonGroup->hideOpenButtons();
    stopAllSounds();
    harvestCheck_.disconnect();
    gc_->resetAfterTurn();
    settleMove();
}

// --- table actions -------------------------------------------------------------------------

void GameScreen::markMovePending() {
    auto& sched = plat::Runtime::current().scheduler();
    movePending_ = plat::ScopedTimer(sched, sched.setTimeout(MOVE_WAIT_MS, [] {}));
}

void GameScreen::onPointCalculated(unsigned score, const OkeyBoard::TileMelds& melds, const MeldList& ids) {
    pointIndicator->setScore(score);
    gc_->allSetIndexes = ids;
    gc_->allSetScore = score;
    meldScores_.clear();
    for (const auto& meld : melds) {
        std::vector<Tile> faces;
        for (const Block* b : meld)
            if (b) faces.push_back(b->face());
        auto scored = BoardScorer::scoreMeld(faces);
        meldScores_.push_back(scored ? scored->score : 0);
    }
    layoutTable();
}

namespace {
// The live widgets of the hand, not being dragged.
std::vector<Block*> handOnRack(const GameCoordinator& gc) {
    std::vector<Block*> out;
    for (const auto& ref : gc.myHand)
        if (Block* b = ref.get(); b && b != Slot::DRAGGED_BLOCK.get()) out.push_back(b);
    return out;
}
}  // namespace

void GameScreen::alignSerialAction() {
    std::vector<Block*> hand = handOnRack(*gc_);
    std::vector<Tile> faces;
    for (Block* b : hand) faces.push_back(b->face());
    auto result = DeckHelper::findBestArrangement(faces);
    if (!result) return;
    okeyBoard->removeAllSlots();
    std::vector<std::size_t> lengths;
    for (const auto& meld : result->set) lengths.push_back(meld.size());
    auto plan = TableRules::planCells(lengths, OkeyBoard::BOARD_SLOT_NUM);
    std::vector<Block*> placed;
    auto widgetOf = [&hand, &placed](TileId id) -> Block* {
        for (Block* b : hand)
            if (b->rawIndex == id && std::find(placed.begin(), placed.end(), b) == placed.end()) return b;
        return nullptr;
    };
    for (std::size_t i = 0; i < result->set.size(); ++i)
        for (std::size_t k = 0; k < result->set[i].size(); ++k)
            if (Block* b = widgetOf(result->set[i][k])) {
                okeyBoard->addBlock(*b, plan.cells[i][k]);
                placed.push_back(b);
            }
    int c = plan.next + TableRules::GAP_AFTER_MELDS;
    BlockHelper::sortByValue(gc_->myHand);
    gc_->myHandIndexes.clear();
    for (const auto& ref : gc_->myHand)
        if (ref) gc_->myHandIndexes.push_back(ref->rawIndex);
    for (const auto& ref : gc_->myHand) {
        Block* b = ref.get();
        if (!b || b == Slot::DRAGGED_BLOCK.get() || std::find(placed.begin(), placed.end(), b) != placed.end()) continue;
        okeyBoard->addBlock(*b, c++);
    }
    if (result->set.empty()) {
        toastError(labels().ALERT_NO_ALIGN_SET.text());
        sound(INVALID_MOVE);
    }
}

void GameScreen::alignDoubleAction() {
    std::vector<Block*> hand = handOnRack(*gc_);
    std::vector<Tile> faces;
    for (Block* b : hand) faces.push_back(b->face());
    auto pairs = Deck2Helper::findDoubles(faces);
    okeyBoard->removeAllSlots();
    gc_->validDoubles.clear();
    std::vector<std::size_t> lengths(pairs.size(), 2);
    auto plan = TableRules::planCells(lengths, OkeyBoard::BOARD_SLOT_NUM);
    std::vector<Block*> placed;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (pairs[i].first >= hand.size() || pairs[i].second >= hand.size()) continue;
        Block* a = hand[pairs[i].first];
        Block* b = hand[pairs[i].second];
        gc_->validDoubles.emplace_back(a, b);
        okeyBoard->addBlock(*a, plan.cells[i][0]);
        okeyBoard->addBlock(*b, plan.cells[i][1]);
        placed.push_back(a);
        placed.push_back(b);
    }
    int c = plan.next + TableRules::GAP_AFTER_MELDS;
    for (Block* b : hand)
        if (std::find(placed.begin(), placed.end(), b) == placed.end()) okeyBoard->addBlock(*b, c++);
    if (pairs.empty()) {
        toastError(labels().ALERT_NO_ALIGN_DOUBLE.text());
        sound(INVALID_MOVE);
    }
}

void GameScreen::openSerialAction() {
    if (auto refusal = TableRules::refuseTableMove(turnState())) {
        toastError(*refusal);
        return;
    }
    if (isMovePending()) return;
    TableRules::SerialOpening o;
    o.score = gc_->allSetScore;
    o.threshold = gc_->openingThreshold;
    for (const auto& meld : gc_->allSetIndexes) o.meldTiles += meld.size();
    o.alreadyOpened = gc_->alreadyOpened;
    o.tournament = gc_->isTournament;
    o.leftDrawn = gc_->leftDrawn;
    if (gc_->leftDrawnIndex >= 0) {
        for (std::size_t i = 0; i < gc_->allSetIndexes.size(); ++i) {
            const auto& meld = gc_->allSetIndexes[i];
            if (std::find(meld.begin(), meld.end(), static_cast<TileId>(gc_->leftDrawnIndex)) == meld.end()) continue;
            if (i < meldScores_.size()) o.leftMeldScore = meldScores_[i];
            break;
        }
    }
    if (auto refusal = TableRules::refuseOpenSerial(o)) {
        toastError(*refusal);
        return;
    }
    gc_->openedSetArray = gc_->allSetIndexes;
    if (mainGroup->getChildIndex(okeyBoard) > mainGroup->getChildIndex(middleTableGroup))
        mainGroup->setChildIndex(okeyBoard, 0);
    sender_.send(RQ::MOVE, TableRules::openMove(TableRules::OPEN_SET, gc_->openedSetArray));
    markMovePending();
    sound(DROP_BLOCK, 1.0f, true);
    actionReplies_.push_back(sender_.sendAwaiting(RQ::GAMEPLAY_ACTION, nullptr, RQ::GAMEPLAY_ACTION, [](const Json& r) {
        if (r.is_object() && r.value("status", false) == true) ClockHelper::getInstance().reset();
    }));
}

void GameScreen::openDoubleAction() {
    if (auto refusal = TableRules::refuseTableMove(turnState())) {
        toastError(*refusal);
        return;
    }
    if (isMovePending()) return;
    std::vector<std::pair<TileId, TileId>> pairs;
    for (const auto& [a, b] : gc_->validDoubles)
        if (a && b) pairs.emplace_back(a->rawIndex, b->rawIndex);
    TableRules::DoubleOpening o{pairs.size(), gc_->openingDoubleThreshold, gc_->alreadyOpened};
    if (auto refusal = TableRules::refuseOpenDouble(o)) {
        toastError(*refusal);
        return;
    }
    gc_->openedDoubleArray = pairs;
    MeldList rows;
    for (const auto& [a, b] : pairs) rows.push_back({a, b});
    sender_.send(RQ::MOVE, TableRules::openMove(TableRules::OPEN_DOUBLE, rows));
    markMovePending();
    sound(DROP_BLOCK, 1.0f, true);
    std::weak_ptr<GameCoordinator> weak = gc_;
    actionReplies_.push_back(sender_.sendAwaiting(RQ::GAMEPLAY_ACTION, nullptr, RQ::GAMEPLAY_ACTION, [weak](const Json& r) {
        if (!r.is_object() || r.value("status", false) != true) return;
        ClockHelper::getInstance().reset();
        if (auto gc = weak.lock()) {
            gc->openedDoubleArray.clear();
            gc->validDoubles.clear();
        }
    }));
}

void GameScreen::redoAction() {
    if (isMovePending()) return;
    mainGroup->setChildIndex(okeyBoard, mainGroup->numChildren() - 1);
    sender_.send(RQ::REDO_ACTION, nullptr);
    markMovePending();
}

bool GameScreen::harvestAction(std::optional<std::vector<TileId>> ids, bool manual) {
    if (auto refusal = TableRules::refuseTableMove(turnState())) {
        toastError(*refusal);
        return false;
    }
    if (gc_->myHarvestBlocks.empty()) return false;
    if (manual) {
        if (!ids || ids->empty()) return false;
        const auto& h = gc_->harvestArray;
        if (std::find(h.begin(), h.end(), ids->front()) == h.end()) return false;
    }
    if (isMovePending()) return false;
    LayOffTable table{gc_->harvestObject, gc_->harvestedArray, gc_->midOpenedSetArray, gc_->midOpenedDoubleArray,
                      gc_->layOffHand(), okeyBoard};
    auto outcome = LayOffPlacement::harvest(table, ids, manual);
    if (!outcome.send) return false;
    sound(DROP_BLOCK, 1.0f, true);
    sender_.send(RQ::MOVE, TableRules::harvestMove(gc_->harvestedArray));
    markMovePending();
    return true;
}

// --- other controls ------------------------------------------------------------------------

void GameScreen::toggleChat() { chatScreen->setVisible(!chatScreen->visible()); }

void GameScreen::toggleZoom() {
    if (openedGroup->isZoomed()) {
        openedGroup->zoomMinus();
        opponentsGroup->showOpponents();
    } else {
        openedGroup->zoomPlus();
        opponentsGroup->hideOpponents();
    }
}

// --- disposal -----------------------------------------------------------------------------------

void GameScreen::onDispose() {
    disposed_ = true;
    if (countDown_) countDown_->stop();
    ClockHelper::getInstance().hide();
    gc_->harvestUpdated.removeAll();
    harvestCheck_.disconnect();
    if (hooks_.runInBackground) hooks_.runInBackground(false);
    plat::ui::PopUpManager::instance().removeAllPopUps();
    stopAllSounds();
    IGameCoordinator::clearBlockRegistry();
    BlockTweenHelper::getInstance().clearBlockStates();
    doubledReply_.reset();
    discardsReply_.reset();
    actionReplies_.clear();
    flights_.clear();
    movePending_.cancel();
    actionConnections_.clear();
    if (instance_ == this) instance_ = nullptr;
    LayoutGroupInject::onDispose();
}

}  // namespace okey
