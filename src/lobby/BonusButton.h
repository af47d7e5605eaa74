#pragma once
// The free-chips button hanging from the lobby header. It counts down to
// the stored next bonus time (HH:MM:SS, greyed), then drops lower, glows,
// blinks and offers the chips; a tap asks the server for them and the count
// starts again from the new time. The time left is taken from the wall
// clock at every tick, so a device that slept shows the right time when it
// wakes; a stored time that does not read as a date-time leaves the button
// disabled with no count.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "link/rest/URLLoaderHandle.h"
#include "platform/anim/Animatable.h"
#include "platform/anim/Easing.h"
#include "platform/core/Scheduler.h"
#include "shell/controls/ExtButton.h"

namespace plat {
class GlowFilter;
}
namespace plat::ui {
class AnchorLayoutData;
class Label;
}  // namespace plat::ui

namespace okey {

class BonusButton : public ExtButton {
public:
    static constexpr int64_t TICK_MS = 1000;
    static constexpr int64_t LABEL_DELAY_MS = 500;
    static constexpr int64_t BLINK_MS = 1000;
    static constexpr double MOVE_SECONDS = 0.5;
    // Top offsets in design units (H) of the button's layout data.
    static constexpr float COUNTING_TOP = -70;
    static constexpr float READY_TOP = -30;
    static constexpr float COUNTING_LABEL_OFFSET = 45;
    static constexpr float READY_LABEL_OFFSET = 35;
    static constexpr uint32_t GLOW_COLOR = 0xFFFF00;
    static inline const std::string READY_TEXT = "Günlük Hediye Çipi Al!";
    static inline const std::string NEED_A_PLAYING = "need_a_playing";

    BonusButton();
    ~BonusButton() override;

    // (Re)starts the count-down from the stored record.
    void setTimer();
    // Moves the button's top offset (design units are the caller's) in 0.5 s;
    // a new move replaces one still running.
    void moveTo(float top, plat::Ease ease = plat::Ease::QuadIn);

    bool isReady() const { return ready_; }
    bool isCounting() const { return ticker_.active(); }
    bool initializedCount() const { return initialized_; }
    // The label's words now.
    const std::string& labelText() const { return labelText_; }
    plat::ui::Label* labelRenderer() const { return label_; }
    plat::GlowFilter* glow() const;
    plat::ui::AnchorLayoutData& anchor() const { return *anchor_; }
    float labelOffset() const { return labelOffset_; }

protected:
    void initialize() override;
    void draw() override;

private:
    void tick();
    void becomeReady();
    void setLabelText(std::string text);
    void useFactoryLabel();
    void collect();
    void onCollectReply(const nlohmann::json& reply);

    std::shared_ptr<plat::ui::AnchorLayoutData> anchor_;
    plat::ui::Label* label_ = nullptr;
    std::string labelText_;
    float labelOffset_ = 0;
    std::optional<int64_t> bonusAt_;  // epoch ms of the stored bonus time
    bool initialized_ = false;
    bool ready_ = false;
    plat::ScopedTimer ticker_;
    plat::ScopedTimer blink_;
    plat::ScopedTimer labelTimer_;
    plat::ScopedAnim move_;
    URLLoaderHandle request_;
    plat::ScopedConnection triggered_;
};

}  // namespace okey
