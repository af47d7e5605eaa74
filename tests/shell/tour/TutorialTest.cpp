/*
 * Runs guided tours on a live stage. A Tutorial holds Steps and shows them one at a time as a dim
 * layer with holes, a callout and, if asked for, a hand; next(), a button or the owner's trigger
 * moves it on. The tests listen to stepChanged and exited, run the frame loop, then look at
 * pop-ups, stage children and stored counters. askCount records that a tour was started, doneCount
 * that it was followed past its last step. However a tour ends, its callout, its hand and the
 * active pointer have to go.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "shell/StaticPool.h"
#include "shell/tour/TourContentGame.h"
#include "shell/tour/TourFixture.h"

using namespace okey;
using plat::ui::Callout;
using plat::ui::CalloutSide;

namespace {

class TutorialTest : public tourtest::TourFixture {
protected:
    // A target may be one object or a list. The second button is left empty here, since the hand
    // options come after it.
    std::shared_ptr<Step> step(StepTarget target, std::optional<StepButton> button = {},
                               std::optional<HandOptions> hand = {}) {
        return std::make_shared<Step>(std::move(target), "Taşı sürükleyin", "Başlık", std::move(button),
                                      std::nullopt, std::move(hand));
    }
    // Null for none and also for more than one, so asserting on it proves as well that no earlier
    // callout was left behind.
    Callout* shownCallout() {
        auto c = all<Callout>();
        return c.size() == 1 ? c[0] : nullptr;
    }
    // Parsing does not throw: a missing or damaged file gives a discarded value.
    nlohmann::json storedFile() {
        std::ifstream in(dataDir / "tutorial.json");
        return nlohmann::json::parse(in, nullptr, false);
    }
};

TEST_F(TutorialTest, OneStepTourCountsAStartAndItsExitButtonEndsItOnce) {
    Tutorial tour("gift", screen);
    int exited = 0;
    // addStep() and start() hand back the tour, so the listener can go at the end of the chain. It
    // is still in time, because the exit comes only with the tap.
    tour.addStep(step(std::vector<plat::DisplayObject*>{targets[0], targets[1]}, StepButton("İptal", "exit")))
        .start()
        .exited.add([&] { ++exited; });
    EXPECT_EQ(Tutorial::activeTutorial(), &tour);
    frames(600);

    Callout* callout = shownCallout();
    ASSERT_TRUE(callout);
    auto* content = dynamic_cast<TourContentGame*>(callout->content());
    ASSERT_TRUE(content);
    EXPECT_EQ(content->descriptionField()->text(), "Taşı sürükleyin");
    ASSERT_TRUE(content->button1());
    EXPECT_EQ(content->button1()->label(), "İptal");
    EXPECT_EQ(hand(), nullptr);

    const auto p = centre(content->button1());
    tap(p.x, p.y);
    frames();
    EXPECT_EQ(exited, 1);
    EXPECT_EQ(popUps(), 0);
    EXPECT_EQ(Tutorial::activeTutorial(), nullptr);
    EXPECT_EQ(tour.currentStepObject(), nullptr);
    // Leaving by the exit button counts as asked but not as done.
    EXPECT_EQ(askCount("gift"), 1);
    EXPECT_EQ(doneCount("gift"), 0);
    // Flushed at once, in the store's own file.
    EXPECT_EQ(storedFile()["tutorials"]["gift"], (nlohmann::json{{"askCount", 1}, {"doneCount", 0}}));
    // The content's pending relayout went with it.
    frames(2500);
}

TEST_F(TutorialTest, TenStepsWithOneTriggerReportTheOwnersStepValues) {
    Tutorial tour("gameTutorial", screen);
    for (int i = 0; i < 10; ++i) {
        auto s = step(targets[static_cast<std::size_t>(i % 4)]);
        // Only step 0 waits. next() on it reports the change and takes the step away, but step 1
        // appears only once the owner dispatches stepChangeTriggered.
        if (i == 0) s->setTriggerNext(true);
        tour.addStep(s);
    }
    std::vector<int> values;
    int exited = 0;
    tour.stepChanged.add([&](int v) { values.push_back(v); });
    tour.exited.add([&] { ++exited; });
    tour.start(0);
    frames();

    tour.next();
    EXPECT_EQ(values, std::vector<int>{1});
    EXPECT_TRUE(tour.waitingForTrigger());
    EXPECT_EQ(popUps(), 0) << "nothing is shown while the owner's trigger is awaited";
    tour.next();  // no step shown: nothing happens
    EXPECT_EQ(values.size(), 1u);

    tour.stepChangeTriggered.dispatch();
    EXPECT_EQ(tour.currentStep(), 1u);
    EXPECT_EQ(popUps(), 1);
    tour.stepChangeTriggered.dispatch();  // a one-time wait
    EXPECT_EQ(tour.currentStep(), 1u);

    // Nine calls, from step 1 to step 9. The last one has no step to go to, so it ends the tour.
    for (uint32_t i = 1; i < 10; ++i) {
        frames();
        EXPECT_EQ(popUps(), 1);
        tour.next();
    }
    frames();
    // Step 0 reports 1. From then on a step reports its index plus 2, so step 1 gives 3 and step 8
    // gives 10. The trigger itself reports nothing, which is why 2 is absent, and step 9 exits
    // without a value.
    EXPECT_EQ(values, (std::vector<int>{1, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(exited, 1);
    EXPECT_EQ(popUps(), 0);
    EXPECT_EQ(tour.currentStep(), 0u);
    EXPECT_EQ(askCount("gameTutorial"), 1);
    EXPECT_EQ(doneCount("gameTutorial"), 1);
}

TEST_F(TutorialTest, StartPastTheEndExitsAndCountsNothing) {
    Tutorial tour("gift", screen);
    tour.addStep(step(targets[0]));
    int exited = 0;
    tour.exited.add([&] { ++exited; });
    // Index 1 is already past the end of a one-step tour. The exit fires inside start(), so the
    // listener has to be in place before it.
    tour.start(1);
    EXPECT_EQ(exited, 1);
    EXPECT_EQ(popUps(), 0);
    EXPECT_EQ(Tutorial::activeTutorial(), nullptr);
    EXPECT_EQ(askCount("gift"), 0);
    EXPECT_EQ(doneCount("gift"), 0);
}

TEST_F(TutorialTest, FourTargetsGetFourHolesAndTheCalloutPointsAtTheChosenOne) {
    Tutorial tour("holes", screen);
    tour.addStep(step(targets));
    // Holes and pointing are separate: four targets get a hole, while the callout takes element 2
    // alone as its origin.
    tour.chainSteps()[0]->setPointedElementIndex(2);
    tour.chainSteps()[0]->positions = {CalloutSide::Bottom};
    tour.start();
    frames();

    auto layers = all<Spotlight>();
    ASSERT_EQ(layers.size(), 1u);
    Spotlight* layer = layers[0];
    EXPECT_FALSE(layer->touchable());
    // The layer works at half size and is scaled up by 2, so its width still matches the stage.
    EXPECT_FLOAT_EQ(layer->scaleX(), 2);
    EXPECT_FLOAT_EQ(layer->width(), W);
    ASSERT_EQ(layer->holes().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        auto b = *targets[i]->stageBounds();
        // A hole is 1.5 times its target, around the same centre. Target 0, 80 x 60 at (200, 500),
        // gives a hole of 60 x 45 centred on (120, 265).
        const auto& hole = *layer->holes()[i];
        // Buffer coordinates are half the stage's.
        EXPECT_NEAR(hole.width(), b.width * 1.5f / 2, 0.01) << i;
        EXPECT_NEAR(hole.height(), b.height * 1.5f / 2, 0.01) << i;
        EXPECT_NEAR(hole.x() + hole.width() / 2, (b.x + b.width / 2) / 2, 0.01) << i;
        EXPECT_NEAR(hole.y() + hole.height() / 2, (b.y + b.height / 2) / 2, 0.01) << i;
    }
    Callout* callout = shownCallout();
    ASSERT_TRUE(callout);
    EXPECT_EQ(callout->origin(), targets[2]);
    EXPECT_EQ(callout->currentSide(), CalloutSide::Bottom);
    // Target 2 spans y 120 to 160, so a callout on its bottom side starts at 160 or lower.
    EXPECT_GE(callout->stageBounds()->y, targets[2]->stageBounds()->y + targets[2]->height());
}

TEST_F(TutorialTest, TheHandRestsOrSweepsAsItsOptionsSay) {
    const float wr = static_cast<float>(StaticPool::STAGE_WIDTH_RATIO);
    struct Case {
        const char* name;
        HandOptions options;
        std::size_t start;                // target whose centre the hand starts on
        // A tweenX of 2 is a full sweep of 300 * wr, so 150 * wr at half time. The chain runs from
        // centre (240, 530) to (960, 540), a distance of (720, 10), and half of that is (360, 5).
        plat::Point offset;               // where it is half a sweep later, from there
    } cases[] = {
        {"rests on element 1", {.pointElementIndex = 1}, 1, {0, 0}},
        {"sweeps by its offsets", {.duration = 1, .tweenX = 2, .tweenY = -1}, 0, {150 * wr, -75 * wr}},
        {"chain from element 0 to 1", {.isChain = true, .duration = 2}, 0, {360, 5}},
        {"a hand index out of range falls back", {.pointElementIndex = 9}, 0, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tutorial tour("hand", screen);
        tour.addStep(step(std::vector<plat::DisplayObject*>{targets[0], targets[1]}, std::nullopt, c.options));
        tour.start();
        plat::Image* h = hand();
        ASSERT_TRUE(h);
        EXPECT_FALSE(h->touchable());
        EXPECT_EQ(stage.getChildAt(stage.numChildren() - 1), h);
        EXPECT_FLOAT_EQ(h->scaleX(), wr);
        const auto from = centre(targets[c.start]);
        EXPECT_FLOAT_EQ(h->x(), from.x);
        EXPECT_FLOAT_EQ(h->y(), from.y);
        // The duration is in seconds, so times 500 is half of it in milliseconds: 2 gives 1000.
        // Running 2 * half after that adds one whole sweep, which puts the hand at the same place
        // again.
        const auto half = static_cast<int64_t>(c.options.duration * 500);
        frames(half);
        EXPECT_NEAR(h->x(), from.x + c.offset.x, 4);
        EXPECT_NEAR(h->y(), from.y + c.offset.y, 4);
        // The sweep starts again from the beginning, without end.
        frames(2 * half);
        EXPECT_NEAR(h->x(), from.x + c.offset.x, 4);
        // hand() finds the image by its name, so this one has to be gone before the next row looks
        // for its own.
        tour.exit();
        frames();
        EXPECT_EQ(hand(), nullptr);
    }
}

TEST_F(TutorialTest, HandWidthKeepsItsProportions) {
    Tutorial tour("hand", screen);
    tour.addStep(step(targets[0], std::nullopt, HandOptions{.width = 90}));
    tour.start();
    ASSERT_TRUE(hand());
    EXPECT_FLOAT_EQ(hand()->width(), 90);
    // 90 of 150 is a scale of 0.6, which takes the height from 200 to 120.
    EXPECT_FLOAT_EQ(hand()->height(), 120);  // the texture is 150 x 200
}

TEST_F(TutorialTest, TouchesPassTheDimLayerAndDoNotCloseTheCallout) {
    Tutorial tour("gift", screen);
    tour.addStep(step(targets[0], StepButton("İptal", "exit")));
    tour.start();
    frames(600);
    tap(40, 40);          // dimmed, far from the callout
    // The target is a child of the screen, so its touch events bubble up to the listener on the
    // container.
    tap(centre(targets[0]).x, centre(targets[0]).y);  // in the hole
    frames();
    EXPECT_EQ(screenTouches, 4);  // began and ended, twice
    EXPECT_EQ(popUps(), 1);
    EXPECT_TRUE(shownCallout() && shownCallout()->isOpen());
    // The late relayout keeps the button inside the callout.
    frames(2100);
    auto* content = dynamic_cast<TourContentGame*>(shownCallout()->content());
    auto box = *shownCallout()->stageBounds(), button = *content->button1()->stageBounds();
    EXPECT_GE(button.y, box.y);
    EXPECT_LE(button.y + button.height, box.y + box.height);
}

TEST_F(TutorialTest, ButtonActionsRunFunctionsAndIgnoreUnknownNames) {
    int called = 0;
    Tutorial tour("buttons", screen);
    // Three kinds of action: a function is called, an unknown name does nothing, and "next" acts
    // like next(), which on the last step ends the tour.
    tour.addStep(step(targets[0], StepButton("Devam", std::function<void()>([&] { ++called; }))))
        .addStep(step(targets[1], StepButton("Hiç", "nowhere")))
        .addStep(step(targets[2], StepButton("Bitir", "next")));
    tour.start();
    // Looks the button up on each call, because the step on show may have changed since the last
    // press.
    auto press = [&] {
        frames(600);
        auto* content = dynamic_cast<TourContentGame*>(shownCallout()->content());
        const auto p = centre(content->button1());
        tap(p.x, p.y);
        frames();
    };
    press();
    EXPECT_EQ(called, 1);
    EXPECT_EQ(tour.currentStep(), 0u);  // a function does not move the tour on by itself
    tour.next();
    press();
    EXPECT_EQ(tour.currentStep(), 1u);
    EXPECT_EQ(popUps(), 1);
    tour.next();
    int exited = 0;
    tour.exited.add([&] { ++exited; });
    press();
    EXPECT_EQ(exited, 1);
    EXPECT_EQ(popUps(), 0);
}

TEST_F(TutorialTest, TheSecondButtonIsWiredButNotShown) {
    Tutorial tour("two", screen);
    tour.addStep(std::make_shared<Step>(targets[0], "iki", "", StepButton("Bir", "next"), StepButton("İki", "exit")));
    tour.start();
    frames();
    auto* content = dynamic_cast<TourContentGame*>(shownCallout()->content());
    ASSERT_TRUE(content && content->button2());
    EXPECT_EQ(content->button2()->label(), "İki");
    // The button exists and has its label, but without a parent it is not drawn.
    EXPECT_EQ(content->button2()->parent(), nullptr);
}

TEST_F(TutorialTest, ContextLeavingTheStageWhileWaitingEndsTheTourAtTheTrigger) {
    Tutorial tour("gameTutorial", screen);
    tour.addStep(step(targets[0])).addStep(step(targets[1]));
    tour.chainSteps()[0]->setTriggerNext(true);
    int exited = 0;
    tour.exited.add([&] { ++exited; });
    tour.start();
    tour.next();
    // Leaving the stage empties the chain and clears contextScreen(), but a waiting tour stays the
    // active one. It ends only when the trigger arrives and finds no step to show.
    auto gone = screen->detach();
    EXPECT_TRUE(tour.chainSteps().empty());
    EXPECT_EQ(tour.contextScreen(), nullptr);
    EXPECT_EQ(Tutorial::activeTutorial(), &tour);
    tour.stepChangeTriggered.dispatch();
    EXPECT_EQ(exited, 1);
    EXPECT_EQ(popUps(), 0);
}

TEST_F(TutorialTest, ContextLeavingTheStageKeepsTheShownStepForItsOwner) {
    auto tour = std::make_unique<Tutorial>("gameTutorial", screen);
    tour->addStep(step(targets[0], std::nullopt, HandOptions{})).addStep(step(targets[1]));
    tour->start();
    // This time a step is on show instead of awaited. Its callout and hand are not children of the
    // screen, so they stay up when the screen goes.
    auto gone = screen->detach();
    EXPECT_EQ(popUps(), 1);
    EXPECT_TRUE(hand());
    // The owner takes the callout and hand away as its screen goes.
    plat::ui::PopUpManager::instance().removeAllPopUps();
    stage.getChildByName(Tutorial::HAND_NAME)->removeFromParent();
    frames();
    int exited = 0;
    tour->exited.add([&] { ++exited; });
    // Two steps were added, yet next() ends the tour: with the context gone there is no step 1 to
    // move to.
    tour->next();
    EXPECT_EQ(exited, 1);
}

TEST_F(TutorialTest, RestartingOrDroppingATourLeavesNothingBehind) {
    auto tour = std::make_unique<Tutorial>("again", screen);
    tour->addStep(step(targets[0], std::nullopt, HandOptions{})).addStep(step(targets[1])).addStep(step(targets[2]));
    tour->chainSteps()[1]->setTriggerNext(true);
    tour->start();
    tour->start(1);  // over a shown step: the old callout and hand go
    frames();
    EXPECT_EQ(popUps(), 1);
    // Step 1 has no hand options, so a hand found here would be the one left from step 0.
    EXPECT_EQ(hand(), nullptr);

    tour->next();  // waits
    // Ending the tour has to cancel the wait too; otherwise the dispatch that follows would bring
    // up step 2.
    tour->exit();
    tour->stepChangeTriggered.dispatch();  // ended: the wait is over too
    EXPECT_EQ(popUps(), 0);

    // Shown again after an exit: the steps are not spent.
    tour->start(2);
    frames();
    EXPECT_EQ(popUps(), 1);
    // The owner disposes the shown step itself, then moves on.
    tour->currentStepObject()->dispose();
    // The step is still the current one after it is disposed, and disposing it again changes
    // nothing.
    tour->currentStepObject()->dispose();
    EXPECT_EQ(popUps(), 0);

    tour->start(0);
    EXPECT_TRUE(hand());
    // Destroying the tour in the middle of a step works like an exit: the callout, the hand and
    // the active pointer go with it.
    tour.reset();
    frames();
    EXPECT_EQ(popUps(), 0);
    EXPECT_EQ(hand(), nullptr);
    EXPECT_EQ(Tutorial::activeTutorial(), nullptr);
}

TEST_F(TutorialTest, TargetsReleasedOrOutOfRangeAreSkipped) {
    Tutorial tour("gone", screen);
    auto s = step(std::vector<plat::DisplayObject*>{targets[0], targets[3]});
    // 7 is beyond the step's two targets, so the callout falls back to the first.
    s->setPointedElementIndex(7);
    tour.addStep(s);
    // The step still lists target 3 but finds it gone, so only target 0 gets a hole. The fixture's
    // own list drops its last entry, which would otherwise point at the removed quad.
    screen->removeChild(targets[3]);
    targets.pop_back();
    tour.start();
    frames();
    ASSERT_TRUE(shownCallout());
    EXPECT_EQ(shownCallout()->origin(), targets[0]);
    EXPECT_EQ(all<Spotlight>()[0]->holes().size(), 1u);

    // No target at all: the dim layer has no hole and nothing points anywhere.
    Tutorial empty("empty", screen);
    // A chain needs targets to run between. With none, no hand is made, although its options were
    // given.
    empty.addStep(step(std::vector<plat::DisplayObject*>{}, std::nullopt, HandOptions{.isChain = true}));
    empty.start();
    frames();
    EXPECT_EQ(hand(), nullptr);
    empty.exit();
    frames();
}

TEST_F(TutorialTest, CountersSurviveDamagedEntries) {
    // Written straight to the store to plant bad data: "gift" is a string where an object belongs,
    // and one of the two counts in "other" is text.
    plat::LocalStore::named(TutorialManager::STORE_NAME)
        .set(TutorialManager::SECTION, {{"gift", "broken"}, {"other", {{"askCount", "x"}, {"doneCount", 4}}}});
    TutorialManager::getInstance().askIncrement("gift");
    TutorialManager::getInstance().doneIncrement("other");
    // A bad entry reads as zero, so the increment makes it 1. In "other" only the bad count is
    // lost: askCount reads 0 while doneCount goes from 4 to 5.
    EXPECT_EQ(askCount("gift"), 1);
    EXPECT_EQ(doneCount("gift"), 0);
    EXPECT_EQ(askCount("other"), 0);
    EXPECT_EQ(doneCount("other"), 5);
}

}  // namespace
