#pragma once
// The scrolling base of ScrollContainer, List and ScrollText: a view port
// clipped to the scroller's inner area, dragged by touch (a touch that moves
// past minimumDragDistance becomes a scroll and no longer taps anything
// beneath), thrown with the finger's speed, optionally snapped to pages, and
// scrolled from code with or without animation. A scroll bar shows where the
// view is; its thumb skin comes from a replaceable factory.

#include <functional>
#include <memory>

#include "platform/anim/Animatable.h"
#include "platform/display/TouchEvent.h"
#include "platform/ui/Component.h"
#include "platform/ui/Layout.h"

namespace plat::ui {

enum class ScrollPolicy { Auto, On, Off };

class Scroller : public Component {
public:
    using SkinFactory = std::function<std::unique_ptr<DisplayObject>()>;

    Scroller();
    ~Scroller() override;

    float horizontalScrollPosition() const { return hPos_; }
    float verticalScrollPosition() const { return vPos_; }
    void setHorizontalScrollPosition(float v);
    void setVerticalScrollPosition(float v);
    float maxHorizontalScrollPosition() const { return maxH_; }
    float maxVerticalScrollPosition() const { return maxV_; }
    ScrollPolicy horizontalScrollPolicy() const { return hPolicy_; }
    ScrollPolicy verticalScrollPolicy() const { return vPolicy_; }
    void setHorizontalScrollPolicy(ScrollPolicy p);
    void setVerticalScrollPolicy(ScrollPolicy p);

    // Moves to a position; a duration of 0 jumps there.
    void scrollToPosition(float h, float v, double duration = 0.5);
    void stopScrolling();
    bool isScrolling() const { return scrollAnim_.active() || dragging_; }

    // Paging: pages as large as the inner view.
    bool snapToPages() const { return snapToPages_; }
    void setSnapToPages(bool s) { snapToPages_ = s; }
    int horizontalPageIndex() const;
    int verticalPageIndex() const;
    int horizontalPageCount() const;
    int verticalPageCount() const;
    void scrollToPageIndex(int hPage, int vPage, double duration = 0.5);

    const Padding& padding() const { return padding_; }
    void setPadding(const Padding& p);
    void setPadding(float all) { setPadding(Padding::all(all)); }
    void setBackgroundSkin(std::unique_ptr<DisplayObject> skin);
    DisplayObject* backgroundSkin() const { return background_; }
    // The thumbs of the scroll bars (none: no bars).
    void setScrollBarThumbFactory(SkinFactory f);
    DisplayObject* verticalScrollBarThumb() const { return vThumb_; }
    DisplayObject* horizontalScrollBarThumb() const { return hThumb_; }
    float minimumDragDistance() const { return minDrag_; }
    void setMinimumDragDistance(float d) { minDrag_ = d; }
    double throwDuration() const { return throwSeconds_; }
    void setThrowDuration(double s) { throwSeconds_ = s; }

    float viewWidth() const { return viewW_; }
    float viewHeight() const { return viewH_; }

    Signal<> scroll;
    Signal<> scrollComplete;

protected:
    DisplayObjectContainer* viewPort() const { return viewPort_; }
    // Lays the content out for a view of the given inner size (NaN: measure)
    // and reports the content's size.
    virtual void layoutViewPort(float viewW, float viewH, float& contentW, float& contentH) = 0;
    // The scroll position changed (lists bring in the renderers now seen).
    virtual void viewPortScrolled() {}
    // A touch ended; dragged tells whether it scrolled.
    virtual void touchEnded(const Touch& /*t*/, bool /*dragged*/) {}
    virtual void touchBeganAt(const Touch& /*t*/) {}

    void draw() override;

private:
    void handleTouch(TouchEvent& e);
    bool canScrollH() const;
    bool canScrollV() const;
    void applyScroll();
    void throwScroll();
    void updateScrollBars();

    DisplayObjectContainer* viewPort_ = nullptr;
    DisplayObject* background_ = nullptr;
    DisplayObject* vThumb_ = nullptr;
    DisplayObject* hThumb_ = nullptr;
    SkinFactory thumbFactory_;
    Padding padding_;
    float hPos_ = 0, vPos_ = 0, maxH_ = 0, maxV_ = 0;
    float viewW_ = 0, viewH_ = 0, contentW_ = 0, contentH_ = 0;
    ScrollPolicy hPolicy_ = ScrollPolicy::Auto, vPolicy_ = ScrollPolicy::Auto;
    bool snapToPages_ = false;
    float minDrag_ = 8;
    double throwSeconds_ = 0.5;

    int touchId_ = -1;
    bool dragging_ = false;
    Point start_;
    float startH_ = 0, startV_ = 0;
    struct Sample {
        int64_t t;
        float x, y;
    };
    Sample samples_[8]{};
    int sampleCount_ = 0;
    ScopedAnim scrollAnim_;
    ScopedConnection touchConnection_;
};

}  // namespace plat::ui
