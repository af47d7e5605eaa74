#pragma once
// The base of every toolkit component: a container that initialises once,
// when it first reaches the stage (or is first validated), and then keeps
// its look up to date by invalidation: setters only mark what changed, and
// the validation queue runs draw() at most once per frame for each dirty
// component, parents before their children.
//
// Size: an explicit width or height set by the owner wins; otherwise draw()
// measures the content and saves the measurement. resized fires whenever the
// actual size changes.
//
// Release: owners in the toolkit (navigators, the pop-up manager, callouts,
// lists) call dispose() before they let a component go; it runs once, also
// for every component below it, while the tree is still intact. Plain
// destruction without dispose() is fine for components whose members clean
// themselves up (scoped timers, connections, tweens).

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "platform/core/LifeToken.h"
#include "platform/core/Signal.h"
#include "platform/display/DisplayObjectContainer.h"

namespace plat::ui {

class LayoutData;

namespace Invalidation {
constexpr uint32_t NONE = 0;
constexpr uint32_t SIZE = 1u << 0;
constexpr uint32_t LAYOUT = 1u << 1;
constexpr uint32_t DATA = 1u << 2;
constexpr uint32_t STATE = 1u << 3;
constexpr uint32_t STYLES = 1u << 4;
constexpr uint32_t SKIN = 1u << 5;
constexpr uint32_t SELECTED = 1u << 6;
constexpr uint32_t SCROLL = 1u << 7;
constexpr uint32_t ALL = 0xFFFFFFFFu;
}  // namespace Invalidation

inline constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

class Component : public Sprite, public Trackable {
public:
    Component();
    ~Component() override;

    // --- life cycle ------------------------------------------------------
    bool isInitialized() const { return initialized_; }
    // True once the first validation after initialisation has run.
    bool isCreated() const { return created_; }
    bool isDisposed() const { return disposed_; }

    // Marks parts as changed; the next validation redraws them.
    void invalidate(uint32_t flags = Invalidation::ALL);
    bool isInvalid(uint32_t flags = Invalidation::ALL) const { return (dirty_ & flags) != 0; }
    // Validates now (initialising first when needed); nothing when clean.
    void validate();

    // Runs the dispose hooks of this component and of every component below
    // it, once. The component stays usable as a display object.
    void dispose();

    Signal<> initialized;      // right after initialize()
    Signal<> creationComplete;  // after the first validation
    Signal<> resized;          // the actual size changed
    Signal<> layoutChanged;    // includeInLayout or the layout data changed

    // --- size ------------------------------------------------------------
    float explicitWidth() const { return explicitWidth_; }
    float explicitHeight() const { return explicitHeight_; }
    float actualWidth() const { return actualWidth_; }
    float actualHeight() const { return actualHeight_; }
    void setSize(float w, float h);
    // NaN clears the explicit size, so the component measures itself again.
    void clearExplicitWidth() { setExplicitWidth(NaN); }
    void clearExplicitHeight() { setExplicitHeight(NaN); }
    void setExplicitWidth(float w);
    void setExplicitHeight(float h);

    float minWidth() const { return minWidth_; }
    float minHeight() const { return minHeight_; }
    float maxWidth() const { return maxWidth_; }
    float maxHeight() const { return maxHeight_; }
    void setMinWidth(float v);
    void setMinHeight(float v);
    void setMaxWidth(float v);
    void setMaxHeight(float v);

    float width() const override;
    float height() const override;
    void setWidth(float w) override;
    void setHeight(float h) override;
    Rect boundsUnder(const Matrix& m) const override;

    // --- layout participation ----------------------------------------------
    bool includeInLayout() const { return includeInLayout_; }
    void setIncludeInLayout(bool v);
    const std::shared_ptr<LayoutData>& layoutData() const { return layoutData_; }
    void setLayoutData(std::shared_ptr<LayoutData> data);

protected:
    // Builds children; runs once, before the first draw().
    virtual void initialize() {}
    // Brings the component up to date; read isInvalid() to see what changed.
    virtual void draw() {}
    // Releases what needs the tree; runs once, before the components below.
    virtual void onDispose() {}

    // Stores the measured size where no explicit size is set; true when the
    // actual size changed (resized then fires).
    bool saveMeasurements(float w, float h);
    // Width and height to measure for: the explicit value or NaN.
    bool needsWidth() const { return std::isnan(explicitWidth_); }
    bool needsHeight() const { return std::isnan(explicitHeight_); }

private:
    friend class ValidationQueue;
    void initializeNow();
    void enqueue();
    void resizeTo(float w, float h);
    int depth() const;

    float explicitWidth_ = NaN;
    float explicitHeight_ = NaN;
    float actualWidth_ = 0;
    float actualHeight_ = 0;
    float minWidth_ = 0, minHeight_ = 0;
    float maxWidth_ = Infinity, maxHeight_ = Infinity;
    uint32_t dirty_ = Invalidation::ALL;
    uint32_t pending_ = 0;  // invalidated while draw() ran
    bool initialized_ = false;
    bool initializing_ = false;
    bool created_ = false;
    bool disposed_ = false;
    bool validating_ = false;
    bool queued_ = false;
    bool includeInLayout_ = true;
    std::shared_ptr<LayoutData> layoutData_;
    ScopedConnection stageConnection_;
};

// Runs dispose() on every component in the subtree (the root included).
void disposeTree(DisplayObject& root);
// Disposes and releases an object that is no longer in a tree: after the
// current callback returns (so a handler may release its own view).
void releaseLater(std::unique_ptr<DisplayObject> object);

}  // namespace plat::ui
