#include "tutorial/TutorialScreen.h"

#include <algorithm>

#include "panels/BoardPoint.h"
#include "panels/ChatScreen.h"
#include "panels/ClockHelper.h"
#include "panels/GameClock.h"
#include "panels/InGameMenu.h"
#include "panels/InGamePanel.h"
#include "panels/Opponents.h"
#include "panels/StickDrawer.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/Tween.h"
#include "platform/audio/SoundManager.h"
#include "platform/core/Logger.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/ImageSkin.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/StackScreenNavigator.h"
#include "rack/Block.h"
#include "rack/BlockTweenHelper.h"
#include "rack/OkeyBoard.h"
#include "rack/OpenedSection.h"
#include "rack/Slot.h"
#include "shell/ScreenPool.h"
#include "shell/StaticPool.h"
#include "shell/controls/DefaultButton.h"
#include "shell/controls/ExtButton.h"
#include "shell/controls/ShellServices.h"
#include "shell/toast/Toast.h"
#include "shell/tour/Tutorial.h"
#include "table/ActionButtons.h"
#include "table/SeatTable.h"
#include "tutorial/TutorialCoordinator.h"
#include "tutorial/TutorialGameCoordinator.h"
#include "tutorial/TutorialScript.h"

namespace okey {

namespace {

const std::string INVALID_MOVE = "INVALID_MOVE";
const std::string NEXT_TURN = "NEXT_TURN";

float wr() { return static_cast<float>(StaticPool::STAGE_WIDTH_RATIO); }
float hr() { return static_cast<float>(StaticPool::STAGE_HEIGHT_RATIO); }

std::unique_ptr<plat::ui::LayoutGroup> group() { return std::make_unique<plat::ui::LayoutGroup>(); }
std::shared_ptr<plat::ui::AnchorLayoutData> fill() { return std::make_shared<plat::ui::AnchorLayoutData>(0, 0, 0, 0); }

// A header button: its picture at the given width, the aspect kept.
std::unique_ptr<ExtButton> headerButton(const char* texture, float width) {
    auto b = std::make_unique<ExtButton>();
    b->setName(texture);
    if (auto t = ShellServices::texture(texture); t && t->width() > 0) {
        auto icon = std::make_unique<plat::ui::ImageSkin>(t);
        icon->setWidth(width);
        icon->setHeight(t->height() * width / t->width());
        b->setSize(width, t->height() * width / t->width());
        b->setDefaultIcon(std::move(icon));
    } else {
        b->setSize(width, width);
        b->setDefaultSkin(std::make_unique<plat::Quad>(width, width, 0x335533));
    }
    return b;
}

std::unique_ptr<Block> faceDownTile() {
    return std::make_unique<Block>(1, 0, TutorialScreen::FACE_DOWN_ID, false, false, true);
}

// Rows of the melds area that hold a tile now.
std::vector<bool> occupiedRows(const OpenedSection& area) {
    std::vector<bool> rows(OpenedSection::SERIAL_ROWS, false);
    for (int r = 0; r < OpenedSection::SERIAL_ROWS; ++r)
        for (int c = 0; c < OpenedSection::SERIAL_COLUMNS; ++c)
            if (Slot* s = area.serialSlot(r, c); s && s->hasBlock()) rows[static_cast<std::size_t>(r)] = true;
    return rows;
}

}  // namespace

void TutorialScreen::LocalChat::sendChat(const std::string& text) {
    ChatLine line;
    if (const auto& me = screen_.gc_.myInfo) line.name = me->name;
    line.message = text;
    line.index = 0;  // the local seat's colour
    if (screen_.chatScreen) screen_.chatScreen->showMessage(line);
}

TutorialScreen::TutorialScreen() : gc_(TutorialGameCoordinator::getInstance()) { setName("TutorialScreen"); }

// A screen released without dispose() still closes down.
TutorialScreen::~TutorialScreen() { closeDown(); }

// --- sounds and metrics --------------------------------------------------------

void TutorialScreen::sound(const std::string& id) const {
    if (playSound) {
        playSound(id);
        return;
    }
    StaticPool::soundManager().play("fx", id);
}

void TutorialScreen::stopAllSounds() const {
    if (stopSounds) stopSounds();
    else StaticPool::soundManager().stopGroup("fx");
}

float TutorialScreen::stageWidth() const {
    return actualWidth() > 0 ? actualWidth() : static_cast<float>(StaticPool::STAGE_WIDTH);
}
float TutorialScreen::stageHeight() const {
    return actualHeight() > 0 ? actualHeight() : static_cast<float>(StaticPool::STAGE_HEIGHT);
}

GameClock* TutorialScreen::clock() const { return ClockHelper::getInstance().clock(); }

TutorialTurn TutorialScreen::turn() const {
    TutorialTurn t;
    t.blockDrawn = gc_.blockDrawn;
    t.blockGiven = gc_.blockGiven;
    t.leftDrawn = gc_.leftDrawn;
    t.leftDrawnOpened = gc_.leftDrawnOpened;
    t.handSize = gc_.myHand.size();
    return t;
}

int TutorialScreen::rackCellOf(const Block& tile) const {
    return okeyBoard ? okeyBoard->indexOf(dynamic_cast<const Slot*>(tile.parent())) : -1;
}

// --- creation ------------------------------------------------------------------

void TutorialScreen::initialize() {
    LayoutGroupInject::initialize();
    buildLayout();

    // The seats of the tutorial room. Their photo is the server's stand-in
    // picture, which the client has itself: nothing is downloaded.
    std::vector<PlayerRecord> seats = gc_.users;
    for (auto& p : seats) p.photo.clear();
    const unsigned me = gc_.myInfo ? gc_.myInfo->slot : TutorialScript::LOCAL_SEAT;
    opponentsGroup->setMultiplePlayers(seats, me);

    buildMenu();
    connections_ += gamePanelGroup->toggledChatButton.add([this] { toggleChatHandler(); });
    connections_ += resized.add([this] { layoutTable(); });
    layoutTable();
    okeyBoard->calculateBoard();
    initGame();
}

void TutorialScreen::buildLayout() {
    if (auto t = ShellServices::texture("bg_game_screen")) background_ = addChild(std::make_unique<plat::Image>(t));
    else background_ = addChild(std::make_unique<plat::Quad>(16, 16, 0x1E5A32));
    background_->setTouchable(false);

    // The melds on the table, and the chat panel in the same place and size.
    auto middle = group();
    middle->setLayout(std::make_shared<plat::ui::AnchorLayout>());
    middleTableGroup_ = addChild(std::move(middle));
    openedHolder_ = middleTableGroup_->addChild(OpenedSection::makeHolder());
    auto opened = std::make_unique<OpenedSection>();
    opened->coordinator = &gc_;
    opened->setLayoutData(fill());
    // No laying off here: a rack tile dropped on a meld is refused.
    opened->harvestAction = [](const std::vector<TileId>&, bool) { return false; };
    opened->showError = [](const std::string& text) { Toast::getInstance().error(text); };
    openedGroup = openedHolder_->addChild(std::move(opened));
    auto chat = std::make_unique<ChatScreen>(chat_);
    chat->setLayoutData(fill());
    chat->setVisible(false);
    chatScreen = openedHolder_->addChild(std::move(chat));

    auto rack = std::make_unique<OkeyBoard>();
    rack->coordinator = &gc_;  // read when the rack makes its cells
    if (auto t = ShellServices::texture("bg_rack")) rack->setBackgroundSkin(std::make_unique<plat::Image>(t));
    okeyBoard = addChild(std::move(rack));
    connections_ += okeyBoard->droppedBlock.add([this](Block& b, Slot&) { onRackDrop(b); });
    connections_ += okeyBoard->pointCalculated.add(
        [this](unsigned score, const OkeyBoard::TileMelds& melds, const MeldList& ids) { onPointCalculated(score, melds, ids); });

    auto pile = [this](Pile& p, const std::string& type, bool dragSource, bool single) {
        p.group = addChild(group());
        p.slot = p.group->addChild(std::make_unique<Slot>(type, dragSource, single, false));
    };
    pile(available_, Block::AVAILABLE_BLOCK, true, true);
    pile(indicator_, Block::AVAILABLE_BLOCK, false, true);
    pile(left_, Block::TAKEN_BLOCK, true, false);
    pile(right_, Block::GIVEN_BLOCK, false, false);
    pile(rightTop_, "", false, true);
    pile(leftTop_, "", false, true);
    availableSlot = available_.slot;
    indicatorSlot = indicator_.slot;
    leftSlot = left_.slot;
    rightSlot = right_.slot;
    rightTopSlot = rightTop_.slot;
    leftTopSlot = leftTop_.slot;
    indicatorSlot->enableDrop = rightTopSlot->enableDrop = leftTopSlot->enableDrop = false;
    if (auto t = ShellServices::texture("bg_blank_block")) indicator_.group->setBackgroundSkin(std::make_unique<plat::Image>(t));
    availableSlot->putBlock(faceDownTile());

    auto count = std::make_unique<plat::TextField>(100, 40, PILE_COUNT, "ChunkFive1",
                                                   1.2f * static_cast<float>(StaticPool::DEFAULT_FONT_SIZE), 0x333333);
    count->setTouchable(false);
    availableBlockNumLabel = addChild(std::move(count));

    // The rack's points in a dark callout pointing down at it.
    const auto callout = BoardPointCallout::add(*this);
    boardPointCallout = callout.group;
    pointIndicator = callout.point;

    // The badges of the scripted opponents. A tap would open the profile of
    // a player the server does not know: the badges take no touches here.
    opponentsGroup = addChild(std::make_unique<Opponents>());
    opponentsGroup->setTouchable(false);

    // Facts of the tutorial room; the chat stays at this table, and gifts
    // need a room on the server, so the gift button stays off.
    gamePanelGroup = addChild(std::make_unique<InGamePanel>(chat_, gc_.roomSettings.value_or(RoomSettings{}),
                                                            gc_.currentRound));
    gamePanelGroup->setGiftButtonEnabled(false);

    // The turn clock lies under the action bar: it never runs here, while
    // the buttons beside it must stay in reach.
    tempLayer = addChild(group());
    tempLayer->setTouchable(false);

    gameButtonGroup = addChild(std::make_unique<ActionButtons>());
    gameButtonGroup->setMask(std::make_unique<plat::Quad>(10, 10, 0xFFFFFF));
    // Pairs are never opened on this table; the button would only cover the clock.
    gameButtonGroup->doubleOpenButton->setVisible(false);

    helpButton = addChild(headerButton("btn_game_help", HEADER_BUTTON_WIDTH * wr()));
    optionsButton = addChild(headerButton("btn_options", HEADER_BUTTON_WIDTH * wr()));
    connections_ += optionsButton->triggered.add([this] {
        if (gameDrawer) gameDrawer->toggleRightDrawer();
    });

    wirePiles();
}

void TutorialScreen::buildMenu() {
    auto drawer = std::make_unique<StickDrawer>();
    auto layer = group();
    drawerLayer_ = layer.get();
    drawer->setContent(std::move(layer));
    auto menu = std::make_unique<InGameMenu>();
    // The menu's entries work on the online table. Here the score sheet
    // and the settings (which are sent and stored) stay off, and leaving
    // ends the tutorial without a word to the server.
    menu->scoreButton->setEnabled(false);
    menu->optionsButton->setEnabled(false);
    menu->leaveButton->triggered.removeAll();
    connections_ += menu->leaveButton->triggered.add([] {
        if (auto* nav = ScreenPool::navigator()) nav->popToRootScreen(plat::ui::Transition::slideRight());
    });
    gameMenu = menu.get();
    drawer->setRightDrawer(std::move(menu));
    gameDrawer = addChild(std::move(drawer));
}

void TutorialScreen::layoutTable() {
    const float W = stageWidth();
    const float H = stageHeight();
    const float m = 10 * wr();
    const bool narrow = StaticPool::SCREEN_RATIO < 1.4;
    const unsigned cells = OkeyBoard::slotCountFor(StaticPool::SCREEN_RATIO);
    const float perRow = static_cast<float>(cells / 2);
    const float share = StaticPool::SCREEN_RATIO >= 1.9 ? OkeyBoard::WIDE_GROUP_SHARE : 1.0f;

    background_->setWidth(W);
    background_->setHeight(H);

    // The rack at the bottom, the two discard piles beside it.
    const float ownPileW = 125 * wr(), ownPileH = 176 * wr();
    const float rackH = (narrow ? 0.2f : 0.21f) * H;
    const float cellH = rackH * 0.46f;
    const float rackW = std::min(perRow * (cellH / OkeyBoard::CELL_HEIGHT_FACTOR) / share, W - 2 * (ownPileW + 2 * m));
    const float rackX = (W - rackW) / 2;
    const float rackY = H - rackH - 3 * m / 10;
    okeyBoard->setSize(rackW, rackH);
    okeyBoard->setPosition(rackX, rackY);
    left_.group->setSize(ownPileW, ownPileH);
    left_.group->setPosition(std::max(m / 2, rackX - m - ownPileW), H - m - ownPileH);
    right_.group->setSize(ownPileW, ownPileH);
    right_.group->setPosition(std::min(W - m / 2 - ownPileW, rackX + rackW + m), H - m - ownPileH);

    // The draw pile and the indicator above the rack's middle.
    const float pileH = narrow ? 0.16f * rackY : 150 * hr();
    const float pileW = 0.8f * pileH;
    const float indW = 96 * hr(), indH = 136 * hr();
    const float rowY = rackY - std::max(pileH, indH) - m;
    available_.group->setSize(pileW, pileH);
    available_.group->setPosition(W / 2 - pileW - m / 2, rowY);
    indicator_.group->setSize(indW, indH);
    indicator_.group->setPosition(W / 2 + m / 2, rowY + (pileH - indH) / 2);
    availableBlockNumLabel->setWidth(pileW);
    availableBlockNumLabel->setHeight(pileH * 0.4f);
    availableBlockNumLabel->setPosition(W / 2 - pileW - m / 2, rowY - pileH * 0.4f);

    // The points callout above the rack's right end.
    boardPointCallout->validate();
    BoardPointCallout{boardPointCallout, pointIndicator}.layOut(rackX + rackW, m, rackY);

    // The badges round the table area; the action bar over it, below the
    // header. The bar shows only what lies within it: a button slid out
    // stays out of sight (and of reach) even where the bar is not at the edge.
    const float sideW = OpponentIndicator::SHORT_SIDE * wr();
    opponentsGroup->setSize(W, rackY);
    opponentsGroup->setPosition(0, 0);
    const float headerW = HEADER_BUTTON_WIDTH * wr();
    const float headerH = headerW + 2 * m;
    const float barLeft = sideW + m;
    const float barW = W - barLeft, barH = std::max(10.0f, rackY - m - headerH);
    gameButtonGroup->setSize(barW, barH);
    gameButtonGroup->setPosition(barLeft, headerH);
    if (auto* clip = gameButtonGroup->mask()) {
        clip->setWidth(barW);
        clip->setHeight(barH);
    }

    // The other seats' piles in the top corners: the top player's at the
    // left, the right neighbour's left of the header buttons.
    const float rightColumn = std::max(sideW, ActionButtons::WIDE_ICON_WIDTH * wr()) + m;
    leftTop_.group->setSize(96 * hr(), 136 * hr());
    leftTop_.group->setPosition(barLeft, m);
    const float rightTopX = W - 2 * (headerW + m) - m - 96 * wr();
    rightTop_.group->setSize(96 * wr(), 136 * wr());
    rightTop_.group->setPosition(rightTopX, m);

    // The melds area between the arranging buttons and the right column.
    const float areaLeft = barLeft + ActionButtons::WIDE_ICON_WIDTH * wr() + m;
    const float areaRight = std::min(W - rightColumn, rightTopX - m);
    middleTableGroup_->setSize(std::max(10.0f, areaRight - areaLeft), std::max(10.0f, rowY - 2 * m));
    middleTableGroup_->setPosition(areaLeft, m);

    for (const Pile* p : {&available_, &indicator_, &left_, &right_, &rightTop_, &leftTop_})
        p->slot->setSize(p->group->explicitWidth(), p->group->explicitHeight());

    // Header buttons in the top right corner. The information panel goes
    // where it can be largest without covering the right badge, the right
    // column's buttons or the own pile: beside that pile in the bottom right
    // corner, or above it in the right column.
    optionsButton->setPosition(W - headerW - m, m);
    helpButton->setPosition(W - 2 * headerW - 2 * m, m);
    gamePanelGroup->setScale(1);
    gamePanelGroup->validate();
    const float panelW = std::max(1.0f, gamePanelGroup->width()), panelH = std::max(1.0f, gamePanelGroup->height());
    // Below the right badge and below the back button of the player's turn.
    const float badgeBottom = rackY / 2 + OpponentIndicator::LONG_SIDE * wr() / 2;
    float backBottom = 0;
    if (ExtButton* back = gameButtonGroup->backActionButton.get()) {
        back->validate();
        const float centre = headerH + barH / 2 + gameButtonGroup->placement(*back).verticalCenter();
        backBottom = centre + back->height() / 2;
    }
    const float panelTop = std::max(badgeBottom, backBottom) + m;
    const float besideX = right_.group->x() + ownPileW + m;
    const float besideScale = std::min({1.0f, (W - m / 2 - besideX) / panelW, (H - m - panelTop) / panelH});
    const float aboveBottom = std::min(right_.group->y(), boardPointCallout->y()) - m;
    const float aboveScale = std::min({1.0f, (rightColumn - m / 2) / panelW, (aboveBottom - panelTop) / panelH});
    const float scale = std::max(0.05f, std::max(besideScale, aboveScale));
    gamePanelGroup->setScale(scale);
    const float panelBottom = besideScale >= aboveScale ? H - m : aboveBottom;
    gamePanelGroup->setPosition(W - m / 2 - panelW * scale, panelBottom - panelH * scale);

    tempLayer->setSize(W, H);
    drawerLayer_->setSize(W, H);
    if (auto* d = dynamic_cast<plat::ui::Component*>(gameDrawer)) d->setSize(W, H);
}

// --- the piles ------------------------------------------------------------------

void TutorialScreen::wirePiles() {
    leftSlot->dragCallback = [this](Block& b, Slot&) { return takeAllowed(b); };
    connections_ += leftSlot->draggedBlock.add([this](Block& b) { onTakeStarted(b); });
    leftSlot->dropTargetCallback = [this](Block& b) { onTakeReleased(b); };
    leftSlot->dropCallback = [this](Block& b, Slot&) { return giveBackAllowed(b); };
    connections_ += leftSlot->droppedBlock.add([this](Block& b, Slot&) { onGivenBack(b); });

    availableSlot->dragCallback = [this](Block& b, Slot&) { return drawAllowed(b); };
    connections_ += availableSlot->draggedBlock.add([this](Block& b) { onDrawStarted(b); });
    availableSlot->dropTargetCallback = [this](Block& b) { onDrawReleased(b); };

    rightSlot->dropCallback = [this](Block& b, Slot&) { return discardAllowed(b); };
    connections_ += rightSlot->droppedBlock.add([this](Block& b, Slot&) { onDiscarded(b); });
}

void TutorialScreen::wireRackCells() {
    for (Slot* cell : okeyBoard->slots)
        if (!cell->dropCallback) cell->dropCallback = [this](Block& b, Slot&) { return rackDropAllowed(b); };
}

void TutorialScreen::enableSlots() {
    leftSlot->enableTarget = availableSlot->enableTarget = rightSlot->enableTarget = true;
    rightSlot->enableDrop = true;
}

void TutorialScreen::disableSlots() {
    leftSlot->enableTarget = availableSlot->enableTarget = rightSlot->enableTarget = false;
    rightSlot->enableDrop = false;
}

// A move the tour does not take now: the shown step's hint, and the sound.
bool TutorialScreen::onCourse(TutorialMove move, bool playsSound) {
    const auto refusal = TutorialCoordinator::getInstance().refusal(move);
    if (!refusal) return true;
    if (!refusal->empty()) Toast::getInstance().error(*refusal);
    if (playsSound) sound(INVALID_MOVE);
    return false;
}

bool TutorialScreen::rackDropAllowed(Block& tile) {
    // A tile coming off the left pile or the draw pile has its own checks;
    // one that lies on the rack (its drag came back to its cell) moves along it.
    if (rackCellOf(tile) < 0) return true;
    return onCourse(TutorialMove::RackMove, false);  // the cell plays the refusal's sound
}

bool TutorialScreen::takeAllowed(Block&) {
    if (!onCourse(TutorialMove::Take, true)) return false;
    if (TutorialRules::mayTake(turn())) return true;
    sound(INVALID_MOVE);
    return false;
}

void TutorialScreen::onTakeStarted(Block& tile) {
    tile.setName(Block::TAG_TAKEN);
    tile.enableHighlight();
    addAction(TutorialGameCoordinator::ACTIONS.LEFT_DRAWN);
}

// The take's release: the tile is back on the pile first; a rack cell under
// the finger then moves it on (onRackDrop).
void TutorialScreen::onTakeReleased(Block& tile) {
    tile.disableHighlight();
    leftSlot->putBlock(tile);
}

void TutorialScreen::onRackDrop(Block& tile) {
    if (tile.name() != Block::TAG_TAKEN) return;
    tile.setName(Block::TAG_TAKEN_IN_BOARD);
    tile.enableHighlight();
    gc_.addToMyHand(tile);
    gc_.blockDrawn = true;
    gc_.leftDrawn = true;
    gc_.leftDrawnIndex = static_cast<int>(tile.rawIndex);
}

bool TutorialScreen::giveBackAllowed(Block& tile) {
    return gc_.leftDrawnIndex >= 0 && tile.rawIndex == static_cast<TileId>(gc_.leftDrawnIndex);
}

void TutorialScreen::onGivenBack(Block& tile) { giveBack(tile); }

// The taken tile lies on the left pile again, as before the take.
void TutorialScreen::giveBack(Block& tile) {
    gc_.removeFromMyHand(tile);
    tile.disableHighlight();
    tile.setName("");
    gc_.blockDrawn = false;
    gc_.leftDrawn = false;
    // No tile of this turn counts as taken any more: a later opening of a
    // tile with this id must not pass for the taken tile's.
    gc_.leftDrawnIndex = -1;
    gc_.leftDrawnOpened = false;
}

bool TutorialScreen::drawAllowed(Block&) {
    if (!onCourse(TutorialMove::Draw, true)) return false;
    if (const TextEntry* refusal = TutorialRules::refuseDraw(turn())) {
        Toast::getInstance().error(refusal->text());
        sound(INVALID_MOVE);
        return false;
    }
    gc_.blockDrawn = true;
    return true;
}

void TutorialScreen::onDrawStarted(Block& tile) {
    const Tutorial* tour = TutorialCoordinator::getInstance().tutorial();
    if (tour) {
        if (auto face = TutorialScript::drawnFace(tour->currentStep()))
            tile.updateBlock(face->value, face->colorIndex, face->id);
    }
    // The pile never looks empty.
    availableSlot->putBlock(faceDownTile());
}

void TutorialScreen::onDrawReleased(Block& tile) {
    for (int i = static_cast<int>(okeyBoard->slots.size()) - 1; i >= 0; --i) {
        Slot* cell = okeyBoard->slots[static_cast<std::size_t>(i)];
        if (cell->hasBlock()) continue;
        okeyBoard->addBlock(tile, i, cell->enableDrop);
        return;
    }
    plat::Logger::warning("TutorialScreen: no empty rack cell for the drawn tile");
    tile.dispose();
}

bool TutorialScreen::discardAllowed(Block&) {
    if (!onCourse(TutorialMove::Discard, false)) return false;
    if (const TextEntry* refusal = TutorialRules::refuseDiscard(turn())) {
        Toast::getInstance().error(refusal->text());
        return false;
    }
    return true;
}

void TutorialScreen::onDiscarded(Block& tile) {
    gc_.blockGiven = true;
    gc_.removeFromMyHand(tile);
}

// --- the turn ---------------------------------------------------------------------

void TutorialScreen::startMyTurn() {
    turnActive_ = true;
    gc_.blockDrawn = TutorialRules::blockDrawnAtTurnStart(gc_.myHand.size());
    gc_.blockGiven = false;
    gc_.leftDrawn = false;
    gc_.leftDrawnIndex = -1;
    gc_.leftDrawnOpened = false;

    enableSlots();
    opponentsGroup->hideOpponents();
    openedGroup->zoomPlus();
    gameButtonGroup->showOpenButtons();

    // With a clock shown already the rest of the start is skipped.
    if (!ClockHelper::getInstance().show(tempLayer, TURN_SECONDS, StaticPool::STAGE_WIDTH_RATIO)) return;
    clockIn();

    checkHarvestButton();
    harvestCheck_ = gc_.harvestUpdated.add([this](const TutorialGameCoordinator::BlockList&) { checkHarvestButton(); });
    sound(NEXT_TURN);
}

void TutorialScreen::endMyTurn() {
    turnActive_ = false;
    if (gc_.leftDrawn) {
        if (Block* taken = takenTileInHand()) {
            BlockTweenHelper::getInstance().addWithTween(taken, leftSlot);
            giveBack(*taken);
        }
        gc_.leftDrawn = false;
    }
    disableSlots();
    clockOut();
    opponentsGroup->showOpponents();
    openedGroup->zoomMinus();
    gameButtonGroup->hideOpenButtons();
    stopAllSounds();
    harvestCheck_.disconnect();
    gc_.resetAfterTurn();
}

// The clock shows 35 for the whole turn: it is never started, the tutorial
// has no time limit.
void TutorialScreen::clockIn() {
    GameClock* c = clock();
    if (!c) return;
    const float W = stageWidth();
    const float edge = CLOCK_EDGE * wr();
    c->setPosition(W + edge, CLOCK_HEIGHT_SHARE * stageHeight());
    c->setAlpha(0);
    auto tween = plat::Juggler::main().tween(CLOCK_SLIDE_SECONDS);
    tween->target(*c)
        .fromTo("x", [c](float v) { c->setX(v); }, W + edge, W - edge)
        .fromTo("alpha", [c](float v) { c->setAlpha(v); }, 0, 1);
    clockSlide_ = plat::AnimHandle(std::static_pointer_cast<plat::Animatable>(tween));
}

void TutorialScreen::clockOut() {
    GameClock* c = clock();
    if (!c) return;
    c->completed.removeAll();
    const float edge = CLOCK_EDGE * wr();
    auto tween = plat::Juggler::main().tween(CLOCK_SLIDE_SECONDS);
    tween->target(*c)
        .fromTo("x", [c](float v) { c->setX(v); }, c->x(), stageWidth() + edge)
        .fromTo("alpha", [c](float v) { c->setAlpha(v); }, c->alpha(), 0)
        .onComplete([c] {
            // Only the clock that slid out.
            if (ClockHelper::getInstance().clock() == c) ClockHelper::getInstance().hide();
        });
    clockSlide_ = plat::AnimHandle(std::static_pointer_cast<plat::Animatable>(tween));
}

void TutorialScreen::checkHarvestButton() {
    if (!gc_.myHarvestBlocks.empty() && gc_.alreadyOpened && gc_.isItMyTurn()) gameButtonGroup->showHarvestButtons();
    else gameButtonGroup->hideHarvestButtons();
}

void TutorialScreen::pointActivePlayer(unsigned seat) {
    const unsigned me = gc_.myInfo ? gc_.myInfo->slot : TutorialScript::LOCAL_SEAT;
    opponentsGroup->pointActivePlayer(seat, me);
    sound(NEXT_TURN);
}

void TutorialScreen::setGivenBlock(std::unique_ptr<Block> tile, unsigned seat) {
    if (!tile) return;
    if (seat >= SEAT_COUNT || !SeatTable::players[seat]) {
        plat::Logger::warning("TutorialScreen: a discard of no seat " + std::to_string(seat));
        return;
    }
    const std::string& position = SeatTable::players[seat]->position;
    const float W = stageWidth(), H = stageHeight();
    Slot* pile = nullptr;
    plat::Point from;
    if (position == "right") {
        pile = rightTopSlot;
        from = {W, H / 2};
    } else if (position == "top") {
        pile = leftTopSlot;
        from = {W / 2, 0};
    } else if (position == "left") {
        pile = leftSlot;
        from = {0, H / 2};
    } else {
        return;  // the local seat discards itself
    }
    Block* raw = Slot::limbo().addChild(std::move(tile));
    pile->addChildTween(*raw, localToGlobal(from), GIVEN_FLIGHT_SECONDS);
    // Off the stage there is no flight: the tile lies down at once.
    if (Slot::inLimbo(*raw)) pile->putBlock(*raw);
    else flying_.emplace_back(raw);
    std::erase_if(flying_, [](const plat::DisplayRef<Block>& r) { return !r || !r->tweenSlot; });
}

// --- opening and undo ---------------------------------------------------------------

void TutorialScreen::openSerialAction() {
    if (!TutorialRules::mayOpenSerial(gc_.allSetScore, gc_.openingThreshold, gc_.alreadyOpened)) {
        Toast::getInstance().error(TutorialRules::noOpenSetText(gc_.allSetScore, gc_.openingThreshold));
        return;
    }
    const MeldList melds = gc_.allSetIndexes;
    // Nothing to lay down stages nothing (and leaves nothing to undo).
    if (melds.empty()) return;
    meldsBeforeOpening_ = laidMelds_.size();
    openedBeforeOpening_ = gc_.alreadyOpened;
    gc_.openedSetArray = melds;
    gc_.setOpened = true;
    openedGroup->setSerial(melds, true, true);
    laidMelds_.insert(laidMelds_.end(), melds.begin(), melds.end());
    okeyBoard->calculateBoard();
    addAction(TutorialGameCoordinator::ACTIONS.SET_OPENED);
}

void TutorialScreen::addAction(const std::string& action) {
    gc_.actions.push_back(action);
    gameButtonGroup->showBackButtons();
}

void TutorialScreen::redoAction() {
    if (!gc_.actions.empty()) {
        const std::string action = gc_.actions.back();
        gc_.actions.pop_back();
        if (action == TutorialGameCoordinator::ACTIONS.LEFT_DRAWN) {
            if (Block* taken = takenTileInHand()) {
                BlockTweenHelper::getInstance().addWithTween(taken, leftSlot);
                giveBack(*taken);
            }
            gc_.leftDrawn = false;
        } else if (action == TutorialGameCoordinator::ACTIONS.SET_OPENED) {
            undoOpening();
        }
    }
    if (gc_.actions.empty()) gameButtonGroup->hideBackButtons();
}

// Takes the rows of this turn's opening off the table again; the rack,
// which the opening left as it was, keeps its tiles.
void TutorialScreen::undoOpening() {
    if (!gc_.setOpened) return;
    const std::size_t keep = std::min(meldsBeforeOpening_, laidMelds_.size());
    const std::size_t rowsToFree = laidMelds_.size() - keep;
    laidMelds_.resize(keep);
    // The opening took the first empty rows: the last rows holding tiles.
    std::size_t freed = 0;
    const auto rows = occupiedRows(*openedGroup);
    for (int r = OpenedSection::SERIAL_ROWS - 1; r >= 0 && freed < rowsToFree; --r) {
        if (!rows[static_cast<std::size_t>(r)]) continue;
        for (int c = 0; c < OpenedSection::SERIAL_COLUMNS; ++c)
            for (Block* b : openedGroup->serialSlot(r, c)->blocks()) b->dispose();
        ++freed;
    }
    gc_.setOpened = false;
    gc_.openedSetArray.clear();
    gc_.alreadyOpened = openedBeforeOpening_;
    gc_.leftDrawnOpened = false;
    if (gc_.leftDrawnIndex >= 0)
        for (const auto& meld : laidMelds_)
            if (std::find(meld.begin(), meld.end(), static_cast<TileId>(gc_.leftDrawnIndex)) != meld.end())
                gc_.leftDrawnOpened = true;
    okeyBoard->calculateBoard();
}

Block* TutorialScreen::takenTileInHand() const {
    for (const auto& ref : gc_.myHand)
        if (Block* b = ref.get(); b && b->name() == Block::TAG_TAKEN_IN_BOARD) return b;
    return nullptr;
}

// --- points, chat --------------------------------------------------------------------

void TutorialScreen::onPointCalculated(unsigned score, const std::vector<std::vector<Block*>>& melds,
                                       const MeldList& ids) {
    pointIndicator->setScore(score);
    gc_.allSetScore = score;
    gc_.allSets.clear();
    for (const auto& meld : melds) {
        std::vector<plat::DisplayRef<Block>> row;
        for (Block* b : meld) row.emplace_back(b);
        gc_.allSets.push_back(std::move(row));
    }
    gc_.allSetIndexes = ids;
    if (isInitialized()) layoutTable();  // the callout takes the width of the points
}

void TutorialScreen::toggleChatHandler() { chatScreen->setVisible(!chatScreen->visible()); }

// --- the hand's life -------------------------------------------------------------------

void TutorialScreen::initGame() {
    plat::ui::PopUpManager::instance().removeAllPopUps();
    stopAllSounds();
    disableSlots();
    TutorialCoordinator::getInstance().screenLoaded.dispatch(*this);
}

void TutorialScreen::startGame() {
    started_ = true;
    wireRackCells();
    gc_.gameStarted = true;
    if (auto ind = gc_.takeIndicatorBlock()) {
        ind->setEnabled(false);
        indicatorSlot->putBlock(std::move(ind));
    } else {
        plat::Logger::warning("TutorialScreen: no indicator tile to show");
    }
    gameButtonGroup->showAlignButtons();
    connections_ += gameButtonGroup->openSerial.add([this] { openSerialAction(); });
    connections_ += gameButtonGroup->redo.add([this] { redoAction(); });
}

void TutorialScreen::onDispose() {
    closeDown();
    LayoutGroupInject::onDispose();
}

void TutorialScreen::closeDown() {
    if (disposed_) return;
    disposed_ = true;
    // The script's timers and tour end with the table.
    TutorialCoordinator::getInstance().screenClosed(*this);
    ClockHelper::getInstance().hide();
    clockSlide_.kill();
    gc_.messageReceived.removeAll();
    gc_.harvestUpdated.removeAll();
    harvestCheck_.disconnect();
    plat::ui::PopUpManager::instance().removeAllPopUps();
    stopAllSounds();
    plat::DisplayObjectContainer* st = stage();
    if (!st) st = ShellServices::stage();
    if (st)
        if (auto* hand = st->getChildByName(Tutorial::HAND_NAME)) hand->removeFromParent();
    // Discards still flying lie on the stage, not in the screen.
    for (auto& ref : flying_) {
        if (Block* b = ref.get()) {
            plat::Juggler::main().removeTweens(b);
            b->dispose();
        }
    }
    flying_.clear();
    connections_.clear();
}

}  // namespace okey
