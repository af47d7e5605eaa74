#pragma once
// Validates the invalid components on the stage once per frame, parents
// before children, so that a change of many properties costs one layout. A
// per-runtime service; it holds weak links only.

#include <vector>

#include "platform/core/Signal.h"
#include "platform/display/DisplayRef.h"

namespace plat {
class Runtime;
}

namespace plat::ui {

class Component;

class ValidationQueue {
public:
    explicit ValidationQueue(Runtime& runtime);
    ValidationQueue(const ValidationQueue&) = delete;
    ValidationQueue& operator=(const ValidationQueue&) = delete;

    // The queue of the current runtime, or nullptr without one.
    static ValidationQueue* current();

    void add(Component& component);
    // Validates everything queued, including what gets queued meanwhile.
    void validateNow();
    bool isEmpty() const { return queue_.empty(); }

private:
    Runtime& runtime_;
    std::vector<DisplayRef<Component>> queue_;
    std::vector<DisplayRef<Component>> batch_;  // reused: an idle frame allocates nothing
    ScopedConnection frameHook_;
    ScopedConnection drawHook_;
    bool running_ = false;
};

}  // namespace plat::ui
