#pragma once
// Drag and drop. A drag carries data under one or more formats and an
// avatar that follows the finger on a layer above everything. Drop targets
// are told when a drag enters, moves over and leaves them, and accept it
// by format. On release, in this order: the source gets the avatar back
// (dragReleased, told whether an accepting target lies under the finger),
// then that target gets the drop and accepts or refuses it, then the source
// learns whether it was dropped (dragCompleted). A source may veto a start.
// The drag's touch taps nothing else.

#include <any>
#include <map>
#include <memory>
#include <string>

#include "platform/core/Signal.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/DisplayRef.h"
#include "platform/display/TouchEvent.h"

namespace plat {
class Runtime;
class Stage;
}  // namespace plat

namespace plat::ui {

class DragData {
public:
    void set(const std::string& format, std::any data) { formats_[format] = std::move(data); }
    bool has(const std::string& format) const { return formats_.count(format) > 0; }
    std::any* get(const std::string& format) {
        auto it = formats_.find(format);
        return it == formats_.end() ? nullptr : &it->second;
    }
    const std::map<std::string, std::any>& formats() const { return formats_; }

private:
    std::map<std::string, std::any> formats_;
};

struct DragDropEvent {
    DragData& data;
    Point stagePoint;
    bool accepted = false;
    // From dragEnter: this target takes drops of this drag.
    void acceptDrag() { accepted = true; }
};

// Mixed into the display object a drag starts from.
class DragSource {
public:
    virtual ~DragSource() = default;
    virtual bool allowDragStart(const DragData&) { return true; }
    // First at the release: the avatar comes back (it is released when the
    // source keeps nothing of it).
    virtual void dragReleased(std::unique_ptr<DisplayObject> /*avatar*/, bool /*overTarget*/) {}
    virtual void dragCompleted(bool /*dropped*/, DragData& /*data*/) {}
};

// Mixed into a display object that takes drops.
class DropTarget {
public:
    virtual ~DropTarget() = default;
    // Call e.acceptDrag() to take this drag's drops.
    virtual void dragEnter(DragDropEvent& /*e*/) {}
    virtual void dragMove(DragDropEvent& /*e*/) {}
    virtual void dragExit(DragDropEvent& /*e*/) {}
    // True when the drop was taken.
    virtual bool dragDrop(DragDropEvent& /*e*/) { return false; }
};

class DragDropManager {
public:
    explicit DragDropManager(Runtime& runtime);
    ~DragDropManager();
    DragDropManager(const DragDropManager&) = delete;
    DragDropManager& operator=(const DragDropManager&) = delete;

    static DragDropManager& instance();

    // `source` must be a DragSource on the stage. The avatar's top-left goes
    // to the finger plus the offset. False when a drag runs already, the
    // source vetoes or is no DragSource on a stage (the avatar is then
    // handed back through dragReleased of a vetoing source, else released).
    bool startDrag(DisplayObject& source, const Touch& touch, DragData data, std::unique_ptr<DisplayObject> avatar,
                   Point avatarOffset = {});
    bool isDragging() const { return active_; }
    DragData* dragData() { return active_ ? &data_ : nullptr; }
    DisplayObject* avatar() const { return avatar_.get(); }
    // Ends the drag without a drop and without calling the source back.
    void cancelDrag();

private:
    void onTouch(TouchEvent& e);
    void updateTarget(Point p);
    void moveAvatar(Point p);
    void finish(Point p);
    void reset();

    bool active_ = false;
    int touchId_ = -1;
    DragData data_;
    DisplayRef<DisplayObject> sourceObject_;
    DragSource* source_ = nullptr;
    DisplayRef<DisplayObject> targetObject_;
    DropTarget* target_ = nullptr;
    bool targetAccepted_ = false;
    DisplayRef<DisplayObject> avatar_;
    Point offset_;
    DisplayRef<Stage> stage_;
    ScopedConnection stageTouch_;
};

}  // namespace plat::ui
