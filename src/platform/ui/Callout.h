#pragma once
// A pop-up that points at an origin: its content on a background, with an
// arrow towards the origin. The callout stands on the first of the preferred
// sides of the origin on which it fits the stage (see placeCallout) and
// follows the origin while it moves. Modal or not; its overlay may be one
// that lets touches through. It does not close on touches outside it unless
// asked to. Closing releases the content and the overlay with it.
//
// Arrow skins are named by the callout's edge they sit on: the top arrow is
// shown when the callout stands below its origin, the bottom arrow when it
// stands above, and so on. Each arrow has its own gap to the body, which may
// be negative so that it overlaps the body.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/CalloutPlacement.h"
#include "platform/ui/Component.h"
#include "platform/ui/Layout.h"
#include "platform/ui/PopUpManager.h"

namespace plat::ui {

class Callout : public Component {
public:
    using Factory = std::function<std::unique_ptr<Callout>()>;

    Callout();
    ~Callout() override;

    // Makes every callout shown without a factory of its own.
    static Factory& calloutFactory();

    static Callout* show(std::unique_ptr<DisplayObject> content, DisplayObject* origin,
                         std::vector<CalloutSide> sides = {}, bool isModal = true, Factory factory = {},
                         PopUpManager::OverlayFactory overlayFactory = {});

    DisplayObject* content() const { return content_; }
    void setContent(std::unique_ptr<DisplayObject> content);
    DisplayObject* origin() const { return origin_.get(); }
    void setOrigin(DisplayObject* origin);
    const std::vector<CalloutSide>& supportedSides() const { return sides_; }
    void setSupportedSides(std::vector<CalloutSide> sides);
    // The side of the origin chosen at the last layout.
    CalloutSide currentSide() const { return side_; }

    void setBackgroundSkin(std::unique_ptr<DisplayObject> skin);
    DisplayObject* backgroundSkin() const { return background_; }
    void setTopArrowSkin(std::unique_ptr<DisplayObject> s) { setArrow(Edge::Top, std::move(s)); }
    void setRightArrowSkin(std::unique_ptr<DisplayObject> s) { setArrow(Edge::Right, std::move(s)); }
    void setBottomArrowSkin(std::unique_ptr<DisplayObject> s) { setArrow(Edge::Bottom, std::move(s)); }
    void setLeftArrowSkin(std::unique_ptr<DisplayObject> s) { setArrow(Edge::Left, std::move(s)); }
    void setTopArrowGap(float g) { setGap(Edge::Top, g); }
    void setRightArrowGap(float g) { setGap(Edge::Right, g); }
    void setBottomArrowGap(float g) { setGap(Edge::Bottom, g); }
    void setLeftArrowGap(float g) { setGap(Edge::Left, g); }
    void setArrowGaps(float g);
    // The arrow shown now (none when the chosen side has no arrow skin).
    DisplayObject* currentArrow() const;

    const Padding& padding() const { return padding_; }
    void setPadding(const Padding& p);
    void setPadding(float all) { setPadding(Padding::all(all)); }
    // Between the origin and the arrow's tip.
    float originGap() const { return originGap_; }
    void setOriginGap(float g);
    // Along the origin's edge: left/centre/right above and below it, top/
    // middle/bottom beside it.
    void setHorizontalAlign(HorizontalAlign a);
    void setVerticalAlign(VerticalAlign a);

    bool closeOnTouchBeganOutside() const { return closeBegan_; }
    void setCloseOnTouchBeganOutside(bool c) { closeBegan_ = c; }
    bool closeOnTouchEndedOutside() const { return closeEnded_; }
    void setCloseOnTouchEndedOutside(bool c) { closeEnded_ = c; }

    bool isOpen() const;
    // Removes the callout (with its overlay) and releases it with its content.
    void close();

    // Fires once when the callout goes, closed or removed with all pop-ups.
    Signal<> closed;

protected:
    void initialize() override;
    void draw() override;
    void onDispose() override;

private:
    enum class Edge { Top = 0, Right, Bottom, Left };
    void setArrow(Edge e, std::unique_ptr<DisplayObject> skin);
    void setGap(Edge e, float g);
    void watchStage();
    void onStageTouch(TouchEvent& e);
    void followOrigin();

    DisplayObject* content_ = nullptr;
    DisplayObject* background_ = nullptr;
    std::array<DisplayObject*, 4> arrows_{};
    std::array<float, 4> gaps_{};
    DisplayRef<DisplayObject> origin_;
    std::vector<CalloutSide> sides_;
    CalloutSide side_ = CalloutSide::Top;
    Padding padding_;
    float originGap_ = 0;
    HorizontalAlign hAlign_ = HorizontalAlign::Center;
    VerticalAlign vAlign_ = VerticalAlign::Middle;
    bool closeBegan_ = false;
    bool closeEnded_ = false;
    bool closing_ = false;
    Rect lastOrigin_;
    ScopedConnection stageTouch_;
    ScopedConnection frameHook_;
    ScopedConnection stageAdded_;
};

}  // namespace plat::ui
