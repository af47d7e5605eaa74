#pragma once
// The help page: the rules as formatted text, the tournament rules in their
// place on demand, how to play (the tutorial) and the privacy and
// user-agreement pages in the device's browser. Each page probes the two
// addresses and offers a page's button only while its address answers 200.

#include <functional>
#include <string>

#include "link/rest/URLLoaderHandle.h"
#include "platform/anim/Animatable.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Signal.h"
#include "shell/controls/LayoutGroupInject.h"

namespace plat {
class Image;
}  // namespace plat
namespace plat::ui {
class ScrollText;
}  // namespace plat::ui

namespace okey {

class DefaultButton;
class DefaultLabel;
class ExtButton;

class HelpPopUp : public LayoutGroupInject {
public:
    static constexpr double SLIDE_IN_SECONDS = 0.5;
    static constexpr double SLIDE_OUT_SECONDS = 0.15;
    static constexpr float BACKGROUND_ALPHA = 0.95f;
    static constexpr uint32_t HEADER_TINT = 0xFF9955;
    static constexpr int64_t RULES_DELAY_MS = 500;
    static constexpr const char* TEXT_FONT = "SansSerif0";

    static const std::string& rulesText();
    static const std::string& tournamentRulesText();

    // Starts the tutorial run; the tutorial's coordinator is not part of this
    // library, so its owner installs the call (nothing happens without one).
    using TutorialStarter = std::function<void()>;
    static void setTutorialStarter(TutorialStarter starter) { tutorialStarter_ = std::move(starter); }

    // Adds a new page as a modal, centred pop-up over a fully transparent overlay.
    static HelpPopUp* open();
    // The same, already on the tournament rules.
    static HelpPopUp* openOnTournamentRules();

    HelpPopUp();
    ~HelpPopUp() override;

    // Slides the page out, then removes it (which disposes it).
    void close();
    bool isClosing() const { return closing_; }

    plat::ui::LayoutGroup* headerGroup() const { return headerGroup_; }
    DefaultLabel* titleLabel() const { return titleLabel_; }
    ExtButton* closeButton() const { return closeButton_; }
    DefaultButton* howToPlayButton() const { return howToPlayButton_; }
    // Public so that an opener can trigger it before the page is shown.
    DefaultButton* tournamentRulesButton() const { return tournamentRulesButton_; }
    DefaultButton* privacyButton() const { return privacyButton_; }
    DefaultButton* customerAgreementButton() const { return customerAgreementButton_; }
    plat::ui::ScrollText* helpTextArea() const { return helpTextArea_; }

protected:
    void initialize() override;
    void draw() override;
    void onDispose() override;

private:
    void buildHeader();
    DefaultButton* addButton(plat::ui::LayoutGroup& group, const std::string& name, const std::string& caption,
                             const std::string& color);
    void probe(DefaultButton* button, const std::string& url, URLLoaderHandle& handle);
    void openPage(const std::string& url);

    plat::ui::LayoutGroup* headerGroup_ = nullptr;
    plat::Image* headerBackground_ = nullptr;
    DefaultLabel* titleLabel_ = nullptr;
    ExtButton* closeButton_ = nullptr;
    plat::ui::LayoutGroup* topButtonsGroup_ = nullptr;
    plat::ui::LayoutGroup* optionsGroup_ = nullptr;
    plat::DisplayObject* divider_ = nullptr;
    DefaultButton* howToPlayButton_ = nullptr;
    DefaultButton* tournamentRulesButton_ = nullptr;
    DefaultButton* privacyButton_ = nullptr;
    DefaultButton* customerAgreementButton_ = nullptr;
    plat::ui::ScrollText* helpTextArea_ = nullptr;

    bool closing_ = false;
    plat::ScopedAnim slide_;
    plat::ScopedTimer rulesTimer_;
    URLLoaderHandle privacyProbe_;
    URLLoaderHandle agreementProbe_;
    plat::ConnectionBag connections_;

    static inline TutorialStarter tutorialStarter_;
};

}  // namespace okey
