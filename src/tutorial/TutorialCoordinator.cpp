#include "tutorial/TutorialCoordinator.h"

#include <stdexcept>

#include "panels/BoardPoint.h"
#include "panels/InGamePanel.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"
#include "platform/ui/StackScreenNavigator.h"
#include "rack/Block.h"
#include "rack/OkeyBoard.h"
#include "rack/OpenedSection.h"
#include "rack/Slot.h"
#include "shell/ScreenPool.h"
#include "shell/controls/ExtButton.h"
#include "shell/tour/Step.h"
#include "shell/tour/Tutorial.h"
#include "table/ActionButtons.h"
#include "tutorial/HelpPopUp.h"
#include "tutorial/TutorialGameCoordinator.h"
#include "tutorial/TutorialScreen.h"
#include "tutorial/TutorialScript.h"

namespace okey {

struct TutorialCoordinator::Run {
    // The table pushed for this run, and the one that reported ready.
    plat::DisplayRef<plat::DisplayObject> pushed;
    plat::DisplayRef<TutorialScreen> screen;
    std::unique_ptr<Tutorial> tour;
    std::vector<plat::ScopedTimer> timers;
    plat::ConnectionBag connections;
    plat::ScopedConnection loaded;
};

namespace {

TutorialGameCoordinator& state() { return TutorialGameCoordinator::getInstance(); }

// A tile taken off the rack for good (the table shows its meld instead).
// Freed after the current handler; it leaves the registry of live tiles by
// its own pointer, not by id, so the meld's widget of that id stays findable.
void freeTile(Block* tile) {
    if (!tile) return;
    auto* holder = tile->parent();
    if (!holder) return;
    std::shared_ptr<plat::DisplayObject> owned(holder->detachChild(tile));
    plat::Runtime::current().defer([owned] {});
}

// The rack's tiles of the melds laid since `before` leave the rack (the
// table shows them in their rows now); its points follow at once, as a
// removal alone does not score the rack again. Only tiles that went down
// leave: nothing is lost when the rack is not as the lesson expects.
void removeLaidTiles(TutorialScreen& s, std::size_t before) {
    const MeldList& laid = s.laidMelds();
    for (std::size_t m = before; m < laid.size(); ++m)
        for (TileId id : laid[m])
            for (std::size_t i = 0; i < s.okeyBoard->slots.size(); ++i)
                if (Block* b = s.okeyBoard->slots[i]->topBlock(); b && b->rawIndex == id) {
                    freeTile(s.okeyBoard->removeBlock(static_cast<int>(i)));
                    break;
                }
    s.okeyBoard->calculateBoard();
}

HandOptions chainHand() {
    HandOptions h;
    h.isChain = true;
    h.duration = TutorialCoordinator::HAND_SECONDS;
    return h;
}

HandOptions handOn(std::size_t target) {
    HandOptions h;
    h.duration = TutorialCoordinator::HAND_SECONDS;
    h.pointElementIndex = target;
    return h;
}

}  // namespace

TutorialCoordinator& TutorialCoordinator::getInstance() {
    if (!instance_) {
        static TutorialCoordinator theInstance;
    }
    return *instance_;
}

TutorialCoordinator::TutorialCoordinator() {
    if (instance_) throw std::logic_error("call getInstance method");
    instance_ = this;
}

TutorialCoordinator::~TutorialCoordinator() {
    run_.reset();
    if (instance_ == this) instance_ = nullptr;
}

void TutorialCoordinator::install() {
    ScreenPool::setScreenFactory(ScreenPool::TUTORIAL_SCREEN,
                                 [] { return std::unique_ptr<plat::DisplayObject>(std::make_unique<TutorialScreen>()); });
    HelpPopUp::setTutorialStarter([] { TutorialCoordinator::getInstance().startTutorial(); });
}

void TutorialCoordinator::uninstall() {
    ScreenPool::setScreenFactory(ScreenPool::TUTORIAL_SCREEN, {});
    HelpPopUp::setTutorialStarter({});
}

Tutorial* TutorialCoordinator::tutorial() const { return run_ ? run_->tour.get() : nullptr; }

TutorialScreen* TutorialCoordinator::screen() const { return run_ ? run_->screen.get() : nullptr; }

bool TutorialCoordinator::startTutorial() {
    if (run_) {
        plat::Logger::info("tutorial: a run is on already");
        return false;
    }
    auto* nav = ScreenPool::navigator();
    if (!nav || !nav->hasScreen(ScreenPool::TUTORIAL_SCREEN)) {
        plat::Logger::warning("tutorial: no navigator to show the tutorial table on");
        return false;
    }
    run_ = std::make_unique<Run>();
    run_->loaded = screenLoaded.addOnce([this](TutorialScreen& s) { onScreenLoaded(s); });
    // The table reads the seats and the local record when it initialises.
    state().initGame(TutorialScript::room(), TutorialScript::localPlayer());
    plat::DisplayObject* pushed = ScreenPool::pushScreen(ScreenPool::TUTORIAL_SCREEN);
    if (!run_) return false;  // the table went again while it was being shown
    if (!dynamic_cast<TutorialScreen*>(pushed)) {
        plat::Logger::warning("tutorial: the tutorial table is not installed");
        endRun();
        return false;
    }
    run_->pushed = pushed;
    return true;
}

void TutorialCoordinator::onScreenLoaded(TutorialScreen& screen) {
    if (!run_) return;
    run_->screen = &screen;
    after(TOUR_DELAY_MS, [this] { startSteps(); });
}

void TutorialCoordinator::after(int ms, std::function<void()> fn) {
    if (!run_) return;
    std::erase_if(run_->timers, [](const plat::ScopedTimer& t) { return !t.active(); });
    auto& sched = plat::Runtime::current().scheduler();
    run_->timers.emplace_back(sched, sched.setTimeout(ms, [this, fn = std::move(fn)] {
        if (run_ && run_->screen) fn();
    }));
}

void TutorialCoordinator::next() {
    if (run_ && run_->tour) run_->tour->next();
}

void TutorialCoordinator::startSteps() {
    TutorialScreen* s = screen();
    if (!s) return;
    run_->tour = std::make_unique<Tutorial>(TutorialScript::TOUR_ID, s);
    addSteps(*run_->tour, *s);
    run_->connections += run_->tour->stepChanged.add([this](int value) { stepListener(value); });
    run_->tour->start(0);
}

void TutorialCoordinator::addSteps(Tutorial& tour, TutorialScreen& s) {
    auto cell = [&s](int i) -> plat::DisplayObject* {
        return i >= 0 && static_cast<std::size_t>(i) < s.okeyBoard->slots.size() ? s.okeyBoard->slots[static_cast<std::size_t>(i)]
                                                                                 : nullptr;
    };
    auto* bar = s.gameButtonGroup;
    plat::DisplayObject* serialOpen = bar->serialOpenButton.get();
    plat::DisplayObject* back = bar->backActionButton.get();
    const int drawCell = TutorialScript::DRAW_CELL;
    auto step = [&tour](std::size_t index, StepTarget targets, std::size_t calloutOn, std::optional<StepButton> button,
                        std::optional<HandOptions> hand) {
        auto st = std::make_shared<Step>(std::move(targets), TutorialScript::stepText(index), "", std::move(button),
                                         std::nullopt, std::move(hand));
        st->setPointedElementIndex(calloutOn);
        tour.addStep(st);
        return st;
    };

    step(0, StepTarget(s.helpButton), 0, StepButton(TutorialScript::NEXT_LABEL, "next"), std::nullopt)->setTriggerNext(true);
    step(1, StepTarget({s.leftSlot, cell(drawCell)}), 1, std::nullopt, chainHand());
    step(2, StepTarget({cell(drawCell), back}), 0, std::nullopt, handOn(1));
    step(3, StepTarget({s.availableSlot, cell(drawCell)}), 0, std::nullopt, chainHand());
    step(4, StepTarget({serialOpen, s.pointIndicator}), 1, std::nullopt, handOn(0));
    step(5, StepTarget({cell(TutorialScript::DISCARD_CELL), s.rightSlot}), 1, std::nullopt, chainHand());
    step(6,
         StepTarget(std::vector<plat::DisplayObject*>{
             s.openedGroup->serialSlot(TutorialScript::PENALTY_ROW, TutorialScript::PENALTY_COLUMN), s.rightSlot}),
         0, StepButton(TutorialScript::NEXT_LABEL, std::function<void()>([this] { delay1(); })), handOn(1));
    step(7, StepTarget({s.availableSlot, cell(drawCell)}), 0, std::nullopt, chainHand());
    step(8, StepTarget({serialOpen, cell(4), cell(5), cell(6)}), 0, std::nullopt, handOn(0));
    step(9, StepTarget(s.helpButton), 0, StepButton(TutorialScript::FINISH_LABEL, std::function<void()>([this] { finishHandler(); })),
         handOn(0));
}

// The tour's stepChanged carries one more than the step just shown, or the
// waiting step's index after step 0; other values need nothing.
void TutorialCoordinator::stepListener(int value) {
    TutorialScreen* s = screen();
    if (!s) return;
    switch (value) {
        case 1:
            setUp();
            break;
        case 3:
            // Moved on once the table's undo has given the taken tile back.
            armButton(false, [] { return !state().leftDrawn; }, [] {});
            break;
        case 4:
            // From now on a drawn tile lands in the draw cell wherever it is
            // released; the cell under the finger then finds it full.
            s->availableSlot->dropTargetCallback = [this](Block& tile) {
                TutorialScreen* sc = screen();
                if (!sc) return;
                sc->okeyBoard->addBlock(tile, TutorialScript::DRAW_CELL, true);
                next();
            };
            break;
        case 5:
        case 9: {
            // Moved on once the table has laid an opening; a press it
            // refused (the rack not yet scored, or too few points) leaves
            // the rack as it is and the button armed.
            const std::size_t before = s->laidMelds().size();
            const bool first = value == 5;
            armButton(
                true, [this, before] { return screen() && screen()->laidMelds().size() > before; },
                [this, before, first] {
                    if (first) state().alreadyOpened = true;
                    if (TutorialScreen* sc = screen()) removeLaidTiles(*sc, before);
                });
            break;
        }
        case 6:
            s->okeyBoard->setEnableDragSlot(TutorialScript::DISCARD_CELL, true);
            run_->connections += s->rightSlot->droppedBlock.addOnce([this](Block&, Slot&) { onDiscarded(); });
            break;
        default:
            break;
    }
}

void TutorialCoordinator::setUp() {
    TutorialScreen* s = screen();
    if (!s) return;
    auto& gc = state();
    const auto& hand = TutorialScript::handList();
    gc.initMyHand(hand, TutorialScript::selection(), TutorialScript::OPENING_THRESHOLD);

    s->okeyBoard->disableSlotsDrop();
    s->okeyBoard->disableSlotsDrag();
    s->gameButtonGroup->disableAll();
    s->gamePanelGroup->giftButton->setTouchable(false);
    s->gamePanelGroup->chatButton->setTouchable(false);

    for (const RackTile& t : TutorialScript::rack()) {
        auto tile = Block::byIndex(t.id, gc.okey);
        if (!tile) continue;
        tile->setEnabled(false);
        s->okeyBoard->addBlock(std::move(tile), t.cell, false);
    }
    s->startGame();
    if (auto red9 = Block::byIndex(TutorialScript::leftPileTile().id, gc.okey)) s->leftSlot->putBlock(std::move(red9));
    // Step 1 is left by the take landing on the rack, and by nothing else
    // dropped there.
    auto taken = std::make_shared<plat::Connection>();
    *taken = s->okeyBoard->droppedBlock.add([this, taken](Block& tile, Slot&) {
        const auto& gc = state();
        if (!gc.leftDrawn || gc.leftDrawnIndex != static_cast<int>(tile.rawIndex)) return;
        taken->disconnect();
        next();
    });
    run_->connections += *taken;
    s->startMyTurn();
    after(SETUP_DELAY_MS, [this] {
        screen()->okeyBoard->setEnableDropSlot(TutorialScript::DRAW_CELL, true);
        if (run_->tour) run_->tour->stepChangeTriggered.dispatch();
    });
}

// Makes the serial-open or the back button touchable until a press that the
// table's own handling (which runs first) carried out: that press closes the
// button again, runs `done` and moves the tour on.
void TutorialCoordinator::armButton(bool serialOpen, std::function<bool()> succeeded, std::function<void()> done) {
    TutorialScreen* s = screen();
    if (!s) return;
    ExtButton* button = serialOpen ? s->gameButtonGroup->serialOpenButton.get() : s->gameButtonGroup->backActionButton.get();
    if (!button) return;
    button->setTouchable(true);
    plat::DisplayRef<ExtButton> ref(button);
    auto hold = std::make_shared<plat::Connection>();
    *hold = button->triggered.add([this, ref, hold, succeeded = std::move(succeeded), done = std::move(done)] {
        if (!succeeded()) return;
        hold->disconnect();
        if (ExtButton* b = ref.get()) b->setTouchable(false);
        done();
        next();
    });
    run_->connections += *hold;
}

void TutorialCoordinator::onDiscarded() {
    TutorialScreen* s = screen();
    if (!s) return;
    s->endMyTurn();
    for (const auto& [from, to] : TutorialScript::MOVES_AFTER_DISCARD)
        if (Block* tile = s->okeyBoard->removeBlock(from)) s->okeyBoard->addBlock(*tile, to, true);
    after(DISCARD_DELAY_MS, [this] { next(); });
}

// "Devam" of step 6: the three opponents discard in turn, then the player's
// second turn starts and step 7 shows.
void TutorialCoordinator::delay1() {
    TutorialScreen* s = screen();
    if (!s || !run_->tour) return;
    if (Step* shown = run_->tour->currentStepObject()) shown->dispose();
    s->pointActivePlayer(1);
    auto discard = [this](unsigned seat) {
        const ScriptTile t = TutorialScript::opponentDiscard(seat);
        screen()->setGivenBlock(std::make_unique<Block>(t.value, t.colorIndex, t.id), seat);
    };
    after(OPPONENT_DELAY_MS, [this, discard] {
        discard(1);
        screen()->pointActivePlayer(2);
        after(OPPONENT_DELAY_MS, [this, discard] {
            discard(2);
            screen()->pointActivePlayer(3);
            after(OPPONENT_DELAY_MS, [this, discard] {
                discard(3);
                screen()->startMyTurn();
                after(OPPONENT_DELAY_MS, [this] { next(); });
            });
        });
    });
}

void TutorialCoordinator::finishHandler() {
    next();  // past the last step: the tour exits
    if (auto* nav = ScreenPool::navigator()) nav->popToRootScreen(plat::ui::Transition::slideRight());
}

std::optional<std::string> TutorialCoordinator::refusal(TutorialMove move) const {
    const Tutorial* tour = tutorial();
    // No course once the tour has ended (or before it starts).
    if (!tour || Tutorial::activeTutorial() != tour) return std::nullopt;
    const Step* shown = tour->currentStepObject();
    if (!shown || shown->disposed()) return std::string();
    if (TutorialRules::courseAllows(tour->currentStep(), move)) return std::nullopt;
    return TutorialScript::stepHint(tour->currentStep());
}

void TutorialCoordinator::screenClosed(TutorialScreen& screen) {
    if (!run_) return;
    const bool ours = run_->screen.refersTo(&screen) || run_->pushed.refersTo(&screen) ||
                      (!run_->screen && !run_->pushed);
    if (ours) endRun();
}

void TutorialCoordinator::endRun() {
    std::unique_ptr<Run> run = std::move(run_);
    if (!run) return;
    run->timers.clear();
    run->connections.clear();
    run->loaded.disconnect();
    if (run->tour) {
        // No longer the active tour, whatever step it stood at.
        if (Tutorial::activeTutorial() == run->tour.get()) run->tour->exit();
        // The tour may be in one of its own callbacks: it goes after them.
        std::shared_ptr<Tutorial> tour(std::move(run->tour));
        plat::Runtime::current().defer([tour] {});
    }
    // The hand model's widgets were never shown; they leave the registry now.
    state().releaseWidgets();
}

}  // namespace okey
