#pragma once
// Content with a drawer that slides in from the right edge over it, with an
// overlay (colour and alpha) between the two while the drawer is out. A tap
// on the overlay closes the drawer. openComplete and closeComplete fire when
// a movement ends. Whether the whole container takes touches is the owner's
// choice (setTouchable), for example only while the drawer is open.

#include <memory>

#include "platform/anim/Animatable.h"
#include "platform/display/Quad.h"
#include "platform/ui/Component.h"

namespace plat::ui {

class Drawers : public Component {
public:
    Drawers();
    ~Drawers() override;

    DisplayObject* content() const { return content_; }
    void setContent(std::unique_ptr<DisplayObject> content);
    DisplayObject* rightDrawer() const { return right_; }
    void setRightDrawer(std::unique_ptr<DisplayObject> drawer);
    void setOverlay(uint32_t color, float alpha);
    Quad* overlay() const { return overlay_; }

    bool isRightDrawerOpen() const { return open_; }
    void toggleRightDrawer(double duration = -1);
    void openRightDrawer(double duration = -1);
    void closeRightDrawer(double duration = -1);
    double openOrCloseDuration() const { return duration_; }
    void setOpenOrCloseDuration(double d) { duration_ = d; }
    bool isMoving() const { return anim_.active(); }

    Signal<> openComplete;
    Signal<> closeComplete;

protected:
    void draw() override;

private:
    void moveTo(bool open, double duration);
    void applyProgress(float p);

    DisplayObject* content_ = nullptr;
    DisplayObject* right_ = nullptr;
    Quad* overlay_ = nullptr;
    float overlayAlpha_ = 0.4f;
    bool open_ = false;
    float progress_ = 0;  // 0 closed .. 1 open
    double duration_ = 0.25;
    ScopedAnim anim_;
    ScopedConnection overlayTouch_;
};

}  // namespace plat::ui
