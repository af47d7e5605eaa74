#pragma once
// The pop-up of a campaign offer: the server's picture with its image
// buttons placed on it (every design unit scaled by the stage's height
// ratio, so the picture keeps its proportions). A close button counts the
// closing and closes; a purchase button buys the offer's product, once at a
// time; other buttons only click. An offer without a close button still
// gets one of ours in the picture's corner, so no offer traps the player.
//
// SaleCampaignPopUp and SpecialCampaignPopUp are the two kinds; at most one
// of each is open (activeInstance).

#include <memory>
#include <vector>

#include "platform/anim/Animatable.h"
#include "platform/core/Signal.h"
#include "shell/controls/LayoutGroupInject.h"
#include "social/store/CampaignOffer.h"
#include "social/store/CampaignRules.h"

namespace plat::ui {
class ImageLoader;
}

namespace okey {

class ExtButton;

class CampaignPopUp : public LayoutGroupInject {
public:
    static constexpr double SLIDE_IN_SECONDS = 0.5;
    static constexpr double SLIDE_OUT_SECONDS = 0.15;
    // Our own close button, when the offer brings none (design units).
    static constexpr float FALLBACK_CLOSE_SIZE = 96;
    static constexpr const char* FALLBACK_CLOSE_TEXTURE = "btn_close";

    ~CampaignPopUp() override;

    OfferKind kind() const { return kind_; }

    // Builds the picture and its buttons; once, before the pop-up opens.
    // False when there is nothing to build it from.
    bool setContent(const CampaignOffer& offer);
    // Opens it modal and centred over the standard overlay; nothing when a
    // pop-up of its kind is open already.
    static CampaignPopUp* open(std::unique_ptr<CampaignPopUp> popUp);
    // The kind's open pop-up, if any.
    static CampaignPopUp* activeInstance(OfferKind kind);

    // Slides out, then removes and disposes itself.
    void close();
    bool isClosing() const { return closing_; }

    // The group that carries the picture and the buttons and slides.
    plat::ui::LayoutGroup* container = nullptr;
    plat::ui::ImageLoader* picture = nullptr;
    // The offer's buttons, in its order (later ones lie over earlier ones).
    std::vector<ExtButton*> buttons;
    // Ours, when the offer has no close button.
    ExtButton* fallbackClose = nullptr;

    // The container's horizontal-centre offset from the stage's centre.
    float containerOffset() const { return offset_; }

protected:
    explicit CampaignPopUp(OfferKind kind);
    void onDispose() override;

private:
    ExtButton* addButton(const CampaignButton& button, float r);
    void addFallbackClose(float r);
    void closeTapped();
    void purchaseTapped();
    void setOffset(float offset);
    void registerActive();
    void unregisterActive();

    OfferKind kind_;
    CampaignOffer offer_;
    bool built_ = false;
    bool closing_ = false;
    float offset_ = 0;
    plat::ScopedAnim slide_;
    plat::ConnectionBag connections_;
};

class SaleCampaignPopUp final : public CampaignPopUp {
public:
    SaleCampaignPopUp() : CampaignPopUp(OfferKind::Sale) {}
    static CampaignPopUp* activeInstance() { return CampaignPopUp::activeInstance(OfferKind::Sale); }
};

class SpecialCampaignPopUp final : public CampaignPopUp {
public:
    SpecialCampaignPopUp() : CampaignPopUp(OfferKind::Special) {}
    static CampaignPopUp* activeInstance() { return CampaignPopUp::activeInstance(OfferKind::Special); }
};

}  // namespace okey
