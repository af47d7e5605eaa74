#pragma once
// Moves numeric properties of a target from their values at the start (or
// given ones) to end values over a time, along an easing curve.
//
// Times are in seconds. A tween waits its delay, then plays `repeatCount`
// cycles (0 = forever) with `repeatDelay` between them; with reverse on,
// every second cycle plays backwards (yo-yo), mirroring the one before.
//
// Target: the object's address names it (replacement, killTweensOf) and its
// LifeLink keeps the tween from touching it once it is gone: the tween then
// stops without a setter or callback call. A tween that starts replaces the
// same properties of the running tweens of the same target; one left with no
// property stops (no onComplete).

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/anim/Animatable.h"
#include "platform/anim/Easing.h"
#include "platform/core/LifeToken.h"

namespace plat {

class Tween final : public Animatable {
public:
    using Getter = std::function<float()>;
    using Setter = std::function<void(float)>;
    using Callback = std::function<void()>;

    explicit Tween(double seconds, Ease ease = Ease::Linear);
    Tween(double seconds, EaseFn ease);
    ~Tween() override;

    static std::shared_ptr<Tween> create(double seconds, Ease ease = Ease::Linear) {
        return std::make_shared<Tween>(seconds, ease);
    }

    Tween& target(const void* key, LifeLink life = {});
    template <typename T>
        requires requires(const T& t) {
            { t.lifeLink() } -> std::same_as<LifeLink>;
        }
    Tween& target(const T& object) {
        targetType_ = &typeid(object);
        return target(static_cast<const void*>(&object), object.lifeLink());
    }
    // Objects that hand out their life as a weak pointer (display objects).
    template <typename T>
        requires(!requires(const T& t) { t.lifeLink(); }) && requires(const T& t) {
            { t.lifeToken() } -> std::convertible_to<std::weak_ptr<const void>>;
        }
    Tween& target(const T& object) {
        targetType_ = &typeid(object);
        return target(static_cast<const void*>(&object), LifeLink(std::weak_ptr<const void>(object.lifeToken())));
    }

    // From the property's value when the tween starts (after its delay) to `to`.
    Tween& animate(std::string property, Getter get, Setter set, float to);
    // From `from` to `to`; nothing is read.
    Tween& fromTo(std::string property, Setter set, float from, float to);
    // Through a getter/setter pair of members.
    template <typename T, typename V>
    Tween& animate(std::string property, T& object, V (T::*get)() const, void (T::*set)(V), float to) {
        return animate(
            std::move(property), [&object, get] { return static_cast<float>((object.*get)()); },
            [&object, set](float v) { (object.*set)(static_cast<V>(v)); }, to);
    }
    // Through a numeric data member.
    template <typename T, typename V>
        requires std::is_arithmetic_v<V>
    Tween& animate(std::string property, T& object, V T::*field, float to) {
        return animate(
            std::move(property), [&object, field] { return static_cast<float>(object.*field); },
            [&object, field](float v) { object.*field = static_cast<V>(v); }, to);
    }

    Tween& setEase(Ease ease);
    Tween& setEase(EaseFn ease);
    Tween& setDelay(double seconds);
    Tween& setRepeatCount(int count);  // cycles to play; 0 = forever
    Tween& setRepeatDelay(double seconds);
    Tween& setReverse(bool reverse = true);

    Tween& onStart(Callback fn);
    Tween& onUpdate(Callback fn);
    Tween& onRepeat(Callback fn);
    Tween& onComplete(Callback fn);

    double totalTime() const { return duration_; }  // one cycle
    double currentTime() const { return cycleTime_; }
    double delay() const { return delay_; }
    int repeatCount() const { return repeatCount_; }
    double repeatDelay() const { return repeatDelay_; }
    bool reverse() const { return reverse_; }
    int currentCycle() const { return cycle_; }
    // The eased ratio last applied, 0..1 (beyond for overshooting curves).
    float progress() const { return progress_; }
    bool started() const { return started_; }
    const void* targetKey() const { return key_; }
    bool animates(std::string_view property) const;

    double advanceTime(double seconds) override;
    bool isComplete() const override { return complete_; }
    std::optional<double> quietTime() const override { return waitLeft_; }
    std::string describe() const override;

    // Kills every tween of the target, in every juggler and sequence.
    static void killTweensOf(const void* key);
    static std::size_t countTweensOf(const void* key);

protected:
    void onKilled() override;

private:
    struct Property {
        std::string name;
        Getter get;
        Setter set;
        float start = 0.0f;
        float end = 0.0f;
    };

    void begin();
    void apply();
    bool gone();  // killed, or the target has died (which kills the tween)
    void call(const Callback& fn);
    void dropProperty(std::string_view name);
    void enlist();
    void delist();

    const std::type_info* targetType_ = nullptr;  // for the frame log
    double duration_;
    EaseFn ease_;
    double delay_ = 0.0;
    int repeatCount_ = 1;
    double repeatDelay_ = 0.0;
    bool reverse_ = false;
    Callback onStart_, onUpdate_, onRepeat_, onComplete_;

    std::vector<Property> props_;
    const void* key_ = nullptr;
    LifeLink life_;
    bool listed_ = false;

    double waitLeft_ = 0.0;
    double cycleTime_ = 0.0;
    int cycle_ = 0;
    float progress_ = 0.0f;
    bool started_ = false;
    bool complete_ = false;
};

}  // namespace plat
