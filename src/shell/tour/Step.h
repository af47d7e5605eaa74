#pragma once
// One step of a guided tour: what it points at, the text of its callout, at
// most one button shown, an optional pointing hand, and whether the tour
// then waits for its owner before going on. While shown it holds its
// callout and hand; dispose() takes both away.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <initializer_list>
#include <variant>
#include <vector>

#include "platform/anim/Animatable.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/DisplayRef.h"
#include "platform/display/Image.h"
#include "platform/ui/Callout.h"

namespace okey {

// A function called when the button triggers, or "next" / "exit" of the
// tour; any other text gives a button that does nothing.
using StepAction = std::variant<std::string, std::function<void()>>;

struct StepButton {
    StepButton(std::string label, std::string action) : label(std::move(label)), action(std::move(action)) {}
    StepButton(std::string label, const char* action) : label(std::move(label)), action(std::string(action)) {}
    StepButton(std::string label, std::function<void()> fn) : label(std::move(label)), action(std::move(fn)) {}
    std::string label;
    StepAction action;
};

struct HandOptions {
    bool isChain = false;
    double duration = 1;  // seconds of one sweep
    std::optional<std::size_t> pointElementIndex{};
    std::optional<float> width{}; // stage pixels; the other side keeps proportion
    std::optional<float> height{};
    std::optional<float> tweenX{}; // in units of 150 design units
    std::optional<float> tweenY{};
};

// One target or a list of them. Held weakly: a target released while the
// tour runs is skipped.
struct StepTarget {
    StepTarget(plat::DisplayObject* one) : isList(false) { items.emplace_back(one); }  // NOLINT: implicit by design
    StepTarget(std::vector<plat::DisplayObject*> list) : isList(true) {  // NOLINT: implicit by design
        for (auto* o : list) items.emplace_back(o);
    }
    StepTarget(std::initializer_list<plat::DisplayObject*> list)
        : StepTarget(std::vector<plat::DisplayObject*>(list)) {}
    bool isList;
    std::vector<plat::DisplayRef<plat::DisplayObject>> items;
};

class Step {
public:
    Step(StepTarget element, std::string description, std::string title = {},
         std::optional<StepButton> button1 = {}, std::optional<StepButton> button2 = {},
         std::optional<HandOptions> hand = {}, bool tapToContinue = false,
         std::vector<plat::ui::CalloutSide> positions = {});
    ~Step();
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

    Step& setTriggerNext(bool value);
    Step& setPointedElementIndex(std::size_t index);

    // Closes the callout (and its dim layer), removes the hand and hides the
    // toast indicator. A second call does nothing more.
    void dispose();
    bool disposed() const { return disposed_; }

    StepTarget element;
    std::string description;
    std::string title;  // kept with the step, not shown
    plat::DisplayRef<plat::ui::Callout> callout;
    plat::DisplayRef<plat::Image> handDisp;
    std::optional<StepButton> button1;
    std::optional<StepButton> button2;
    std::optional<HandOptions> hand;
    bool tapToContinue = false;
    std::vector<plat::ui::CalloutSide> positions;
    bool triggerNext = false;
    std::size_t pointIndex = 0;

    // The running sweep of the hand.
    plat::ScopedAnim handTween;

private:
    friend class Tutorial;
    bool disposed_ = false;
};

}  // namespace okey
