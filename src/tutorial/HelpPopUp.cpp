/*
 * Builds the full-stage help page, slides it in and out, and lays it out for the current stage
 * size. The page first creates its children, connects their listeners, starts two address probes
 * and sets a timer that fills in the general rules. Button presses then replace the text, start
 * the tutorial or open a browser page, and a probe's answer shows or hides its button and asks for
 * a new layout. Listeners, timer, probes and animation hold pointers into the page, so all of them
 * are stopped on disposal before the base class cleans up.
 */
#include "tutorial/HelpPopUp.h"

#include <memory>

#include "link/rest/URLLoaderInline.h"
#include "link/rest/URLPool.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/Tween.h"
#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"
#include "platform/device/Device.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/ui/ImageSkin.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/ScrollText.h"
#include "shell/LanguageSelector.h"
#include "shell/StaticPool.h"
#include "shell/popups/PanelHeader.h"
#include "shell/controls/AlphaQuad.h"
#include "shell/controls/DefaultButton.h"
#include "shell/controls/DefaultLabel.h"
#include "shell/controls/ExtButton.h"
#include "shell/controls/ShellServices.h"

namespace okey {

namespace {
// Layout in design units of the 1920 x 1080 reference screen.
constexpr float HEADER_HEIGHT = 140;
constexpr float CLOSE_MARGIN = 24;
// Measured from the top of the stage, not from the header: 180 leaves 40 units free below a header
// of 140.
constexpr float CONTENT_TOP = 180;
constexpr float MARGIN = 60;
constexpr float BUTTON_STRETCH = 1.5f;
constexpr float BUTTON_GAP = 30;
constexpr float GROUP_GAP = 90;
constexpr float DIVIDER_WIDTH = 2;
constexpr uint32_t DIVIDER_COLOR = 0x454545;

float ratio() { return static_cast<float>(StaticPool::STAGE_WIDTH_RATIO); }
float stageWidth() { return static_cast<float>(StaticPool::STAGE_WIDTH); }
float stageHeight() { return static_cast<float>(StaticPool::STAGE_HEIGHT); }

std::unique_ptr<plat::DisplayObject> clearOverlay() {
    return std::make_unique<AlphaQuad>(stageWidth(), stageHeight(), 0x000000, 0.0f);
}

// The setters keep a reference to `o`, so the tween must be stopped before the object goes; the
// page does this through `slide_`. The duration is set by the caller, when it creates the tween.
void slide(plat::Tween& tween, plat::DisplayObject& o, float fromX, float toX, float fromAlpha, float toAlpha) {
    tween.target(o);
    tween.fromTo("x", [&o](float x) { o.setX(x); }, fromX, toX);
    tween.fromTo("alpha", [&o](float a) { o.setAlpha(a); }, fromAlpha, toAlpha);
}
}  // namespace

// The pop-up manager takes ownership; the returned pointer is only good while the page exists.
HelpPopUp* HelpPopUp::open() {
    return plat::ui::PopUpManager::instance().addPopUp(std::make_unique<HelpPopUp>(), true, true, clearOverlay);
}

HelpPopUp* HelpPopUp::openOnTournamentRules() {
    auto page = std::make_unique<HelpPopUp>();
    // The buttons exist once the page is set up; set it up before it is shown.
    page->validate();
    // Dispatching the signal runs the same listener as a press, so the text is set before the
    // rules timer fires and the timer then leaves it alone.
    if (page->tournamentRulesButton()) page->tournamentRulesButton()->triggered.dispatch();
    return plat::ui::PopUpManager::instance().addPopUp(std::move(page), true, true, clearOverlay);
}

// Only name and size are set here. The child pointers stay null until initialize() has run, so the
// getters can return null on a new page.
HelpPopUp::HelpPopUp() {
    setName("HelpPopUp");
    setSize(stageWidth(), stageHeight());
}

HelpPopUp::~HelpPopUp() = default;

// Children are handed to the display tree, which owns them; the members are plain pointers for
// later use by draw() and the listeners.
void HelpPopUp::initialize() {
    setBackgroundSkin(std::make_unique<AlphaQuad>(stageWidth(), stageHeight(), 0x000000, BACKGROUND_ALPHA));
    buildHeader();

    const auto& t = LanguageSelector::HELP_SCREEN.BUTTONS;
    auto top = std::make_unique<plat::ui::LayoutGroup>();
    top->setName("topButtonsGroup");
    topButtonsGroup_ = addChild(std::move(top));
    howToPlayButton_ = addButton(*topButtonsGroup_, "howToPlayButton", t.HOW_TO_PLAY.text(), "green");
    connections_ += howToPlayButton_->triggered.add([] {
        // The tutorial table removes every pop-up, this page with them.
        if (tutorialStarter_)
            tutorialStarter_();
        else
            plat::Logger::warning("help: no tutorial to start");
    });
    tournamentRulesButton_ = addButton(*topButtonsGroup_, "tournamentRulesButton", t.TOURNAMENT_RULES.text(), "blue");
    connections_ += tournamentRulesButton_->triggered.add([this] {
        // The text area is created further down, after this listener is connected, so it is looked
        // up at the time of the press.
        if (helpTextArea_) helpTextArea_->setText(tournamentRulesText());
    });

    auto options = std::make_unique<plat::ui::LayoutGroup>();
    options->setName("optionsGroup");
    optionsGroup_ = addChild(std::move(options));
    privacyButton_ = addButton(*optionsGroup_, "privacyButton", t.PRIVACY_POLICY.text(), "silver");
    connections_ += privacyButton_->triggered.add([this] { openPage(URLPool::PRIVACY_URL()); });
    customerAgreementButton_ =
        addButton(*optionsGroup_, "customerAgreementButton", t.USER_AGREEMENT.text(), "silver");
    connections_ += customerAgreementButton_->triggered.add([this] { openPage(URLPool::USER_AGREEMENT_URL()); });
    // Offered only once their address answers.
    probe(privacyButton_, URLPool::PRIVACY_URL(), privacyProbe_);
    // Each probe gets its own handle, so that onDispose() can cancel both.
    probe(customerAgreementButton_, URLPool::USER_AGREEMENT_URL(), agreementProbe_);

    auto divider = std::make_unique<plat::Quad>(DIVIDER_WIDTH, 1.0f, DIVIDER_COLOR);
    divider->setName("divider");
    divider_ = addChild(std::move(divider));

    auto area = std::make_unique<plat::ui::ScrollText>();
    area->setName("helpTextArea");
    plat::ui::TextFormat format;
    format.font = TEXT_FONT;
    format.size = static_cast<float>(0.8 * StaticPool::DEFAULT_FONT_SIZE);
    format.color = 0xFFFFFF;
    format.hAlign = plat::HAlign::Left;
    area->setTextFormat(format);
    area->setIsHtml(true);
    helpTextArea_ = addChild(std::move(area));
    // A page opened on the tournament rules keeps them.
    {
        auto& scheduler = plat::Runtime::current().scheduler();
        // The delay of 500 ms equals the 0.5 s slide-in, so the text arrives about when the page
        // comes to rest. The empty check also protects tournament rules chosen by a press within
        // that time.
        rulesTimer_ = plat::ScopedTimer(scheduler, scheduler.setTimeout(RULES_DELAY_MS, [this] {
            if (helpTextArea_ && helpTextArea_->text().empty()) helpTextArea_->setText(rulesText());
        }));
    }

    // Slide in from the right.
    setAlpha(0);
    // Placed off stage and transparent at once, so the page does not appear at its final place
    // before the tween's first step.
    setX(stageWidth());
    auto tween = plat::Juggler::main().tween(SLIDE_IN_SECONDS);
    slide(*tween, *this, stageWidth(), 0, 0, 1);
    slide_ = plat::ScopedAnim(tween->handle());
}

void HelpPopUp::buildHeader() {
    PanelHeader header = PanelHeader::build(*this, HEADER_TINT, LanguageSelector::HELP_SCREEN.LABELS.TITLE_HELP.text());
    headerGroup_ = header.group;
    headerBackground_ = header.background;
    titleLabel_ = header.title;
    closeButton_ = header.closeButton;
    connections_ += closeButton_->triggered.add([this] { this->close(); });
}

DefaultButton* HelpPopUp::addButton(plat::ui::LayoutGroup& group, const std::string& name, const std::string& caption,
                                    const std::string& color) {
    auto button = std::make_unique<DefaultButton>();
    button->setName(name);
    button->setLabel(caption);
    button->setColor(color);
    button->setBgScaleX(BUTTON_STRETCH);
    return group.addChild(std::move(button));
}

// Hides the button, then asks for the address and shows the button on status 200 only. The
// callbacks capture the page and the button, so the request must not outlive them; `handle` is the
// member that onDispose() cancels.
void HelpPopUp::probe(DefaultButton* button, const std::string& url, URLLoaderHandle& handle) {
    button->setVisible(false);
    auto show = [this, button](bool on) {
        button->setVisible(on);
        // A hidden button takes no room in the column, so a change of visibility needs another
        // draw() to pack the buttons again.
        invalidate();
    };
    // Only the status counts; the body is ignored.
    URLLoaderCallback callback([](const nlohmann::json&) {},
                               [show, url](const URLLoaderError& e) {
                                   if (e.status == 0) plat::Logger::info("help: " + url + " unreachable: " + e.text);
                                   show(false);
                               },
                               [show](int status) { show(status == 200); });
    try {
        handle = URLLoaderInline("GET").loadWithCallback(url, std::move(callback), ResponseFormat::TEXT);
    } catch (const std::exception& e) {
        // The button was hidden before the request, so a probe that could not be sent simply
        // leaves it hidden.
        plat::Logger::warning(std::string("help: probe not sent: ") + e.what());
    }
}

void HelpPopUp::openPage(const std::string& url) {
    if (!plat::Device::hasInstance()) return;
    // Nothing comes back to the page either way.
    if (!plat::Device::instance().openURL(url)) plat::Logger::info("help: browser did not open " + url);
}

void HelpPopUp::close() {
    // A second press during the slide-out must not start another tween and remove the page twice.
    if (closing_) return;
    closing_ = true;
    auto tween = plat::Juggler::main().tween(SLIDE_OUT_SECONDS);
    // Starts at the centred position, which is 0 for a page as wide as the stage, and at the
    // present alpha, so closing during the slide-in fades from the opacity reached so far.
    slide(*tween, *this, (stageWidth() - width()) / 2, stageWidth(), alpha(), 0);
    tween->onComplete([this] { plat::ui::PopUpManager::instance().removePopUp(this); });
    slide_ = plat::ScopedAnim(tween->handle());
}

void HelpPopUp::onDispose() {
    slide_.kill();
    rulesTimer_.cancel();
    privacyProbe_.cancel();
    agreementProbe_.cancel();
    connections_.clear();
    LayoutGroupInject::onDispose();
}

void HelpPopUp::draw() {
    LayoutGroupInject::draw();
    // A draw before initialize() has no children to place.
    if (!headerGroup_) return;
    const float r = ratio();
    const float w = stageWidth();
    const float h = stageHeight();

    const float hh = HEADER_HEIGHT * r;
    // Brings the label's size up to date; centring with an old width would put the title off the
    // middle.
    titleLabel_->validate();
    titleLabel_->setPosition((w - titleLabel_->width()) / 2, (hh - titleLabel_->height()) / 2);
    closeButton_->setPosition(w - closeButton_->width() - CLOSE_MARGIN * r, (hh - closeButton_->height()) / 2);

    // Buttons in a column on the left, the shown ones packed together.
    const float left = MARGIN * r;
    float y = CONTENT_TOP * r;
    float columnWidth = 0;
    auto place = [&](DefaultButton* b) {
        b->validate();
        // Hidden buttons count for the width but not for the height, so the divider and the text
        // do not shift sideways when a probe answers.
        columnWidth = std::max(columnWidth, b->width());
        if (!b->visible()) return;
        // `y` runs in page coordinates, while a button is placed within its group, hence the
        // parent's offset is taken off.
        b->setPosition(0, y - b->parent()->y());
        y += b->height() + BUTTON_GAP * r;
    };
    topButtonsGroup_->setPosition(left, 0);
    optionsGroup_->setPosition(left, 0);
    place(howToPlayButton_);
    place(tournamentRulesButton_);
    // The last button already added BUTTON_GAP, so only the rest is added: 30 + 60 gives the 90
    // between the groups. With buttons 100 high at ratio 1 they start at 180 and 310, and the
    // second group at 500.
    y += (GROUP_GAP - BUTTON_GAP) * r;
    place(privacyButton_);
    place(customerAgreementButton_);

    // At ratio 1 with a column 300 wide, the divider stands at 60 + 300 + 60 = 420 and the text
    // starts at 480; on a 1920 stage that leaves the text 1380 wide.
    const float dividerX = left + columnWidth + MARGIN * r;
    divider_->setPosition(dividerX, CONTENT_TOP * r);
    divider_->setHeight(h - CONTENT_TOP * r - MARGIN * r);

    const float textX = dividerX + MARGIN * r;
    helpTextArea_->setPosition(textX, CONTENT_TOP * r);
    helpTextArea_->setSize(w - textX - MARGIN * r, h - CONTENT_TOP * r - MARGIN * r);
}

}  // namespace okey
