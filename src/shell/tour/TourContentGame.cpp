/*
 * Lays out the inside of a tour callout as a centred column, wrapped text above a horizontal row
 * for the button, with gaps and leading scaled by the stage ratios. Tutorial builds a new one for
 * each step it shows, passes itself in first and then the description and buttons. A button press
 * ends in run(), which calls a stored function or turns a word into a call on the tour.
 */
#include "shell/tour/TourContentGame.h"

#include "platform/core/Runtime.h"
#include "platform/ui/LinearLayout.h"
#include "shell/StaticPool.h"
#include "shell/tour/Tutorial.h"

namespace okey {

TourContentGame::TourContentGame() {
    const float wr = static_cast<float>(StaticPool::STAGE_WIDTH_RATIO);
    const float hr = static_cast<float>(StaticPool::STAGE_HEIGHT_RATIO);
    auto column = std::make_shared<plat::ui::VerticalLayout>();
    column->setGap(20 * hr);
    column->setHorizontalAlign(plat::ui::HorizontalAlign::Center);
    setLayout(column);

    // The width is fixed at 0.4 of the stage, so a longer description wraps and the field grows in
    // height instead.
    auto text = std::make_unique<plat::TextField>(static_cast<float>(0.4 * StaticPool::STAGE_WIDTH), 100 * hr, "",
                                                  "ChunkFive1",
                                                  static_cast<float>(1.1 * StaticPool::DEFAULT_FONT_SIZE), TEXT_COLOR);
    text->setWordWrap(true);
    text->setAutoSize(plat::TextAutoSize::Vertical);
    text->setLeading(12 * wr);
    description_ = addChild(std::move(text));

    auto row = std::make_unique<plat::ui::LayoutGroup>();
    auto line = std::make_shared<plat::ui::HorizontalLayout>();
    line->setGap(20 * wr);
    row->setLayout(line);
    buttonRow_ = addChild(std::move(row));
}

TourContentGame::~TourContentGame() = default;

void TourContentGame::setTutorial(Tutorial* tutorial) { tutorial_ = plat::DisplayRef<Tutorial>(tutorial); }

void TourContentGame::setDescription(const std::string& text) {
    description_->setText(text);
    invalidate(plat::ui::Invalidation::LAYOUT);
}

std::unique_ptr<DefaultButton> TourContentGame::makeButton(const StepButton& option) {
    auto button = std::make_unique<DefaultButton>();
    button->setLabel(option.label);
    // The action is copied: the step that gave it may be gone when the button fires.
    button->triggered.add([this, action = option.action] { run(action); });
    return button;
}

// A second call takes the earlier button out of the row first, so the row holds one button at a
// time.
void TourContentGame::setButton1(const StepButton& option) {
    if (button1_) buttonRow_->removeChild(button1_);
    button1_ = buttonRow_->addChild(makeButton(option));
    // The button's skin and label settle once it is on the stage; measure again then.
    button1Staged_ = button1_->addedToStage.addOnce([this] {
        relayout_ = plat::ScopedTimer(plat::Runtime::current().scheduler(),
                                      plat::Runtime::current().scheduler().setTimeout(RELAYOUT_DELAY_MS, [this] {
                                          buttonRow_->invalidate(plat::ui::Invalidation::SIZE);
                                          invalidate(plat::ui::Invalidation::SIZE);
                                      }));
    });
    invalidate(plat::ui::Invalidation::LAYOUT);
}

// The button never joins the row; button2_ alone owns it.
void TourContentGame::setButton2(const StepButton& option) { button2_ = makeButton(option); }

void TourContentGame::run(const StepAction& action) {
    if (const auto* fn = std::get_if<std::function<void()>>(&action)) {
        if (*fn) (*fn)();
        return;
    }
    // The tour is looked up only for words, so a function action still runs when the tour is gone.
    Tutorial* tour = tutorial_.get();
    if (!tour) return;
    const std::string& name = std::get<std::string>(action);
    // Both calls dispose of the step and close the callout this button sits in, so they come last
    // and nothing here is read after them.
    if (name == "next")
        tour->next();
    else if (name == "exit")
        tour->exit();
}

}  // namespace okey
