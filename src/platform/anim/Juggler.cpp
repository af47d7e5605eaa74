#include "platform/anim/Juggler.h"

#include <algorithm>

#include "platform/core/Runtime.h"

namespace plat {

Juggler::Juggler(Runtime& runtime) {
    frameHook_ = runtime.onPhase(Phase::Animate, [this](int64_t dtMs) {
        advanceTime(static_cast<double>(dtMs) / 1000.0);
    });
}

Juggler::~Juggler() {
    frameHook_.disconnect();
    // Handles held elsewhere see the animations end with the juggler.
    auto items = std::move(items_);
    for (auto& a : items) a->kill();
}

Juggler& Juggler::main() { return Runtime::current().service<Juggler>(); }

AnimHandle Juggler::add(std::shared_ptr<Animatable> animation) {
    if (!animation || animation->finished()) return {};
    if (std::find(items_.begin(), items_.end(), animation) == items_.end()) items_.push_back(animation);
    return AnimHandle(animation);
}

std::shared_ptr<Tween> Juggler::tween(double seconds, Ease ease) {
    auto t = std::make_shared<Tween>(seconds, ease);
    items_.push_back(t);
    return t;
}

AnimHandle Juggler::delayCall(double seconds, std::function<void()> fn, LifeLink life) {
    return add(std::make_shared<DelayedCall>(seconds, std::move(fn), std::move(life)));
}

std::shared_ptr<Timeline> Juggler::sequence() {
    auto t = std::make_shared<Timeline>();
    items_.push_back(t);
    return t;
}

bool Juggler::contains(const AnimHandle& handle) const {
    auto a = handle.lock();
    if (!a || a->finished()) return false;
    return std::find(items_.begin(), items_.end(), a) != items_.end();
}

void Juggler::remove(const AnimHandle& handle) {
    if (auto a = handle.lock(); a && std::find(items_.begin(), items_.end(), a) != items_.end()) a->kill();
}

void Juggler::removeTweens(const void* targetKey) {
    if (!targetKey) return;
    for (auto& a : items_) {
        auto* t = dynamic_cast<Tween*>(a.get());
        if (t && t->targetKey() == targetKey) t->kill();
    }
}

bool Juggler::containsTweens(const void* targetKey) const {
    if (!targetKey) return false;
    return std::any_of(items_.begin(), items_.end(), [&](const std::shared_ptr<Animatable>& a) {
        auto* t = dynamic_cast<const Tween*>(a.get());
        return t && !t->finished() && t->targetKey() == targetKey;
    });
}

void Juggler::purge() {
    auto items = std::move(items_);
    items_.clear();
    for (auto& a : items) a->kill();
}

void Juggler::advanceTime(double seconds) {
    if (advancing_) return;  // a callback advancing its own juggler would run steps twice
    const double dt = std::max(0.0, seconds) * timeScale_;
    elapsed_ += dt;
    if (items_.empty()) return;
    struct Pass {
        Juggler& j;
        ~Pass() {
            j.pass_.clear();
            std::erase_if(j.items_, [](const std::shared_ptr<Animatable>& a) { return a->finished(); });
            j.advancing_ = false;
        }
    } guard{*this};
    advancing_ = true;
    pass_.assign(items_.begin(), items_.end());
    Runtime* runtime = Runtime::hasCurrent() ? &Runtime::current() : nullptr;
    for (auto& a : pass_) {
        if (a->finished()) continue;
        if (runtime)
            runtime->invoke([&] { a->advanceTime(dt); });
        else
            a->advanceTime(dt);
    }
}

std::size_t Juggler::size() const {
    return static_cast<std::size_t>(
        std::count_if(items_.begin(), items_.end(), [](const std::shared_ptr<Animatable>& a) { return !a->finished(); }));
}

}  // namespace plat
