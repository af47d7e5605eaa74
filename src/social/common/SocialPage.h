#pragma once
// The frame of the full-screen social pages (profile, friends, table
// invitation, friendship requests): black at 0.95 under a tinted header with
// the title and a close button; the page slides in from the right edge over
// 0.5 s while it fades in, and the close button slides it out to the right
// over 0.15 s, after which it removes itself (which disposes it). Pages lie
// over a fully transparent overlay, so the screen beneath stays visible.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/anim/Animatable.h"
#include "platform/core/Signal.h"
#include "platform/ui/PopUpManager.h"
#include "shell/controls/LayoutGroupInject.h"

namespace okey {

class DefaultLabel;
class ExtButton;

class SocialPage : public LayoutGroupInject {
public:
    static constexpr double SLIDE_IN_SECONDS = 0.5;
    static constexpr double SLIDE_OUT_SECONDS = 0.15;
    static constexpr float BACKGROUND_ALPHA = 0.95f;
    static constexpr uint32_t HEADER_TINT = 0x3F8FD2;
    static constexpr float HEADER_HEIGHT = 140;  // design units, as the panel header draws it

    SocialPage(std::string name, std::string title);
    ~SocialPage() override;

    // Adds the page as a modal, centred pop-up over a fully transparent overlay.
    template <typename T>
    static T* open(std::unique_ptr<T> page) {
        return plat::ui::PopUpManager::instance().addPopUp(std::move(page), true, true, clearOverlay());
    }
    static plat::ui::PopUpManager::OverlayFactory clearOverlay();

    void close();
    bool isClosing() const { return closing_; }

    DefaultLabel* titleLabel() const { return titleLabel_; }
    ExtButton* closeButton() const { return closeButton_; }

protected:
    void initialize() override;
    void draw() override;
    void onDispose() override;
    // Builds the page's own content below the header.
    virtual void buildContent() {}
    // Places the content in the area below the header (stage pixels).
    virtual void layoutContent(float /*x*/, float /*y*/, float /*width*/, float /*height*/) {}

    plat::ConnectionBag connections_;

private:
    std::string title_;
    plat::ui::LayoutGroup* headerGroup_ = nullptr;
    DefaultLabel* titleLabel_ = nullptr;
    ExtButton* closeButton_ = nullptr;
    bool closing_ = false;
    plat::ScopedAnim slide_;
};

}  // namespace okey
