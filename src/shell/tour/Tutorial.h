#pragma once
// A guided tour over a screen: steps shown one at a time, each dimming the
// screen around its targets with a callout beside one of them and perhaps a
// pointing hand. The dim layer takes no touches, so the player keeps using
// the screen; the tour goes on when the step's button is pressed or when its
// owner calls next() (after a step that waits, once the owner fires
// stepChangeTriggered).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Signal.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/DisplayRef.h"
#include "shell/tour/Step.h"

namespace okey {

class Tutorial {
public:
    static constexpr const char* HAND_NAME = "tutorial_hand";
    static constexpr float DIM_ALPHA = 0.5f;
    static constexpr uint32_t DIM_COLOR = 0x000000;
    static constexpr float HOLE_SCALE = 1.5f;
    static constexpr float SWEEP_UNIT = 150;  // design units of one hand offset

    Tutorial(std::string uniqueId, plat::DisplayObjectContainer* contextScreen);
    ~Tutorial();
    Tutorial(const Tutorial&) = delete;
    Tutorial& operator=(const Tutorial&) = delete;

    // The tour started last and not yet ended, or nullptr.
    static Tutorial* activeTutorial() { return active_; }

    Tutorial& addStep(std::shared_ptr<Step> step);
    Tutorial& start(uint32_t step = 0);
    void next();
    void exit();

    uint32_t currentStep() const { return currentStep_; }
    Step* currentStepObject() const { return current_.get(); }
    const std::vector<std::shared_ptr<Step>>& chainSteps() const { return chainSteps_; }
    plat::DisplayObjectContainer* contextScreen() const { return contextScreen_.get(); }
    const std::string& uniqueId() const { return uniqueId_; }
    // Whether the tour waits for stepChangeTriggered.
    bool waitingForTrigger() const { return pendingTrigger_.connected(); }

    plat::Signal<> exited;
    plat::Signal<int> stepChanged;
    plat::Signal<> stepChangeTriggered;

    std::weak_ptr<void> lifeToken() const { return life_; }

private:
    void show(Step& step);
    void showHand(Step& step);
    void forgetContext();

    static inline Tutorial* active_ = nullptr;

    std::string uniqueId_;
    plat::DisplayRef<plat::DisplayObjectContainer> contextScreen_;
    uint32_t currentStep_ = 0;
    std::shared_ptr<Step> current_;
    std::vector<std::shared_ptr<Step>> chainSteps_;
    plat::ScopedConnection contextLeft_;
    plat::ScopedConnection pendingTrigger_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace okey
