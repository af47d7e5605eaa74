#pragma once
// The inside of a tour callout: the step's description over a row with its
// first button. The buttons run their actions on the tour that shows them.

#include <memory>
#include <optional>
#include <string>

#include "platform/core/Scheduler.h"
#include "platform/display/TextField.h"
#include "platform/ui/LayoutGroup.h"
#include "shell/controls/DefaultButton.h"
#include "shell/tour/Step.h"

namespace okey {

class Tutorial;

class TourContentGame : public plat::ui::LayoutGroup {
public:
    static constexpr uint32_t TEXT_COLOR = 0xFFFFFF;
    static constexpr int RELAYOUT_DELAY_MS = 2000;

    TourContentGame();
    ~TourContentGame() override;

    // The tour whose "next" and "exit" the buttons run; set before the buttons.
    void setTutorial(Tutorial* tutorial);
    void setDescription(const std::string& text);
    void setButton1(const StepButton& option);
    // Labelled and wired like the first but not placed: a step shows one button.
    void setButton2(const StepButton& option);

    plat::TextField* descriptionField() const { return description_; }
    DefaultButton* button1() const { return button1_; }
    DefaultButton* button2() const { return button2_.get(); }

private:
    std::unique_ptr<DefaultButton> makeButton(const StepButton& option);
    void run(const StepAction& action);

    plat::DisplayRef<Tutorial> tutorial_;
    plat::TextField* description_ = nullptr;
    plat::ui::LayoutGroup* buttonRow_ = nullptr;
    DefaultButton* button1_ = nullptr;
    std::unique_ptr<DefaultButton> button2_;
    plat::ScopedConnection button1Staged_;
    plat::ScopedTimer relayout_;
};

}  // namespace okey
