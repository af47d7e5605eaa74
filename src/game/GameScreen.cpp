/*
 * Builds the table screen, fits it to the stage and takes it down again. initialize() creates the
 * controls through buildLayout(), then layoutTable() places them and runs again on each resize,
 * moving and sizing what already exists. The table's state is read from the shared coordinator,
 * requests leave through the sender given at construction, and the turn clock's place is passed on
 * through static fields of TurnClock. onDispose() stops what is still running and clears the state
 * shared beyond the screen.
 */
#include "game/GameScreenInternal.h"

namespace okey {

using namespace game_screen_detail;

void GameScreen::ChatRelay::sendChat(const std::string& text) { sender_.send(SocketCodes::CHAT::SEND_MESSAGE, text); }

GameScreen::GameScreen(ITableSender& sender, GameScreenHooks hooks)
    : sender_(sender), hooks_(std::move(hooks)), chatRelay_(sender), gc_(GameCoordinator::shared()) {}

GameScreen::~GameScreen() {
    // Only the screen still registered may clear these: an old screen destroyed after a newer one
    // has registered must not wipe the newer one's pointer and clock place.
    if (instance_ == this) {
        instance_ = nullptr;
        // The clock's place was this screen's layout; a later one sets its own.
        TurnClock::shownRightGap = 0;
        TurnClock::shownCentreY = 0;
    }
    connections_.clear();
    actionConnections_.clear();
    harvestCheck_.disconnect();
}

// --- sounds, toasts, metrics -------------------------------------------------

void GameScreen::sound(const std::string& id, float volume, bool unlessPlaying) const {
    // A set playSound takes over the whole request, including what to do about unlessPlaying; the
    // check below belongs to the sound manager's path alone.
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
    // Until the component has a size of its own, the general stage size stands in, so that the
    // layout does not start from zero.
    return actualWidth() > 0 ? actualWidth() : static_cast<float>(StaticPool::STAGE_WIDTH);
}
float GameScreen::stageHeight() const {
    return actualHeight() > 0 ? actualHeight() : static_cast<float>(StaticPool::STAGE_HEIGHT);
}

// Without a player record the local seat counts as 0; the modulo keeps any slot number inside the
// seat range.
unsigned GameScreen::mySeat() const { return gc_->myInfo ? gc_->myInfo->slot % SEAT_COUNT : 0; }

GameClock* GameScreen::clock() const { return ClockHelper::getInstance().clock(); }

TableRules::TurnState GameScreen::turnState() const {
    TableRules::TurnState t;
    // Both must hold: the model may already give the turn to the player while the screen has not
    // made it active.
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
    // Run once by hand, since the handler above only hears later resizes. initGame() follows, when
    // every control exists and has its place.
    layoutTable();
    initGame();
}

// Children are drawn in the order they are added, so the order of the calls here is the stacking
// order; moving one changes what covers what.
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
    // The chat shares the holder with the melds and is added after them, so it covers them when
    // shown. Toggling it only switches its visibility.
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
    // The indicator and the two top places are for show: they are no target and take no drop. The
    // right slot loses only its target flag, because the player's own discard is dropped there.
    indicatorSlot->enableTarget = false;
    leftTopSlot->enableTarget = rightTopSlot->enableTarget = false;
    leftTopSlot->enableDrop = rightTopSlot->enableDrop = indicatorSlot->enableDrop = false;
    rightSlot->enableTarget = false;
    // The pile shows a block with a reserved id, not a real tile; code that reads ids from this
    // slot has to expect it.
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

    // The action bar under the seat badges: its buttons slide in from behind them.
    gameButtonGroup = addChild(std::make_unique<ActionButtons>());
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
        // The reply handler uses this screen, so the handle of the request is kept and let go in
        // onDispose().
        discardsReply_ = sender_.sendAwaiting(RQ::GET_DISCARDED_BLOCKS, nullptr, RQ::GET_DISCARDED_BLOCKS,
                                              [this](const Json& reply) { DiscardedListPopUp::open(reply, gc_->okey); });
    });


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
    // This layer spans the whole screen above the controls, so touches must pass through it.
    flightLayer_->setTouchable(false);

    // The table menu slides in from the right; the drawer takes touches only
    // while it is open.
    auto drawer = std::make_unique<StickDrawer>();
    auto layer = group();
    // The plain pointer is taken before the move, since the drawer owns the layer afterwards.
    drawerLayer = layer.get();
    drawer->setContent(std::move(layer));
    // Both a missing hook and a hook that returns null end in the plain box below, so the drawer
    // does get some content.
    std::unique_ptr<plat::DisplayObject> menu = hooks_.makeTableMenu ? hooks_.makeTableMenu() : nullptr;
    if (!menu) {
        auto box = std::make_unique<plat::Quad>(400 * wr(), 100, 0x1B1B1B);
        box->setAlpha(0.9f);
        menu = std::move(box);
    }
    drawer->setRightDrawer(std::move(menu));
    gameDrawer = addChild(std::move(drawer));
    connections_ += gameDrawer->closeComplete.add([this] { gameDrawer->setTouchable(false); });

    // Comes last because the slots and layers it can work with now exist.
    wirePiles();
}

// Works from the bottom up and then inwards: rack, pile row, badges, top band, action column, and
// the melds get what is left. Later steps use coordinates worked out by earlier ones, so the order
// of the blocks matters.
void GameScreen::layoutTable() {
    const float W = stageWidth();
    const float H = stageHeight();
    const float m = 10 * wr();
    // A ratio of 1.33 counts as narrow and 1.78 as normal; from 1.9 on, the rack's cells fill only
    // a share of its width.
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
    // Two rows at 0.46 leave a little air: with H at 1000 and a normal ratio the rack is 210 high,
    // a cell 96.6 and both rows 193.2.
    const float cellH = rackH * 0.46f;
    const float leftSlotW = 125 * hr(), leftSlotH = 176 * hr();
    const float rightSlotW = 125 * wr(), rightSlotH = 176 * wr();
    // The width follows from the height, so that the cells keep their proportions; dividing by the
    // share widens the rack where the cells do not fill it.
    float rackW = perRow * (cellH / OkeyBoard::CELL_HEIGHT_FACTOR) / share;
    // Caps the rack so that the wider discard place and its margins fit on both sides.
    rackW = std::min(rackW, W - 2 * (std::max(leftSlotW, rightSlotW) + 2 * m));
    const float rackX = (W - rackW) / 2;
    const float rackY = H - rackH - m * 0.3f;
    okeyBoard->setSize(rackW, rackH);
    okeyBoard->setPosition(rackX, rackY);
    leftBottomBlockGroup->setSize(leftSlotW, leftSlotH);
    leftBottomBlockGroup->setPosition(std::max(m * 0.5f, rackX - m - leftSlotW), H - m - leftSlotH);
    // Kept as a rectangle because the right column further down must stop above it. The min()
    // holds the place on the screen when the rack is wide.
    const plat::Rect ownPlace{std::min(W - m * 0.5f - rightSlotW, rackX + rackW + m), H - m - rightSlotH, rightSlotW,
                              rightSlotH};
    rightBottomBlockGroup->setSize(rightSlotW, rightSlotH);
    rightBottomBlockGroup->setPosition(ownPlace.x, ownPlace.y);

    // The middle pile and the indicator above the rack's middle.
    const float pileH = narrow ? 0.16f * rackY : 150 * hr();
    const float pileW = 0.8f * pileH;
    const float indW = (narrow ? 66 : 96) * hr();
    const float indH = 1.4f * indW;
    // The taller of the two sets the row, so neither the pile nor the indicator, centred on it,
    // reaches the rack.
    const float rowY = rackY - std::max(pileH, indH) - m;
    availableBlockGroup->setSize(pileW, pileH);
    availableBlockGroup->setPosition(W / 2 - pileW - m / 2, rowY);
    okeyBlockGroup->setSize(indW, indH);
    okeyBlockGroup->setPosition(W / 2 + m / 2, rowY + (pileH - indH) / 2);
    availableBlockNumLabel->setWidth(pileW);
    availableBlockNumLabel->setHeight(pileH * 0.35f);
    availableBlockNumLabel->setPosition(W / 2 - pileW - m / 2, rowY - pileH * 0.35f);
    // The label must be measured first: its height places the button below it.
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

    // The other seats' badges: the side ones centred on the table area, each
    // holding its edge as a column of its own; the action buttons stand in
    // from those columns and the clock with them, so that nothing covers a
    // badge when the badges come back during the own turn.
    const float sideW = OpponentIndicator::SHORT_SIDE * wr();
    const float inset = sideW + m;
    opponentsGroup->setSize(W, rackY);
    opponentsGroup->setPosition(0, 0);

    // The top band: the information panel (reaching below the band), the
    // top seat's discards, the top badge, the right seat's discards, zoom
    // and options.
    const float panelW = InGamePanel::DESIGN_WIDTH * wr();
    // Only the position is set here; the height waits until the arranging buttons, which limit it,
    // have been placed.
    gamePanelGroup->setPosition(inset, m);
    const float cornerLW = 96 * hr(), cornerLH = 136 * hr();
    const float cornerRW = 96 * wr(), cornerRH = 136 * wr();
    optionsButton->validate();
    zoomButton->validate();
    optionsButton->setPosition(W - optionsButton->width() - m, m);
    zoomButton->setPosition(W - optionsButton->width() - 2 * m - zoomButton->width(), m);
    leftTopBlockGroup->setSize(cornerLW, cornerLH);
    leftTopBlockGroup->setPosition(inset + panelW + m, m);
    rightTopBlockGroup->setSize(cornerRW, cornerRH);
    rightTopBlockGroup->setPosition(zoomButton->x() - m - cornerRW, m);
    // The tallest item of the band plus a margin above and below. The information panel is left
    // out because it may hang lower.
    const float topBand =
        std::max({OpponentIndicator::SHORT_SIDE * wr(), cornerLH, cornerRH, optionsButton->height()}) + 2 * m;

    // The action bar covers the screen (drawn under the badges, so that a
    // button slides in from behind its edge's badge); each button is placed
    // along its edge: the arranging ones above the player's badge, the open
    // buttons around the turn clock in the right column.
    auto& bar = *gameButtonGroup;
    bar.setSize(W, H);
    bar.setPosition(0, 0);
    bar.setEdgeInsets(inset, inset);
    auto place = [&bar, H](ExtButton* b, float top, float h) {
        // The bar wants the distance between the button's middle and its own: with H at 1000, a
        // top of 600 and a height of 100 give 650 - 500 = 150.
        if (b) bar.placement(*b).setVerticalCenter(top + h / 2 - H / 2);
    };
    auto heightOf = [](ExtButton* b) {
        // A missing button counts as zero high, but its gap is still added both in the sum and in
        // the placing below, so the two agree.
        if (!b) return 0.0f;
        b->validate();
        return b->height();
    };
    const float alignH = heightOf(bar.doubleAlignButton.get());
    const float alignW = ActionButtons::WIDE_ICON_WIDTH * wr();
    place(bar.doubleAlignButton.get(), badgeTop - m - alignH, alignH);
    place(bar.serialAlignButton.get(), badgeTop - 2 * m - 2 * alignH, alignH);
    // The information panel ends above the arranging buttons.
    const float alignTop = badgeTop - 2 * m - 2 * alignH;
    // The panel starts at m and so ends at least m above the arranging buttons, or at its design
    // height if that is less. The floor of 1 avoids a negative size.
    gamePanelGroup->setSize(panelW, std::max(1.0f, std::min(InGamePanel::DESIGN_HEIGHT * hr(), alignTop - 2 * m)));

    // The right column: open runs, the clock, open pairs, undo, lay-off,
    // from the top band down to whatever stands below the column. Where the
    // window is too low for all of them (a wide phone), the clock stands
    // beside the column instead, left of the open buttons.
    const float openW = ActionButtons::WIDE_ICON_WIDTH * wr();
    const float columnRight = W - inset;
    const float columnLeft = columnRight - openW;
    const float clockR = CLOCK_RADIUS * hr();
    const float gap = m * 0.5f;
    const float openH = heightOf(bar.serialOpenButton.get());
    ExtButton* underClock[] = {bar.doubleOpenButton.get(), bar.backActionButton.get(), bar.harvestActionButton.get()};
    // The height of all four buttons, each with one gap: four of 100 with a gap of 5 make 420. The
    // clock is not included.
    float buttons = openH + gap;
    for (ExtButton* b : underClock) buttons += heightOf(b) + gap;
    boardPointCallout->validate();
    const plat::Rect callout{boardPointCallout->x(), calloutTop, boardPointCallout->actualWidth(), rackY - calloutTop};
    // Gives the lowest usable y for a strip of the screen: just above the rack, or higher if the
    // own discard place or the callout overlaps the strip sideways.
    auto bottomUnder = [&](float left, float right) {
        float bottom = rackY - m;
        for (const plat::Rect& r : {ownPlace, callout})
            if (r.x < right && r.x + r.width > left) bottom = std::min(bottom, r.y - m);
        return bottom;
    };
    // Centred on the open buttons, but pushed left where the clock would otherwise run into the
    // side badges.
    float clockX = std::min(columnRight - openW / 2, W - sideW - m / 2 - clockR);
    const float inColumnBottom = bottomUnder(std::min(columnLeft, clockX - clockR), columnRight);
    // With a top band of 150, buttons of 420, a clock radius of 60 and a gap of 5, the column
    // needs a bottom of at least 695.
    const bool clockInColumn = topBand + buttons + 2 * clockR + gap <= inColumnBottom;
    const float preferredClockY = static_cast<float>(TurnClock::HEIGHT_SHARE) * H;
    float clockY = preferredClockY;
    float below = 0;
    if (clockInColumn) {
        // Aims the clock's middle at the preferred height and moves the stack up if it would pass
        // the bottom. With the numbers above, a preferred height of 400 gives 400 - 60 - 5 - 100 =
        // 235; a bottom of 700 allows only 155, and the clock's middle lands at 320.
        const float stackTop = std::max(topBand, std::min(preferredClockY - clockR - gap - openH,
                                                          inColumnBottom - buttons - 2 * clockR - gap));
        place(bar.serialOpenButton.get(), stackTop, openH);
        clockY = stackTop + openH + gap + clockR;
        below = clockY + clockR + gap;
    } else {
        // Without the clock in the column, the gap between the first two open buttons is aimed at
        // the preferred height. The top band wins if both limits cannot be kept.
        const float stackTop = std::max(topBand, std::min(preferredClockY - openH - gap / 2, inColumnBottom - buttons));
        place(bar.serialOpenButton.get(), stackTop, openH);
        below = stackTop + openH + gap;
        clockX = columnLeft - m - clockR;
        // Level with that gap, but raised if something stands lower in the clock's own strip,
        // which can differ from the column's.
        clockY = std::max(topBand + clockR, std::min(below - gap / 2, bottomUnder(clockX - clockR, clockX + clockR) - clockR));
    }
    for (ExtButton* b : underClock) {
        const float h = heightOf(b);
        place(b, below, h);
        below += h + gap;
    }
    // Stored as the distance from the right edge to the clock's middle, whereas the vertical place
    // is a plain y. Both are set before keepInPlace() is called.
    TurnClock::shownRightGap = W - clockX;
    TurnClock::shownCentreY = clockY;
    TurnClock::keepInPlace(W, H);

    // The melds area between the arranging buttons and the right column,
    // below the top band and above the pile row; its tiles grow no larger
    // than the rack's.
    const float areaLeft = inset + alignW + m;
    // The clock may stand left of the column, so the area ends before whichever of the two reaches
    // further left.
    const float areaRight = std::min(columnLeft, clockX - clockR) - m;
    // Takes the highest top edge of all that stands below, including the pile's count label, which
    // sits above the pile row.
    const float areaBottom = std::min({rowY, badgeTop, calloutTop, availableBlockNumLabel->y()}) - m;
    middleTableGroup->setSize(std::max(10.0f, areaRight - areaLeft), std::max(10.0f, areaBottom - topBand));
    middleTableGroup->setPosition(areaLeft, topBand);
    openedGroup->setMaxTileWidth(cellH / OkeyBoard::CELL_HEIGHT_FACTOR);

    // The slots fill their groups.
    for (Slot* s : {availableSlot, indicatorSlot, leftSlot, leftTopSlot, rightTopSlot, rightSlot}) {
        // Reads the sizes given to the groups above, so this loop has to come after them.
        auto* g = dynamic_cast<plat::ui::Component*>(s->parent());
        if (g) s->setSize(g->explicitWidth(), g->explicitHeight());
    }

    tempLayer->setSize(W, H);
    tempLayerMiddle->setSize(W, H);
    flightLayer_->setSize(W, H);
    drawerLayer->setSize(W, H);
    gameDrawer->setSize(W, H);
    // The box exists only at times; a resize while it is shown centres it again.
    if (auto* box = waitingBox_.get()) {
        box->validate();
        box->setPosition((W - box->width()) / 2, (H - box->height()) / 2);
    }
}

// --- other controls ------------------------------------------------------------------------

void GameScreen::toggleChat() { chatScreen->setVisible(!chatScreen->visible()); }

void GameScreen::toggleZoom() {
    // The melds group itself holds the zoom state, so the badges follow it: hidden while zoomed
    // in, shown again after.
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
    // The coordinator is shared and can live on after this screen, so handlers must not stay on
    // it. This removes every listener of the signal, not just those of this screen.
    gc_->harvestUpdated.removeAll();
    harvestCheck_.disconnect();
    // Takes back the request made in initialize().
    if (hooks_.runInBackground) hooks_.runInBackground(false);
    plat::ui::PopUpManager::instance().removeAllPopUps();
    stopAllSounds();
    // The registry and the tween states do not belong to this object; left alone, they would still
    // hold this table's tiles when the next table opens.
    IGameCoordinator::clearBlockRegistry();
    BlockTweenHelper::getInstance().clearBlockStates();
    // Lets go of replies, flights and the pending move, whose handlers may still refer to this
    // screen.
    doubledReply_.reset();
    discardsReply_.reset();
    actionReplies_.clear();
    flights_.clear();
    movePending_.cancel();
    actionConnections_.clear();
    if (instance_ == this) instance_ = nullptr;
    // The base class goes last, as the steps above may still use the controls.
    LayoutGroupInject::onDispose();
}

}  // namespace okey
