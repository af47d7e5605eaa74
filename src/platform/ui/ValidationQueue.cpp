#include "platform/ui/ValidationQueue.h"

#include <algorithm>

#include "platform/core/Logger.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Component.h"

namespace plat::ui {

ValidationQueue::ValidationQueue(Runtime& runtime) : runtime_(runtime) {
    // Frame logic may invalidate; the layout pass catches what came after,
    // before anything is drawn.
    frameHook_ = runtime.onPhase(Phase::Frame, [this](int64_t) { validateNow(); });
    drawHook_ = runtime.onPhase(Phase::Layout, [this](int64_t) { validateNow(); });
}

ValidationQueue* ValidationQueue::current() {
    if (!Runtime::hasCurrent()) return nullptr;
    return &Runtime::current().service<ValidationQueue>();
}

void ValidationQueue::add(Component& component) {
    queue_.emplace_back(&component);
    // Queued by this frame's logic, it is validated by this frame's layout
    // pass; otherwise on the next frame, however idle the loop.
    if (runtime_.inFrameBefore(Phase::Layout)) return;
    if (runtime_.frameLogging()) runtime_.requestFrame("validation of " + component.describe());
    else runtime_.requestFrame();
}

void ValidationQueue::validateNow() {
    if (running_ || queue_.empty()) return;
    running_ = true;
    // A component that keeps invalidating itself from draw() would spin; it
    // waits for the next frame after a few rounds.
    constexpr int MAX_ROUNDS = 8;
    for (int round = 0; round < MAX_ROUNDS && !queue_.empty(); ++round) {
        batch_.swap(queue_);
        queue_.clear();
        std::stable_sort(batch_.begin(), batch_.end(), [](const auto& a, const auto& b) {
            Component* ca = a.get();
            Component* cb = b.get();
            if (!ca || !cb) return cb != nullptr && ca == nullptr;
            return ca->depth() < cb->depth();
        });
        for (auto& ref : batch_) {
            Component* c = ref.get();
            if (!c) continue;
            c->queued_ = false;
            if (!c->isOnStage() && c->isInitialized()) continue;  // validated when it comes back
            Runtime::current().invoke([c] { c->validate(); });
        }
        batch_.clear();
    }
    if (!queue_.empty()) {
        Logger::warning("ValidationQueue: components still invalid after several rounds");
        runtime_.requestFrame("validation left over");
    }
    running_ = false;
}

}  // namespace plat::ui
